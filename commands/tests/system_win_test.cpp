// The shutdown request and the association as the registry holds it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "commands/acc_registry.h"
#include "commands/shut_down.h"
#include "startup/flv_association.h"

namespace {

bool ShutdownPrivilegeEnabled() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    LUID luid{};
    LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &luid);
    DWORD size = 0;
    GetTokenInformation(token, TokenPrivileges, nullptr, 0, &size);
    std::vector<BYTE> buf(size);
    bool enabled = false;
    if (GetTokenInformation(token, TokenPrivileges, buf.data(), size, &size)) {
        auto* privileges = reinterpret_cast<TOKEN_PRIVILEGES*>(buf.data());
        for (DWORD i = 0; i < privileges->PrivilegeCount; ++i) {
            const auto& p = privileges->Privileges[i];
            if (p.Luid.LowPart == luid.LowPart && p.Luid.HighPart == luid.HighPart)
                enabled = (p.Attributes & SE_PRIVILEGE_ENABLED) != 0;
        }
    }
    CloseHandle(token);
    return enabled;
}

struct Recorded {
    UINT flags;
    DWORD reason;
    bool privilegeDuringCall;
};
std::vector<Recorded> g_calls;
BOOL g_answer = TRUE;

BOOL WINAPI RecordExit(UINT flags, DWORD reason) {
    g_calls.push_back({flags, reason, ShutdownPrivilegeEnabled()});
    return g_answer;
}

TEST(ShutDown, FlagsPrivilegeAndAnswer) {
    // Every test program carries the guard that stands in for the system's call.
    EXPECT_NE(GetProcAddress(GetModuleHandleW(nullptr), "ZavFlvExitWindowsGuard"), nullptr);
    ASSERT_EQ(mShutDown::GetWindowsVersion(), static_cast<DWORD>(VER_PLATFORM_WIN32_NT));

    mShutDown::SetExitWindowsCall(&RecordExit);
    struct Case {
        std::uint32_t flags;
        bool force;
        BOOL answer;
        UINT sent;
    } cases[] = {
        {mShutDown::EWX_POWEROFF_FLAG, true, TRUE, 12},
        {mShutDown::EWX_REBOOT_FLAG, true, TRUE, 6},
        {mShutDown::EWX_REBOOT_FLAG, false, FALSE, 2},
        {mShutDown::EWX_POWEROFF_FLAG | mShutDown::EWX_FORCE_FLAG, false, TRUE, 12},
    };
    for (const auto& c : cases) {
        g_calls.clear();
        g_answer = c.answer;
        EXPECT_EQ(mShutDown::ShutDownWindows(c.flags, c.force), c.answer != FALSE);
        ASSERT_EQ(g_calls.size(), 1u);
        EXPECT_EQ(g_calls[0].flags, c.sent);
        EXPECT_EQ(g_calls[0].reason, 0u);
        EXPECT_TRUE(g_calls[0].privilegeDuringCall);
        EXPECT_FALSE(ShutdownPrivilegeEnabled());
    }
    mShutDown::SetExitWindowsCall(nullptr);
}

// A private tree under HKEY_CURRENT_USER stands for both class roots, removed afterwards.
class TestClasses {
public:
    TestClasses() {
        base_ = L"Software\\ZavFlvTest-" + std::to_wstring(GetCurrentProcessId());
        RegCreateKeyExW(HKEY_CURRENT_USER, (base_ + L"\\Classes").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &user, nullptr);
        RegCreateKeyExW(HKEY_CURRENT_USER, (base_ + L"\\Machine").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &machine, nullptr);
    }
    ~TestClasses() {
        RegCloseKey(user);
        RegCloseKey(machine);
        RegDeleteTreeW(HKEY_CURRENT_USER, base_.c_str());
    }
    void Clear() {
        RegDeleteTreeW(user, nullptr);
        RegDeleteTreeW(machine, nullptr);
    }
    HKEY user = nullptr;
    HKEY machine = nullptr;

private:
    std::wstring base_;
};

std::wstring DefaultValue(HKEY root, const std::wstring& key) {
    wchar_t buf[1024] = {};
    DWORD size = sizeof buf;
    if (RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, buf, &size) != ERROR_SUCCESS)
        return L"<missing>";
    return buf;
}

TEST(Association, WrittenPerUserInUtf16AndFoundByTheStartUp) {
    TestClasses classes;
    const std::wstring folders[] = {
        L"C:\\Program Files\\ZavFlv\\",
        L"C:\\播放器 ĀŞ€ 𝄞\\",  // outside the ANSI code page: an ANSI write would give "?"
    };
    for (const auto& folder : folders) {
        classes.Clear();
        EXPECT_EQ(startup::ReadFlvOpenCommandFrom(classes.user, classes.machine), L"");
        ASSERT_TRUE(commands::WriteFlvAssociation(classes.user, folder, L"ZavFlv"));
        const std::wstring command = L"\"" + folder + L"ZavFlv.exe\" \"%1\"";
        EXPECT_EQ(DefaultValue(classes.user, L".flv"), L"flvfile");
        EXPECT_EQ(DefaultValue(classes.user, L"flvfile\\DefaultIcon"), folder + L"FileIcon.ico");
        EXPECT_EQ(DefaultValue(classes.user, L"flvfile\\shell\\open\\command"), command);

        std::wstring read = startup::ReadFlvOpenCommandFrom(classes.user, classes.machine);
        EXPECT_EQ(read, command);
        std::wstring lower = folder + L"zavflv.EXE";
        CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
        EXPECT_TRUE(startup::FlvCommandNames(read, lower));
        EXPECT_FALSE(startup::FlvCommandNames(read, folder + L"Other.exe"));
        EXPECT_FALSE(startup::FlvCommandNames(read, L""));

        // The user's own entry wins over the machine's; without it the machine's counts.
        ASSERT_TRUE(commands::WriteFlvAssociation(classes.machine, L"C:\\Elsewhere\\", L"Player"));
        EXPECT_EQ(startup::ReadFlvOpenCommandFrom(classes.user, classes.machine), command);
        EXPECT_EQ(startup::ReadFlvOpenCommandFrom(nullptr, classes.machine),
                  L"\"C:\\Elsewhere\\Player.exe\" \"%1\"");
        RegDeleteTreeW(classes.user, L"flvfile");
        EXPECT_EQ(startup::ReadFlvOpenCommandFrom(classes.user, classes.machine),
                  L"\"C:\\Elsewhere\\Player.exe\" \"%1\"");
    }
}

TEST(Association, WhetherTheSystemMergesPerUserClasses) {
    // Recorded, not required: the reader looks at the user's classes itself either way.
    const std::wstring name = L"ZavFlvProbe-" + std::to_wstring(GetCurrentProcessId());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (L"Software\\Classes\\" + name).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    HKEY merged = nullptr;
    bool seen = RegOpenKeyExW(HKEY_CLASSES_ROOT, name.c_str(), 0, KEY_READ, &merged) == ERROR_SUCCESS;
    if (seen) RegCloseKey(merged);
    RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\Classes\\" + name).c_str());
    RecordProperty("per_user_classes_merged", seen ? "yes" : "no");
    std::printf("per-user classes seen through HKEY_CLASSES_ROOT: %s\n", seen ? "yes" : "no");
}

}  // namespace
