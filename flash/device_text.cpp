#include "flash/device_text.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/core/encoding.h"
#include "runtime/forms/picture.h"

namespace flash {

namespace {

// The families the format names for the system's own sans, serif and fixed fonts.
std::wstring FaceOf(const std::wstring& name) {
    if (name.empty() || name == L"_sans") return L"Arial";
    if (name == L"_serif") return L"Times New Roman";
    if (name == L"_typewriter") return L"Courier New";
    return name;
}

// Characters of `text` (line breaks aside) the font selected into `dc` has no glyph for.
size_t Missing(HDC dc, const std::wstring& text) {
    std::vector<WORD> glyphs(text.size());
    if (text.empty() ||
        GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) ==
            GDI_ERROR)
        return 0;
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++i) n += glyphs[i] == 0xFFFF && text[i] > L' ';
    return n;
}

}  // namespace

bool DrawDeviceText(const swf::DeviceText& t, std::vector<uint8_t>& coverage) {
    if (t.width <= 0 || t.height <= 0) return false;
    std::wstring text = t.utf8 ? runtime::FromUtf8(t.text) : runtime::FromAnsi(t.text);
    // the format ends paragraphs with a carriage return: one line break each
    std::wstring lines;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r') {
            if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
            lines += L"\r\n";
        } else if (text[i] == L'\n') {
            lines += L"\r\n";
        } else {
            lines.push_back(text[i]);
        }
    }
    const std::wstring face = FaceOf(t.utf8 ? runtime::FromUtf8(t.font) : runtime::FromAnsi(t.font));

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    void* bits = nullptr;
    HBITMAP bmp = dc ? runtime::TopDownDib32(t.width, t.height, &bits) : nullptr;
    if (!bmp) {
        if (dc) DeleteDC(dc);
        return false;
    }
    HGDIOBJ oldBitmap = SelectObject(dc, bmp);
    std::fill_n(static_cast<uint32_t*>(bits), static_cast<size_t>(t.width) * t.height, 0u);
    const int size = -std::max(1, static_cast<int>(std::lround(t.size)));
    auto make = [&](const wchar_t* family) {
        return CreateFontW(size, 0, 0, 0, t.bold ? FW_BOLD : FW_NORMAL, t.italic, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, family);
    };
    HFONT font = make(face.c_str());
    HGDIOBJ oldFont = SelectObject(dc, font);
    // a family without the text's characters gives way to the first that holds them all
    if (size_t missing = Missing(dc, lines)) {
        for (const wchar_t* other : {L"Microsoft YaHei", L"SimSun", L"MS Gothic", L"WenQuanYi Micro Hei",
                                     L"Droid Sans Fallback"}) {
            HFONT f = make(other);
            SelectObject(dc, f);
            size_t m = Missing(dc, lines);
            if (m < missing) {
                DeleteObject(font);
                font = f;
                missing = m;
                if (!m) break;
            } else {
                SelectObject(dc, font);
                DeleteObject(f);
            }
        }
        SelectObject(dc, font);
    }
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    UINT flags = DT_NOPREFIX | DT_EXPANDTABS | DT_TOP;
    flags |= t.align == swf::TextAlign::kRight ? DT_RIGHT : t.align == swf::TextAlign::kCenter ? DT_CENTER : DT_LEFT;
    if (!t.multiline) flags |= DT_SINGLELINE;
    else if (t.wordWrap) flags |= DT_WORDBREAK;
    RECT r{0, 0, t.width, t.height};
    DrawTextW(dc, lines.c_str(), static_cast<int>(lines.size()), &r, flags);
    GdiFlush();
    coverage.resize(static_cast<size_t>(t.width) * t.height);
    const uint32_t* px = static_cast<const uint32_t*>(bits);
    for (size_t i = 0; i < coverage.size(); ++i) {
        const uint32_t c = px[i];
        coverage[i] = static_cast<uint8_t>(std::max({c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF}));
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldBitmap);
    DeleteObject(bmp);
    DeleteDC(dc);
    return true;
}

}  // namespace flash
