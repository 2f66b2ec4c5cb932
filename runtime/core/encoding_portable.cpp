// Away from Windows there is no ANSI code page: UTF-8 stands in for it.
#include "runtime/core/encoding.h"

namespace runtime {

std::string ToAnsi(std::wstring_view text) { return ToUtf8(text); }
std::wstring FromAnsi(std::string_view bytes) { return FromUtf8(bytes); }
unsigned AnsiCodePage() { return 65001; }

}  // namespace runtime
