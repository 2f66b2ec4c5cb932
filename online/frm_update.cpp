#include "online/frm_update.h"

#include <windows.h>

#include "controls/buttons/dialog_window.h"
#include "online/http/file_down.h"
#include "online/onlineforms.h"
#include "online/update_verifier.h"
#include "resources/resource_ids.h"
#include "runtime/core/error.h"
#include "runtime/dialogs/msg_box.h"
#include "runtime/forms/app.h"
#include "startup/maker_server.h"
#include "startup/pub_model.h"

namespace online {

namespace {

constexpr wchar_t kTitle[] = L"欢迎使用Zav Flv播放器在线升级程序";

std::function<startup::Settings()> gSettings;

// The main window's settings file; none before the window is installed.
startup::Settings Config() { return gSettings ? gSettings() : startup::Settings(); }

// Settings of the element "update"; an empty attribute reads as its default.
std::wstring Setting(const wchar_t* name, const wchar_t* fallback) {
    std::wstring v = PubModel::ReadXmlAttr(Config().File(), L"update", name);
    return v.empty() ? std::wstring(fallback) : v;
}

runtime::Font DialogFont(bool bold = false) {
    runtime::Font f = controls::DialogButtonFont();
    f.Bold(bold);
    return f;
}

void DressButton(controls::XpCommand& b, const wchar_t* caption, int icon, int left) {
    b.DesignValues(controls::ButtonValues(caption, icon));
    b.Move(static_cast<float>(left), 262, 86, 23);
}

void Place(runtime::Label& l, const std::wstring& caption, float x, float y, bool bold = false) {
    l.AutoSize(true);
    l.BackStyle(0);
    l.Font(DialogFont(bold));
    l.Caption(caption);
    l.Move(x, y);
}

}  // namespace

std::wstring FrmUpdate::SetupPath() { return PubModel::GetAppPath() + L"UpdateSetup.exe"; }

FrmUpdate::FrmUpdate() {
    Caption(L"在线升级");
    BorderStyle(runtime::vbFixedSingle);
    MaxButton(false);
    MinButton(true);
    StartUpPosition(runtime::vbStartUpScreen);
    ScaleMode(runtime::vbPixels);
    BackColor(0xFFFFFF);

    Image1.Move(0, 0, 161, 247);
    if (HBITMAP banner = static_cast<HBITMAP>(
            LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_UPDATE_BANNER), IMAGE_BITMAP, 0, 0, 0)))
        Image1.Picture(runtime::Picture::FromBitmap(banner));

    for (runtime::PictureBox* p : {&P1_0, &P1_1}) {
        p->BorderStyle(0);
        p->ScaleMode(runtime::vbPixels);
        p->BackColor(0xFFFFFF);
        p->Move(169, 4, 329, 241);
    }
    P1_1.Visible(false);

    // the welcome pane
    Place(Welcome[0], kTitle, 8, 10, true);
    Place(Welcome[1], L"本程序可以帮助您升级Zav Flv播放器。", 8, 48);
    Place(Welcome[2], L"在线升级将使用Internet连接进行操作。在执行下一步操", 8, 76);
    Place(Welcome[3], L"作前,请先确保您的计算机已经连接到Internet。", 8, 94);
    Welcome[4].UseMnemonic(false);  // an address may hold "&"
    Place(Welcome[4], L"软件主页：" + SubLoad::PortalAddress(Config()), 8, 130);
    Place(Welcome[5], L"点击【下一步】开始进行软件的在线升级...", 8, 214);

    // the update pane
    Place(Label2, kTitle, 8, 10, true);
    Place(Label3, L"本程序可以帮助您升级Zav Flv播放器至最新版本。", 8, 40);
    Place(Label4, L"说明：", 8, 64);
    Text1.MultiLine(true);
    Text1.ScrollBars(2);
    Text1.Font(DialogFont());
    Text1.Move(8, 82, 313, 104);
    Place(Label10, L"状态：", 8, 194);
    Place(Label11, L"等待检测软件最新版本...", 44, 194);
    runtime::PropertyBag bar;
    bar.WriteProperty(L"Scrolling", 9);
    bar.WriteProperty(L"Color", runtime::OleColor{12937777});
    ProgBar1.DesignValues(bar);
    ProgBar1.Move(8, 216, 270, 14);
    ProgBar1.Visible(false);
    Place(Label14, L"0%", 286, 216);
    Label14.Visible(false);

    // etched lines: grey over white, above the buttons and above the footer
    const float ys[2] = {251, 294};
    for (int i = 0; i < 2; ++i) {
        Lines[2 * i].BorderColor(0x808080);
        Lines[2 * i].Points(0, ys[i], kClientWidth, ys[i]);
        Lines[2 * i + 1].BorderColor(0xFFFFFF);
        Lines[2 * i + 1].Points(0, ys[i] + 1, kClientWidth, ys[i] + 1);
    }
    Place(lblFooter, L"Zav Flv播放器 在线升级", 8, 299);
    lblFooter.ForeColor(0x808080);

    DressButton(Command8, L"高级选项    ", IDI_BUTTON_ADD, 10);
    DressButton(Command1, L"下一步(&N)   ", IDI_BUTTON_PLAY, 316);
    DressButton(Command3, L"开始检测    ", IDI_BUTTON_PLAY, 316);
    DressButton(Command4, L"完成  ", IDI_BUTTON_OK, 316);
    DressButton(Command5, L"开始更新    ", IDI_BUTTON_PLAY, 316);
    DressButton(Command7, L"立即执行    ", IDI_BUTTON_OK, 316);
    DressButton(Command2, L"取消(&C)  ", IDI_BUTTON_CANCEL, 408);
    for (controls::XpCommand* b : {&Command3, &Command4, &Command5, &Command7}) b->Visible(false);

    // the proxy panel, below the bottom line: seen when the window is expanded
    Frame1.Caption(L"高级选项");
    Frame1.Move(8, 322, 488, 116);
    Place(ProxyLabels[0], L"代理服务器类型：", 12, 26);
    cmbProxyServer.Style(runtime::vbComboDropdownList);
    cmbProxyServer.Move(116, 22, 128, 20);
    for (const wchar_t* kind : {L"No Proxy", L"Normal Proxy", L"SOCKS4 Proxy", L"SOCKS5 Proxy"}) cmbProxyServer.AddItem(kind);
    chkRemoteDNS.Caption(L"使用远程DNS");
    chkRemoteDNS.Value(runtime::vbChecked);
    chkRemoteDNS.Move(264, 23, 120, 18);
    Place(ProxyLabels[1], L"代理服务器的IP：", 12, 56);
    txtProxy.Alignment(2);
    txtProxy.Move(116, 52, 128, 20);
    Place(ProxyLabels[2], L"端口：", 264, 56);
    txtProxyPort.Alignment(2);
    txtProxyPort.Text(L"80");
    txtProxyPort.Move(306, 52, 60, 20);
    Place(ProxyLabels[3], L"账号：", 12, 86);
    txtUsername.Move(116, 82, 128, 20);
    Place(ProxyLabels[4], L"密码：", 264, 86);
    txtPassword.PasswordChar(L'*');
    txtPassword.Move(306, 82, 128, 20);
    ProxyLabels[5].Visible(false);

    onLoad = [this] { Form_Load(); };
    onUnload = [this](int&) { Form_Unload(); };
    // a key that reaches the window itself closes it
    onKeyPress = [this](int&) { Unload(); };
    Command1.onClick = [this] { Command1_Click(); };
    Command2.onClick = [this] { Unload(); };
    Command3.onClick = [this] { Command3_Click(); };
    Command4.onClick = [this] { Unload(); };
    Command5.onClick = [this] { Command5_Click(); };
    Command7.onClick = [this] { Command7_Click(); };
    Command8.onClick = [this] { Command8_Click(); };
    cmbProxyServer.onClick = [this] { cmbProxyServer_Click(); };
    // the check's files wait no longer than the package's transfer does
    Inet1.RequestTimeout(http::kTimeoutMs / 1000);
}

