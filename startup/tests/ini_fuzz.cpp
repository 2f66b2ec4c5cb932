// The list store's line parser on arbitrary file contents, the same contents turned from ANSI to
// UTF-16 as before a write of a name the code page lacks, and keys made from the input written as
// the store writes them (ANSI and UTF-16) and listed back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/encoding.h"
#include "startup/ini_lines.h"

namespace {

std::string Utf16Le(std::wstring_view text) {
    std::string out = "\xFF\xFE";
    for (wchar_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>((c >> 8) & 0xFF);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto lines = PubModel::IniTextLines(bytes);
    for (const wchar_t* section : {L"RecPlayList", L"URLList", L"DownLoadList"})
        for (const auto& key : PubModel::IniSectionKeys(lines, section))
            if (PubModel::UnescapeIniKey(PubModel::EscapeIniKey(key)) != key) __builtin_trap();

    // turned to UTF-16, an ANSI file lists the same lines (a line decoded to a lone surrogate aside:
    // no code page gives one)
    if (auto utf16 = PubModel::IniFileAsUtf16(bytes, [](std::string_view line) { return runtime::FromAnsi(line); })) {
        bool plain = true;
        for (const auto& line : lines)
            for (wchar_t c : line) plain = plain && (c < 0xD800 || c > 0xDFFF);
        if (plain && PubModel::IniTextLines(*utf16) != lines) __builtin_trap();
    }

    // the input as keys, one per NUL-separated piece; characters UTF-16 cannot hold in one unit are
    // left out since the Windows store never sees them
    std::vector<std::wstring> keys(1);
    for (wchar_t c : runtime::FromUtf8(bytes)) {
        if (c == 0) keys.emplace_back();
        else if (c < 0x10000 && (c < 0xD800 || c > 0xDFFF)) keys.back() += c;
    }
    std::wstring text = L"[Other]\r\n[x=1\r\n[RecPlayList]\r\n";
    for (const auto& key : keys) text += PubModel::EscapeIniKey(key) + L"=1\r\n";
    text += L"[URLList]\r\nafter=1\r\n";
    for (const std::string& file : {runtime::ToAnsi(text), Utf16Le(text)}) {
        auto read = PubModel::IniSectionKeys(PubModel::IniTextLines(file), L"RecPlayList");
        if (read != keys) __builtin_trap();
    }
    return 0;
}
