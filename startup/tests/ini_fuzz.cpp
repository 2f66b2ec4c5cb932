// The list store's line parser on arbitrary file contents.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "startup/ini_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto lines = PubModel::IniTextLines(bytes);
    for (const wchar_t* section : {L"RecPlayList", L"URLList", L"DownLoadList"})
        for (const auto& key : PubModel::IniSectionKeys(lines, section))
            if (PubModel::UnescapeIniKey(PubModel::EscapeIniKey(key)) != key) __builtin_trap();
    return 0;
}
