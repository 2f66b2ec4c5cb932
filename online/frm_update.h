// FrmUpdate: the online update wizard "在线升级", shown modal. Welcome pane, then the check of the
// maker's update files through Inet1, the download of the setup package through RemoteFile
// (optionally through a proxy set in the panel below the buttons), and run now, which starts the
// package only when it is the download's size and signed by the pinned publisher. A package larger
// than `update.maxsize` (Config.xml) is a failed download.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "controls/buttons/xp_command.h"
#include "controls/progbar/prog_bar.h"
#include "online/http/data_connection.h"
#include "online/update_rules.h"
#include "startup/settings.h"
#include "runtime/controls/controls.h"
#include "runtime/forms/forms.h"
#include "runtime/inet/inet.h"

namespace online {

class FrmUpdate : public runtime::FormOf<FrmUpdate> {
public:
    FrmUpdate();
    ~FrmUpdate() override;

    runtime::Image Image1{*this};
    // P1(0): the welcome pane; P1(1): the update pane
    runtime::PictureBox P1_0{*this};
    runtime::PictureBox P1_1{*this};
    runtime::Label Welcome[6] = {runtime::Label{*this, &P1_0}, runtime::Label{*this, &P1_0}, runtime::Label{*this, &P1_0},
                                 runtime::Label{*this, &P1_0}, runtime::Label{*this, &P1_0}, runtime::Label{*this, &P1_0}};
    runtime::Label Label2{*this, &P1_1};  // title
    runtime::Label Label3{*this, &P1_1};
    runtime::Label Label4{*this, &P1_1};  // "说明："
    runtime::TextBox Text1{*this, &P1_1};
    runtime::Label Label10{*this, &P1_1};  // "状态："
    runtime::Label Label11{*this, &P1_1};
    controls::ProgBar ProgBar1{*this, &P1_1};
    runtime::Label Label14{*this, &P1_1};
    runtime::Line Lines[4] = {runtime::Line{*this}, runtime::Line{*this}, runtime::Line{*this}, runtime::Line{*this}};
    runtime::Label lblFooter{*this};
    controls::XpCommand Command8{*this};
    controls::XpCommand Command1{*this};
    controls::XpCommand Command3{*this};
    controls::XpCommand Command4{*this};
    controls::XpCommand Command5{*this};
    controls::XpCommand Command7{*this};
    controls::XpCommand Command2{*this};
    runtime::Frame Frame1{*this};
    runtime::Label ProxyLabels[6] = {runtime::Label{*this, &Frame1}, runtime::Label{*this, &Frame1},
                                     runtime::Label{*this, &Frame1}, runtime::Label{*this, &Frame1},
                                     runtime::Label{*this, &Frame1}, runtime::Label{*this, &Frame1}};
    runtime::ComboBox cmbProxyServer{*this, &Frame1};
    runtime::CheckBox chkRemoteDNS{*this, &Frame1};
    runtime::TextBox txtProxy{*this, &Frame1};
    runtime::TextBox txtProxyPort{*this, &Frame1};
    runtime::TextBox txtUsername{*this, &Frame1};
    runtime::TextBox txtPassword{*this, &Frame1};
    runtime::Inet Inet1{*this};

    // The download of this load of the window (created at load, gone at unload).
    DataConnection* RemoteFile() const { return remoteFile_.get(); }
    // The setup package's path: the program folder + "UpdateSetup.exe".
    static std::wstring SetupPath();

    // Tests: runs after the package passed every test, while it is held open, just before the
    // program's exit and the start.
    std::function<void()> onBeforeStart;

    void Command1_Click();
    void Command3_Click();
    void Command5_Click();
    void Command7_Click();
    void Command8_Click();
    void cmbProxyServer_Click();

private:
    void Form_Load();
    void Form_Unload();
    void ClientSize(int height);  // pixels; the width stays 504
    bool Fetch(const wchar_t* path, std::wstring& body);
    void CheckFailed();
    void PanelEnabled(bool on);
    void RemoteFile_BytesReceived(std::int64_t lByteCount);
    void RemoteFile_Disconnected();
    void RemoteFile_DownloadFailed(std::int32_t why);
    // A failed or stopped transfer: start update offered again with this status.
    void DownloadEnded(const wchar_t* status);
    // The package is larger than `update.maxsize`: a failure of its own, the piece deleted.
    void StoppedByCap();

    std::wstring setupAddress_;
    std::int64_t downloadLength_ = -1;
    std::int64_t maxSize_ = kDefaultMaxSize;  // `update.maxsize` as the download began
    bool overCap_ = false;                    // the transfer was stopped for the cap
    std::unique_ptr<DataConnection> remoteFile_;
};

// Makes the online-forms seam's ShowUpdate show FrmUpdate modally; `settings` gives the main
// window's settings file (the maker's server, the element "update").
void InstallUpdateWindow(std::function<startup::Settings()> settings);

}  // namespace online
