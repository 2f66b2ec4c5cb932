// The update window under Wine against the fake sites: the wizard's panes, the check, downloads
// direct and through the proxies of the HTTP client's tests, and run now with packages signed at
// test time (update_packages.py) under a test root this program adds to the prefix's Root store.
#include <gtest/gtest.h>
#include <windows.h>
#include <wincrypt.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "online/frm_update.h"
#include "online/onlineforms.h"
#include "online/tests/hostile_closed.h"
#include "runtime/controls/canvas.h"
#include "runtime/core/encoding.h"
#include "runtime/core/text.h"
#include "runtime/dialogs/msg_box.h"
#include "runtime/forms/app.h"
#include "runtime/forms/pump.h"
#include "startup/pub_model.h"
#include "startup/settings.h"
#include "testsupport/fake_sites.h"
#include "testsupport/gdicount.h"
#include "testsupport/read_file.h"
#include "testsupport/responder.h"
#include "testsupport/screen_shot.h"
#include "testsupport/testsupport.h"

using online::FrmUpdate;

namespace {

std::wstring W(const std::string& s) { return runtime::FromUtf8(s); }

std::string PackageDir() { return testsupport::BinaryDir() + "\\fake-sites\\update"; }

const std::map<std::string, std::string>& Keys() {
    static const auto keys = testsupport::ReadKeyValues(PackageDir() + "\\keys.env");
    return keys;
}
std::string Key(const char* name) {
    auto it = Keys().find(name);
    return it == Keys().end() ? std::string() : it->second;
}
int Peer(const char* name) {
    static const auto peers = testsupport::ReadKeyValues(testsupport::BinaryDir() + "\\online\\peers\\ports.env");
    auto it = peers.find(name);
    return it == peers.end() ? 0 : std::stoi(it->second);
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void Shot(HWND window, const char* name) {
    const std::string dir = testsupport::Env("ZAVFLV_SHOTS");
    if (dir.empty()) return;
    CreateDirectoryW(W(testsupport::HostPath(dir)).c_str(), nullptr);
    runtime::DoEvents();
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(testsupport::SaveWindowBitmap(window, testsupport::HostPath(dir + "/update_" + name + ".bmp"))) << name;
}

bool Visible(runtime::Control& c) { return c.hWnd() ? IsWindowVisible(c.hWnd()) != 0 : c.Visible(); }

class Update : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // the test root, trusted for this prefix's user while the tests run
        const std::string der = testsupport::ReadString(W(PackageDir() + "\\root.der"));
        ASSERT_FALSE(der.empty()) << "no packages: the fixture update_packages did not run";
        HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
        ASSERT_TRUE(store);
        EXPECT_TRUE(CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING,
                                                     reinterpret_cast<const BYTE*>(der.data()),
                                                     static_cast<DWORD>(der.size()), CERT_STORE_ADD_REPLACE_EXISTING,
                                                     nullptr));
        CertCloseStore(store, 0);
    }
    static void TearDownTestSuite() {
        const std::wstring key = L"Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\" + W(Key("ROOT_SHA1"));
        RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
    }

    void SetUp() override {
        ASSERT_FALSE(testsupport::FakeSitesHost().empty());
        folder_ = PubModel::GetAppPath();
        configFile_ = folder_ + L"update_test_config.xml";
        online::InstallUpdateWindow([this] { return startup::Settings(configFile_); });
        marker_ = folder_ + L"update_started.marker";
        DeleteFileW(marker_.c_str());
        DeleteFileW(FrmUpdate::SetupPath().c_str());
        SetEnvironmentVariableW(L"ZAVFLV_UPDATE_MARKER", marker_.c_str());
        Config(W(Key("PUB_SHA256")));
    }
    void TearDown() override {
        runtime::UnloadAllForms();
        runtime::DoEvents();
        DeleteFileW(FrmUpdate::SetupPath().c_str());
        DeleteFileW(marker_.c_str());
        DeleteFileW(configFile_.c_str());
        online::SetUpdateWindow(nullptr);
    }

    // Config.xml with the update settings given (the publisher's pin; nothing else).
    void Config(const std::wstring& publisher, const std::wstring& more = L"") {
        std::ofstream out(std::filesystem::path(configFile_), std::ios::binary | std::ios::trunc);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config><player/><update publisher=\""
            << runtime::ToUtf8(publisher) << "\" " << runtime::ToUtf8(more) << "/></config>\n";
    }
    // The maker's server: the fake sites' update files with this version text and package.
    static void Server(const std::wstring& version, const std::wstring& package) {
        const std::wstring server = L"http://" + W(testsupport::FakeSitesHost()) + L"/upd/" + version + L"/" + package;
        SetEnvironmentVariableW(L"ZAVFLV_SERVER", server.c_str());
    }

    // Shows the window and runs the check; true when it offers the download.
    FrmUpdate& Checked(const std::wstring& version, const std::wstring& package) {
        Server(version, package);
        FrmUpdate& f = FrmUpdate::Get();
        f.Show(runtime::vbModeless);
        f.Command1_Click();
        f.Command3_Click();
        return f;
    }
    // Starts the download and waits for its end: true when run now is offered.
    static bool Downloaded(FrmUpdate& f) {
        f.Command5_Click();
        EXPECT_TRUE(runtime::PumpUntil([&] { return Visible(f.Command7) || f.Command5.Enabled(); }, 60000));
        return Visible(f.Command7);
    }

    std::wstring folder_, marker_, configFile_;
};

}  // namespace

