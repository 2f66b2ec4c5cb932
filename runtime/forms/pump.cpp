#include "runtime/forms/pump.h"

#include <string>

#include "runtime/core/encoding.h"
#include "runtime/core/error.h"
#include "runtime/forms/form.h"
#include "runtime/forms/lifetime.h"
#include "runtime/forms/message_window.h"
#include "runtime/forms/timer.h"

namespace runtime {

namespace detail {
bool PreviewKey(MSG& msg);  // form.cpp
}

namespace {

constexpr ULONGLONG kPendingLookMs = 5;

int gInputHolds = 0;

// What the pumps take now: all, or, while input is held, neither input nor timer ticks. A tick may
// start a long job that pumps as it goes (a download runs inside its tick): begun inside the hold,
// it would hold the input for its whole length. The tick waits in the queue until the hold ends.
UINT QueueMask() { return detail::InputHeld() ? QS_ALLINPUT & ~static_cast<UINT>(QS_INPUT | QS_TIMER) : QS_ALLINPUT; }

UnhandledExceptionHandler& Handler() {
    static UnhandledExceptionHandler handler;
    return handler;
}

}  // namespace

void SetUnhandledExceptionHandler(UnhandledExceptionHandler handler) { Handler() = std::move(handler); }

namespace detail {

void ReportUnhandled(const wchar_t* where, std::exception_ptr error) noexcept {
    try {
        std::wstring what;
        try {
            std::rethrow_exception(error);
        } catch (const Error& e) {
            what = L"error " + std::to_wstring(e.number) + L" (" + e.source + L"): " + e.description;
        } catch (const std::exception& e) {
            what = FromUtf8(e.what());
        } catch (...) {
            what = L"unknown exception";
        }
        if (Handler()) {
            Handler()(where ? where : L"", what);
        } else {
            std::wstring line = L"ZavFlv: unhandled exception in " + std::wstring(where ? where : L"") + L": " + what + L"\n";
            OutputDebugStringW(line.c_str());
        }
    } catch (...) {
    }
}

HWND RuntimeWindow() {
    static HWND hwnd = CreateMessageWindow([](HWND, UINT msg, WPARAM wp, LPARAM) {
        if (msg != WM_TIMER) return false;
        Timer::Dispatch(wp);
        return true;
    });
    return hwnd;
}

void DispatchOne(MSG& msg) {
    bool swallowed = false;
    Fenced(L"message loop", [&] {
        swallowed = PreviewKey(msg);
        if (!swallowed) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    });
}

void WaitForMessage(unsigned long ms) { MsgWaitForMultipleObjectsEx(0, nullptr, ms, QueueMask(), MWMO_INPUTAVAILABLE); }

InputHold::InputHold() { ++gInputHolds; }
InputHold::~InputHold() { --gInputHolds; }
bool InputHeld() { return gInputHolds > 0; }

}  // namespace detail

int DoEvents() {
    const ULONGLONG start = GetTickCount64();
    MSG msg;
    const UINT take = detail::InputHeld() ? ((QS_POSTMESSAGE | QS_HOTKEY) << 16) | PM_QS_PAINT | PM_QS_SENDMESSAGE : 0;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | take)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        detail::DispatchOne(msg);
        if (GetTickCount64() - start > 200) break;
    }
    detail::CollectGarbage();
    return FormCount();
}

bool EventsPending() {
    // The high word (in the queue now), not the low word (new since the last look): a message
    // another check already saw but nobody took still counts.
    return HIWORD(GetQueueStatus(QueueMask())) != 0;
}

bool DoEventsIfPending() {
    // A look at the queue is a round trip to the server under Wine, and tight loops call this on
    // every pass: it looks at most every few milliseconds, which no one can tell from every pass.
    thread_local ULONGLONG lastLook = 0;
    const ULONGLONG now = GetTickCount64();
    if (now - lastLook < kPendingLookMs) return false;
    lastLook = now;
    if (!EventsPending()) return false;
    DoEvents();
    return true;
}

void Sleep(unsigned long milliseconds) { ::Sleep(milliseconds); }

int Run() {
    detail::RuntimeWindow();
    MSG msg;
    while (FormCount() > 0) {
        BOOL r = GetMessageW(&msg, nullptr, 0, 0);
        if (r == 0) {
            detail::CollectGarbage();
            return static_cast<int>(msg.wParam);
        }
        if (r < 0) break;
        detail::DispatchOne(msg);
        detail::CollectGarbage();
    }
    detail::CollectGarbage();
    return 0;
}

}  // namespace runtime
