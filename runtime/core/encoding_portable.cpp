// Away from Windows there is no ANSI code page: UTF-8 stands in for it.
#include <iconv.h>

#include "runtime/core/encoding.h"

namespace runtime {

std::string ToAnsi(std::wstring_view text) { return ToUtf8(text); }
std::wstring FromAnsi(std::string_view bytes) { return FromUtf8(bytes); }
unsigned AnsiCodePage() { return 65001; }

std::wstring FromCodePage(unsigned codePage, std::string_view bytes) {
    if (codePage == 65001) return FromUtf8(bytes);
    if (codePage != 936) return {};
    // glibc's GBK table, one character at a time so that a bad byte becomes U+FFFD as on Windows
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string utf8;
    char buf[8];
    size_t i = 0;
    while (i < bytes.size()) {
        size_t take = static_cast<unsigned char>(bytes[i]) >= 0x81 && i + 1 < bytes.size() ? 2 : 1;
        if (static_cast<unsigned char>(bytes[i]) < 0x80) take = 1;
        char* in = const_cast<char*>(bytes.data() + i);
        size_t inLeft = take;
        char* out = buf;
        size_t outLeft = sizeof buf;
        if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            utf8 += "\xEF\xBF\xBD";
            i += 1;
            continue;
        }
        utf8.append(buf, out);
        i += take;
    }
    iconv_close(cd);
    return FromUtf8(utf8);
}

}  // namespace runtime
