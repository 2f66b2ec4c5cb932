#include "startup/flv_association.h"

#include <vector>

namespace startup {

namespace {

constexpr wchar_t kCommandKey[] = L"flvfile\\shell\\open\\command";

bool ReadDefaultText(HKEY root, std::wstring& text) {
    if (!root) return false;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, kCommandKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    DWORD type = 0;
    DWORD size = 0;
    LONG rc = RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size);
    bool ok = false;
    if (rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) && size <= 64 * 1024) {
        std::vector<wchar_t> buf(size / sizeof(wchar_t) + 1, L'\0');
        DWORD got = static_cast<DWORD>(buf.size() * sizeof(wchar_t));
        if (RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &got) ==
            ERROR_SUCCESS) {
            text.assign(buf.data());  // stops at the first NUL, stored or added
            ok = true;
        }
    }
    RegCloseKey(key);
    return ok;
}

}  // namespace

std::wstring ReadFlvOpenCommandFrom(HKEY userClasses, HKEY machineClasses) {
    std::wstring text;
    if (ReadDefaultText(userClasses, text)) return text;
    if (ReadDefaultText(machineClasses, text)) return text;
    return std::wstring();
}

std::wstring ReadFlvOpenCommand() {
    HKEY user = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Classes", 0, KEY_READ, &user) != ERROR_SUCCESS) user = nullptr;
    std::wstring text = ReadFlvOpenCommandFrom(user, HKEY_CLASSES_ROOT);
    if (user) RegCloseKey(user);
    return text;
}

bool FlvCommandNames(const std::wstring& command, const std::wstring& exePath) {
    if (exePath.empty()) return false;
    std::wstring c = command;
    std::wstring p = exePath;
    // The system's case mapping, so letters outside ASCII compare as Windows compares paths.
    if (!c.empty()) CharUpperBuffW(c.data(), static_cast<DWORD>(c.size()));
    CharUpperBuffW(p.data(), static_cast<DWORD>(p.size()));
    return c.find(p) != std::wstring::npos;
}

}  // namespace startup
