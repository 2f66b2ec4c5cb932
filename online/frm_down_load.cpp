#include "online/frm_down_load.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "controls/buttons/dialog_window.h"
#include "online/download_rules.h"
#include "online/onlineforms.h"
#include "resources/resource_ids.h"
#include "runtime/core/error.h"
#include "runtime/core/file.h"
#include "runtime/dialogs/msg_box.h"
#include "runtime/forms/pump.h"
#include "startup/pub_model.h"
#include "startup/pub_model_flat.h"

namespace online {

namespace {

constexpr runtime::OleColor kWindowColor = 0xE8DEDB;  // RGB(219, 222, 232)
constexpr runtime::OleColor kEdgeColor = 0xB99D7F;    // RGB(127, 157, 185)

struct Column {
    const wchar_t* header;
    float width;  // share of the list's width
};
constexpr Column kColumnTable[kColumns] = {{L"名称", 0.25f},   {L"大小", 0.12f},     {L"已完成", 0.10f},
                                           {L"进度", 0.10f},   {L"速度", 0.13f},     {L"剩余时间", 0.15f},
                                           {L"保存路径", 0.30f}, {L"原始地址", 0.30f}};

// The image list's icons in their order: downloading, play, paused, failed, waiting, stopped.
constexpr int kStateIcons[6] = {IDI_DOWNLOAD_DOWNLOADING, IDI_DOWNLOAD_PLAY,    IDI_DOWNLOAD_PAUSED,
                                IDI_DOWNLOAD_FAILED,      IDI_DOWNLOAD_WAITING, IDI_DOWNLOAD_STOPPED};

runtime::Picture IconPicture(int id, int size) {
    HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0));
    return icon ? runtime::Picture::FromIcon(icon, true) : runtime::Picture();
}

runtime::PropertyBag ToolbarValues(const std::wstring& caption, int iconId) {
    runtime::PropertyBag bag;
    bag.WriteProperty(L"Caption", caption);
    bag.WriteProperty(L"Font", controls::DialogButtonFont());
    runtime::Picture picture = IconPicture(iconId, 24);
    if (picture.Handle()) bag.WriteProperty(L"Picture", picture);
    bag.WriteProperty(L"PicturePosition", 0);
    bag.WriteProperty(L"PictureSize", 2);
    bag.WriteProperty(L"PictureWidth", 24);
    bag.WriteProperty(L"PictureHeight", 24);
    bag.WriteProperty(L"OriginalPicSizeW", 24);
    bag.WriteProperty(L"OriginalPicSizeH", 24);
    bag.WriteProperty(L"NoBorderEffect", true);
    bag.WriteProperty(L"BackColor", kWindowColor);
    bag.WriteProperty(L"MousePointer", 99);
    return bag;
}

// `text` as it fits in `width` pixels in `font`: whole, or its start followed by "…".
std::wstring FittedText(const std::wstring& text, runtime::Font font, int width) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font.Handle());
    SIZE whole{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &whole);
    std::wstring out = text;
    if (whole.cx > width) {
        SIZE dots{};
        GetTextExtentPoint32W(dc, L"…", 1, &dots);
        INT fit = 0;
        SIZE part{};
        GetTextExtentExPointW(dc, text.c_str(), static_cast<int>(text.size()), std::max<int>(width - dots.cx, 0), &fit,
                              nullptr, &part);
        size_t n = static_cast<size_t>(fit);
        if (n > 0 && IS_HIGH_SURROGATE(text[n - 1])) --n;
        out = text.substr(0, n) + L"…";
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return out;
}

}  // namespace

