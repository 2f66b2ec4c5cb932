// Away from Windows the code pages are glibc's iconv tables under their iconv names.
#include <iconv.h>

#include <cerrno>
#include <string>

#include "runtime/core/encoding.h"
#include "startup/code_pages.h"

namespace PubModel {

namespace {

std::string IconvName(unsigned codePage) {
    if (codePage >= 28591 && codePage <= 28605) return "ISO-8859-" + std::to_string(codePage - 28590);
    switch (codePage) {
    case 54936: return "GB18030";
    case 20127: return "ASCII";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 20932: return "EUC-JP";
    default: return "CP" + std::to_string(codePage);  // 936, 950, 932, 949, 874, 866, 125x ...
    }
}

// The bytes converted whole; nullopt at the first sequence the tables refuse.
std::optional<std::string> Convert(const std::string& to, const std::string& from, std::string_view bytes) {
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(bytes.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size(), used = 0;
    bool inputDone = false;
    for (;;) {
        char* put = out.data() + used;
        std::size_t outLeft = out.size() - used;
        const std::size_t r = inputDone || inLeft == 0 ? iconv(cd, nullptr, nullptr, &put, &outLeft)
                                                     : iconv(cd, &in, &inLeft, &put, &outLeft);
        used = out.size() - outLeft;
        if (r != static_cast<std::size_t>(-1)) {
            if (inLeft == 0 && inputDone) break;
            inputDone = inLeft == 0;
            continue;
        }
        if (errno != E2BIG) {
            iconv_close(cd);
            return std::nullopt;
        }
        out.resize(out.size() * 2);
    }
    iconv_close(cd);
    out.resize(used);
    return out;
}

class IconvCodePages final : public CodePages {
public:
    std::optional<std::wstring> Decode(unsigned codePage, std::string_view bytes) const override {
        auto utf8 = Convert("UTF-8", IconvName(codePage), bytes);
        if (!utf8) return std::nullopt;
        return runtime::FromUtf8(*utf8);
    }
    std::optional<std::string> Encode(unsigned codePage, std::wstring_view text) const override {
        return Convert(IconvName(codePage), "UTF-8", runtime::ToUtf8(text));
    }
};

}  // namespace

const CodePages& SystemCodePages() {
    static const IconvCodePages pages;
    return pages;
}

}  // namespace PubModel
