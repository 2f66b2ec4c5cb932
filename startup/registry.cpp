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
    std::string name = runtime::ToAnsi(valueName);
    char buf[kBufferBytes];
    DWORD size = kBufferBytes;
    DWORD type = 0;
    LONG rc = RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || size > kBufferBytes) return L"Error";
    std::string_view text(buf, size);
    size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    return runtime::FromAnsi(text);
}

bool SetRegValue(HKEY root, const std::wstring& subKey, const std::wstring& valueName, const std::wstring& text,
                 std::int16_t valueType) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    std::string name = runtime::ToAnsi(valueName);
    std::string data = runtime::ToAnsi(text.empty() ? std::wstring(L" ") : text);
    LONG rc = RegSetValueExA(key, name.c_str(), 0, static_cast<DWORD>(static_cast<std::uint16_t>(valueType)),
                             reinterpret_cast<const BYTE*>(data.c_str()), static_cast<DWORD>(data.size() + 1));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

}  // namespace Registry
