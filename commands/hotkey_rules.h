// The text and bit rules of the hot-key control: atom names, their reading back, and when two
// combinations are the same. No <windows.h>: tested natively.
#pragma once
#include <string>
#include <string_view>

namespace commands::hotkey_rules {

// Modifier bits as the system defines them.
constexpr long kModAlt = 1;
constexpr long kModControl = 2;
constexpr long kModShift = 4;
constexpr long kModWin = 8;

// "WIN+", "SHIFT+", "CONTROL+", "ALT+" for the set bits, in this order, then the key code with at
// least three digits: Ctrl+Alt+D gives "CONTROL+ALT+068", Esc alone "027".
std::wstring UniqueAtomName(long modifier, long vkey);

// The inverse of UniqueAtomName on a name read back: every modifier the name mentions is set (none
// is cleared), and when "0" followed by the name's last three characters is a number, that number
// becomes the key code.
void ReadAtomName(std::wstring_view name, long& modifier, long& vkey);

// The same combination: Alt, Ctrl, Shift, Windows key and key code equal (other bits play no part).
bool MatchedKey(long modifierA, long vkeyA, long modifierB, long vkeyB);

// "hwnd:" followed by the window handle in decimal.
std::wstring UniqueKey(unsigned long long hwnd);

}  // namespace commands::hotkey_rules
