#include "commands/frm_cut_mp3.h"

#include <cmath>

#include "commands/dialog_window.h"
#include "commands/api_progress.h"
#include "flvextract/avi_writer.h"
#include "flvextract/flv_reader.h"
#include "flvextract/api_mp3_output.h"
#include "startup/media_state.h"
#include "runtime/core/error.h"
#include "runtime/dialogs/msg_box.h"
#include "runtime/forms/pump.h"
#include "startup/pub_model.h"
#include "startup/pub_model_flat.h"

using namespace flvextract;  // the extraction this dialog drives

namespace commands {

namespace {

constexpr int kBar = 1;

void Error(const std::wstring& text) { runtime::MsgBox(text, runtime::vbCritical, L"错误"); }

runtime::Font Verdana() { return runtime::Font(L"Verdana", 8.25); }

}  // namespace

FrmCutMp3::FrmCutMp3() {
    commands::DialogWindow(*this, L"Flv音频提取", true);
    for (runtime::Label* l : {&Label1, &Label11, &lblProgressText, &Label2}) l->AutoSize(true);
    Label1.Caption(L"源文件：");
    Label1.Move(8, 13);
    txtInputFile.Font(Verdana());
    txtInputFile.Enabled(false);
    txtInputFile.Move(64, 10, 289, 19);
    cmdSelect.DesignValues(commands::ButtonValues(L"选择  ", IDI_BUTTON_FOLDER));
    cmdSelect.Move(360, 8, 65, 22);
    Label11.Caption(L"保存到：");
    Label11.Move(8, 40);
    txtFolder.Font(Verdana());
    txtFolder.Enabled(false);
    txtFolder.Move(64, 37, 289, 19);
    cmdBrowse.DesignValues(commands::ButtonValues(L"浏览  ", IDI_BUTTON_FOLDER));
    cmdBrowse.Move(360, 35, 65, 22);
    fraProgress.Caption(L"状态");
    fraProgress.Move(8, 64, 345, 65);
    lblProgressText.Caption(L"准备完毕.");
    lblProgressText.Move(8, 16);
    lblProgress.Visible(false);
    lblProgress.Move(8, 38, 326, 12);
    cmdStart.DesignValues(commands::ButtonValues(L"开始  ", IDI_BUTTON_PLAY));
    cmdStart.Move(360, 72, 65, 22);
    XpCommand2.DesignValues(commands::ButtonValues(L"返回  ", IDI_BUTTON_BACK));
    XpCommand2.Move(360, 104, 65, 22);
    dlg.Filter = L"Flv文件|*.flv|";

    Frame1.Move(16, 288, 417, 177);
    Label2.Caption(L"提取选项:");
    Label2.Move(8, 96);
    chkVideo.Caption(L"视频");
    chkVideo.Move(8, 112, 80, 17);
    chkAudio.Caption(L"音频");
    chkAudio.Value(runtime::vbChecked);
    chkAudio.Move(8, 128, 80, 17);
    chkTimeStamps.Caption(L"时间戳记");
    chkTimeStamps.Move(8, 152, 100, 17);

    Frame2.Caption(L" FLV 文件信息");
    Frame2.Move(440, 296, 265, 241);
    struct Row {
        int y;
        const wchar_t* caption;
        bool bold;
        runtime::Label* value;
    };
    const Row rows[12] = {{16, L"标记: ", true, nullptr},          {32, L"标签:", false, &lblTagTotal},
                          {48, L"视频:", false, &lblTagVideo},     {64, L"音频:", false, &lblTagAudio},
                          {80, L"脚本:", false, &lblTagScript},    {104, L"视频:", true, nullptr},
                          {120, L"编码:", false, &lblVideoCodec},  {136, L"帧:", false, &lblVideoFrames},
                          {152, L"格式:", false, &lblVideoFormat}, {176, L"音频:", true, nullptr},
                          {192, L"编码:", false, &lblAudioCodec},  {208, L"格式:", false, &lblAudioFormat}};
    for (int i = 0; i < 12; ++i) {
        runtime::Label& c = Captions[i];
        c.AutoSize(true);
        c.Caption(rows[i].caption);
        if (rows[i].bold) {
            runtime::Font bold = c.Font().Clone();
            bold.Bold(true);
            c.Font(bold);
        }
        c.Move(8, static_cast<float>(rows[i].y));
        if (rows[i].value) {
            rows[i].value->Font(Verdana());
            rows[i].value->Move(80, static_cast<float>(rows[i].y), 177, 13);
        }
    }
    chkFlagVideo.Caption(L"视频");
    chkFlagVideo.Move(80, 16, 80, 17);
    chkFlagAudio.Caption(L"音频");
    chkFlagAudio.Move(168, 16, 80, 17);

    onLoad = [this] { Form_Load(); };
    onKeyPress = [this](int& key) {
        if (key == VK_ESCAPE) Unload();
    };
    // A run in progress stops at its next tag and closes its files: it never reaches the
    // destroyed controls.
    onUnload = [this](int&) {
        if (attached_) DetachDialog(this);
        attached_ = false;
    };
    cmdSelect.onClick = [this] { cmdSelect_Click(); };
    cmdBrowse.onClick = [this] { cmdBrowse_Click(); };
    cmdStart.onClick = [this] { cmdStart_Click(); };
    XpCommand2.onClick = [this] { Unload(); };
}

FrmCutMp3::~FrmCutMp3() {
    if (attached_) DetachDialog(this);
}

void FrmCutMp3::Form_Load() {
    commands::SetClientSize(*this, 435, 139);
    AttachDialog(this);
    attached_ = true;
    if (PubModel::FileExists(startup::gCurrentMedia)) {
        txtInputFile.Text(startup::gCurrentMedia);
        txtFolder.Text(PubModel::GetFolderPart(startup::gCurrentMedia));
    }
    runtime::Step([&] { PubModel::FlatFormControls(*this); });
    RECT r = lblProgress.PixelRect();  // whole pixels
    modAPI::CreateProgressBar(kBar, fraProgress.hWnd(), r.left, r.top, r.right - r.left, r.bottom - r.top);
    modAPI::SetProgressRange(kBar, 0, 100);
    modAPI::SetProgressValue(kBar, 0);
    ResetFlvInfo();
}

void FrmCutMp3::ResetFlvInfo() {
    modAPI::SetProgressValue(kBar, 0);
    chkFlagVideo.Value(runtime::vbUnchecked);
    chkFlagAudio.Value(runtime::vbUnchecked);
    for (runtime::Label* l : {&lblTagTotal, &lblTagVideo, &lblTagAudio, &lblTagScript, &lblVideoCodec, &lblVideoFrames,
                              &lblVideoFormat, &lblAudioCodec, &lblAudioFormat})
        l->Caption(L"");
}

void FrmCutMp3::cmdSelect_Click() {
    bool chosen = false;
    runtime::Step([&] { chosen = dlg.ShowOpen(); });
    if (!chosen || dlg.FileName.empty() || Closing()) return;
    txtInputFile.Text(dlg.FileName);
    txtFolder.Text(PubModel::GetFolderPart(dlg.FileName));
}

void FrmCutMp3::cmdBrowse_Click() {
    std::wstring folder = PubModel::BrowseForFolder(hWnd(), L"选择保存提取音乐的目录：");
    if (folder.empty() || Closing()) return;
    txtFolder.Text(folder + L"\\");
}

void FrmCutMp3::cmdStart_Click() {
    if (txtInputFile.Text().empty()) return Error(L"请选择一个扩展名为 FLV 的流媒体文件!");
    if (txtFolder.Text().empty()) return Error(L"请输入一个存放提出出文件的文件夹!");
    if (chkVideo.Value() != runtime::vbChecked && chkAudio.Value() != runtime::vbChecked &&
        chkTimeStamps.Value() != runtime::vbChecked)
        return Error(L"你必须至少要选中一个提取的信息元素.");
    ResetFlvInfo();
    if (!modFLVReader::OpenFlvFile(txtInputFile.Text())) return Error(L"指定打开的 FLV 文件有问题，进程终止.");
    cmdStart.Enabled(false);
    modAPI::ResetAudioFile();
    modAVIWriter::InitAviWriter();
    modFLVReader::ExtractFlvStreams();
    // Closed during the run: the run has closed its files; the controls are gone.
    if (Closing()) {
        modFLVReader::CloseFlvFile();
        return;
    }
    cmdStart.Enabled(true);
    modFLVReader::CloseFlvFile();
}

// ---------------------------------------------------------------- the extraction's view

runtime::Label* FrmCutMp3::LabelOf(CutMp3Control c) {
    switch (c) {
    case CutMp3Control::lblTagTotal: return &lblTagTotal;
    case CutMp3Control::lblTagVideo: return &lblTagVideo;
    case CutMp3Control::lblTagAudio: return &lblTagAudio;
    case CutMp3Control::lblTagScript: return &lblTagScript;
    case CutMp3Control::lblVideoCodec: return &lblVideoCodec;
    case CutMp3Control::lblVideoFrames: return &lblVideoFrames;
    case CutMp3Control::lblVideoFormat: return &lblVideoFormat;
    case CutMp3Control::lblAudioCodec: return &lblAudioCodec;
    case CutMp3Control::lblAudioFormat: return &lblAudioFormat;
    case CutMp3Control::lblProgressText: return &lblProgressText;
    default: return nullptr;
    }
}

runtime::CheckBox* FrmCutMp3::CheckOf(CutMp3Control c) {
    switch (c) {
    case CutMp3Control::chkVideo: return &chkVideo;
    case CutMp3Control::chkAudio: return &chkAudio;
    case CutMp3Control::chkTimeStamps: return &chkTimeStamps;
    case CutMp3Control::chkFlagVideo: return &chkFlagVideo;
    case CutMp3Control::chkFlagAudio: return &chkFlagAudio;
    default: return nullptr;
    }
}

std::wstring FrmCutMp3::GetText(CutMp3Control box) {
    if (box == CutMp3Control::txtInputFile) return txtInputFile.Text();
    if (box == CutMp3Control::txtFolder) return txtFolder.Text();
    if (runtime::Label* l = LabelOf(box)) return l->Caption();
    return {};
}

bool FrmCutMp3::GetCheck(CutMp3Control box) {
    runtime::CheckBox* c = CheckOf(box);
    return c && c->Value() == runtime::vbChecked;
}

void FrmCutMp3::SetCheck(CutMp3Control box, bool checked) {
    if (runtime::CheckBox* c = CheckOf(box)) c->Value(checked ? runtime::vbChecked : runtime::vbUnchecked);
}

void FrmCutMp3::SetCaption(CutMp3Control label, const std::wstring& text) {
    if (runtime::Label* l = LabelOf(label)) l->Caption(text);
}

void FrmCutMp3::SetProgressValue(int value) { modAPI::SetProgressValue(kBar, value); }

MsgAnswer FrmCutMp3::ShowMessage(const std::wstring& text, const std::wstring& title, MsgIcon icon,
                                 MsgButtons buttons) {
    int flags = buttons == MsgButtons::YesNo ? runtime::vbYesNo : runtime::vbOKOnly;
    flags |= icon == MsgIcon::Error ? runtime::vbCritical
             : icon == MsgIcon::Warning ? runtime::vbExclamation
                                        : runtime::vbInformation;
    int answer = runtime::MsgBox(text, flags, title);
    if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
    return answer == runtime::vbYes ? MsgAnswer::Yes : MsgAnswer::No;
}

void FrmCutMp3::DoEventsIfBusy() { runtime::DoEventsIfPending(); }

}  // namespace commands
