#include "flvextract/text.h"

#include "runtime/core/encoding.h"

namespace flvextract {

namespace {

wchar_t FoldAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

}  // namespace

std::string ToUtf8(const std::wstring& text) { return runtime::ToUtf8(text); }

std::wstring FromUtf8(const std::string& text) { return runtime::FromUtf8(text); }

std::wstring ReplaceNoCase(const std::wstring& text, const std::wstring& from, const std::wstring& to) {
    if (from.empty()) return text;
    std::wstring out;
    size_t i = 0;
    while (i < text.size()) {
        bool match = i + from.size() <= text.size();
        for (size_t k = 0; match && k < from.size(); ++k)
            match = FoldAscii(text[i + k]) == FoldAscii(from[k]);
        if (match) {
            out += to;
            i += from.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::wstring ReplaceAll(const std::wstring& text, const std::wstring& from, const std::wstring& to) {
    if (from.empty()) return text;
    std::wstring out;
    size_t i = 0;
    for (size_t hit; (hit = text.find(from, i)) != std::wstring::npos; i = hit + from.size())
        out.append(text, i, hit - i).append(to);
    return out.append(text, i, std::wstring::npos);
}

std::wstring GetFileName(const std::wstring& path) {
    size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

bool SamePathText(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        wchar_t x = a[i] == L'/' ? L'\\' : FoldAscii(a[i]);
        wchar_t y = b[i] == L'/' ? L'\\' : FoldAscii(b[i]);
        if (x != y) return false;
    }
    return true;
}

std::wstring CreatePromptText(const std::wstring& format, const std::wstring& path) {
    std::wstring t = L"在创建 %FORMAT% 文件 %FILE% 时.\r\n\r\n"
                     L"单击 【是】将覆盖存在的文件或者【否】将切换到虚拟模式(跳过提取 %FORMAT% 流文件)";
    return ReplaceAll(ReplaceAll(t, L"%FORMAT%", format), L"%FILE%", path);
}

std::wstring CreateFailedText(const std::wstring& format, const std::wstring& path) {
    std::wstring t = L"%FORMAT% 文件 %FILE% 不能创建或者已经被打开模式！";
    return ReplaceAll(ReplaceAll(t, L"%FORMAT%", format), L"%FILE%", path);
}

std::wstring WriteFailedText(const std::wstring& format, const std::wstring& path) {
    std::wstring t = L"%FORMAT% 文件 %FILE% 写入出错，文件不完整！";
    return ReplaceAll(ReplaceAll(t, L"%FORMAT%", format), L"%FILE%", path);
}

std::wstring AviFullText(const std::wstring& path) {
    return L"video 文件 " + path + L" 已达到 AVI 文件 4 GB 的上限，后面的视频没有提取！";
}

std::wstring AviFramesText(const std::wstring& path, int64_t frames) {
    return L"video 文件 " + path + L" 已达到 " + std::to_wstring(frames) + L" 帧的上限，后面的视频没有提取！";
}

std::wstring DamagedFileText(const std::wstring& sourcePath, int64_t offset) {
    return L"FLV 文件 " + sourcePath + L" 在位置 " + std::to_wstring(offset) +
           L" 处的标签已损坏，提取在此停止，之前的内容已保存。";
}

int64_t RoundHalfEven(int64_t num, int64_t den) {
    int64_t q = num / den, r = num % den;
    if (2 * r > den || (2 * r == den && (q & 1))) ++q;
    return q;
}

}  // namespace flvextract
