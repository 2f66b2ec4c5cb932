// The program during a stream that never ends, on a screen that openbox manages, with the X
// server's own pointer and keys: a live-like server sends an FLV header and a real clip's tags
// again and again as fast as the link takes them. The program runs in a process of its own (this
// test program started again as the program), so that Alt+F4 can end it and its memory be read.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The program as its entry starts it, in this process: it plays the addresses (one row each, "|"
// between them) and says, a few times a second, where 文件 is, which row plays and what its time
// and status texts read, until its last window closes.
TEST(EndlessStream, Program) {
    static const char* report = std::getenv(kChildVar);
    if (!report) GTEST_SKIP() << "the program that the other EndlessStream tests start";
    startup_test::TempFolder tmp;
    DeleteFileW((PubModel::GetAppPath() + L"InfoList.dat").c_str());
    flash::SetVideoDecoderFactory(flash::MakeProgramVideoDecoder);
    player::Frmmain& f = player_test::StartMainWindow(tmp, "playerwnd=\"200,120,640,480\" hint=\"false\"");
    if (HWND tray = FindWindowW(L"__winex11_standalone_tray", nullptr)) ShowWindow(tray, SW_HIDE);
    std::wstring urls = runtime::FromUtf8(std::getenv(kUrlVar));
    for (int n = 1; !urls.empty(); ++n) {
        const size_t bar = urls.find(L'|');
        f.PlayList.AddItem(urls.substr(0, bar), L"", L"row" + std::to_wstring(n), L"0", 0, L"", L"");
        urls = bar == std::wstring::npos ? L"" : urls.substr(bar + 1);
    }
    f.PlayList.Play(1);
    SetTimer(nullptr, 0, 250, [](HWND, UINT, UINT_PTR, DWORD) {
        player::Frmmain* m = player::Frmmain::Instance();
        if (!m) return;
        RECT r{};
        GetWindowRect(m->mFile.hWnd(), &r);
        std::ofstream(report) << (r.left + r.right) / 2 << " " << (r.top + r.bottom) / 2 << " " << m->PlayList.Playing << "\n"
                              << runtime::ToUtf8(m->LabTime.Caption()) << "\n"
                              << (m->LabStatus.Visible() ? runtime::ToUtf8(m->LabStatus.Caption()) : std::string()) << "\n";
    });
    runtime::Run();
}

// What the program says of itself.
struct ChildSays {
    POINT file{-1, -1};
    long row = 0;
    std::string time, status;  // the time text (its first word the state), the status text if shown
    // the seconds played while the time text says it plays, else -1
    double Played() const {
        int m = 0, s = 0;
        if (time.rfind("播放中 ", 0) == 0 && std::sscanf(time.c_str() + std::strlen("播放中 "), "%d:%d", &m, &s) == 2)
            return m * 60 + s;
        return -1;
    }
};

