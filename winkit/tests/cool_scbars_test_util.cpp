#include "winkit/tests/cool_scbars_test_util.h"

#include <commctrl.h>

#include <string>

#include "runtime/subclass/window_hooks.h"
#include "winkit/tests/infra_test_support.h"

namespace cooltest {

void CoolFixture::SetUp() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    parent_ = infratest::MakeTopWindow({520, 120, 1000, 520}, nullptr, false);
    ASSERT_TRUE(parent_);
}

void CoolFixture::TearDown() {
    DestroyWindow(parent_);
    infratest::Pump();
}

HWND CoolFixture::MakeList(DWORD style, DWORD exStyle, const RECT& r, int rows) {
    HWND h = CreateWindowExW(exStyle, WC_LISTVIEWW, L"",
                             WS_CHILD | WS_CLIPSIBLINGS | LVS_REPORT | LVS_SHOWSELALWAYS | style, r.left,
                             r.top, r.right - r.left, r.bottom - r.top, parent_, nullptr, GetModuleHandleW(nullptr),
                             nullptr);
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.cx = 600;
    col.pszText = const_cast<wchar_t*>(L"标题");
    SendMessageW(h, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
    for (int i = 0; i < rows; ++i) {
        std::wstring text = L"视频 " + std::to_wstring(i + 1);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = text.data();
        SendMessageW(h, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    // Filled while hidden: a visible view redraws its scroll bars at every insertion.
    ShowWindow(h, SW_SHOWNA);
    UpdateWindow(h);
    return h;
}

HWND CoolFixture::MakeTree(const RECT& r, int nodes) {
    HWND h = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                             WS_CHILD | WS_CLIPSIBLINGS | TVS_HASLINES | TVS_LINESATROOT, r.left, r.top,
                             r.right - r.left, r.bottom - r.top, parent_, nullptr, GetModuleHandleW(nullptr), nullptr);
    for (int i = 0; i < nodes; ++i) {
        std::wstring text = L"频道 " + std::to_wstring(i + 1);
        TVINSERTSTRUCTW ins{};
        ins.hParent = TVI_ROOT;
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT;
        ins.item.pszText = text.data();
        SendMessageW(h, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins));
    }
    // Filled while hidden: a visible view redraws its scroll bars at every insertion.
    ShowWindow(h, SW_SHOWNA);
    UpdateWindow(h);
    return h;
}

HWND CoolFixture::MakeScroller(const RECT& r) {
    static ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = L"ZavFlvScroller";
        return RegisterClassW(&wc);
    }();
    HWND h = CreateWindowExW(0, MAKEINTATOM(atom), L"", WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER | WS_VSCROLL | WS_HSCROLL,
                             r.left, r.top, r.right - r.left, r.bottom - r.top, parent_, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0};
    SetScrollInfo(h, SB_VERT, &si, FALSE);
    SetScrollInfo(h, SB_HORZ, &si, FALSE);
    ShowWindow(h, SW_SHOWNA);
    UpdateWindow(h);
    return h;
}

RECT CoolFixture::PlaceIn(HWND child) const {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int CoolFixture::StaticChildren() const {
    int n = 0;
    for (HWND c = GetWindow(parent_, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        wchar_t cls[16] = {};
        GetClassNameW(c, cls, 16);
        n += lstrcmpiW(cls, L"Static") == 0;
    }
    return n;
}

void PaintNow(winkit::cCoolScbars& bars) {
    infratest::Pump();
    for (int i = 0; i < 3; ++i)
        if (HWND o = bars.Overlay(i)) RedrawWindow(o, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

LRESULT OwnerLog(void* context, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* log = static_cast<std::vector<std::pair<UINT, std::pair<WPARAM, LPARAM>>>*>(context);
    switch (msg) {
    case WM_NCLBUTTONDOWN:
        log->push_back({msg, {wp, lp}});
        return 0;
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_TIMER:
        log->push_back({msg, {wp, lp}});
        break;
    default:
        break;
    }
    return runtime::WindowHook::CallNext(hwnd, msg, wp, lp);
}

}  // namespace cooltest
