// Starts the shipped ZavFlv.exe: its main window appears and a second start hands a file over to
// it (or starts a copy of its own when the file is no .flv), also after such a copy quit; closing
// the window ends the program. Copies started together end with one window that played every file;
// closing it ends its program.
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "testsupport/host_shell.h"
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

// A program folder of this test's own (`name` tells the tests apart), as shipped: the program and
// its configuration (the build's program folder keeps its shipped Config.xml untouched). Made anew
// by each test program (a process number comes back in a later run).
std::wstring ProgramFolder(const std::wstring& name = L"smoke") {
    static std::map<std::wstring, std::wstring> made;
    if (auto it = made.find(name); it != made.end()) return it->second;
    std::string dir = testsupport::ProgramDir();
    std::wstring shipped(dir.begin(), dir.end());
    wchar_t tmp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, tmp);
    std::wstring folder;
    for (ULONGLONG n = GetTickCount64();; ++n) {
        folder = std::wstring(tmp) + L"zavflv-" + name + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(n);
        if (CreateDirectoryW(folder.c_str(), nullptr)) break;
    }
    CopyFileW((shipped + L"\\ZavFlv.exe").c_str(), (folder + L"\\ZavFlv.exe").c_str(), FALSE);
    CopyFileW((shipped + L"\\Config.xml").c_str(), (folder + L"\\Config.xml").c_str(), FALSE);
    return made[name] = folder;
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
        for (int waited = 0;; waited += 50) {
            EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&s));
            if (s.found || waited >= ms || WaitForSingleObject(pi.hProcess, 50) == WAIT_OBJECT_0) break;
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