// The program started again from this test program, in a process of its own (so that Alt+F4 can
// end it and its memory be read), playing `urls`.
class Child {
public:
    explicit Child(const std::string& urls) {
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        wchar_t dir[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, dir);
        report_ = std::wstring(dir) + L"zavflv-endless-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
        DeleteFileW(report_.c_str());
        SetEnvironmentVariableA(kChildVar, runtime::ToUtf8(report_).c_str());
        SetEnvironmentVariableA(kUrlVar, urls.c_str());
        std::wstring cmd = L"\"" + std::wstring(self) + L"\" --gtest_filter=EndlessStream.Program";
        // the program's own output goes to a file of its own, printed at the end
        log_ = report_ + L".log";
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE log = CreateFileW(log_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 &inherit, CREATE_ALWAYS, 0, nullptr);
        STARTUPINFOW si{sizeof si};
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = nullptr;
        si.hStdOutput = si.hStdError = log;
        started_ = CreateProcessW(self, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi_);
        CloseHandle(log);
        SetEnvironmentVariableA(kChildVar, nullptr);
    }
    ~Child() {
        if (started_) {
            if (!Ended()) TerminateProcess(pi_.hProcess, 1);
            WaitForSingleObject(pi_.hProcess, 5000);
            CloseHandle(pi_.hThread);
            CloseHandle(pi_.hProcess);
        }
        if (::testing::Test::HasFailure()) {
            // indented, so that its own test lines are not taken for this program's
            std::ifstream in(runtime::ToUtf8(log_));
            for (std::string line; std::getline(in, line);) std::printf("  program: %s\n", line.c_str());
        }
        DeleteFileW(log_.c_str());
        DeleteFileW(report_.c_str());
    }
    bool Started() const { return started_; }
    bool Ended() const { return WaitForSingleObject(pi_.hProcess, 0) == WAIT_OBJECT_0; }
    HANDLE Process() const { return pi_.hProcess; }
    ChildSays Says() const {
        ChildSays out;
        std::ifstream in(runtime::ToUtf8(report_));
        std::string first;
        if (!std::getline(in, first)) return out;
        std::istringstream(first) >> out.file.x >> out.file.y >> out.row;
        std::getline(in, out.time);
        std::getline(in, out.status);
        return out;
    }
    bool Until(const std::function<bool(const ChildSays&)>& done, unsigned long ms, ChildSays* last = nullptr) const {
        ChildSays said;
        const bool ok = runtime::PumpUntil([&] { return done(said = Says()); }, ms);
        if (last) *last = said;
        return ok;
    }
    HWND Window(const wchar_t* cls) const { return VisibleWindowOf(pi_.dwProcessId, cls); }
    // A press held as a hand holds it on 文件 opens its menu, and Esc closes it.
    bool FileMenuOpens() const {
        const POINT file = Says().file;
        testsupport::XInput("mousemove " + std::to_string(file.x) + " " + std::to_string(file.y) +
                            " mousedown 1 sleep 0.08 mouseup 1");
        const bool opened = runtime::PumpUntil([&] { return Window(L"#32768") != nullptr; }, 3000);
        testsupport::XInput("key Escape");
        return opened && runtime::PumpUntil([&] { return Window(L"#32768") == nullptr; }, 3000);
    }
    // Alt+F4 ends the program.
    bool AltF4Ends() const {
        testsupport::XInput("key alt+F4");
        return runtime::PumpUntil([&] { return Ended(); }, 10000);
    }

private:
    std::wstring report_, log_;
    PROCESS_INFORMATION pi_{};
    bool started_ = false;
};

std::string Scripted(const std::string& path) { return "http://127.0.0.1:" + Ports()["SCRIPTED"] + path; }

TEST(EndlessStream, WindowAnswersAndAltF4Ends) {
    ASSERT_FALSE(Ports()["SCRIPTED"].empty());
    const long long sentBefore = PeerStats()["sent"];
    Child child(Scripted("/endless/long.flv"));
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.Until([](const ChildSays& s) { return s.Played() >= 1; }, 60000)) << "the program plays the stream";
    ASSERT_TRUE(runtime::PumpUntil([&] { return child.Window(L"ZavFlvForm") != nullptr; }, 10000));
    PROCESS_MEMORY_COUNTERS early{sizeof early};
    GetProcessMemoryInfo(child.Process(), &early, sizeof early);
    EXPECT_TRUE(child.FileMenuOpens()) << "文件 opened its menu during the stream";
    // the stream plays on past the clip's 8 s, as a live one: the process holds no more than it did
    ChildSays said;
    EXPECT_TRUE(child.Until([](const ChildSays& s) { return s.Played() >= 12; }, 30000, &said)) << said.time;
    PROCESS_MEMORY_COUNTERS late{sizeof late};
    GetProcessMemoryInfo(child.Process(), &late, sizeof late);
    std::printf("working set %.1f MB at first, %.1f MB later (peak %.1f MB); %.1f MB sent\n", early.WorkingSetSize / 1e6,
                late.WorkingSetSize / 1e6, late.PeakWorkingSetSize / 1e6, (PeerStats()["sent"] - sentBefore) / 1e6);
    EXPECT_LT(late.PeakWorkingSetSize, early.WorkingSetSize + (64u << 20)) << "memory stays bounded";
    // Alt+F4 ends the program, its stream and the request with it
    EXPECT_TRUE(child.AltF4Ends()) << "Alt+F4 ended the process";
    EXPECT_TRUE(runtime::PumpUntil([&] { return PeerStats()["open"] == 0; }, 5000)) << "the connection closed";
}

