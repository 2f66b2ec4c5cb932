#include "startup/code_pages.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace PubModel {

namespace {

struct Named {
    const char* name;  // lower case
    unsigned codePage;
};

// IANA's names and aliases, and the names editors and other parsers write.
constexpr Named kNames[] = {
    {"utf-8", kUtf8CodePage}, {"utf8", kUtf8CodePage},
    {"utf-16", kUtf16LeCodePage}, {"utf16", kUtf16LeCodePage}, {"utf-16le", kUtf16LeCodePage},
    {"utf-16be", kUtf16LeCodePage}, {"ucs-2", kUtf16LeCodePage}, {"iso-10646-ucs-2", kUtf16LeCodePage},
    {"csunicode", kUtf16LeCodePage}, {"unicode", kUtf16LeCodePage},
    {"gb2312", kGb2312CodePage}, {"gb_2312-80", kGb2312CodePage}, {"csgb2312", kGb2312CodePage},
    {"euc-cn", kGb2312CodePage}, {"x-euc-cn", kGb2312CodePage}, {"chinese", kGb2312CodePage},
    {"iso-ir-58", kGb2312CodePage}, {"csiso58gb231280", kGb2312CodePage},
    {"gbk", kGbkCodePage}, {"cp936", kGbkCodePage}, {"ms936", kGbkCodePage}, {"windows-936", kGbkCodePage},
    {"x-gbk", kGbkCodePage},
    {"gb18030", 54936},
    {"big5", 950}, {"csbig5", 950}, {"cn-big5", 950}, {"x-x-big5", 950}, {"cp950", 950},
    {"shift_jis", 932}, {"shift-jis", 932}, {"sjis", 932}, {"ms_kanji", 932}, {"csshiftjis", 932},
    {"windows-31j", 932}, {"x-sjis", 932}, {"cp932", 932},
    {"euc-jp", 20932}, {"x-euc-jp", 20932},
    {"euc-kr", 949}, {"ks_c_5601-1987", 949}, {"ksc5601", 949}, {"korean", 949}, {"cp949", 949},
    {"iso-8859-1", 28591}, {"latin1", 28591}, {"l1", 28591}, {"cp819", 28591}, {"ibm819", 28591},
    {"iso-ir-100", 28591}, {"csisolatin1", 28591}, {"iso_8859-1:1987", 28591},
    {"latin2", 28592}, {"l2", 28592}, {"latin3", 28593}, {"latin4", 28594}, {"cyrillic", 28595},
    {"arabic", 28596}, {"greek", 28597}, {"hebrew", 28598}, {"latin5", 28599}, {"latin-9", 28605},
    {"latin9", 28605},
    {"us-ascii", 20127}, {"ascii", 20127}, {"iso646-us", 20127}, {"ansi_x3.4-1968", 20127}, {"csascii", 20127},
    {"koi8-r", 20866}, {"cskoi8r", 20866}, {"koi8-u", 21866},
    {"windows-874", 874}, {"tis-620", 874}, {"cp874", 874},
    {"ibm866", 866}, {"cp866", 866}, {"ibm437", 437}, {"cp437", 437}, {"ibm850", 850}, {"cp850", 850},
};

// "iso-8859-N" in its three spellings, the parts that have a code page.
unsigned IsoCodePage(std::string_view name) {
    for (std::string_view prefix : {"iso-8859-", "iso8859-", "iso_8859-"}) {
        if (name.substr(0, prefix.size()) != prefix) continue;
        const std::string_view part = name.substr(prefix.size());
        for (unsigned n : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 13u, 15u})
            if (part == std::to_string(n)) return 28590 + n;
    }
    return 0;
}

// "windows-125N", "cp125N" and "x-cp125N".
unsigned WindowsCodePage(std::string_view name) {
    for (std::string_view prefix : {"windows-", "cp", "x-cp"}) {
        if (name.substr(0, prefix.size()) != prefix) continue;
        const std::string_view number = name.substr(prefix.size());
        if (number.size() == 4 && number.substr(0, 3) == "125" && number[3] >= '0' && number[3] <= '8')
            return 1250u + static_cast<unsigned>(number[3] - '0');
    }
    return 0;
}

}  // namespace

unsigned CodePageOfEncoding(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    for (const Named& n : kNames)
        if (lower == n.name) return n.codePage;
    if (const unsigned iso = IsoCodePage(lower)) return iso;
    return WindowsCodePage(lower);
}

bool HoldsExactly(const CodePages& pages, unsigned codePage, std::wstring_view text) {
    const std::optional<std::string> bytes = pages.Encode(codePage, text);
    if (!bytes) return false;
    const std::optional<std::wstring> back = pages.Decode(codePage, *bytes);
    return back && *back == text;
}

std::string Utf16Bytes(std::wstring_view text, bool bigEndian) {
    std::string out;
    out.reserve(text.size() * 2);
    auto put = [&](std::uint32_t unit) {
        out += static_cast<char>(bigEndian ? unit >> 8 : unit & 0xFF);
        out += static_cast<char>(bigEndian ? unit & 0xFF : unit >> 8);
    };
    for (wchar_t c : text) {
        const auto cp = static_cast<std::uint32_t>(c);
        if (cp >= 0x10000) {  // where wchar_t holds whole characters
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

bool OnlyGb2312(std::string_view bytes) {
    // GB2312's rows as EUC-CN bytes: a lead of 0xA1-0xF7 and a trail of 0xA1-0xFE, less the rows
    // and cells GB2312 leaves empty (code page 936 maps its own characters there)
    struct Cells {
        std::uint8_t row, first, last;
    };
    static constexpr Cells kPartRows[] = {
        {0xA2, 0xB1, 0xE2}, {0xA2, 0xE5, 0xEE}, {0xA2, 0xF1, 0xFC}, {0xA4, 0xA1, 0xF3}, {0xA5, 0xA1, 0xF6},
        {0xA6, 0xA1, 0xB8}, {0xA6, 0xC1, 0xD8}, {0xA7, 0xA1, 0xC1}, {0xA7, 0xD1, 0xF1}, {0xA8, 0xA1, 0xBA},
        {0xA8, 0xC5, 0xE9}, {0xA9, 0xA4, 0xEF}, {0xD7, 0xA1, 0xF9},
    };
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<std::uint8_t>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (i + 1 >= bytes.size()) return false;
        const auto trail = static_cast<std::uint8_t>(bytes[i + 1]);
        if (lead < 0xA1 || lead > 0xF7 || (lead >= 0xAA && lead <= 0xAF) || trail < 0xA1 || trail > 0xFE) return false;
        bool partRow = false, inRow = false;
        for (const Cells& c : kPartRows)
            if (c.row == lead) {
                partRow = true;
                inRow = inRow || (trail >= c.first && trail <= c.last);
            }
        if (partRow && !inRow) return false;
        i += 2;
    }
    return true;
}

}  // namespace PubModel
