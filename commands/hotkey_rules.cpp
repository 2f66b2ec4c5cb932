#include "commands/hotkey_rules.h"

#include "runtime/core/convert.h"
#include "runtime/core/format.h"

namespace commands::hotkey_rules {

namespace {
constexpr long kModifierBits = kModAlt | kModControl | kModShift | kModWin;
}

std::wstring UniqueAtomName(long modifier, long vkey) {
    std::wstring name;
    if (modifier & kModWin) name += L"WIN+";
    if (modifier & kModShift) name += L"SHIFT+";
    if (modifier & kModControl) name += L"CONTROL+";
    if (modifier & kModAlt) name += L"ALT+";
    return name + runtime::Format(vkey, L"000");
}

void ReadAtomName(std::wstring_view name, long& modifier, long& vkey) {
    if (name.find(L"WIN+") != std::wstring_view::npos) modifier |= kModWin;
    if (name.find(L"SHIFT+") != std::wstring_view::npos) modifier |= kModShift;
    if (name.find(L"CONTROL+") != std::wstring_view::npos) modifier |= kModControl;
    if (name.find(L"ALT+") != std::wstring_view::npos) modifier |= kModAlt;
    std::wstring digits = L"0" + std::wstring(name.substr(name.size() > 3 ? name.size() - 3 : 0));
    double value = 0;
    if (runtime::TryParseNumber(digits, value) && value >= -2147483648.0 && value <= 2147483647.0)
        vkey = runtime::CLng(value);
}

bool MatchedKey(long modifierA, long vkeyA, long modifierB, long vkeyB) {
    return (modifierA & kModifierBits) == (modifierB & kModifierBits) && vkeyA == vkeyB;
}

std::wstring UniqueKey(unsigned long long hwnd) { return L"hwnd:" + std::to_wstring(hwnd); }

}  // namespace commands::hotkey_rules
