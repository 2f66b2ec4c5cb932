// The playlist control against a three-column report list view, in one process, both visible, same
// font and size:
//   1. add n rows, each followed by UpdateWindow (AddItem / LVM_INSERTITEM and its two sub-items)
//   2. select rows 1..n, each brought into view and painted (SelectIndex / select + LVM_ENSUREVISIBLE)
//   3. delete them all: Ctrl+A then Delete / every selected item deleted one by one
// For n = 1,000 and 10,000: microseconds per row, our time over the list view's, and the private
// bytes per row that the adding took. Usage: playlist_bench [n ...]
// Wine's list view needs minutes per thousand rows; ZAVFLV_BENCH_LISTVIEW_MAX=n leaves it out of
// the larger runs (its columns then read 0).
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "playlist/play_list.h"
#include "runtime/controls/controls.h"
#include "runtime/forms/forms.h"
#include "testsupport/memory_use.h"
#include "testsupport/test_window.h"

using namespace runtime;

namespace {

class FrmBench : public FormOf<FrmBench> {
public:
    FrmBench() {
        testsupport::TestWindow(*this, L"playlist bench", 620, 420);
        List.Move(5, 5, 290, 380);
    }
    playlist::PlayList List{*this};
};

double Seconds() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

std::wstring Title(int i) {
    static const wchar_t* titles[] = {L"月亮代表我的心", L"Yesterday Once More", L"新闻联播 2008-08-08 北京奥运会开幕式",
                                      L"Hotel California", L"青花瓷"};
    return titles[i % 5] + std::wstring(L" ") + std::to_wstring(i);
}

struct Times {
    double add = 0, select = 0, remove = 0;
    long long bytes = 0;
};

void SetKeys(bool ctrl) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(keys);
}

Times RunPlayList(playlist::PlayList& l, int n) {
    Times t;
    HWND h = l.hWnd();
    long long before = testsupport::PrivateBytes();
    double s = Seconds();
    for (int i = 1; i <= n; ++i) {
        l.AddItem(L"C:\\videos\\" + std::to_wstring(i) + L".flv", L"", Title(i), L"0", 0, L"", L"");
        UpdateWindow(h);
    }
    t.add = Seconds() - s;
    t.bytes = testsupport::PrivateBytes() - before;
    s = Seconds();
    for (int i = 1; i <= n; ++i) {
        l.SelectIndex(i);
        UpdateWindow(h);
    }
    t.select = Seconds() - s;
    s = Seconds();
    SetKeys(true);
    SendMessageW(h, WM_KEYDOWN, VK_CONTROL, 1);
    SendMessageW(h, WM_KEYDOWN, 'A', 1);
    SetKeys(false);
    SendMessageW(h, WM_KEYUP, 'A', 0xC0000001);
    SendMessageW(h, WM_KEYUP, VK_CONTROL, 0xC0000001);
    SendMessageW(h, WM_KEYDOWN, VK_DELETE, 1);
    SendMessageW(h, WM_KEYUP, VK_DELETE, 0xC0000001);
    UpdateWindow(h);
    t.remove = Seconds() - s;
    if (l.ListCount != 0) std::printf("playlist not emptied: %d rows left\n", static_cast<int>(l.ListCount));
    return t;
}