// The top-level windows of the process `pid` (the hidden ones too).
std::vector<HWND> WindowsOf(DWORD pid) {
    struct Found {
        DWORD pid;
        std::vector<HWND> windows;
    } found{pid, {}};
    EnumWindows(
        [](HWND hwnd, LPARAM lp) {
            auto* f = reinterpret_cast<Found*>(lp);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            if (owner == f->pid) f->windows.push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.windows;
}

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

// The program's tray icon (its main window's, number 0) is in the notification area.
bool HasTrayIcon(HWND hwnd) {
    NOTIFYICONDATAA d{};
    d.cbSize = NOTIFYICONDATAA_V3_SIZE;
    d.hWnd = hwnd;
    return Shell_NotifyIconA(NIM_MODIFY, &d) != FALSE;
}

// What a running copy shows: its main windows, tray icons and message boxes (shown or hidden).
struct Shown {
    int windows = 0, icons = 0, boxes = 0;
};
Shown ShownBy(DWORD pid) {
    Shown s;
    for (HWND hwnd : WindowsOf(pid)) {
        if (ClassOf(hwnd) == L"#32770") ++s.boxes;
        if (HasTrayIcon(hwnd)) ++s.icons;
        Search one{pid, nullptr};
        FindTopLevel(hwnd, reinterpret_cast<LPARAM>(&one));
        if (one.found) ++s.windows;
    }
    return s;
}

// The keys of the program folder's list of recent plays, in file order.
std::vector<std::wstring> RecentPlays(const std::wstring& folder) {
    std::wstring section(32768, L'\0');
    DWORD n = GetPrivateProfileSectionW(L"RecPlayList", section.data(), 32768, (folder + L"\\InfoList.dat").c_str());
    std::vector<std::wstring> keys;
    for (size_t at = 0; at < n;) {
        std::wstring line = section.c_str() + at;
        at += line.size() + 1;
        keys.push_back(line.substr(0, line.rfind(L'=')));
    }
    return keys;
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

std::string Utf8(const std::wstring& text) {
    std::string out(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
    out.pop_back();
    return out;
}

// A Windows path as the Linux side names it (Z: is the root; the other drives through dosdevices).
std::string UnixPath(const std::wstring& path) {
    std::string p = Utf8(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    if (p.size() >= 2 && (p[0] == 'Z' || p[0] == 'z') && p[1] == ':') return p.substr(2);
    const std::string prefix = testsupport::Env("WINEPREFIX");
    return prefix + "/dosdevices/" + static_cast<char>(std::tolower(p[0])) + p.substr(1);
}

// The processes running `exe` that have a window (a copy that is still starting has none).
std::vector<DWORD> CopiesRunning(const std::wstring& exe) {
    std::vector<DWORD> pids;
    std::pair<const std::wstring*, std::vector<DWORD>*> search(&exe, &pids);
    EnumWindows(
        [](HWND hwnd, LPARAM lp) {
            auto* found = reinterpret_cast<std::pair<const std::wstring*, std::vector<DWORD>*>*>(lp);
            DWORD pid = 0;
            GetWindowThreadProcessId(hwnd, &pid);
            if (std::find(found->second->begin(), found->second->end(), pid) != found->second->end()) return TRUE;
            if (HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {
                wchar_t image[MAX_PATH * 2] = {};
                DWORD n = MAX_PATH * 2;
                if (QueryFullProcessImageNameW(h, 0, image, &n) && lstrcmpiW(image, found->first->c_str()) == 0)
                    found->second->push_back(pid);
                CloseHandle(h);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return pids;
}

// Ends every process running `exe` and waits for each to be gone (a copy that failed the test must
// not stay for the tests after it).
void EndCopies(const std::wstring& exe) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32W entry{sizeof entry};
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE,
                               entry.th32ProcessID);
        if (!h) continue;
        wchar_t image[MAX_PATH * 2] = {};
        DWORD n = MAX_PATH * 2;
        if (QueryFullProcessImageNameW(h, 0, image, &n) && lstrcmpiW(image, exe.c_str()) == 0) {
            TerminateProcess(h, 0);
            WaitForSingleObject(h, 20000);
        }
        CloseHandle(h);
    }
    CloseHandle(snapshot);
}

// Copies of the program started together, as a file manager starts one per file when several
// selected files are opened at once (from the Linux side, each through Wine's own start: Wine's
// CreateProcess takes long enough to space them), end with one main window and one tray icon:
// each file is handed to it and played, and no copy shows a message; closing that window ends its
// program.
// Round after round, from a program folder where none runs.
TEST(Smoke, CopiesStartedTogetherEndWithOneWindow) {
    const std::wstring folder = ProgramFolder(L"together");
    const std::wstring exe = folder + L"\\ZavFlv.exe";
    std::string harness = testsupport::SourceDir() + "\\cmake\\wine-run.sh";
    harness = UnixPath(std::wstring(harness.begin(), harness.end()));
    const std::string prefix = testsupport::Env("WINEPREFIX");
    ASSERT_FALSE(prefix.empty());
    const std::string state = prefix.substr(0, prefix.rfind('/'));
    constexpr int kCopies = 8;
    struct Ending {
        const std::wstring& exe;
        ~Ending() { EndCopies(exe); }
    } ending{exe};
    std::vector<std::wstring> files, ended;
    for (int i = 1; i <= kCopies; ++i) {
        files.push_back(folder + L"\\zav together " + std::to_wstring(i) + L" 片 [&].flv");
        ended.push_back(folder + L"\\ended-" + std::to_wstring(i));
        HANDLE h = CreateFileW(files.back().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(h, "FLV", 3, &written, nullptr);
        CloseHandle(h);
    }
    auto endedCount = [&] {
        return std::count_if(ended.begin(), ended.end(),
                             [](const std::wstring& f) { return GetFileAttributesW(f.c_str()) != INVALID_FILE_ATTRIBUTES; });
    };
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        WritePrivateProfileStringW(L"RecPlayList", nullptr, nullptr, (folder + L"\\InfoList.dat").c_str());
        for (const std::wstring& f : ended) DeleteFileW(f.c_str());
        // each copy through the harness; the file "ended-N" says that copy N ended, and how
        std::string starts;
        for (int i = 0; i < kCopies; ++i) {
            const std::wstring w = L"'" + exe + L"' '" + files[i] + L"'";
            starts += "(bash '" + harness + "' '" + state + "' " + Utf8(w) +
                      " </dev/null >/dev/null 2>&1; echo $? > '" + UnixPath(ended[i]) + "') & ";
        }
        ASSERT_TRUE(testsupport::HostShell(starts + "true"));
        // every copy has ended, shows a message, or shows its window with its tray icon
        auto settled = [&] {
            long atRest = endedCount();
            for (DWORD pid : CopiesRunning(exe)) {
                const Shown s = ShownBy(pid);
                if (s.boxes > 0 || (s.windows > 0 && s.icons > 0)) ++atRest;
            }
            return atRest >= kCopies;
        };
        for (int waited = 0; !settled() && waited < 60000; waited += 20) Sleep(20);
        ASSERT_TRUE(settled()) << "the copies did not come to rest within 60 s";
        Shown all;
        const std::vector<DWORD> running = CopiesRunning(exe);
        for (DWORD pid : running) {
            const Shown s = ShownBy(pid);
            all.windows += s.windows;
            all.icons += s.icons;
            all.boxes += s.boxes;
        }
        EXPECT_EQ(running.size(), 1u);
        EXPECT_EQ(all.windows, 1);
        EXPECT_EQ(all.icons, 1);
        EXPECT_EQ(all.boxes, 0);
        for (const std::wstring& f : ended)
            if (std::ifstream in{std::filesystem::path(f)}; in) {
                int code = -1;
                in >> code;
                EXPECT_EQ(code, 0);
            }
        // every file played, each once: the first copy's own, the others' handed to it
        std::vector<std::wstring> played = RecentPlays(folder);
        EXPECT_EQ(played.size(), files.size());
        for (size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(std::count_if(played.begin(), played.end(),
                                    [&](const std::wstring& key) { return key.ends_with(L"|" + files[i]); }),
                      1)
                << "file " << i + 1;
        // closing the one window ends its program, whatever the hand-overs left running; the next
        // round starts where no copy runs
        ASSERT_EQ(running.size(), 1u);
        Search main{running[0], nullptr};
        EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&main));
        ASSERT_NE(main.found, nullptr);
        HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, running[0]);
        ASSERT_NE(process, nullptr);
        PostMessageW(main.found, WM_CLOSE, 0, 0);
        const bool closed = WaitForSingleObject(process, 20000) == WAIT_OBJECT_0;
        DWORD code = 1234;
        GetExitCodeProcess(process, &code);
        CloseHandle(process);
        std::wstring left;
        if (!closed)
            for (HWND hwnd : WindowsOf(running[0])) {
                wchar_t title[64] = {};
                GetWindowTextW(hwnd, title, 64);
                left += L" " + ClassOf(hwnd) + L" \"" + title + L"\"";
            }
        EXPECT_TRUE(closed) << "the closed copy still runs, its windows:" << Utf8(left);
        EXPECT_EQ(code, 0u);
        EndCopies(exe);
        for (int waited = 0; endedCount() < kCopies && waited < 20000; waited += 20) Sleep(20);
        ASSERT_EQ(endedCount(), kCopies);
    }
}

}  // namespace
