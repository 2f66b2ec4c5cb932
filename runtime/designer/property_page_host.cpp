#include "runtime/designer/property_page_host.h"

#include <commctrl.h>

namespace runtime::designer {

namespace {
constexpr int kPageW = 479, kPageH = 335, kMargin = 8, kTabTop = 8;
constexpr int kButtonW = 75, kButtonH = 23;
}  // namespace

PropertyPageHost::PropertyPageHost() {
    Caption(L"属性页");
    ScaleMode(vbPixels);
    BorderStyle(3);
    MinButton(false);
    MaxButton(false);
    // The tab control's frame around the page area, then the button row.
    const int tabW = kPageW + 8, tabH = kPageH + 32;
    const int clientW = tabW + 2 * kMargin, clientH = kTabTop + tabH + 12 + kButtonH + kMargin;
    RECT r{0, 0, clientW, clientH};
    AdjustWindowRectEx(&r, WS_CAPTION | WS_SYSMENU | WS_BORDER | DS_MODALFRAME, FALSE, WS_EX_DLGMODALFRAME);
    Move(0, 0, static_cast<float>((r.right - r.left) * 15), static_cast<float>((r.bottom - r.top) * 15));
    const float y = static_cast<float>(kTabTop + tabH + 12);
    cmdOK.Caption(L"确定");
    cmdOK.Default(true);
    cmdOK.Move(static_cast<float>(clientW - kMargin - 3 * kButtonW - 12), y, kButtonW, kButtonH);
    cmdCancel.Caption(L"取消");
    cmdCancel.Cancel(true);
    cmdCancel.Move(static_cast<float>(clientW - kMargin - 2 * kButtonW - 6), y, kButtonW, kButtonH);
    cmdApply.Caption(L"应用");
    cmdApply.Enabled(false);
    cmdApply.Move(static_cast<float>(clientW - kMargin - kButtonW), y, kButtonW, kButtonH);
    cmdOK.onClick = [this] {
        Apply();
        Unload();
    };
    cmdCancel.onClick = [this] { Unload(); };
    cmdApply.onClick = [this] { Apply(); };
    onLoad = [this] { MakeTab(); };
    filter_ = AddMessageFilter([this](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT&) {
        if (msg == WM_NOTIFY && tab_) {
            auto* hdr = reinterpret_cast<NMHDR*>(lp);
            if (hdr->hwndFrom == tab_ && hdr->code == TCN_SELCHANGE)
                ShowPage(static_cast<int>(SendMessageW(tab_, TCM_GETCURSEL, 0, 0)));
        }
        return false;
    });
}

PropertyPageHost::~PropertyPageHost() { RemoveMessageFilter(filter_); }

void PropertyPageHost::MakeTab() {
    if (tab_) return;
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES};
    InitCommonControlsEx(&icc);
    tab_ = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, kMargin, kTabTop,
                           kPageW + 8, kPageH + 32, hWnd(), nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(tab_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
}

void PropertyPageHost::Open(runtime::UserControl& control, const std::vector<std::wstring>& pageNames) {
    Load();
    MakeTab();
    control_ = &control;
    RECT area{kMargin, kTabTop, kMargin + kPageW + 8, kTabTop + kPageH + 32};
    for (const auto& name : pageNames) {
        auto page = CreatePropertyPage(name, *this);
        if (!page) continue;
        page->onChangedState = [this](PropertyPage&) { UpdateApply(); };
        page->Visible(false);
        for (Control* c : Controls()) c->Realize();
        std::wstring caption = page->Caption();
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = caption.data();
        SendMessageW(tab_, TCM_INSERTITEMW, pages_.size(), reinterpret_cast<LPARAM>(&item));
        pages_.push_back(std::move(page));
    }
    // The pages take the tab's display area.
    RECT display{0, 0, kPageW + 8, kPageH + 32};
    SendMessageW(tab_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    for (auto& page : pages_) {
        page->Move(static_cast<float>(area.left + display.left), static_cast<float>(area.top + display.top),
                   static_cast<float>(kPageW), static_cast<float>(kPageH));
        SetWindowPos(page->hWnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    for (auto& page : pages_) page->RaiseInitialize();
    Select({&control});
    ShowPage(pages_.empty() ? -1 : 0);
}

void PropertyPageHost::Select(std::vector<runtime::UserControl*> controls) {
    for (auto& page : pages_) page->RaiseSelectionChanged(controls);
    UpdateApply();
}

void PropertyPageHost::Apply() {
    for (auto& page : pages_)
        if (page->Changed()) page->RaiseApplyChanges();
    if (control_ && onStore) onStore(control_->SaveProperties());
    UpdateApply();
}

void PropertyPageHost::ShowPage(int index) {
    current_ = index;
    if (tab_ && index >= 0) SendMessageW(tab_, TCM_SETCURSEL, index, 0);
    for (int i = 0; i < static_cast<int>(pages_.size()); ++i) pages_[i]->Visible(i == index);
}

void PropertyPageHost::UpdateApply() {
    bool any = false;
    for (auto& page : pages_) any = any || page->Changed();
    cmdApply.Enabled(any);
}

}  // namespace runtime::designer