TEST_F(Update, PanesAndProxyPanel) {
    std::optional<testsupport::GdiObjects> gdi;
    for (int round = 0; round < 2; ++round) {
        if (round == 1) gdi.emplace();
        FrmUpdate& f = FrmUpdate::Get();
        f.Show(runtime::vbModeless);
        RECT c{};
        GetClientRect(f.hWnd(), &c);
        EXPECT_EQ(c.right, 504);
        EXPECT_EQ(c.bottom, 317);
        wchar_t caption[32] = {};
        GetWindowTextW(f.hWnd(), caption, 32);
        EXPECT_STREQ(caption, L"在线升级");
        const LONG style = GetWindowLongW(f.hWnd(), GWL_STYLE);
        EXPECT_TRUE(style & WS_MINIMIZEBOX);
        EXPECT_FALSE(style & WS_MAXIMIZEBOX);
        EXPECT_TRUE(Visible(f.P1_0));
        EXPECT_FALSE(Visible(f.P1_1));
        EXPECT_TRUE(Visible(f.Command1));
        EXPECT_EQ(f.Command1.Caption(), L"下一步(&N)   ");
        EXPECT_EQ(f.Command2.Caption(), L"取消(&C)  ");
        EXPECT_EQ(f.Command8.Caption(), L"高级选项    ");
        EXPECT_EQ(f.Welcome[0].Caption(), L"欢迎使用Zav Flv播放器在线升级程序");
        EXPECT_EQ(f.Welcome[5].Caption(), L"点击【下一步】开始进行软件的在线升级...");
        // the proxy panel's first state: no proxy, the account of the settings' defaults
        EXPECT_EQ(f.cmbProxyServer.ListIndex(), 0);
        EXPECT_EQ(f.cmbProxyServer.ListCount(), 4);
        EXPECT_EQ(f.chkRemoteDNS.Value(), runtime::vbChecked);
        EXPECT_EQ(f.txtProxyPort.Text(), L"80");
        EXPECT_EQ(f.txtUsername.Text(), L"Administrator");
        EXPECT_EQ(f.txtPassword.PasswordChar(), L'*');
        EXPECT_FALSE(f.txtProxy.Text().empty());
        for (runtime::Control* box : {static_cast<runtime::Control*>(&f.chkRemoteDNS), static_cast<runtime::Control*>(&f.txtUsername),
                                      static_cast<runtime::Control*>(&f.txtPassword), static_cast<runtime::Control*>(&f.txtProxy),
                                      static_cast<runtime::Control*>(&f.txtProxyPort)})
            EXPECT_FALSE(IsWindowEnabled(box->hWnd()));
        if (round == 0) Shot(f.hWnd(), "welcome");

        f.Command8_Click();
        GetClientRect(f.hWnd(), &c);
        EXPECT_EQ(c.bottom, 445);
        EXPECT_EQ(GetFocus(), f.cmbProxyServer.hWnd());
        f.cmbProxyServer.ListIndex(2);  // SOCKS4: user name and remote names, no password
        EXPECT_TRUE(IsWindowEnabled(f.chkRemoteDNS.hWnd()));
        EXPECT_TRUE(IsWindowEnabled(f.txtUsername.hWnd()));
        EXPECT_FALSE(IsWindowEnabled(f.txtPassword.hWnd()));
        EXPECT_TRUE(IsWindowEnabled(f.txtProxy.hWnd()));
        f.cmbProxyServer.ListIndex(3);
        EXPECT_TRUE(IsWindowEnabled(f.txtPassword.hWnd()));
        if (round == 0) Shot(f.hWnd(), "proxy_panel");
        f.Command8_Click();
        GetClientRect(f.hWnd(), &c);
        EXPECT_EQ(c.bottom, 317);

        f.Command1_Click();
        EXPECT_FALSE(Visible(f.P1_0));
        EXPECT_TRUE(Visible(f.P1_1));
        EXPECT_FALSE(Visible(f.Command1));
        EXPECT_TRUE(Visible(f.Command3));
        EXPECT_EQ(f.Text1.Text(), L"点击【开始检测】按钮,检测软件的更新信息...");
        EXPECT_EQ(f.Label11.Caption(), L"等待检测软件最新版本...");
        EXPECT_FALSE(Visible(f.ProgBar1));
        if (round == 0) Shot(f.hWnd(), "update_pane");
        f.Command2.onClick();
        runtime::DoEvents();
    }
    EXPECT_EQ(gdi->Kept(), std::vector<std::string>{});
}

