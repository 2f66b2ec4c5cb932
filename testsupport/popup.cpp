#include "testsupport/popup.h"

#include <algorithm>

#include "runtime/forms/forms.h"

namespace testsupport {

HWND OwnPopupMenu() {
    for (HWND w = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w; w = FindWindowExW(nullptr, w, L"#32768", nullptr))
        if (GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId() && IsWindowVisible(w)) return w;
    return nullptr;
}

std::vector<std::wstring> MenuCaptions(HMENU menu) {
    std::vector<std::wstring> out;
    int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        wchar_t buf[128] = {};
        MENUITEMINFOW mi{};
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_FTYPE | MIIM_STRING;
        mi.dwTypeData = buf;
        mi.cch = 127;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &mi);
        out.push_back((mi.fType & MFT_SEPARATOR) ? L"-" : buf);
    }
    return out;
}

void DrivePopup(runtime::Form& host, const std::function<void()>& show, const std::function<void(HWND)>& drive,
                PopupRecord& record) {
    // the menu messages go to the window that owns the menu loop: watch every form
    std::vector<std::pair<runtime::Form*, int>> filters;
    for (runtime::Form* form : runtime::Forms()) {
        int id = form->AddMessageFilter([&record](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT&) {
            if (msg == WM_INITMENUPOPUP) {
                HMENU m = reinterpret_cast<HMENU>(wp);
                record.shown.push_back(MenuCaptions(m));
                record.defaults.push_back(GetMenuDefaultItem(m, FALSE, 0));
            }
            return false;
        });
        filters.emplace_back(form, id);
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        runtime::PumpUntil([] { return false; }, 50);  // let pending focus changes arrive first
        record.shown.clear();
        record.defaults.clear();
        record.driven = false;
        record.closedBySafety = false;  // an attempt whose menu never showed is not this one's
        runtime::Timer driver, safety;
        driver.Interval(100);
        driver.onTimer = [&] {
            // a loaded machine may show the menu late: look again until it is up
            if (!OwnPopupMenu()) return;
            driver.Enabled(false);
            record.driven = true;
            drive(host.hWnd());
        };
        safety.Interval(10000);
        safety.onTimer = [&] {
            safety.Enabled(false);
            record.closedBySafety = true;
            EndMenu();
        };
        show();
        if (record.driven) break;
    }
    std::vector<runtime::Form*> live = runtime::Forms();
    for (auto& [form, id] : filters)
        if (std::find(live.begin(), live.end(), form) != live.end()) form->RemoveMessageFilter(id);
}

void DrivePopup(runtime::Form& host, runtime::MenuItem& menu, runtime::MenuItem* defaultItem,
                const std::function<void(HWND)>& drive, PopupRecord& record) {
    DrivePopup(
        host, [&] { host.PopupMenu(menu, runtime::vbPopupMenuRightButton, 10, 10, defaultItem); }, drive, record);
}

}  // namespace testsupport
