#include "commands/acc_registry.h"

#include <shlobj.h>

#include "commands/acc_rules.h"

namespace commands {

bool WriteFlvAssociation(HKEY classesRoot, const std::wstring& appPath, const std::wstring& exeBase) {
    bool all = true;
    for (const AssociationEntry& entry : FlvAssociationEntries(appPath, exeBase)) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(classesRoot, entry.key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                            nullptr, &key, nullptr) != ERROR_SUCCESS) {
            all = false;
            continue;
        }
        if (entry.value) {
            const std::wstring& text = *entry.value;
            if (RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                               static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS)
                all = false;
        }
        RegCloseKey(key);
    }
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return all;
}

HKEY OpenUserClasses() {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Classes", 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

}  // namespace commands
