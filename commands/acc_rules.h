// What the association prompt's yes writes: the keys under a classes root and their default
// values.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace commands {

struct AssociationEntry {
    std::wstring key;                   // below the classes root
    std::optional<std::wstring> value;  // the default value; none for a key only
};

// `appPath` is the program folder with its trailing backslash, `exeBase` the program's file
// name without ".exe".
std::vector<AssociationEntry> FlvAssociationEntries(const std::wstring& appPath, const std::wstring& exeBase);

// "player.hint" as the check box "不要再提示" leaves it.
std::wstring HintSetting(bool doNotAskAgain);

}  // namespace commands