FrmUpdate::~FrmUpdate() { Form_Unload(); }

void FrmUpdate::Form_Load() {
    std::wstring description;
    FileDown::StartWinsock(description);
    remoteFile_ = std::make_unique<DataConnection>();
    remoteFile_->onBytesReceived = [this](std::int64_t n, std::int32_t) { RemoteFile_BytesReceived(n); };
    remoteFile_->onDisconnected = [this](std::int32_t) { RemoteFile_Disconnected(); };
    remoteFile_->onDownloadFailed = [this](std::int32_t why, std::int32_t) { RemoteFile_DownloadFailed(why); };
    downloadLength_ = -1;
    txtProxy.Text(Setting(L"proxy", L"192.168.0.1"));
    txtUsername.Text(Setting(L"proxyuser", L"Administrator"));
    txtPassword.Text(Setting(L"proxypassword", L"Lantrevisk"));
    cmbProxyServer.ListIndex(kNoProxy);
    cmbProxyServer_Click();
    // client 504 x 317: the proxy panel lies below, hidden
    ClientSize(kCollapsedHeight);
}

void FrmUpdate::ClientSize(int height) { controls::SetClientSize(*this, kClientWidth, height); }

void FrmUpdate::Form_Unload() {
    // a download still running ends here and its events never reach the closed window
    if (!remoteFile_) return;
    DataConnection* c = remoteFile_.get();
    c->onBytesReceived = nullptr;
    c->onDisconnected = nullptr;
    c->onDownloadFailed = nullptr;
    c->Disconnect();
    remoteFile_.reset();
}

