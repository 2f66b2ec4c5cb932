// The program during a stream that never ends, on a screen that openbox manages, with the X
// server's own pointer and keys: a live-like server sends an FLV header and a real clip's tags
// again and again as fast as the link takes them. The program runs in a process of its own (this
// test program started again as the program), so that Alt+F4 can end it and its memory be read.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "commands/frm_menu.h"
#include "flash/mf_h264_decoder.h"
#include "flash/tests/flash_peers.h"
#include "player/frm_main.h"
#include "player/tests/start_main.h"
#include "runtime/core/encoding.h"
#include "runtime/forms/pump.h"
#include "runtime/inet/fetch.h"
#include "startup/pub_model.h"
#include "startup/tests/temp_folder.h"
#include "testsupport/host_shell.h"
#include "testsupport/steps.h"
#include "testsupport/testsupport.h"
#include "testsupport/watchdog.h"

namespace {

[[maybe_unused]] const bool g_watchdog = (testsupport::InstallWatchdog(120), true);

// where the program started as a child tells the test the centre of its 文件 button
constexpr char kChildVar[] = "ZAVFLV_ENDLESS_CHILD";
constexpr char kUrlVar[] = "ZAVFLV_ENDLESS_URL";

using flashtest::PeerStats;
using flashtest::Ports;

struct Found {
    DWORD pid;
    const wchar_t* cls;
    HWND hwnd = nullptr;
};

BOOL CALLBACK FindOf(HWND h, LPARAM lp) {
    auto* f = reinterpret_cast<Found*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    wchar_t cls[64] = {};
    GetClassNameW(h, cls, 63);
    if (pid != f->pid || !IsWindowVisible(h) || wcscmp(cls, f->cls) != 0) return TRUE;
    f->hwnd = h;
    return FALSE;
}

HWND VisibleWindowOf(DWORD pid, const wchar_t* cls) {
    Found f{pid, cls};
    EnumWindows(&FindOf, reinterpret_cast<LPARAM>(&f));
    return f.hwnd;
}

// The program as its entry starts it, in this process: it plays the address and says, a few times
// a second, where 文件 is and what its status strip reads, until its last window closes.
TEST(EndlessStream, Program) {
    static const char* report = std::getenv(kChildVar);
    if (!report) GTEST_SKIP() << "the program that EndlessStream.WindowAnswersAndAltF4Ends starts";
    startup_test::TempFolder tmp;
    DeleteFileW((PubModel::GetAppPath() + L"InfoList.dat").c_str());
    flash::SetVideoDecoderFactory(flash::MakeProgramVideoDecoder);
    player::Frmmain& f = player_test::StartMainWindow(tmp, "playerwnd=\"200,120,640,480\" hint=\"false\"");
    if (HWND tray = FindWindowW(L"__winex11_standalone_tray", nullptr)) ShowWindow(tray, SW_HIDE);
    f.PlayList.AddItem(runtime::FromUtf8(std::getenv(kUrlVar)), L"", L"endless", L"0", 0, L"", L"");
    f.PlayList.Play(1);
    SetTimer(nullptr, 0, 250, [](HWND, UINT, UINT_PTR, DWORD) {
        player::Frmmain* m = player::Frmmain::Instance();
        if (!m) return;
        RECT r{};
        GetWindowRect(m->mFile.hWnd(), &r);
        std::ofstream(report) << (r.left + r.right) / 2 << " " << (r.top + r.bottom) / 2 << " "
                              << runtime::ToUtf8(m->LabTime.Caption()) << "\n";
    });
    runtime::Run();
}

// The seconds the program's status strip shows as played, -1 while it shows no playing.
struct ChildSays {
    POINT file{-1, -1};
    double played = -1;
};
ChildSays ReadChild(const std::wstring& report) {
    ChildSays out;
    std::ifstream in(runtime::ToUtf8(report));
    std::string status, time;
    if (!(in >> out.file.x >> out.file.y >> status >> time)) return out;
    int m = 0, s = 0;
    if (status == "播放中" && std::sscanf(time.c_str(), "%d:%d", &m, &s) == 2) out.played = m * 60 + s;
    return out;
}

TEST(EndlessStream, WindowAnswersAndAltF4Ends) {
    auto ports = Ports();
    ASSERT_FALSE(ports["SCRIPTED"].empty());
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    wchar_t dir[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, dir);
    const std::wstring report = std::wstring(dir) + L"zavflv-endless-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    DeleteFileW(report.c_str());
    const std::string url = "http://127.0.0.1:" + ports["SCRIPTED"] + "/endless/long.flv";
    SetEnvironmentVariableA(kChildVar, runtime::ToUtf8(report).c_str());
    SetEnvironmentVariableA(kUrlVar, url.c_str());
    std::wstring cmd = L"\"" + std::wstring(self) + L"\" --gtest_filter=EndlessStream.Program";
    // the program's own output goes to a file of its own, printed at the end
    const std::wstring logPath = report + L".log";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE log = CreateFileW(logPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                             CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW si{sizeof si};
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nullptr;
    si.hStdOutput = si.hStdError = log;
    PROCESS_INFORMATION pi{};
    const long long sentBefore = PeerStats()["sent"];
    ASSERT_TRUE(CreateProcessW(self, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi));
    CloseHandle(log);
    SetEnvironmentVariableA(kChildVar, nullptr);
    struct Ends {
        PROCESS_INFORMATION& pi;
        std::wstring log;
        ~Ends() {
            if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 1);
            WaitForSingleObject(pi.hProcess, 5000);
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
            if (::testing::Test::HasFailure()) {
                // indented, so that its own test lines are not taken for this program's
                std::ifstream in(runtime::ToUtf8(log));
                for (std::string line; std::getline(in, line);) std::printf("  program: %s\n", line.c_str());
            }
            DeleteFileW(log.c_str());
        }
    } ends{pi, logPath};
    auto ended = [&pi] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; };
    ChildSays said;
    ASSERT_TRUE(runtime::PumpUntil([&] { return (said = ReadChild(report)).played >= 1; }, 60000)) << "the program plays the stream";
    HWND main = nullptr;
    ASSERT_TRUE(runtime::PumpUntil([&] { return (main = VisibleWindowOf(pi.dwProcessId, L"ZavFlvForm")) != nullptr; }, 10000));
    PROCESS_MEMORY_COUNTERS early{sizeof early};
    GetProcessMemoryInfo(pi.hProcess, &early, sizeof early);
    // a press held as a hand holds it on 文件 opens its menu
    const POINT file = said.file;
    testsupport::XInput("mousemove " + std::to_string(file.x) + " " + std::to_string(file.y) + " mousedown 1 sleep 0.08 mouseup 1");
    EXPECT_TRUE(runtime::PumpUntil([&] { return VisibleWindowOf(pi.dwProcessId, L"#32768") != nullptr; }, 3000))
        << "文件 opened its menu during the stream";
    testsupport::XInput("key Escape");
    EXPECT_TRUE(runtime::PumpUntil([&] { return VisibleWindowOf(pi.dwProcessId, L"#32768") == nullptr; }, 3000));
    // the stream plays on past the clip's 8 s, as a live one: the process holds no more than it did
    EXPECT_TRUE(runtime::PumpUntil([&] { return (said = ReadChild(report)).played >= 12; }, 30000)) << "played " << said.played;
    PROCESS_MEMORY_COUNTERS late{sizeof late};
    GetProcessMemoryInfo(pi.hProcess, &late, sizeof late);
    std::printf("working set %.1f MB at first, %.1f MB later (peak %.1f MB); %.1f MB sent\n", early.WorkingSetSize / 1e6,
                late.WorkingSetSize / 1e6, late.PeakWorkingSetSize / 1e6, (PeerStats()["sent"] - sentBefore) / 1e6);
    EXPECT_LT(late.PeakWorkingSetSize, early.WorkingSetSize + (64u << 20)) << "memory stays bounded";
    // Alt+F4 ends the program, its stream and the request with it
    testsupport::XInput("key alt+F4");
    EXPECT_TRUE(runtime::PumpUntil(ended, 10000)) << "Alt+F4 ended the process";
    DeleteFileW(report.c_str());
    EXPECT_TRUE(runtime::PumpUntil([&] { return PeerStats()["open"] == 0; }, 5000)) << "the connection closed";
}

}  // namespace
