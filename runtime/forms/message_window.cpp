#include "runtime/forms/message_window.h"

#include <memory>

namespace runtime {

ATOM RegisterWindowClass(const wchar_t* name, WNDPROC proc, UINT style) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    return RegisterClassExW(&wc);
}

namespace {

using Slot = std::shared_ptr<MessageHandler>;

constexpr wchar_t kClassName[] = L"ZavFlvMessageWindow";

LRESULT CALLBACK MessageWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* slot = reinterpret_cast<Slot*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (slot) {
        Slot keep = *slot;  // the handler may destroy its own window
        if ((*keep)(hwnd, msg, wp, lp)) return 0;
    }
    if (msg == WM_NCDESTROY && slot) {  // destroyed by the system rather than by DestroyMessageWindow
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        delete slot;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

bool Registered() {
    static const bool registered = RegisterWindowClass(kClassName, &MessageWindowProc, 0) != 0;
    return registered;
}

}  // namespace

HWND CreateMessageWindow(MessageHandler handler, const wchar_t* caption) {
    if (!Registered()) return nullptr;
    HWND hwnd = CreateWindowExW(0, kClassName, caption ? caption : L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (!hwnd) return nullptr;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(new Slot(std::make_shared<MessageHandler>(std::move(handler)))));
    return hwnd;
}

void DestroyMessageWindow(HWND hwnd) {
    if (!hwnd) return;
    auto* slot = reinterpret_cast<Slot*>(SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0));
    DestroyWindow(hwnd);
    delete slot;
}

}  // namespace runtime
