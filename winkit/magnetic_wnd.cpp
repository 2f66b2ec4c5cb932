#include "winkit/magnetic_wnd.h"

#include <algorithm>

namespace winkit {

namespace {

magnetic::Rect FromRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

RECT ToRect(const magnetic::Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

magnetic::Handle H(HWND hwnd) { return reinterpret_cast<magnetic::Handle>(hwnd); }

magnetic::Rect WorkArea() {
    RECT r{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    return FromRect(r);
}

magnetic::Point Cursor() {
    POINT p{};
    GetCursorPos(&p);
    return {p.x, p.y};
}

}  // namespace

class cMagneticWnd::Sink : public DispatchSink<ISubclassingSink, IID_ISubclassingSink> {
public:
    explicit Sink(cMagneticWnd& owner) : owner_(owner) {}
    HRESULT STDMETHODCALLTYPE After(LRESULT* lReturn, HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        VARIANT_BOOL handled = VARIANT_FALSE;
        Call(false, handled, *lReturn, hwnd, uMsg, wParam, lParam);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Before(VARIANT_BOOL* bHandled, LRESULT* lReturn, HWND* hwnd, UINT* uMsg,
                                     WPARAM* wParam, LPARAM* lParam) override {
        Call(true, *bHandled, *lReturn, *hwnd, *uMsg, *wParam, *lParam);
        return S_OK;
    }

protected:
    void FinalRelease() override {}  // a member of its owner

private:
    void Call(bool before, VARIANT_BOOL& handled, LRESULT& result, HWND& hwnd, UINT& msg, WPARAM& wp, LPARAM& lp) {
        try {
            owner_.zSubclass_Proc(before, handled, result, hwnd, msg, wp, lp);
        } catch (...) {
            // nothing may cross the window procedure
        }
    }
    cMagneticWnd& owner_;
};

cMagneticWnd::cMagneticWnd() : sink_(std::make_unique<Sink>(*this)) {}

cMagneticWnd::~cMagneticWnd() {
    while (!hooks_.empty()) Unhook(hooks_.back().first);
}

std::vector<magnetic::Rect> cMagneticWnd::CurrentRects(bool zoomedAsWorkArea, const magnetic::Rect& workArea) const {
    std::vector<magnetic::Rect> rects;
    for (const magnetic::Entry& e : model_.Entries()) {
        HWND hwnd = reinterpret_cast<HWND>(e.hwnd);
        RECT r{};
        if (zoomedAsWorkArea && IsZoomed(hwnd)) {
            rects.push_back(workArea);
            continue;
        }
        GetWindowRect(hwnd, &r);
        rects.push_back(FromRect(r));
    }
    return rects;
}

void cMagneticWnd::zSubclass_Proc(bool bBefore, VARIANT_BOOL& bHandled, LRESULT& lReturn, HWND& lng_hWnd,
                                  UINT& uMsg, WPARAM& wParam, LPARAM& lParam) {
    switch (uMsg) {
    case WM_ENTERSIZEMOVE: {
        magnetic::Rect work = WorkArea();
        model_.BeginMove(work, CurrentRects(true, work), H(lng_hWnd), Cursor());
        break;
    }
    case WM_SIZING: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r) break;
        magnetic::Rect rect = FromRect(*r);
        model_.Sizing(H(lng_hWnd), static_cast<int>(wParam), rect);
        *r = ToRect(rect);
        bHandled = VARIANT_TRUE;
        lReturn = 1;
        break;
    }
    case WM_MOVING: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r) break;
        magnetic::Rect rect = FromRect(*r);
        std::vector<magnetic::ChildMove> children = model_.Moving(H(lng_hWnd), Cursor(), rect);
        *r = ToRect(rect);
        if (!children.empty()) {
            HDWP batch = BeginDeferWindowPos(static_cast<int>(children.size()));
            for (const magnetic::ChildMove& c : children) {
                if (!batch) break;
                batch = DeferWindowPos(batch, reinterpret_cast<HWND>(c.hwnd), nullptr, c.topLeft.x, c.topLeft.y, 0, 0,
                                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            if (batch) EndDeferWindowPos(batch);
        }
        bHandled = VARIANT_TRUE;
        lReturn = 1;
        break;
    }
    case WM_EXITSIZEMOVE:
    case WM_COMMAND:
        CheckGlueing();
        break;
    case WM_SYSCOMMAND:
        if (wParam == SC_RESTORE || wParam == SC_MINIMIZE) CheckGlueing();
        break;
    case WM_NCDESTROY:
        // A window that is gone is no target and no parent any more.
        RemoveWindow(lng_hWnd);
        break;
    default:
        break;
    }
    (void)bBefore;
}

bool cMagneticWnd::AddWindow(HWND hwnd, HWND hWndParent) {
    if (model_.IndexOf(H(hwnd))) return false;
    if (!IsWindow(hwnd) || (hWndParent && !IsWindow(hWndParent))) return false;
    auto hook = std::make_unique<cSubclassingThunk>();
    hook->AddAfterMsgs({WM_ENTERSIZEMOVE});
    hook->AddBeforeMsgs({WM_SIZING, WM_MOVING});
    hook->AddAfterMsgs({WM_EXITSIZEMOVE, WM_SYSCOMMAND, WM_COMMAND});
    hook->AddBeforeMsgs({WM_NCDESTROY});
    // Another process's window cannot take the hook: nothing is registered then.
    if (!hook->Subclass(hwnd, sink_.get(), true, true)) return false;
    hooks_.emplace_back(hwnd, std::move(hook));
    model_.Add(H(hwnd), H(hWndParent));
    CheckGlueing();
    return true;
}

void cMagneticWnd::Unhook(HWND hwnd) {
    auto it = std::find_if(hooks_.begin(), hooks_.end(), [&](const auto& h) { return h.first == hwnd; });
    if (it == hooks_.end()) return;
    std::unique_ptr<cSubclassingThunk> hook = std::move(it->second);
    hooks_.erase(it);
    // Under another procedure the block stays in the chain as a pass-through.
    hook->Unsubclass();
}

bool cMagneticWnd::RemoveWindow(HWND hwnd) {
    if (!model_.Remove(H(hwnd))) return false;
    Unhook(hwnd);
    CheckGlueing();
    return true;
}

void cMagneticWnd::CheckGlueing() { model_.CheckGlueing(CurrentRects(false, {})); }

bool cMagneticWnd::Glued(HWND hwnd) const {
    std::size_t i = model_.IndexOf(H(hwnd));
    return i && model_.Entries()[i - 1].glued;
}

cMagneticWnd& gMagneticWnd() {
    // Never destroyed: the windows it hooks may outlive static destruction.
    static auto* instance = new cMagneticWnd;
    return *instance;
}

}  // namespace winkit
