// The Config.xml files of config_encodings.py (made by Python's codecs as users' editors save them)
// and what its reader, the outside oracle, says of a file: shared by the native and the Wine tests.
#pragma once
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/core/encoding.h"
#include "startup/code_pages.h"

namespace startup_test {

struct EncodedConfig {
    std::string name;      // <name>.xml and <name>.expected.xml in the fixtures
    std::string encoding;  // as its declaration names it
    std::wstring held, written, added, refused;  // see config_encodings.py
};

// Whether the system converts the code page: Wine 8 has no table for GB18030, which Windows and
// glibc have; a file in a code page without one reads as no settings and is never written.
inline bool SystemConverts(unsigned codePage) {
    using namespace PubModel;
    if (codePage == kUtf8CodePage || codePage == kUtf16LeCodePage || codePage == kUtf16BeCodePage) return true;
    return SystemCodePages().Decode(codePage == kGb2312CodePage ? kGbkCodePage : codePage, "a").has_value();
}

// Empty fields count, a last one too.
inline std::vector<std::string> SplitText(const std::string& text, char separator) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator) parts.emplace_back();
        else parts.back() += c;
    }
    return parts;
}

// The lines of cases.tsv.
inline std::vector<EncodedConfig> EncodedConfigs(const std::string& tsv) {
    std::vector<EncodedConfig> cases;
    for (const std::string& line : SplitText(tsv, '\n')) {
        const auto f = SplitText(line, '\t');
        if (f.size() != 6) continue;
        cases.push_back({f[0], f[1], runtime::FromUtf8(f[2]), runtime::FromUtf8(f[3]), runtime::FromUtf8(f[4]),
                         runtime::FromUtf8(f[5])});
    }
    return cases;
}

// The oracle's lines: (file, element, attribute) -> value; a file that did not parse has the
// element "ERROR" with its reason.
using OracleAttributes = std::map<std::tuple<std::string, std::string, std::string>, std::wstring>;
inline OracleAttributes ParseOracle(const std::string& said) {
    OracleAttributes attributes;
    for (const std::string& line : SplitText(said, '\n')) {
        const auto f = SplitText(line, '\t');
        if (f.size() == 4) attributes[{f[0], f[1], f[2]}] = runtime::FromUtf8(f[3]);
        else if (f.size() == 3 && f[1] == "ERROR") attributes[{f[0], "ERROR", ""}] = runtime::FromUtf8(f[2]);
    }
    return attributes;
}

// What the oracle said of one attribute; "(missing)" when it named none.
inline std::wstring OracleValue(const OracleAttributes& said, const std::string& file, const std::string& element,
                                const std::string& attribute) {
    const auto it = said.find({file, element, attribute});
    return it == said.end() ? L"(missing)" : it->second;
}

}  // namespace startup_test
