// The text helpers of the FileDown module, kept free of <windows.h> for the protocol core.
#pragma once
#include <string>

namespace FileDown {

// Takes the text before the first CR LF off the front of `text` (and the CR LF with it); a text
// without CR LF is returned whole and `text` is left empty.
std::string CutFirstLine(std::string& text);
std::wstring CutFirstLine(std::wstring& text);

}  // namespace FileDown