// The streams users met on hostile servers, as rows of one list before a file: a server that sends
// its answer's head a byte every 5 s, then a live stream in HTTP/1.1 chunks without a last one that
// states its length (8 s). The first fails within the 30 s an answer gets, its connection closed;
// the second ends at its length and the list goes on to the file, its connection closed; the
// window answers a held press all the while, and Alt+F4 ends the program.
TEST(EndlessStream, HostileRowsEndAndTheWindowAnswers) {
    testsupport::ExtendWatchdog(120);
    ASSERT_FALSE(Ports()["SCRIPTED"].empty());
    const std::string file = testsupport::BinaryDir() + "\\flash-fixtures\\long.flv";
    Child child(Scripted("/trickle/a.flv") + "|" + Scripted("/chunkedstated/long.flv") + "|" + file);
    ASSERT_TRUE(child.Started());
    ChildSays said;
    ASSERT_TRUE(child.Until([](const ChildSays& s) { return s.row == 1 && s.time.rfind("播放中", 0) == 0; }, 30000, &said))
        << said.row << " " << said.time;
    const ULONGLONG start = GetTickCount64();
    ASSERT_TRUE(runtime::PumpUntil([&] { return child.Window(L"ZavFlvForm") != nullptr; }, 10000));
    EXPECT_TRUE(child.FileMenuOpens()) << "文件 opened its menu while the head came a byte at a time";
    EXPECT_TRUE(child.Until([](const ChildSays& s) { return s.row == 2; }, 45000, &said)) << said.row << " " << said.time;
    const double failedAfter = (GetTickCount64() - start) / 1000.0;
    std::printf("the trickling row failed after %.1f s\n", failedAfter);
    EXPECT_LT(failedAfter, 36.0) << "the whole answer within 30 s";
    EXPECT_TRUE(child.Until([](const ChildSays& s) { return s.row == 3 && s.Played() >= 0; }, 30000, &said))
        << "the chunked row ended at its stated length: " << said.row << " " << said.time;
    EXPECT_TRUE(runtime::PumpUntil([&] { return PeerStats()["open"] == 0; }, 3000)) << "both connections closed";
    EXPECT_TRUE(child.FileMenuOpens()) << "文件 opened its menu after the chunked row";
    EXPECT_TRUE(child.AltF4Ends()) << "Alt+F4 ended the process";
}

// A lone row whose endless stream states its length is shown as ended there, and has ended: its
// time stands at the length and its connection is closed.
TEST(EndlessStream, ALoneStreamThatStatesItsLengthEnds) {
    ASSERT_FALSE(Ports()["SCRIPTED"].empty());
    Child child(Scripted("/stated/long.flv"));
    ASSERT_TRUE(child.Started());
    ChildSays said;
    ASSERT_TRUE(child.Until([](const ChildSays& s) { return s.time.rfind("已结束", 0) == 0; }, 40000, &said)) << said.time;
    EXPECT_NE(said.time.find("00:08/00:08"), std::string::npos) << said.time;
    EXPECT_TRUE(runtime::PumpUntil([&] { return PeerStats()["open"] == 0; }, 3000)) << "the connection closed";
    // and it stays there
    runtime::PumpUntil([] { return false; }, 2000);
    said = child.Says();
    EXPECT_EQ(said.time.rfind("已结束 00:08/00:08", 0), 0u) << said.time;
    ASSERT_TRUE(runtime::PumpUntil([&] { return child.Window(L"ZavFlvForm") != nullptr; }, 10000));
    EXPECT_TRUE(child.AltF4Ends()) << "Alt+F4 ended the process";
}

}  // namespace