FrmDownLoad::FrmDownLoad() {
    controls::DialogWindow(*this, L"视频下载管理器", true);
    BackColor(kWindowColor);

    ImageList1.ImageWidth(16);
    ImageList1.ImageHeight(16);
    for (int id : kStateIcons) runtime::Step([&] { ImageList1.Add(IconPicture(id, 16)); });

    if (HBITMAP banner = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_DOWNLOAD_BANNER),
                                                         IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)))
        Image2.Picture(runtime::Picture::FromBitmap(banner));
    Image2.Move(0, 0, 587, 59);
    for (runtime::Label* strip : {&Image3, &Image4}) {
        strip->BackStyle(runtime::vbOpaque);
        strip->BackColor(0xFFFFFF);
        strip->BorderStyle(0);
    }
    Image3.Move(0, 61, 587, 2);
    Image4.Move(0, 116, 587, 2);

    struct Tool {
        controls::FlatCmd& button;
        const wchar_t* caption;
        int icon;
    } tools[] = {{cmdDownload, L"开始  ", IDI_DOWNLOAD_PLAY},    {cmdPause, L"暂停  ", IDI_DOWNLOAD_PAUSED},
                 {cmdStop, L"停止  ", IDI_DOWNLOAD_STOPPED},     {CmdResume, L"继续  ", IDI_DOWNLOAD_DOWNLOADING},
                 {FlatCmd1, L"删除  ", IDI_DOWNLOAD_FAILED},     {FlatCmd2, L"退出  ", IDI_DOWNLOAD_EXIT}};
    int x = 0;
    for (Tool& t : tools) {
        t.button.DesignValues(ToolbarValues(t.caption, t.icon));
        t.button.Move(static_cast<float>(x), 66, 49, 49);
        x += 48;
    }

    Box1.Move(1, 120, 584, 289);
    Box1.AllLineColor(kEdgeColor);
    ListView1.View(runtime::lvwReport);
    ListView1.FullRowSelect(true);
    ListView1.HideSelection(false);
    ListView1.LabelEdit(false);
    ListView1.SmallIcons(&ImageList1);
    // the boxes measure their inside in twips
    constexpr float tw = runtime::TwipsPerPixel;
    ListView1.Move(1 * tw, 1 * tw, 582 * tw, 287 * tw);
    Box2.Move(0, 410, 586, 25);
    Box2.BackColor(0xFFFFFF);
    Box2.AllLineColor(kEdgeColor);
    int labelX[] = {8, 320, 464};
    runtime::Label* labels[] = {&LblStatus, &Label7, &Label8};
    for (int i = 0; i < 3; ++i) {
        labels[i]->BackStyle(runtime::vbTransparent);
        labels[i]->AutoSize(true);
        labels[i]->UseMnemonic(false);  // a task's name is shown as it is, "&" included
        labels[i]->Move(labelX[i] * tw, 6 * tw);
    }

    onLoad = [this] { Form_Load(); };
    onResize = [this] { Form_Resize(); };
    onQueryUnload = [this](int& cancel, int unloadMode) {
        // the close box is gone; a close that still arrives only hides the window
        if (unloadMode == runtime::vbFormControlMenu && !queue_.Closed()) {
            cancel = 1;
            Hide();
        }
    };
    onUnload = [this](int&) {
        IsDownLoadOpen = false;
        queue_.WindowClosed();
    };
    Timer1.onTimer = [this] {
        // a 1 ms timer keeps a message waiting: while a transfer pumps, every pump would run on
        // with its ticks, so the timer rests until the tick is over
        Timer1.Enabled(false);
        queue_.Tick();
        if (!exitStop_ && Loaded() && !Closing()) Timer1.Enabled(true);
    };
    cmdDownload.onClick = [this] { queue_.Start(); };
    cmdPause.onClick = [this] { queue_.PauseCmd(); };
    cmdStop.onClick = [this] { queue_.Stop(); };
    CmdResume.onClick = [this] { queue_.Resume(); };
    FlatCmd1.onClick = [this] {
        runtime::ListItem* item = ListView1.SelectedItem();
        queue_.Delete(item ? item->Index() : 0);
    };
    FlatCmd2.onClick = [this] { queue_.Exit(); };

    DL1.Events(&queue_);
}

FrmDownLoad::~FrmDownLoad() { DL1.Events(nullptr); }

void FrmDownLoad::Form_Load() {
    IsDownLoadOpen = true;
    controls::SetClientSize(*this, 586, 434);
    const float width = ListView1.Width();
    for (const Column& c : kColumnTable) ListView1.ColumnHeaders().Add(c.header, width * c.width);
    runtime::Step([&] { PubModel::SkinListControl(ListView1.hWnd()); });
    if (HMENU menu = GetSystemMenu(hWnd(), FALSE)) {
        DeleteMenu(menu, SC_CLOSE, MF_BYCOMMAND);
        DeleteMenu(menu, 5, MF_BYPOSITION);  // the separator that stood above Close
    }
    LoadDownList(L"DownLoadList", PubModel::GetAppPath() + L"InfoList.dat");
}

void FrmDownLoad::Form_Resize() {
    if (WindowState() == runtime::vbMinimized) Hide();
}

void FrmDownLoad::ShowNormal() {
    WindowState(runtime::vbNormal);
    // a window hidden while minimised comes back restored, in one step
    if (IsIconic(hWnd())) ShowWindow(hWnd(), SW_RESTORE);
    Show(runtime::vbModeless);
}

bool FrmDownLoad::AddTask(const std::wstring& name, const std::wstring& savePath, const std::wstring& address,
                          const std::wstring& folder, bool replace) {
    return queue_.Add(name, savePath, address, folder, replace);
}

