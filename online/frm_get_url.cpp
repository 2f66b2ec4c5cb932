#include "online/frm_get_url.h"

#include "controls/buttons/dialog_window.h"
#include "online/search_link.h"
#include "online/stream_recipes_win.h"
#include "playlist/playlist_model.h"
#include "runtime/core/error.h"
#include "runtime/core/text.h"
#include "runtime/forms/pump.h"

namespace online {

namespace {
std::wstring Files(long n) { return std::to_wstring(n) + L"个文件"; }
}  // namespace

void AddResultColumns(runtime::ListView& list) {
    runtime::Step([&] {
        const float w = list.Width();
        list.ColumnHeaders().Add(L"标题", w * 0.5f);
        list.ColumnHeaders().Add(L"播放地址", w * 0.45f);
    });
}

void DressBox(controls::Box& box) {
    runtime::Step([&] { box.BackColor(0xFFFFFF); });
    runtime::Step([&] { box.AllLineColor(0xB99D7F); });  // RGB(127,157,185)
}

FrmGetURL::FrmGetURL() {
    controls::DialogWindow(*this, L"解析视频地址", false);
    controls::PlaceLabels({{&Label1, L"共：", 16, 8},
                           {&Label2, L"0个文件", 40, 8},
                           {&Label3, L"当前正在解析第：", 128, 8},
                           {&Label4, L"0个文件", 224, 8}});
    Box1.ScaleMode(runtime::vbPixels);
    Box1.Move(16, 32, 369, 17);
    ProgressBar1.Move(1, 1, 367, 15);
    // the work list lies below the visible client area
    ListView1.Move(0, 120, 401, 100);
    ListView1.View(runtime::lvwReport);
    Inet1.onStateChanged = [this](int state) { OnRecipeState(Inet1, state, ReplyText, IsDone); };
    onLoad = [this] { Form_Load(); };
}

void FrmGetURL::Form_Load() {
    controls::SetClientSize(*this, 401, 69);
    DressBox(Box1);
    AddResultColumns(ListView1);
    ProgressBar1.Min(0);
    ProgressBar1.Max(100);
}

void FrmGetURL::AddRow(const std::wstring& title, const std::wstring& pageAddress) {
    runtime::ListItem& row = ListView1.ListItems().Add(L"", title);
    row.SubItems(1, pageAddress);
}

void FrmGetURL::ShowCounts() {
    Label2.Caption(Files(ListView1.ListItems().Count()));
    Label4.Caption(Files(0));
}

void FrmGetURL::GetUrl(const std::wstring& kind) {
    runtime::Pin pin(*this);
    auto list = [] { return Link().playList ? Link().playList() : nullptr; };
    playlist::PlayListModel* before = list();
    const bool wasEmpty = !before || before->ListCount < 1;
    const int rows = ListView1.ListItems().Count();
    for (int i = 1; i <= rows; ++i) {
        runtime::DoEvents();
        if (Closing()) return;  // the rows not yet done are dropped; nothing starts playing
        Label4.Caption(Files(i));
        std::wstring title, page;
        runtime::Step([&] {
            runtime::ListItem& row = ListView1.ListItems().Item(i);
            title = row.Text();
            page = row.SubItems(1);
        });
        std::optional<std::wstring> address =
            runtime::StepValue<std::optional<std::wstring>>([&] { return ResolveStreamAddress(kind, page, {Inet1, ReplyText, IsDone}, ConfiguredHosts(LinkSettings())); },
                                                            std::nullopt);
        if (Closing()) return;
        if (address && runtime::IsHttpAddress(*address))
            if (playlist::PlayListModel* pl = list())
                runtime::Step([&] { pl->AddItem(*address, L"", title, L"0", 0, L"", L""); });
        runtime::Step([&] { ProgressBar1.Value(i * 100L / rows); });
    }
    if (playlist::PlayListModel* pl = list(); wasEmpty && pl && pl->ListCount > 0) {
        runtime::Step([&] { pl->Play(1); });
        runtime::Step([&] { pl->SelectIndex(1); });
    }
    if (!Closing()) Unload();
}

}  // namespace online
