#include "flash/swf/swf_edit_text.h"

#include <algorithm>
#include <cstdlib>

namespace flash::swf {

namespace {

constexpr size_t kMaxTextBytes = 1u << 20;

void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x110000) {
        out.push_back(static_cast<char>(0xF0 | c >> 18));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

bool ReadEditText(const Tag& t, int version, uint16_t& id, EditText& out) {
    Reader r(t.data, t.size);
    id = r.U16();
    out.bounds = r.ReadRect();
    r.Align();
    const uint8_t f1 = r.U8(), f2 = r.U8();
    if (!r.ok()) return false;
    out.wordWrap = f1 & 0x40;
    out.multiline = f1 & 0x20;
    out.password = f1 & 0x10;
    out.border = f2 & 0x08;
    out.outlines = f2 & 0x01;
    const bool html = f2 & 0x02;
    if (f1 & 0x01) {
        out.font = r.U16();
        out.hasFont = true;
    }
    if (f2 & 0x80) r.String();  // a font class: a later format's library font
    if (f1 & 0x01) out.height = r.U16();
    if (f1 & 0x04) out.color = r.RgbaColor();
    if (f1 & 0x02) r.U16();  // the longest text typed in: nothing is typed here
    if (f2 & 0x20) {
        out.align = static_cast<TextAlign>(std::min<int>(r.U8(), 3));
        out.leftMargin = r.U16();
        out.rightMargin = r.U16();
        out.indent = r.U16();
        out.leading = r.S16();
    }
    r.String();  // the variable: no script sets it
    if (f1 & 0x80) {
        out.text = r.String();
        if (out.text.size() > kMaxTextBytes) out.text.resize(kMaxTextBytes);
    }
    out.utf8 = version >= 6;
    if (html) out.text = HtmlToText(out.text);
    return r.ok() || !out.text.empty();
}

std::string HtmlToText(const std::string& html) {
    std::string out;
    out.reserve(html.size());
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        return s;
    };
    for (size_t i = 0; i < html.size();) {
        const char c = html[i];
        if (c == '<') {
            size_t end = html.find('>', i);
            if (end == std::string::npos) break;
            std::string tag = lower(html.substr(i + 1, end - i - 1));
            std::string name = tag.substr(0, tag.find_first_of(" \t\r\n/", tag[0] == '/' ? 1 : 0));
            if (name == "br" || name == "/p" || name == "/li") out.push_back('\n');
            i = end + 1;
        } else if (c == '&') {
            size_t end = html.find(';', i);
            if (end == std::string::npos || end - i > 10) {
                out.push_back(c);
                ++i;
                continue;
            }
            std::string ref = html.substr(i + 1, end - i - 1);
            uint32_t code = 0;
            if (ref == "lt") code = '<';
            else if (ref == "gt") code = '>';
            else if (ref == "amp") code = '&';
            else if (ref == "quot") code = '"';
            else if (ref == "apos") code = '\'';
            else if (ref == "nbsp") code = 0xA0;
            else if (ref.size() > 1 && ref[0] == '#')
                code = static_cast<uint32_t>(ref[1] == 'x' || ref[1] == 'X' ? std::strtoul(ref.c_str() + 2, nullptr, 16)
                                                                              : std::strtoul(ref.c_str() + 1, nullptr, 10));
            if (code == 0 || code > 0x10FFFF) {
                out.push_back(c);
                ++i;
                continue;
            }
            AppendUtf8(out, code);
            i = end + 1;
        } else {
            out.push_back(c);
            ++i;
        }
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();  // the last paragraph's end
    return out;
}

std::u32string Utf8Codes(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const uint8_t c = static_cast<uint8_t>(s[i]);
        int n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        uint32_t code = n == 0 ? c : n == 1 ? c & 0x1F : n == 2 ? c & 0x0F : c & 0x07;
        bool ok = n >= 0 && i + n < s.size();
        for (int k = 1; ok && k <= n; ++k) {
            const uint8_t d = static_cast<uint8_t>(s[i + k]);
            ok = (d & 0xC0) == 0x80;
            code = code << 6 | (d & 0x3F);
        }
        if (!ok) {
            out.push_back(c);
            ++i;
            continue;
        }
        out.push_back(code);
        i += static_cast<size_t>(n) + 1;
    }
    return out;
}

}  // namespace flash::swf
