#include "winkit/tests/infra_test_support.h"

#include <cstdio>
#include <vector>

#include "testsupport/testsupport.h"
#include "testsupport/watchdog.h"

namespace infratest {

namespace {

[[maybe_unused]] const bool g_watchdog = (testsupport::InstallWatchdog(60), true);

LRESULT CALLBACK LoggingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* log = reinterpret_cast<WindowLog*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_NCCREATE) {
        log = static_cast<WindowLog*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(log));
    }
    if (log) {
        log->messages.push_back(msg);
        log->args.emplace_back(wp, lp);
        LRESULT r = 0;
        if (log->answer && log->answer(hwnd, msg, wp, lp, r)) return r;
    }
    if (msg == WM_NCDESTROY) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int WindowLog::Count(UINT msg) const {
    int n = 0;
    for (UINT m : messages) n += m == msg;
    return n;
}

HWND MakeTopWindow(const RECT& r, WindowLog* log, bool caption) {
    static ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = LoggingProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = L"ZavFlvInfraTest";
        return RegisterClassW(&wc);
    }();
    DWORD style = caption ? WS_OVERLAPPEDWINDOW : WS_POPUP | WS_THICKFRAME;
    HWND h = CreateWindowExW(0, MAKEINTATOM(atom), L"Infra", style | WS_CLIPCHILDREN, r.left, r.top,
                             r.right - r.left, r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr), log);
    if (h) {
        ShowWindow(h, SW_SHOWNOACTIVATE);
        UpdateWindow(h);
    }
    return h;
}

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& done, unsigned ms) {
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        Pump();
        if (done()) return true;
        if (GetTickCount64() - start >= ms) return done();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

COLORREF PixelOf(HWND hwnd, int x, int y) {
    HDC dc = GetDC(hwnd);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c;
}


void Shot(HWND window, const char* name) {
    const std::string dir = testsupport::Env("ZAVFLV_SHOTS");
    if (dir.empty()) return;
    const std::string path = testsupport::HostPath(dir + "/" + name + ".bmp");
    RECT r{};
    GetWindowRect(window, &r);
    SaveScreenBitmap(r, std::wstring(path.begin(), path.end()));
}

RECT WorkArea() {
    RECT r{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

void LoadPointerShapes() {
    for (LPCWSTR id : {IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_UPARROW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE,
                       IDC_SIZENS, IDC_SIZEALL, IDC_NO, IDC_HAND, IDC_APPSTARTING, IDC_HELP})
        LoadCursorW(nullptr, id);
    // The shared window icons, big and small, that the system loads once for a window without an
    // icon of its own whenever it gets round to it (late on a loaded machine).
    for (LPCWSTR id : {IDI_WINLOGO, IDI_APPLICATION})
        for (int size : {0, 16, 32}) LoadImageW(nullptr, id, IMAGE_ICON, size, size, LR_SHARED | (size ? 0 : LR_DEFAULTSIZE));
}

}  // namespace infratest
