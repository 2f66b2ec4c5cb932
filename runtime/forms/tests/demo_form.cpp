#include "runtime/forms/tests/demo_form.h"

namespace demo {

using namespace runtime;

std::string EventLog::Joined() const {
    std::string s;
    for (auto& e : entries) {
        if (!s.empty()) s += ",";
        s += e;
    }
    return s;
}

EventLog& Log() {
    static EventLog log;
    return log;
}

void TestButton::CreateWindows(HWND container) {
    RECT r = PixelRect();
    AttachWindow(CreateWindowExW(0, L"BUTTON", caption_.c_str(), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, r.left, r.top,
                                 r.right - r.left, r.bottom - r.top, container, reinterpret_cast<HMENU>(100),
                                 GetModuleHandleW(nullptr), nullptr));
}

bool TestButton::Reflect(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
        RaiseEvent(L"Click", [&] {
            if (onClick) onClick();
        });
        result = 0;
        return true;
    }
    return false;
}

LRESULT KeySink::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_KEYDOWN) ++keyDowns;
    if (msg == WM_CHAR) ++chars;
    return DefWindowProcW(hwnd, msg, wp, lp);
}

void Blob::PaintWindowless(HDC dc) {
    ++paints;
    RECT r = PixelRect();
    HBRUSH b = CreateSolidBrush(color);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

bool Blob::MouseMessage(UINT msg, WPARAM, POINT pt) {
    mouse.push_back({msg, pt});
    return true;
}

FrmDemo::FrmDemo() {
    Caption(L"Demo form");
    ScaleMode(vbPixels);
    Move(0, 0, 400 * TwipsPerPixel, 300 * TwipsPerPixel);
    cmdClose.Move(10, 10, 80, 24);
    keys.Move(100, 10, 50, 24);
    blob.Move(200, 100, 40, 30);
    mHidden.Visible(false);
    mNewList(0).Caption(L"没有文件");

    onLoad = [this] {
        ++loads;
        hwndInLoad = hWnd() != nullptr;
        visibleInLoad = IsWindowVisible(hWnd()) != FALSE;
        Log().Add("Load");
    };
    onResize = [] { Log().Add("Resize"); };
    onActivate = [] { Log().Add("Activate"); };
    onQueryUnload = [this](int& cancel, int mode) {
        Log().Add("QueryUnload" + std::to_string(mode));
        cancel = cancelQuery;
    };
    onUnload = [this](int& cancel) {
        Log().Add("Unload");
        cancel = cancelUnload;
    };
    cmdClose.onClick = [this] {
        Log().Add("cmdClose");
        if (unloadInClick) {
            Unload();
            // the object is still here: members can be used until the handler returns
            destroyedAfterUnloadInClick = destroyed;
            clickReturned = Closing();
        }
    };
    mOpen.onClick = [] { Log().Add("mOpen"); };
    mExit.onClick = [this] {
        Log().Add("mExit");
        Unload();
    };
    mNewList.onClick = [](int index) { Log().Add("mNewList" + std::to_string(index)); };
}

FrmDemo::~FrmDemo() { ++destroyed; }

FrmMenuHost::FrmMenuHost() {
    Caption(L"menu host");
    mPauseMovie.Visible(false);
    mPlayMovie.onClick = [this] { clicks.push_back("mPlayMovie"); };
    mPauseMovie.onClick = [this] { clicks.push_back("mPauseMovie"); };
    mStopMovie.onClick = [this] { clicks.push_back("mStopMovie"); };
    mSavePic.onClick = [this] { clicks.push_back("mSavePic"); };
    mControl.Visible(false);  // never a menu bar: shown only as a pop-up
}

FrmDialog::FrmDialog() {
    Caption(L"Dialog");
    BorderStyle(vbFixedDialog);
    StartUpPosition(vbStartUpScreen);
    Move(0, 0, 3000, 2000);
    onLoad = [] { Log().Add("DialogLoad"); };
    onUnload = [](int&) { Log().Add("DialogUnload"); };
}

FrmOther::FrmOther() {
    Caption(L"Other");
    onLoad = [this] {
        if (unloadInLoad) Unload();
    };
    onUnload = [](int&) { Log().Add("OtherUnload"); };
}

}  // namespace demo
