// Starts the shipped ZavFlv.exe: its main window appears and a second start hands a file over to
// it (or starts a copy of its own when the file is no .flv), also after such a copy quit; closing
// the window ends the program.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "testsupport/testsupport.h"

namespace {

struct Search {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK FindTopLevel(HWND hwnd, LPARAM lp) {
    auto* s = reinterpret_cast<Search*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t title[64] = {};
    GetWindowTextW(hwnd, title, 64);
    if (pid == s->pid && std::wstring(title) == L"ZavFLV播放器" && IsWindowVisible(hwnd)) {
        s->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// A program folder of this test's own, as shipped: the program and its configuration (the build's
// program folder keeps its shipped Config.xml untouched).
std::wstring ProgramFolder() {
    static std::wstring folder;
    if (!folder.empty()) return folder;
    std::string dir = testsupport::ProgramDir();
    std::wstring shipped(dir.begin(), dir.end());
    wchar_t tmp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, tmp);
    folder = std::wstring(tmp) + L"zavflv-smoke-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    CopyFileW((shipped + L"\\ZavFlv.exe").c_str(), (folder + L"\\ZavFlv.exe").c_str(), FALSE);
    CopyFileW((shipped + L"\\Config.xml").c_str(), (folder + L"\\Config.xml").c_str(), FALSE);
    return folder;
}

class Copy {
public:
    explicit Copy(const std::wstring& args = L"") {
        const std::wstring wdir = ProgramFolder();
        std::wstring exe = wdir + L"\\ZavFlv.exe";
        std::wstring cmd = L"\"" + exe + L"\" " + args;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        started = CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, wdir.c_str(), &si, &pi);
    }
    ~Copy() {
        if (!started) return;
        if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 1);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    // The main window, waiting up to `ms` for it.
    HWND Window(int ms = 20000) {
        Search s{pi.dwProcessId, nullptr};
        for (int waited = 0; waited < ms && !s.found; waited += 50) {
            EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&s));
            if (!s.found) {
                if (WaitForSingleObject(pi.hProcess, 50) == WAIT_OBJECT_0) break;
            }
        }
        return s.found;
    }
    // The exit code once it ended within `ms`; -1 when it still runs.
    long ExitCode(int ms) {
        if (WaitForSingleObject(pi.hProcess, ms) != WAIT_OBJECT_0) return -1;
        DWORD code = 1234;
        GetExitCodeProcess(pi.hProcess, &code);
        return static_cast<long>(code);
    }
    bool started = false;
    PROCESS_INFORMATION pi{};
};

std::wstring ReceiverText(HWND main) {
    // the hidden text box of the receiver: the window's only Edit child
    HWND edit = FindWindowExW(main, nullptr, L"Edit", nullptr);
    if (!edit) return L"<none>";
    wchar_t text[260] = {};
    SendMessageTimeoutW(edit, WM_GETTEXT, 260, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 5000, nullptr);
    return text;
}

// Whether the program folder's list of recent plays names `file`, waiting up to `ms` for it while
// `copy` runs.
bool PlayedWithin(Copy& copy, const std::wstring& file, int ms) {
    const std::wstring list = ProgramFolder() + L"\\InfoList.dat";
    for (int waited = 0;; waited += 50) {
        std::wstring section(32768, L'\0');
        DWORD n = GetPrivateProfileSectionW(L"RecPlayList", section.data(), 32768, list.c_str());
        section.resize(n);
        if (section.find(file) != std::wstring::npos) return true;
        if (waited >= ms || copy.ExitCode(50) != -1) return false;
    }
}

TEST(Smoke, WindowOpensTakesAHandOverAndClosesCleanly) {
    wchar_t tmp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, tmp);
    const std::wstring flv = std::wstring(tmp) + L"zav smoke 片.flv";
    const std::wstring upper = std::wstring(tmp) + L"ZAV SMOKE 大 [1].FLV";
    const std::wstring swf = std::wstring(tmp) + L"zav smoke.swf";
    for (const std::wstring& p : {flv, upper, swf}) {
        HANDLE h = CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(h, "FLV", 3, &written, nullptr);
        CloseHandle(h);
    }

    // a name in capitals, as the association sends it, plays at a first start
    Copy first(L"\"" + upper + L"\"");
    ASSERT_TRUE(first.started) << GetLastError();
    HWND main = first.Window();
    ASSERT_NE(main, nullptr) << "no main window appeared";
    EXPECT_TRUE(PlayedWithin(first, upper, 20000));

    // a quoted name with blanks goes to the running copy: the second ends without a window
    {
        Copy second(L"\"" + flv + L"\"");
        EXPECT_EQ(second.ExitCode(20000), 0);
        EXPECT_EQ(second.Window(0), nullptr);
        EXPECT_EQ(ReceiverText(main), L"");  // the receiver took it and emptied its box
    }
    // a .swf is not handed over: a copy of its own starts, and closing it ends it; the running
    // copy still takes the files that come after
    {
        Copy second(L"\"" + swf + L"\"");
        HWND own = second.Window();
        ASSERT_NE(own, nullptr);
        PostMessageW(own, WM_CLOSE, 0, 0);
        EXPECT_EQ(second.ExitCode(20000), 0);
    }
    for (const std::wstring& name : {flv, upper}) {
        WritePrivateProfileStringW(L"RecPlayList", nullptr, nullptr, (ProgramFolder() + L"\\InfoList.dat").c_str());
        Copy later(L"\"" + name + L"\"");
        EXPECT_EQ(later.ExitCode(20000), 0);
        EXPECT_EQ(later.Window(0), nullptr);
        EXPECT_TRUE(PlayedWithin(first, name, 20000));
    }
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(first.ExitCode(20000), 0);
    for (const std::wstring& p : {flv, upper, swf}) DeleteFileW(p.c_str());
}

}  // namespace