Times RunListView(HWND lv, int n) {
    Times t;
    long long before = testsupport::PrivateBytes();
    double s = Seconds();
    for (int i = 0; i < n; ++i) {
        std::wstring number = std::to_wstring(i + 1) + L". ", title = Title(i + 1), time = L"0";
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = number.data();
        int at = static_cast<int>(SendMessageW(lv, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        LVITEMW sub{};
        sub.iSubItem = 1;
        sub.pszText = title.data();
        SendMessageW(lv, LVM_SETITEMTEXTW, at, reinterpret_cast<LPARAM>(&sub));
        sub.iSubItem = 2;
        sub.pszText = time.data();
        SendMessageW(lv, LVM_SETITEMTEXTW, at, reinterpret_cast<LPARAM>(&sub));
        UpdateWindow(lv);
    }
    t.add = Seconds() - s;
    t.bytes = testsupport::PrivateBytes() - before;
    s = Seconds();
    for (int i = 0; i < n; ++i) {
        LVITEMW state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        if (i > 0) {
            LVITEMW off{};
            off.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageW(lv, LVM_SETITEMSTATE, i - 1, reinterpret_cast<LPARAM>(&off));
        }
        SendMessageW(lv, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&state));
        SendMessageW(lv, LVM_ENSUREVISIBLE, i, FALSE);
        UpdateWindow(lv);
    }
    t.select = Seconds() - s;
    s = Seconds();
    LVITEMW all{};
    all.stateMask = LVIS_SELECTED;
    all.state = LVIS_SELECTED;
    SendMessageW(lv, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&all));
    for (;;) {
        int i = static_cast<int>(SendMessageW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
        if (i < 0) break;
        SendMessageW(lv, LVM_DELETEITEM, i, 0);
    }
    UpdateWindow(lv);
    t.remove = Seconds() - s;
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {1000, 10000};
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);

    FrmBench& f = FrmBench::Get();
    f.Show();
    playlist::PlayList& l = f.List;
    HWND lv = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, 305, 5,
                              290, 380, f.hWnd(), nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(lv, WM_SETFONT, reinterpret_cast<WPARAM>(l.Font().Handle()), TRUE);
    const wchar_t* headers[] = {L"#", L"Title", L"Time"};
    const int widths[] = {50, 200, 36};
    for (int c = 0; c < 3; ++c) {
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.pszText = const_cast<wchar_t*>(headers[c]);
        col.cx = widths[c];
        SendMessageW(lv, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&col));
    }
    DoEvents();
    // a warm-up round: fonts, caches, the tool tip window
    RunPlayList(l, 200);
    RunListView(lv, 200);

    if (getenv("ZAVFLV_BENCH_PROBE")) {
        HWND h = l.hWnd();
        RunPlayList(l, 0);
        for (int i = 1; i <= 100; ++i) l.AddItem(L"x", L"", Title(i), L"0", 0, L"", L"");
        UpdateWindow(h);
        RECT area{0, 0, 250, 380};
        double s = Seconds();
        for (int i = 0; i < 200; ++i) { InvalidateRect(h, nullptr, FALSE); UpdateWindow(h); }
        std::printf("full paint %.1f us\n", (Seconds() - s) * 1e6 / 200);
        s = Seconds();
        for (int i = 0; i < 200; ++i) { ScrollWindowEx(h, 0, (i & 1) ? 16 : -16, &area, &area, nullptr, nullptr, SW_INVALIDATE); UpdateWindow(h); }
        std::printf("scroll + paint band %.1f us\n", (Seconds() - s) * 1e6 / 200);
        s = Seconds();
        for (int i = 0; i < 200; ++i) { ScrollWindowEx(h, 0, (i & 1) ? 16 : -16, &area, &area, nullptr, nullptr, 0); }
        std::printf("scroll alone %.1f us\n", (Seconds() - s) * 1e6 / 200);
        s = Seconds();
        for (int i = 0; i < 200; ++i) { l.PicDrsnik.Move(0, (i & 1) ? 10 : 20); UpdateWindow(l.PicScorllBG.hWnd()); UpdateWindow(l.PicDrsnik.hWnd()); }
        std::printf("thumb move %.1f us\n", (Seconds() - s) * 1e6 / 200);
        s = Seconds();
        for (int i = 0; i < 200; ++i) { RECT r{0, 100, 250, 116}; InvalidateRect(h, &r, FALSE); UpdateWindow(h); }
        std::printf("one row paint %.1f us\n", (Seconds() - s) * 1e6 / 200);
        s = Seconds();
        for (int i = 0; i < 200; ++i) { l.SelectIndex(1 + (i % 20)); }
        std::printf("select without paint %.1f us\n", (Seconds() - s) * 1e6 / 200);
        return 0;
    }
    std::printf("rows    step                     ours us/row  list view us/row  ratio\n");
    std::vector<double> perRow;
    for (int n : sizes) {
        Times ours = RunPlayList(l, n);
        std::fprintf(stderr, "playlist %d rows: %.2f s, %.2f s, %.2f s\n", n, ours.add, ours.select, ours.remove);
        const char* lvMax = getenv("ZAVFLV_BENCH_LISTVIEW_MAX");
        Times theirs;
        if (!lvMax || n <= std::atoi(lvMax)) theirs = RunListView(lv, n);
        std::fprintf(stderr, "list view %d rows: %.2f s, %.2f s, %.2f s\n", n, theirs.add, theirs.select, theirs.remove);
        DoEvents();
        struct Line {
            const char* step;
            double a, b;
        } lines[] = {{"1 add + UpdateWindow", ours.add, theirs.add},
                     {"2 select + into view", ours.select, theirs.select},
                     {"3 Ctrl+A, Delete", ours.remove, theirs.remove}};
        for (const Line& line : lines)
            std::printf("%6d  %-24s %12.1f  %16.1f  %5.2f\n", n, line.step, line.a * 1e6 / n, line.b * 1e6 / n,
                        line.b > 0 ? line.a / line.b : 0.0);
        std::fflush(stdout);
        std::printf("%6d  private bytes per row     %12.0f  %16.0f\n", n, static_cast<double>(ours.bytes) / n,
                    static_cast<double>(theirs.bytes) / n);
        perRow.push_back(ours.add / n);
        perRow.push_back(ours.select / n);
        perRow.push_back(ours.remove / n);
    }
    if (sizes.size() == 2) {
        const char* steps[] = {"add", "select", "delete"};
        for (int i = 0; i < 3; ++i)
            std::printf("ours per row at %d against %d (%s): %.2f\n", sizes[1], sizes[0], steps[i],
                        perRow[3 + i] / perRow[i]);
    }
    std::fflush(stdout);
    f.Unload();
    DoEvents();
    return 0;
}