void FrmDownLoad::LoadDownList(const std::wstring& section, const std::wstring& file) {
    section_ = section;
    file_ = file;
    queue_.Load();
}

std::wstring FrmDownLoad::FormatSize(const std::wstring& sBit) { return online::FormatSize(sBit); }

void FrmDownLoad::CancelForExit() {
    exitStop_ = true;
    queue_.CancelForExit();
    Timer1.Enabled(false);
}

// ---- the view ----

void FrmDownLoad::InsertRow(int index, const TaskRow& row) {
    runtime::ListItem& item = ListView1.ListItems().Add({}, row.cells[kColName], 0, row.icon, index);
    for (int c = 1; c < kColumns; ++c) item.SubItems(c, row.cells[static_cast<size_t>(c)]);
}

void FrmDownLoad::RemoveRow(int index) { ListView1.ListItems().Remove(index); }

void FrmDownLoad::SetCell(int index, int column, const std::wstring& text) {
    runtime::Step([&] {
        runtime::ListItem& item = ListView1.ListItems()(index);
        if (column == kColName)
            item.Text(text);
        else
            item.SubItems(column, text);
    });
}

void FrmDownLoad::SetIcon(int index, int icon) {
    runtime::Step([&] { ListView1.ListItems()(index).SmallIcon(icon); });
}

void FrmDownLoad::SetButtons(bool start, bool pause, bool stop, bool resume) {
    cmdDownload.Enabled(start);
    cmdPause.Enabled(pause);
    cmdStop.Enabled(stop);
    CmdResume.Enabled(resume);
}

void FrmDownLoad::SetStatus(int label, const std::wstring& text) {
    runtime::Label* labels[] = {&LblStatus, &Label7, &Label8};
    if (label != kLblStatus) return labels[label]->Caption(text);
    // a long name would run over the count beside it: it ends with "…" a few pixels before it
    constexpr float tw = runtime::TwipsPerPixel;
    const int room = static_cast<int>((Label7.Left() - LblStatus.Left()) / tw) - 8;
    LblStatus.Caption(FittedText(text, LblStatus.Font(), room));
}

bool FrmDownLoad::AskYesNo(const std::wstring& question) {
    return runtime::MsgBox(question, runtime::vbYesNo | runtime::vbQuestion, L"提示") == runtime::vbYes;
}

void FrmDownLoad::Balloon(const std::wstring& title, const std::wstring& text) {
    if (TiShi) runtime::Step([&] { TiShi(title, text); });
}

void FrmDownLoad::Pump() { runtime::DoEvents(); }

double FrmDownLoad::Milliseconds() { return static_cast<double>(GetTickCount64()); }

void FrmDownLoad::Close() {
    IsDownLoadOpen = false;
    Unload();
}

// ---- the store ----

std::vector<std::wstring> FrmDownLoad::Keys() {
    std::vector<std::wstring> keys;
    runtime::Step([&] { PubModel::GetIniKeys(keys, section_, file_); });
    if (!keys.empty()) keys.erase(keys.begin());  // entry 0 is empty
    return keys;
}

void FrmDownLoad::Write(const std::wstring& key, const std::wstring& value) {
    PubModel::WriteIniValue(section_, key, value, file_);
}

void FrmDownLoad::Remove(const std::wstring& key) { PubModel::WriteIniValue(section_, key, std::nullopt, file_); }

// ---- the engine ----

void FrmDownLoad::SetTask(const std::wstring& url, const std::wstring& saveLocation) {
    DL1.Url(url);
    DL1.SaveLocation(saveLocation);
}

bool FrmDownLoad::FileThere(const std::wstring& path) { return runtime::KindOfPath(path) == runtime::PathKind::PlainFile; }

void FrmDownLoad::GetFileInformation() {
    DL1.GetFileInformation();
    // the queue fetches no body without a size: its connection goes now, not with the next task
    if (DL1.FileSize() <= 0) DL1.I1.Cancel();
}
std::int64_t FrmDownLoad::FileSize() { return DL1.FileSize(); }
void FrmDownLoad::Transfer() { DL1.DownLoad_(); }
void FrmDownLoad::Pause(bool blnPause) { DL1.Pause(blnPause); }
bool FrmDownLoad::CPause() { return DL1.CPause(); }
void FrmDownLoad::Cancel() { DL1.Cancel(); }

startup::Settings DownLoadSettings() {
    return FrmDownLoad::MainSettings ? FrmDownLoad::MainSettings() : startup::Settings();
}

}  // namespace online