TEST_F(Update, TheCheck) {
    // port 9: nothing listens there (the player's tests use it the same way)
    const std::wstring closed = L"http://127.0.0.1:9";

    enum Outcome { UpToDate, Newer, Error };
    struct Case {
        const wchar_t* version;
        const wchar_t* package;
        Outcome outcome;
    } cases[] = {
        {L"1.6", L"x", UpToDate},     {L"1.10", L"x", UpToDate}, {L"1.61", L"signed_pub.exe", Newer},
        {L"abc", L"x", Error},        {L"fail", L"x", Error},    {L"1.7", L"notweb", Error},
        {L"closed", L"x", Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(runtime::ToUtf8(c.version));
        testsupport::ScriptedResponder boxes;
        if (c.outcome == Error) boxes.MsgBox(runtime::vbOK);
        Server(c.version, c.package);
        if (std::wstring(c.version) == L"closed") SetEnvironmentVariableW(L"ZAVFLV_SERVER", closed.c_str());
        FrmUpdate& f = FrmUpdate::Get();
        f.Show(runtime::vbModeless);
        f.Command1_Click();
        f.Command3_Click();
        switch (c.outcome) {
        case UpToDate:
            EXPECT_EQ(f.Text1.Text(), L"===您使用的已经是最新版本===");
            EXPECT_TRUE(Visible(f.Command4));
            EXPECT_FALSE(Visible(f.Command3));
            EXPECT_EQ(f.Label11.Caption(), L"正在检测新版本...");
            break;
        case Newer:
            EXPECT_EQ(f.Text1.Text(), L"===新版本更新的内容===\r\n\r\n修正了播放列表的问题\r\n增加了在线升级功能");
            EXPECT_EQ(f.Label11.Caption(), L"点击【开始更新】按钮,开始下载最新版升级包");
            EXPECT_TRUE(Visible(f.Command5));
            EXPECT_FALSE(Visible(f.Command3));
            Shot(f.hWnd(), "newer");
            break;
        case Error:
            ASSERT_EQ(boxes.Requests().size(), 1u);
            EXPECT_EQ(boxes.Requests()[0].prompt, L"检测新版本时发生错误,请稍后再试！");
            EXPECT_EQ(boxes.Requests()[0].title, L"提示");
            EXPECT_EQ(boxes.Requests()[0].flags & 0xF0, runtime::vbCritical);
            EXPECT_EQ(f.Label11.Caption(), L"检测新版本时发生错误,请稍后再试！");
            EXPECT_TRUE(Visible(f.Command3));
            EXPECT_TRUE(f.Command3.Enabled());
            EXPECT_FALSE(Visible(f.Command5));
            break;
        }
        f.Unload();
        runtime::DoEvents();
    }
}

TEST_F(Update, NotesWhoseLinesEndWithLFOrCRAloneShowOneLineEach) {
    FrmUpdate& f = Checked(L"1.61", L"lfnotes");
    ASSERT_TRUE(Visible(f.Command5));
    EXPECT_EQ(f.Text1.Text(),
              L"===新版本更新的内容===\r\n\r\n修正了播放列表的问题\r\n增加了在线升级功能\r\n第三行\r\n第四行");
    EXPECT_EQ(SendMessageW(f.Text1.hWnd(), EM_GETLINECOUNT, 0, 0), 6);
    Shot(f.hWnd(), "notes_lf");
}

TEST_F(Update, APortalAddressWithAnAmpersandIsShownAsItIs) {
    SetEnvironmentVariableW(L"ZAVFLV_PORTAL", L"http://zavflv.example/?from=update&lang=zh");
    FrmUpdate& f = FrmUpdate::Get();
    SetEnvironmentVariableW(L"ZAVFLV_PORTAL", nullptr);
    f.Show(runtime::vbModeless);
    SetWindowPos(f.hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    runtime::Label& home = f.Welcome[4];
    EXPECT_EQ(home.Caption(), L"软件主页：http://zavflv.example/?from=update&lang=zh");
    RedrawWindow(f.hWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    runtime::DoEvents();
    POINT at{static_cast<LONG>(home.Left()), static_cast<LONG>(home.Top())};
    ClientToScreen(f.P1_0.hWnd(), &at);
    const RECT r{at.x, at.y, at.x + static_cast<LONG>(home.Width()), at.y + static_cast<LONG>(home.Height())};
    runtime::Font font = home.Font();
    EXPECT_EQ(testsupport::PlainTextMismatches(r, home.Caption(), font.Handle(), runtime::ColorRef(home.ForeColor()),
                                               RGB(255, 255, 255)),
              0);
}

TEST_F(Update, DownloadsDirectAndThroughEveryProxy) {
    const std::string expected = testsupport::ReadString(W(PackageDir() + "\\signed_pub.exe"));
    ASSERT_FALSE(expected.empty());
    struct Case {
        const char* name;
        int kind;
        const char* peer;
        bool remoteNames;
        const wchar_t* user;
        const wchar_t* password;
    } cases[] = {
        {"direct", 0, nullptr, false, L"", L""},
        {"tinyproxy", 1, "TINYPROXY", false, L"", L""},
        {"dante SOCKS4", 2, "DANTE", false, L"someone", L""},
        {"microsocks SOCKS5", 3, "MICROSOCKS", true, L"", L""},
        {"microsocks SOCKS5 with a password typed", 3, "MICROSOCKS_AUTH", false, L"zavuser", L"zavpass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileW(FrmUpdate::SetupPath().c_str());
        FrmUpdate& f = Checked(L"1.7", L"signed_pub.exe");
        ASSERT_TRUE(Visible(f.Command5));
        f.cmbProxyServer.ListIndex(c.kind);
        if (c.peer) {
            ASSERT_NE(Peer(c.peer), 0) << c.peer;
            f.txtProxy.Text(L"127.0.0.1");
            f.txtProxyPort.Text(std::to_wstring(Peer(c.peer)));
        }
        f.chkRemoteDNS.Value(c.remoteNames ? runtime::vbChecked : runtime::vbUnchecked);
        f.txtUsername.Text(c.user);
        f.txtPassword.Text(c.password);
        ASSERT_TRUE(Downloaded(f));
        EXPECT_EQ(f.Label11.Caption(), L"升级包下载完成,请点击【立即升级】按钮完成升级！");
        EXPECT_FALSE(Visible(f.ProgBar1));
        EXPECT_FALSE(Visible(f.Command5));
        EXPECT_TRUE(f.Command8.Enabled());
        EXPECT_TRUE(testsupport::ReadString(FrmUpdate::SetupPath()) == expected);
        EXPECT_EQ(f.RemoteFile()->ProxyType(), c.kind);
        f.Unload();
        runtime::DoEvents();
    }
}

// The maker's server and the package behind redirects whose Location holds raw bytes outside
// ASCII, as many servers send it (a UTF-8 path for the check's files, a whole address for the
// package): the site serves each only where the request sent those bytes percent-encoded. The
// check offers the package, which arrives whole and may start.
TEST_F(Update, TheCheckAndThePackageFollowARedirectToALocationOfRawBytes) {
    const std::string expected = testsupport::ReadString(W(PackageDir() + "\\signed_pub.exe"));
    ASSERT_FALSE(expected.empty());
    SetEnvironmentVariableW(L"ZAVFLV_SERVER",
                            (L"http://" + W(testsupport::FakeSitesHost()) + L"/u8go/upd/1.7/u8-signed_pub.exe").c_str());
    FrmUpdate& f = FrmUpdate::Get();
    f.Show(runtime::vbModeless);
    f.Command1_Click();
    testsupport::ScriptedResponder boxes;
    boxes.MsgBox(runtime::vbOK);
    f.Command3_Click();
    EXPECT_TRUE(boxes.Requests().empty()) << runtime::ToUtf8(boxes.Requests()[0].prompt);
    ASSERT_TRUE(Visible(f.Command5));
    ASSERT_TRUE(Downloaded(f));
    EXPECT_TRUE(testsupport::ReadString(FrmUpdate::SetupPath()) == expected);
}

TEST_F(Update, ProgressAndFailure) {
    // progress of a slow package
    FrmUpdate& f = Checked(L"1.7", L"slow-600000");
    ASSERT_TRUE(Visible(f.Command5));
    f.Command5_Click();
    EXPECT_FALSE(f.Command5.Enabled());
    EXPECT_FALSE(f.Command8.Enabled());
    EXPECT_TRUE(Visible(f.ProgBar1));
    ASSERT_TRUE(runtime::PumpUntil([&] { return f.ProgBar1.Value() >= 10; }, 30000));
    EXPECT_EQ(f.Label14.Caption(), std::to_wstring(f.ProgBar1.Value()) + L"%");
    EXPECT_EQ(f.Label11.Caption(), L"下载升级包...");
    Shot(f.hWnd(), "progress");
    // closed while the package comes in: the download ends with the window (its file is let go)
    f.Unload();
    runtime::DoEvents();
    HANDLE h = CreateFileW(FrmUpdate::SetupPath().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);

    // a package that is not there: the warning with the code, then start update again
    testsupport::ScriptedResponder boxes;
    boxes.MsgBox(runtime::vbOK);
    FrmUpdate& g = Checked(L"1.7", L"no-such-package.exe");
    ASSERT_TRUE(Visible(g.Command5));
    g.Command5_Click();
    ASSERT_TRUE(runtime::PumpUntil([&] { return g.Command5.Enabled(); }, 30000));
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].prompt.rfind(L"下载升级包时出错... 代号： ", 0), 0u) << runtime::ToUtf8(boxes.Requests()[0].prompt);
    EXPECT_EQ(boxes.Requests()[0].flags & 0xF0, runtime::vbExclamation);
    EXPECT_EQ(boxes.Requests()[0].title, runtime::App.Title());
    EXPECT_EQ(g.Label11.Caption(), L"下载升级包时出错,请稍后再试！");
    EXPECT_FALSE(Visible(g.ProgBar1));
    EXPECT_FALSE(Visible(g.Command7));
    EXPECT_TRUE(g.Command8.Enabled());
}

// The failure box as users see it: shown for real, captured, then closed.
TEST_F(Update, FailureBoxScreenshot) {
    if (testsupport::Env("ZAVFLV_SHOTS").empty()) GTEST_SKIP() << "no ZAVFLV_SHOTS";
    struct Shooter : runtime::DialogResponder {
        std::thread watcher;
        std::atomic<bool> shot{false};
        std::optional<runtime::DialogAnswer> Answer(const runtime::DialogRequest&) override {
            watcher = std::thread([this] {
                const DWORD self = GetCurrentProcessId();
                for (int i = 0; i < 3000 && !shot; ++i) {
                    HWND box = nullptr;
                    while ((box = FindWindowExW(nullptr, box, L"#32770", nullptr))) {
                        DWORD pid = 0;
                        GetWindowThreadProcessId(box, &pid);
                        if (pid != self || !IsWindowVisible(box)) continue;
                        // the text (the box's static 0xFFFF) is up and painted before the capture
                        HWND text = GetDlgItem(box, 0xFFFF);
                        if (!text || !IsWindowVisible(text)) continue;
                        RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                        SendMessageW(box, WM_NULL, 0, 0);  // the box's thread has handled what came before
                        testsupport::SaveWindowBitmap(
                            box, testsupport::HostPath(testsupport::Env("ZAVFLV_SHOTS") + "/update_failure_box.bmp"));
                        PostMessageW(box, WM_COMMAND, IDOK, 0);
                        shot = true;
                        break;
                    }
                    if (!shot) WaitForSingleObject(GetCurrentThread(), 10);  // looks again shortly
                }
            });
            return std::nullopt;
        }
    } shooter;
    runtime::DialogResponder* before = runtime::SetResponder(&shooter);
    FrmUpdate& g = Checked(L"1.7", L"no-such-package.exe");
    g.Command5_Click();
    runtime::PumpUntil([&] { return g.Command5.Enabled(); }, 30000);
    if (shooter.watcher.joinable()) shooter.watcher.join();
    runtime::SetResponder(before);
    EXPECT_TRUE(shooter.shot);
}

// A package larger than the cap is a failed download with its own message, never "下载完成": with
// a length announced it stops at once, without one as soon as a byte past the cap arrives; a
// package of exactly the cap's size, and one under it, arrive whole.
TEST_F(Update, APackageOverTheCapFailsWithItsOwnMessage) {
    const std::int64_t cap = 1000000;
    Config(W(Key("PUB_SHA256")), L"maxsize=\"1000000\"");
    const struct {
        const wchar_t* package;
        std::int64_t size;  // arrives whole; -1: over the cap
    } cases[] = {
        {L"bytes-2000000", -1},
        {L"nolength-2000000", -1},
        {L"nolength-1000001", -1},
        {L"nolength-1000000", 1000000},
        {L"bytes-1000000", 1000000},
        {L"signed_pub.exe", static_cast<std::int64_t>(testsupport::ReadString(W(PackageDir() + "\\signed_pub.exe")).size())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(runtime::ToUtf8(c.package));
        DeleteFileW(FrmUpdate::SetupPath().c_str());
        testsupport::ScriptedResponder boxes;
        if (c.size < 0) boxes.MsgBox(runtime::vbOK);
        FrmUpdate& f = Checked(L"1.7", c.package);
        ASSERT_TRUE(Visible(f.Command5));
        const bool offered = Downloaded(f);
        if (c.size < 0) {
            EXPECT_FALSE(offered);
            ASSERT_EQ(boxes.Requests().size(), 1u);
            EXPECT_EQ(boxes.Requests()[0].prompt, online::OverCapMessage(cap));
            EXPECT_EQ(boxes.Requests()[0].flags & 0xF0, runtime::vbExclamation);
            EXPECT_EQ(f.Label11.Caption(), online::kOverCapStatus);
            EXPECT_FALSE(Visible(f.Command7));
            EXPECT_TRUE(Visible(f.Command5) && f.Command5.Enabled()) << "start update is offered again";
            EXPECT_TRUE(f.Command8.Enabled());
            EXPECT_FALSE(Visible(f.ProgBar1));
            EXPECT_FALSE(Exists(FrmUpdate::SetupPath())) << "the piece that arrived is not kept";
            if (std::wstring(c.package) == L"bytes-2000000") Shot(f.hWnd(), "over_cap");
        } else {
            EXPECT_TRUE(offered);
            EXPECT_TRUE(boxes.Requests().empty());
            EXPECT_EQ(f.Label11.Caption(), L"升级包下载完成,请点击【立即升级】按钮完成升级！");
            WIN32_FILE_ATTRIBUTE_DATA a{};
            ASSERT_TRUE(GetFileAttributesExW(FrmUpdate::SetupPath().c_str(), GetFileExInfoStandard, &a));
            EXPECT_EQ(a.nFileSizeLow, static_cast<DWORD>(c.size));
        }
        f.Unload();
        runtime::DoEvents();
    }
}

// The hostile servers, for the check's files and for the package: a redirect loop (ten
// redirections followed), a server that takes the request and never answers, one that sends its
// head a byte at a time, and a body without end, plain or in chunks. The check ends with its error
// and can be started again; the download ends with the warning and its code (the loop and the
// chunked reply, refused at its head, 4; the silence and the trickled head 0) or, for the plain
// endless body, with the cap's message, and start update is offered again. Every wait ends within
// the time limits (shortened here), and the connections of the servers that never end are closed.
TEST_F(Update, HostileServersEndTheCheckAndTheDownload) {
    {
        FrmUpdate& f = FrmUpdate::Get();
        f.Show(runtime::vbModeless);
        EXPECT_EQ(f.Inet1.RequestTimeout(), 30);
        EXPECT_EQ(f.RemoteFile()->ConnectTimeout(), 30000);
        EXPECT_EQ(f.RemoteFile()->IdleTimeout(), 30000);
        f.Unload();
        runtime::DoEvents();
    }
    for (const wchar_t* server : {L"/loop/a", L"/silent", L"/endless", L"/chunked", L"/trickle"}) {
        SCOPED_TRACE(runtime::ToUtf8(server));
        const std::size_t before = testsupport::FakeSitesLog().size();
        testsupport::ScriptedResponder boxes;
        boxes.MsgBox(runtime::vbOK);
        SetEnvironmentVariableW(L"ZAVFLV_SERVER", (L"http://" + W(testsupport::FakeSitesHost()) + server).c_str());
        FrmUpdate& f = FrmUpdate::Get();
        f.Show(runtime::vbModeless);
        f.Inet1.RequestTimeout(2);
        f.Command1_Click();
        static int ticks;
        ticks = 0;
        const UINT_PTR tick = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) { ++ticks; });
        const ULONGLONG t0 = GetTickCount64();
        f.Command3_Click();
        const ULONGLONG took = GetTickCount64() - t0;
        KillTimer(nullptr, tick);
        EXPECT_LT(took, 15000u);
        if (std::wstring(server) == L"/silent" || std::wstring(server) == L"/trickle") {
            EXPECT_GE(ticks, 5) << "the window's messages ran while the check waited";
        }
        if (std::wstring(server) != L"/loop/a" && std::wstring(server) != L"/silent") {
            EXPECT_TRUE(runtime::PumpUntil([&] { return online_test::HostileClosed(before, runtime::ToUtf8(server) + "/"); }, 2000))
                << "the connection is closed";
        }
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].prompt, L"检测新版本时发生错误,请稍后再试！");
        EXPECT_TRUE(f.Command3.Enabled()) << "the check can be started again";
        f.Unload();
        runtime::DoEvents();
    }
    const std::int64_t cap = 1000000;
    Config(W(Key("PUB_SHA256")), L"maxsize=\"1000000\"");
    const struct {
        const wchar_t* package;
        std::wstring message;
    } cases[] = {
        {L"loop", L"下载升级包时出错... 代号： 4"},
        {L"silent", L"下载升级包时出错... 代号： 0"},
        {L"endless", online::OverCapMessage(cap)},
        {L"chunked", L"下载升级包时出错... 代号： 4"},
        {L"trickle", L"下载升级包时出错... 代号： 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(runtime::ToUtf8(c.package));
        const std::size_t before = testsupport::FakeSitesLog().size();
        testsupport::ScriptedResponder boxes;
        boxes.MsgBox(runtime::vbOK);
        FrmUpdate& f = Checked(L"1.7", c.package);
        ASSERT_TRUE(Visible(f.Command5));
        f.RemoteFile()->SetIdleTimeout(2000);
        const ULONGLONG t0 = GetTickCount64();
        EXPECT_FALSE(Downloaded(f));
        EXPECT_LT(GetTickCount64() - t0, 15000u);
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].prompt, c.message);
        EXPECT_TRUE(Visible(f.Command5) && f.Command5.Enabled()) << "start update is offered again";
        EXPECT_FALSE(Visible(f.Command7));
        const std::wstring package = c.package;
        if (package == L"endless") {
            EXPECT_FALSE(Exists(FrmUpdate::SetupPath())) << "the piece that arrived is not kept";
        }
        if (package == L"endless" || package == L"chunked" || package == L"trickle") {
            EXPECT_TRUE(runtime::PumpUntil([&] { return online_test::HostileClosed(before, "/UpdateSetup.exe"); }, 2000))
                << "the connection is closed";
        }
        if (std::wstring(c.package) == L"loop") {
            std::size_t requests = 0;
            std::vector<std::string> log = testsupport::FakeSitesLog();
            for (std::size_t i = before; i < log.size(); ++i)
                if (log[i].find("/UpdateSetup.exe") != std::string::npos) ++requests;
            EXPECT_EQ(requests, 11u) << "the first request and ten redirections";
        }
        f.Unload();
        runtime::DoEvents();
    }
}