void FrmUpdate::Command1_Click() {
    P1_0.Visible(false);
    P1_1.Visible(true);
    Command1.Visible(false);
    Command3.Visible(true);
    Text1.Text(L"点击【开始检测】按钮,检测软件的更新信息...");
}

bool FrmUpdate::Fetch(const wchar_t* path, std::wstring& body) {
    // only a whole reply of the file counts: a refused connection, a time-out or an error page is
    // a failed fetch
    try {
        body = Inet1.OpenURL(SubLoad::MakerServer(Config()) + path);
    } catch (const runtime::Error&) {
        return false;
    }
    const std::wstring& header = Inet1.GetHeader();
    return header.size() >= 12 && header[9] == L'2';
}

void FrmUpdate::CheckFailed() {
    const wchar_t text[] = L"检测新版本时发生错误,请稍后再试！";
    Label11.Caption(text);
    runtime::MsgBox(text, runtime::vbCritical, L"提示");
    if (!Closing()) Command3.Enabled(true);
}

void FrmUpdate::Command3_Click() {
    Command3.Enabled(false);
    Label11.Caption(L"正在检测新版本...");
    std::wstring version;
    const bool got = Fetch(L"/flvplayer/update/Ver.txt", version);
    if (Closing()) return;
    const VersionVerdict verdict = got ? JudgeVersion(version) : VersionVerdict::NotANumber;
    if (verdict == VersionVerdict::NotANumber) return CheckFailed();
    if (verdict == VersionVerdict::UpToDate) {
        Text1.Text(L"===您使用的已经是最新版本===");
        Command3.Visible(false);
        Command4.Visible(true);
        return;
    }
    Label11.Caption(L"正在获取新版本更新的内容...");
    Text1.Text(L"===新版本更新的内容===");
    std::wstring notes;
    if (!Fetch(L"/flvplayer/update/VerDescription.txt", notes)) return Closing() ? void() : CheckFailed();
    // a server may end its lines with LF or CR alone; the text box breaks lines only at CR LF
    Text1.Text(Text1.Text() + L"\r\n\r\n" + NotesText(notes));
    Label11.Caption(L"正在获取升级包下载地址...");
    std::wstring address;
    if (!Fetch(L"/flvplayer/update/VerList.txt", address)) return Closing() ? void() : CheckFailed();
    setupAddress_ = SetupAddress(address);
    if (setupAddress_.empty()) return CheckFailed();
    Label11.Caption(L"点击【开始更新】按钮,开始下载最新版升级包");
    Command3.Visible(false);
    Command5.Visible(true);
}

void FrmUpdate::PanelEnabled(bool on) {
    Command8.Enabled(on);
    Frame1.Enabled(on);
}

void FrmUpdate::Command5_Click() {
    if (!remoteFile_) return;
    PanelEnabled(false);
    Label11.Caption(L"下载升级包...");
    ProgBar1.Value(0);
    Label14.Caption(L"0%");
    ProgBar1.Visible(true);
    Label14.Visible(true);
    DataConnection& c = *remoteFile_;
    const int kind = cmbProxyServer.ListIndex() < 0 ? kNoProxy : cmbProxyServer.ListIndex();
    c.SetDownloadType(0);
    c.SetFilename(SetupPath());
    c.SetUseTempFile(false);
    c.SetProxyType(kind);
    c.SetProxyHostname(txtProxy.Text());
    c.SetProxyPort(ProxyPortOf(txtProxyPort.Text()));
    c.SetProxyUsername(txtUsername.Text());
    c.SetProxyPassword(txtPassword.Text());
    c.SetProxyUseRemoteDNS(chkRemoteDNS.Value() == runtime::vbChecked);
    if (kind == kSocks5) c.SetProxyAuthentication(2);
    c.SetAutoRedirect(true);
    c.SetAllowCache(false);
    c.SetUseResume(false);
    c.Disconnect();
    maxSize_ = MaxSizeOf(Setting(L"maxsize", L""));
    overCap_ = false;
    c.SetMaxDownload(ReadLimit(maxSize_));
    downloadLength_ = -1;
    // disabled before the fetch: a failure reported at once enables it again
    Command5.Enabled(false);
    c.FetchURLString(setupAddress_);
}

