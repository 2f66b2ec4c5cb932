// Registry text values under a test key of HKEY_CURRENT_USER, removed afterwards.
#include <windows.h>

#include <gtest/gtest.h>

#include "startup/registry.h"

namespace {

class RegistryValues : public ::testing::Test {
protected:
    std::wstring key = L"Software\\ZavFlvTest-" + std::to_wstring(GetCurrentProcessId());
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str()); }

    DWORD StoredType(const std::wstring& sub, const wchar_t* name, std::wstring& data) {
        wchar_t buf[2048] = {};
        DWORD size = sizeof buf, type = 0;
        if (RegGetValueW(HKEY_CURRENT_USER, sub.c_str(), name, RRF_RT_ANY, &type, buf, &size) != ERROR_SUCCESS)
            return REG_NONE;
        data = buf;
        return type;
    }
};

TEST_F(RegistryValues, DefaultValueMissingKeyAndTheBlankRule) {
    const std::wstring sub = key + L"\\flvfile\\shell\\open\\command";
    EXPECT_EQ(Registry::GetRegValue(HKEY_CURRENT_USER, sub, L""), L"");  // the key is not there
    EXPECT_EQ(Registry::GetRegValue(HKEY_CURRENT_USER, sub, L"", REG_SZ, L"none"), L"none");
    Registry::CreateRegKey(HKEY_CURRENT_USER, sub);
    EXPECT_EQ(Registry::GetRegValue(HKEY_CURRENT_USER, sub, L""), L"Error");  // default value not set
    EXPECT_EQ(Registry::GetRegValue(HKEY_CURRENT_USER, sub, L"Other"), L"Error");

    EXPECT_TRUE(Registry::SetRegValue(HKEY_CURRENT_USER, sub, L"", L""));
    EXPECT_EQ(Registry::GetRegValue(HKEY_CURRENT_USER, sub, L""), L" ");
    std::wstring stored;
    EXPECT_EQ(StoredType(sub, nullptr, stored), static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(stored, L" ");

    const std::wstring command = L"\"C:\\Program Files\\播放器\\ZavFlv.exe\" \"%1\"";
    EXPECT_TRUE(Registry::SetRegValue(HKEY_CURRENT_USER, sub, L"", command));
    EXPECT_EQ(Registry::GetRegValue(HKEY_CURRENT_USER, sub, L""), command);
    EXPECT_EQ(StoredType(sub, nullptr, stored), static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(stored, command);
}

TEST_F(RegistryValues, CreatingAnExistingKeyKeepsItsValues) {
    const std::wstring sub = key + L"\\a\\b";
    EXPECT_TRUE(Registry::SetRegValue(HKEY_CURRENT_USER, sub, L"Start Page", L"http://example.com/"));
    Registry::CreateRegKey(HKEY_CURRENT_USER, sub);
    Registry::CreateRegKey(HKEY_CURRENT_USER, key + L"\\a");
    EXPECT_EQ(Registry::GetRegValue(HKEY_CURRENT_USER, sub, L"Start Page"), L"http://example.com/");
}

TEST_F(RegistryValues, TextsOf1024BytesOrMoreCannotBeReadBack) {
    const std::wstring sub = key;
    const std::pair<std::wstring, bool> cases[] = {
        {std::wstring(1023, L'x'), true},   // 1023 bytes and the NUL fill the buffer
        {std::wstring(1024, L'x'), false},
        {std::wstring(511, L'汉'), true},   // two bytes each in the ANSI code page
        {std::wstring(512, L'汉'), false},
    };
    for (const auto& [text, readable] : cases) {
        ASSERT_TRUE(Registry::SetRegValue(HKEY_CURRENT_USER, sub, L"v", text));
        EXPECT_EQ(Registry::GetRegValue(HKEY_CURRENT_USER, sub, L"v"), readable ? text : L"Error") << text.size();
    }
}

// A portal address with a path the code page lacks (ñ, Hangul and an emoji are not in code page
// 936) is stored as it is, and reads back whole; the limit is still the text's in the code page.
TEST_F(RegistryValues, ATextTheCodePageLacksIsKeptWhole) {
    ASSERT_EQ(GetACP(), 936u);
    const std::wstring sub = key + L"\\Main";
    const std::wstring page = L"http://portal.example/niño 한국 🎬/";
    ASSERT_TRUE(Registry::SetRegValue(HKEY_CURRENT_USER, sub, L"Start Page", page));
    std::wstring stored;
    EXPECT_EQ(StoredType(sub, L"Start Page", stored), static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(stored, page);
    EXPECT_EQ(Registry::GetRegValue(HKEY_CURRENT_USER, sub, L"Start Page"), page);
    // one the system wrote itself
    const std::wstring other = L"C:\\한국\\ZavFlv.exe";
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, sub.c_str(), L"other", REG_SZ, other.c_str(),
                              static_cast<DWORD>((other.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    EXPECT_EQ(Registry::GetRegValue(HKEY_CURRENT_USER, sub, L"other"), other);
    const std::pair<std::wstring, bool> limits[] = {
        {std::wstring(1022, L'x') + L"ñ", true},  // "?" in the code page: 1023 bytes and the NUL
        {std::wstring(1023, L'x') + L"ñ", false},
        {std::wstring(1023, L'ñ'), true},
    };
    for (const auto& [text, readable] : limits) {
        ASSERT_TRUE(Registry::SetRegValue(HKEY_CURRENT_USER, sub, L"v", text));
        const std::wstring got = Registry::GetRegValue(HKEY_CURRENT_USER, sub, L"v");
        EXPECT_TRUE(readable ? got == text : got == L"Error") << text.size() << " characters";
    }
}

TEST_F(RegistryValues, NonTextValuesAreNoText) {
    HKEY k;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    DWORD one = 1;
    RegSetValueExW(k, L"n", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(k);
    EXPECT_EQ(Registry::GetRegValue(HKEY_CURRENT_USER, key, L"n"), L"Error");
}

}  // namespace
