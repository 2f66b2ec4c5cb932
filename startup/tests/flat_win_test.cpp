// The shared routines that flatten a form: text boxes lose their border and single-line ones
// become 260 twips high, list boxes turn flat, each box gets a kept flat border; list and tree
// views get flat scroll bars that stay with them when a later list takes the global.
#include <windows.h>
#include <commctrl.h>
#include <uxtheme.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "runtime/controls/controls.h"
#include "runtime/forms/forms.h"
#include "startup/pub_model_flat.h"
#include "winkit/tests/infra_test_support.h"

namespace {

constexpr float Px(int pixels) { return static_cast<float>(pixels * 15); }

class FrmFlatDemo : public runtime::FormOf<FrmFlatDemo> {
public:
    FrmFlatDemo() {
        Caption(L"扁平控件");
        Move(Px(140), Px(80), Px(470), Px(400));
        lblUrl.Move(Px(12), Px(15), Px(45), Px(18));
        lblUrl.Caption(L"地址：");
        txtUrl.Move(Px(60), Px(12), Px(260), Px(20));
        txtUrl.Text(L"http://www.example.com/视频.flv");
        cboSite.Style(runtime::vbComboDropdownList);
        cboSite.Move(Px(60), Px(44), Px(160), Px(20));
        for (const wchar_t* s : {L"优酷网", L"土豆网", L"酷6 网"}) cboSite.AddItem(s);
        cboSite.ListIndex(0);
        cboName.Move(Px(240), Px(44), Px(120), Px(20));
        cboName.Text(L"新建下载");
        txtNotes.MultiLine(true);
        txtNotes.Move(Px(60), Px(76), Px(300), Px(44));
        txtNotes.Text(L"多行文字框\r\n第二行");
        lstFiles.Move(Px(12), Px(132), Px(170), Px(76));
        for (const wchar_t* s : {L"第一集.flv", L"第二集.flv", L"第三集.flv"}) lstFiles.AddItem(s);
        lvwResults.Move(Px(196), Px(132), Px(250), Px(150));
        lvwResults.View(runtime::lvwReport);
        tvwChannels.Move(Px(12), Px(220), Px(170), Px(130));
        cmdOK.Move(Px(366), Px(320), Px(80), Px(26));
        cmdOK.Caption(L"确定");
    }
    runtime::Label lblUrl{*this};
    runtime::TextBox txtUrl{*this};
    runtime::ComboBox cboSite{*this};
    runtime::ComboBox cboName{*this};
    runtime::TextBox txtNotes{*this};
    runtime::ListBox lstFiles{*this};
    runtime::ListView lvwResults{*this};
    runtime::TreeView tvwChannels{*this};
    runtime::CommandButton cmdOK{*this};
};

RECT PlaceOf(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int StaticChildren(HWND parent) {
    int n = 0;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        wchar_t cls[16] = {};
        GetClassNameW(c, cls, 16);
        n += lstrcmpiW(cls, L"Static") == 0 && IsWindowVisible(c);
    }
    return n;
}

TEST(FlatRoutines, FlatFormControlsAndSkinListControl) {
    FrmFlatDemo& f = FrmFlatDemo::Get();
    f.lvwResults.ColumnHeaders().Add(L"标题", Px(125));
    f.lvwResults.ColumnHeaders().Add(L"播放地址", Px(200));
    for (int i = 1; i <= 40; ++i) {
        runtime::ListItem& row = f.lvwResults.ListItems().Add(L"", L"搜索结果 " + std::to_wstring(i));
        row.SubItems(1, L"http://v.example.com/" + std::to_wstring(i));
    }
    for (int i = 1; i <= 20; ++i) f.tvwChannels.Nodes().Add({}, runtime::tvwLast, L"", L"频道 " + std::to_wstring(i));
    f.Show();
    const RECT urlBefore = PlaceOf(f.txtUrl.hWnd());
    const RECT notesBefore = PlaceOf(f.txtNotes.hWnd());
    const RECT listBefore = PlaceOf(f.lstFiles.hWnd());
    const RECT comboBefore = PlaceOf(f.cboSite.hWnd());
    const LONG_PTR comboStyle = GetWindowLongPtrW(f.cboSite.hWnd(), GWL_STYLE);
    const long count = PubModel::gFlatControlCount;

    PubModel::FlatFormControls(f);

    // Two text boxes, two combo boxes and a list box, each with a kept object.
    EXPECT_EQ(PubModel::gFlatControlCount, count + 5);
    EXPECT_EQ(static_cast<long>(PubModel::gFlatControls.size()), PubModel::gFlatControlCount + 1);
    // A single-line text box: no border, 260 twips (17 pixels) high, then 2 pixels in for the border.
    EXPECT_FALSE(GetWindowLongPtrW(f.txtUrl.hWnd(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_EQ(f.txtUrl.BorderStyle(), 0);
    RECT url = PlaceOf(f.txtUrl.hWnd());
    EXPECT_EQ(url.left, urlBefore.left + 2);
    EXPECT_EQ(url.top, urlBefore.top + 2);
    EXPECT_EQ(url.right, urlBefore.right - 2);
    EXPECT_EQ(url.bottom - url.top, 17 - 4);
    // The multi-line one keeps its height.
    RECT notes = PlaceOf(f.txtNotes.hWnd());
    EXPECT_FALSE(GetWindowLongPtrW(f.txtNotes.hWnd(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_EQ(notes.bottom - notes.top, notesBefore.bottom - notesBefore.top - 4);
    // The list box turns flat in place: a line instead of the sunken edge, the same outline.
    EXPECT_EQ(f.lstFiles.Appearance(), 0);
    EXPECT_FALSE(GetWindowLongPtrW(f.lstFiles.hWnd(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_TRUE(GetWindowLongPtrW(f.lstFiles.hWnd(), GWL_STYLE) & WS_BORDER);
    RECT list = PlaceOf(f.lstFiles.hWnd());
    EXPECT_TRUE(EqualRect(&list, &listBefore));
    // The combo box keeps its own settings and place.
    RECT combo = PlaceOf(f.cboSite.hWnd());
    EXPECT_TRUE(EqualRect(&combo, &comboBefore));
    EXPECT_EQ(GetWindowLongPtrW(f.cboSite.hWnd(), GWL_STYLE), comboStyle);

    // Flat scroll bars and header for the list view, then for the tree.
    HWND header = reinterpret_cast<HWND>(SendMessageW(f.lvwResults.hWnd(), LVM_GETHEADER, 0, 0));
    const LONG_PTR headerStyle = GetWindowLongPtrW(header, GWL_STYLE);
    PubModel::SkinListControl(f.lvwResults.hWnd());
    ASSERT_TRUE(PubModel::gCoolScrollBars);
    EXPECT_TRUE(PubModel::gCoolScrollBars->Initialized());
    EXPECT_EQ(GetWindowLongPtrW(header, GWL_STYLE), headerStyle ^ HDS_BUTTONS) << "a flat header";
    winkit::cCoolScbars* listBars = PubModel::gCoolScrollBars.get();
    const int listOverlays = StaticChildren(f.hWnd());
    EXPECT_GE(listOverlays, 1);
    PubModel::SkinListControl(f.tvwChannels.hWnd());
    EXPECT_NE(PubModel::gCoolScrollBars.get(), listBars);
    EXPECT_GT(StaticChildren(f.hWnd()), listOverlays) << "the list keeps its bars beside the tree's";

    // Whether a visual style is in force (the expectations hold either way).
    std::printf("visual style: %s, application themed: %s\n", IsThemeActive() ? "active" : "none",
                IsAppThemed() ? "yes" : "no");
    RecordProperty("visual_style", IsThemeActive() ? "active" : "none");

    // For the eye (ZAVFLV_SHOTS): the form with its flat borders and bars.
    SetFocus(f.cboName.hWnd());
    RedrawWindow(f.hWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    infratest::Pump();
    infratest::Shot(f.hWnd(), "flat_demo_form");

    winkit::CoolScbarsPtr last = PubModel::gCoolScrollBars;
    f.Unload();
    runtime::DoEvents();
    EXPECT_FALSE(last->Initialized()) << "detached when its tree went";
    PubModel::gCoolScrollBars.reset();
}

}  // namespace
