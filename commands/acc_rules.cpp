#include "commands/acc_rules.h"

namespace commands {

std::vector<AssociationEntry> FlvAssociationEntries(const std::wstring& appPath, const std::wstring& exeBase) {
    const std::wstring command = L"\"" + appPath + exeBase + L".exe\" \"%1\"";
    return {
        {L".flv", L"flvfile"},
        {L"flvfile", std::nullopt},
        {L"flvfile\\DefaultIcon", appPath + L"FileIcon.ico"},
        {L"flvfile\\shell", std::nullopt},
        {L"flvfile\\shell\\open", std::nullopt},
        {L"flvfile\\shell\\open\\command", command},
    };
}

std::wstring HintSetting(bool doNotAskAgain) { return doNotAskAgain ? L"false" : L"true"; }

}  // namespace commands
