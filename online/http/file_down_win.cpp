#include <winsock2.h>

#include "online/http/file_down.h"

#include <vector>

#include "online/http/data_connection.h"
#include "runtime/core/encoding.h"

namespace FileDown {

namespace {

bool g_started = false;
std::vector<online::DataConnection*> g_table;  // slots; nullptr is an empty slot
int g_live = 0;
constexpr wchar_t kClassName[] = L"ZavFlvSocketWindow";

}  // namespace

bool StartWinsock(std::wstring& description) {
    if (g_started) return true;
    WSADATA data{};
    if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return false;
    g_started = true;
    description = runtime::FromAnsi(data.szDescription);
    return true;
}

LRESULT CALLBACK SocketWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* c = reinterpret_cast<online::DataConnection*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
    case kSocketMessage:
        // only the live socket's: a number closed before may already be reused
        if (c && wParam != 0 && c->RoutedSocket() == static_cast<std::uintptr_t>(wParam))
            c->ProcessMessage(static_cast<std::int32_t>(lParam));
        return 0;
    case kLookupMessage:
        if (c) c->OnLookup(wParam, lParam);
        return 0;
    case WM_TIMER:
        if (c) c->OnTimer();
        return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

HWND CreateSocketWindow(online::DataConnection* connection) {
    static const ATOM kClass = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &SocketWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kClassName;
        return RegisterClassExW(&wc);
    }();
    if (!kClass) return nullptr;
    HWND w = CreateWindowExW(0, kClassName, kSocketWindowCaption, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    if (w) SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(connection));
    return w;
}

void DestroySocketWindow(HWND window) {
    if (!window) return;
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
}

int TableSize() { return static_cast<int>(g_table.size()); }
int LiveCount() { return g_live; }

int FindConnectionBySocket(std::uintptr_t socket) {
    for (std::size_t i = 0; i < g_table.size(); ++i) {
        online::DataConnection* c = g_table[i];
        if (c && socket != 0 && c->RoutedSocket() == socket) return static_cast<int>(i);
    }
    return -1;
}

int FindConnection(const online::DataConnection* connection) {
    for (std::size_t i = 0; i < g_table.size(); ++i)
        if (g_table[i] == connection) return static_cast<int>(i);
    return -1;
}

int FindFreeSlot() {
    for (std::size_t i = 0; i < g_table.size(); ++i)
        if (!g_table[i]) return static_cast<int>(i);
    return -1;
}

void RegisterConnection(online::DataConnection* connection) {
    if (!connection || FindConnection(connection) >= 0) return;
    int slot = FindFreeSlot();
    if (slot < 0)
        g_table.push_back(connection);
    else
        g_table[static_cast<std::size_t>(slot)] = connection;
    ++g_live;
}

void UnregisterConnection(online::DataConnection* connection) {
    int slot = FindConnection(connection);
    if (slot < 0 || !connection) return;
    g_table[static_cast<std::size_t>(slot)] = nullptr;
    --g_live;
}

}  // namespace FileDown
