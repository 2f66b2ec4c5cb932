#include "startup/registry.h"

#include "runtime/core/encoding.h"

namespace Registry {

namespace {
constexpr DWORD kBufferBytes = 1024;
}

void CreateRegKey(HKEY root, const std::wstring& subKey) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_CREATE_SUB_KEY, nullptr, &key,
                        nullptr) == ERROR_SUCCESS)
        RegCloseKey(key);
}

std::wstring GetRegValue(HKEY root, const std::wstring& subKey, const std::wstring& valueName,
                         std::int16_t /*valueType*/, const std::wstring& defaultValue) {
    // Reading needs read access only: the association check must work under an account that may
    // not change the key.
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return defaultValue;
    // The registry holds Unicode: read as it is, a character the code page lacks comes back whole.
    // The limit stays the one of the text in the code page.
    wchar_t buf[kBufferBytes + 1] = {};
    DWORD size = kBufferBytes * sizeof(wchar_t);
    DWORD type = 0;
    LONG rc = RegQueryValueExW(key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return L"Error";
    std::wstring text(buf, size / sizeof(wchar_t));
    size_t nul = text.find(L'\0');
    if (nul != std::wstring::npos) text.resize(nul);
    if (runtime::ToAnsi(text).size() + 1 > kBufferBytes) return L"Error";
    return text;
}

bool SetRegValue(HKEY root, const std::wstring& subKey, const std::wstring& valueName, const std::wstring& text,
                 std::int16_t valueType) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    // The Unicode form: for a text the code page holds it stores what the ANSI form did, and a
    // character the code page lacks is kept instead of becoming "?".
    const std::wstring data = text.empty() ? std::wstring(L" ") : text;
    LONG rc = RegSetValueExW(key, valueName.c_str(), 0, static_cast<DWORD>(static_cast<std::uint16_t>(valueType)),
                             reinterpret_cast<const BYTE*>(data.c_str()),
                             static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

}  // namespace Registry
