#include "runtime/core/encoding.h"

#include <cstdint>

namespace runtime {

std::string ToUtf8(std::wstring_view w) {
    std::string out;
    out.reserve(w.size());
    for (size_t i = 0; i < w.size(); ++i) {
        std::uint32_t c = static_cast<std::uint32_t>(w[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            c &= 0xFFFF;
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < w.size()) {
                std::uint32_t lo = static_cast<std::uint32_t>(w[i + 1]) & 0xFFFF;
                if (lo >= 0xDC00 && lo < 0xE000) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
                    ++i;
                }
            }
        }
        if ((c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring FromUtf8(std::string_view s) {
    std::wstring out;
    out.reserve(s.size());
    auto put = [&](std::uint32_t c) {
        if constexpr (sizeof(wchar_t) == 2) {
            if (c >= 0x10000) {
                c -= 0x10000;
                out += static_cast<wchar_t>(0xD800 + (c >> 10));
                out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
                return;
            }
        }
        out += static_cast<wchar_t>(c);
    };
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        int extra;
        std::uint32_t c, min;
        if (b < 0x80) { put(b); ++i; continue; }
        if (b >= 0xC2 && b < 0xE0) { extra = 1; c = b & 0x1F; min = 0x80; }
        else if (b >= 0xE0 && b < 0xF0) { extra = 2; c = b & 0x0F; min = 0x800; }
        else if (b >= 0xF0 && b < 0xF5) { extra = 3; c = b & 0x07; min = 0x10000; }
        else { put(0xFFFD); ++i; continue; }
        size_t j = i + 1;
        int k = 0;
        for (; k < extra && j < s.size(); ++k, ++j) {
            auto t = static_cast<unsigned char>(s[j]);
            if ((t & 0xC0) != 0x80) break;
            c = (c << 6) | (t & 0x3F);
        }
        if (k < extra || c < min || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
            put(0xFFFD);
            i = j > i + 1 ? j : i + 1;
            continue;
        }
        put(c);
        i = j;
    }
    return out;
}

std::wstring FromUtf16(std::string_view bytes, bool bigEndian) {
    std::wstring out;
    out.reserve(bytes.size() / 2);
    auto unit = [&](size_t i) -> std::uint32_t {
        std::uint32_t first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? first << 8 | second : second << 8 | first;
    };
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::uint32_t c = unit(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) < 0xE000) {
            std::uint32_t lo = unit(i + 2);
            i += 2;
            if constexpr (sizeof(wchar_t) == 2) {
                out += static_cast<wchar_t>(c);
                out += static_cast<wchar_t>(lo);
            } else {
                out += static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00));
            }
            continue;
        }
        out += static_cast<wchar_t>(c >= 0xD800 && c < 0xE000 ? 0xFFFD : c);
    }
    return out;
}

}  // namespace runtime