// The default cap holds a signed package as large as our own (the program alone is about 8 MB):
// it arrives whole and starts.
TEST_F(Update, TheDefaultCapHoldsAPackageAsLargeAsOurs) {
    const std::string expected = testsupport::ReadString(W(PackageDir() + "\\signed_big.exe"));
    ASSERT_GE(expected.size(), 8u * 1024 * 1024);
    FrmUpdate& f = Checked(L"1.7", L"signed_big.exe");
    ASSERT_TRUE(Downloaded(f)) << runtime::ToUtf8(f.Label11.Caption());
    EXPECT_EQ(f.Label11.Caption(), L"升级包下载完成,请点击【立即升级】按钮完成升级！");
    EXPECT_TRUE(testsupport::ReadString(FrmUpdate::SetupPath()) == expected);
    Shot(f.hWnd(), "downloaded");
    testsupport::ScriptedResponder boxes;
    f.Command7_Click();
    EXPECT_TRUE(boxes.Requests().empty()) << (boxes.Requests().empty() ? "" : runtime::ToUtf8(boxes.Requests()[0].prompt));
    ASSERT_TRUE(runtime::PumpUntil([&] { return Exists(marker_); }, 30000));
}

TEST_F(Update, RunNowStartsOnlyThePinnedPublishersPackage) {
    struct Case {
        const char* name;
        const wchar_t* package;
        std::string pin;
        online::RunNow verdict;
    } cases[] = {
        {"another publisher", L"signed_other.exe", Key("PUB_SHA256"), online::RunNow::OtherPublisher},
        {"unsigned", L"unsigned.exe", Key("PUB_SHA256"), online::RunNow::Unsigned},
        {"one byte changed after signing", L"tampered.exe", Key("PUB_SHA256"), online::RunNow::Damaged},
        {"pinned signer under a root nobody trusts", L"stray.exe", Key("STRAY_SHA256"), online::RunNow::Untrusted},
        {"no publisher set", L"signed_pub.exe", "", online::RunNow::NoPin},
        {"the pinned publisher", L"signed_pub.exe", Key("PUB_SHA256"), online::RunNow::Start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Config(W(c.pin));
        DeleteFileW(FrmUpdate::SetupPath().c_str());
        testsupport::ScriptedResponder boxes;
        if (c.verdict != online::RunNow::Start) boxes.MsgBox(runtime::vbOK);
        FrmUpdate& f = Checked(L"1.7", c.package);
        ASSERT_TRUE(Downloaded(f));
        bool mainUnloaded = false;
        struct Other : runtime::FormOf<Other> {};
        Other::Get().onUnload = [&](int&) { mainUnloaded = true; };
        Other::Get().Show(runtime::vbModeless);
        f.Command7_Click();
        if (c.verdict == online::RunNow::Start) {
            EXPECT_TRUE(boxes.Requests().empty());
            EXPECT_TRUE(mainUnloaded);  // the program's own exit ran first
            ASSERT_TRUE(runtime::PumpUntil([&] { return Exists(marker_); }, 30000));
            const std::string started = testsupport::ReadString(marker_);
            const std::wstring path(reinterpret_cast<const wchar_t*>(started.data()), started.size() / 2);
            EXPECT_EQ(runtime::LowerAscii(path), runtime::LowerAscii(FrmUpdate::SetupPath()));
            continue;  // every form is gone
        } else {
            ASSERT_EQ(boxes.Requests().size(), 1u);
            EXPECT_EQ(boxes.Requests()[0].prompt, online::RunNowMessage(c.verdict));
            EXPECT_FALSE(mainUnloaded);
            EXPECT_FALSE(Exists(marker_));
            Other::Get().Unload();
        }
        f.Unload();
        runtime::DoEvents();
    }
}

TEST_F(Update, TheCheckedFileCannotBeReplacedBeforeItStarts) {
    FrmUpdate& f = Checked(L"1.7", L"signed_pub.exe");
    ASSERT_TRUE(Downloaded(f));
    const std::wstring setup = FrmUpdate::SetupPath();
    const std::wstring other = folder_ + L"update_replacement.exe";
    ASSERT_TRUE(CopyFileW(W(PackageDir() + "\\unsigned.exe").c_str(), other.c_str(), FALSE));
    bool tried = false;
    f.onBeforeStart = [&] {
        tried = true;
        EXPECT_FALSE(MoveFileExW(other.c_str(), setup.c_str(), MOVEFILE_REPLACE_EXISTING));
        EXPECT_FALSE(DeleteFileW(setup.c_str()));
        HANDLE w = CreateFileW(setup.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(w, INVALID_HANDLE_VALUE);
        if (w != INVALID_HANDLE_VALUE) CloseHandle(w);
        EXPECT_FALSE(MoveFileExW(setup.c_str(), (setup + L".old").c_str(), 0));
    };
    f.Command7_Click();
    EXPECT_TRUE(tried);
    ASSERT_TRUE(runtime::PumpUntil([&] { return Exists(marker_); }, 30000));
    EXPECT_EQ(testsupport::ReadString(setup), testsupport::ReadString(W(PackageDir() + "\\signed_pub.exe")));
    DeleteFileW(other.c_str());
}

namespace {
bool gSeenModal = false;
void CALLBACK CloseUpdate(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    FrmUpdate& f = FrmUpdate::Get();
    gSeenModal = f.hWnd() && IsWindowVisible(f.hWnd());
    f.Unload();
}
}  // namespace

TEST_F(Update, TheSeamShowsTheWindowModal) {
    gSeenModal = false;
    SetTimer(nullptr, 0, 10, CloseUpdate);
    online::Online().ShowUpdate();  // returns once the window is closed
    EXPECT_TRUE(gSeenModal);
    online::SetUpdateWindow(nullptr);
}

TEST_F(Update, TheProxyAccountAndAddressAreSettings) {
    Config(W(Key("PUB_SHA256")), L"proxy=\"10.0.0.7\" proxyuser=\"alice\" proxypassword=\"s3cret\"");
    FrmUpdate& f = FrmUpdate::Get();
    f.Show(runtime::vbModeless);
    EXPECT_EQ(f.txtProxy.Text(), L"10.0.0.7");
    EXPECT_EQ(f.txtUsername.Text(), L"alice");
    EXPECT_EQ(f.txtPassword.Text(), L"s3cret");
    // the password never shows: the box draws stars
    EXPECT_EQ(SendMessageW(f.txtPassword.hWnd(), EM_GETPASSWORDCHAR, 0, 0), L'*');
}