void FrmUpdate::RemoteFile_BytesReceived(std::int64_t lByteCount) {
    if (OverCap(remoteFile_->DownloadLength(), lByteCount, maxSize_)) {
        // the announced length is known with the first bytes: no use reading up to the cap
        overCap_ = true;
        remoteFile_->Disconnect();  // ends in DownloadFailed
        return;
    }
    const int percent = DownloadPercent(lByteCount, remoteFile_->DownloadLength());
    if (percent < 0) return;
    ProgBar1.Value(percent);
    Label14.Caption(std::to_wstring(percent) + L"%");
}

void FrmUpdate::RemoteFile_Disconnected() {
    if (OverCap(remoteFile_->DownloadLength(), remoteFile_->ReceivedBytes(), maxSize_)) return StoppedByCap();
    downloadLength_ = remoteFile_->DownloadLength();
    ProgBar1.Visible(false);
    Label14.Visible(false);
    Command5.Visible(false);
    Command7.Visible(true);
    PanelEnabled(true);
    Label11.Caption(L"升级包下载完成,请点击【立即升级】按钮完成升级！");
}

void FrmUpdate::RemoteFile_DownloadFailed(std::int32_t why) {
    if (overCap_) return StoppedByCap();
    runtime::MsgBox(L"下载升级包时出错... 代号： " + std::to_wstring(why), runtime::vbExclamation, runtime::App.Title());
    if (!Closing()) DownloadEnded(L"下载升级包时出错,请稍后再试！");
}

void FrmUpdate::DownloadEnded(const wchar_t* status) {
    ProgBar1.Visible(false);
    Label14.Visible(false);
    Command5.Enabled(true);
    Command7.Visible(false);
    PanelEnabled(true);
    Label11.Caption(status);
}

void FrmUpdate::StoppedByCap() {
    // what arrived is a piece of the package, never to be started
    overCap_ = false;
    downloadLength_ = -1;
    DeleteFileW(SetupPath().c_str());
    runtime::MsgBox(OverCapMessage(maxSize_), runtime::vbExclamation, runtime::App.Title());
    if (!Closing()) DownloadEnded(kOverCapStatus);
}

void FrmUpdate::Command7_Click() {
    const std::wstring path = SetupPath();
    SetupFacts facts;
    facts.exists = PubModel::FileExists(path);
    facts.expectedSize = downloadLength_;
    facts.pinnedPublisher = PubModel::ReadXmlAttr(Config().File(), L"update", L"publisher");
    // held without write or delete sharing from the check until the start: what was checked is
    // what starts
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    facts.opened = file != INVALID_HANDLE_VALUE;
    LARGE_INTEGER size{};
    if (facts.opened && GetFileSizeEx(file, &size)) facts.size = size.QuadPart;
    AuthenticodeVerifier verifier(file, path);
    const RunNow verdict = DecideRunNow(facts, verifier);
    if (verdict != RunNow::Start) {
        if (facts.opened) CloseHandle(file);
        runtime::MsgBox(RunNowMessage(verdict), runtime::vbCritical, L"提示");
        return;
    }
    if (onBeforeStart) onBeforeStart();
    // the program's own exit first: placement saved, tray icon removed, every form unloaded
    PubModel::UnloadAllForms();
    std::wstring commandLine = L"\"" + path + L"\"";
    const std::wstring folder = PubModel::GetAppPath();
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi{};
    const BOOL started = CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                        folder.c_str(), &si, &pi);
    CloseHandle(file);
    if (started) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    } else {
        runtime::MsgBox(L"无法启动升级包,请重新下载升级包！", runtime::vbCritical, L"提示");
    }
}

void FrmUpdate::Command8_Click() {
    RECT c{};
    GetClientRect(hWnd(), &c);
    const int height = NextClientHeight(c.bottom - c.top);
    ClientSize(height);
    if (height == kExpandedHeight) cmbProxyServer.SetFocus();
}

void FrmUpdate::cmbProxyServer_Click() {
    const ProxyPanelEnabling e = ProxyEnabling(cmbProxyServer.ListIndex());
    chkRemoteDNS.Enabled(e.remoteDns);
    txtUsername.Enabled(e.username);
    txtPassword.Enabled(e.password);
    txtProxy.Enabled(e.address);
    txtProxyPort.Enabled(e.address);
}

namespace {
void ShowUpdateModal() { FrmUpdate::Get().Show(runtime::vbModal); }
}  // namespace

void InstallUpdateWindow(std::function<startup::Settings()> settings) {
    gSettings = std::move(settings);
    SetUpdateWindow(&ShowUpdateModal);
}

}  // namespace online
