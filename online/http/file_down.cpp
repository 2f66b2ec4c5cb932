#include "online/http/file_down.h"

namespace FileDown {

namespace {
template <class S>
S CutLine(S& text) {
    const typename S::value_type crlf[] = {'\r', '\n', 0};
    auto at = text.find(crlf);
    if (at == S::npos) {
        S all;
        all.swap(text);
        return all;
    }
    S line = text.substr(0, at);
    text.erase(0, at + 2);
    return line;
}
}  // namespace

std::string CutFirstLine(std::string& text) { return CutLine(text); }
std::wstring CutFirstLine(std::wstring& text) { return CutLine(text); }

}  // namespace FileDown
