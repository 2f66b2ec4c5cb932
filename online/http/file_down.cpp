#include <winsock2.h>

#include "online/http/file_down.h"

#include <vector>

#include "online/http/data_connection.h"
#include "runtime/core/encoding.h"

using online::DataConnection;

namespace FileDown {

namespace {

bool g_started = false;
std::vector<DataConnection*> g_table;  // slots; nullptr is an empty slot
int g_live = 0;
HWND g_window = nullptr;
constexpr wchar_t kSocketWindowClass[] = L"ZavFlvSocketWindow";

void DestroySocketWindow() {
    if (!g_window) return;
    HWND w = g_window;
    g_window = nullptr;
    DestroyWindow(w);
}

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
    // Only our own notification carries a socket in wParam; everything else (broadcasts, the
    // window's own housekeeping) belongs to the class procedure.
    if (msg == kSocketMessage) {
        int slot = FindConnectionBySocket(static_cast<std::uintptr_t>(wParam));
        if (slot >= 0) g_table[static_cast<std::size_t>(slot)]->ProcessMessage(static_cast<std::int32_t>(lParam));
        return 0;
    }
    if (msg == kLookupMessage) {
        for (DataConnection* c : g_table) {
            if (c && wParam != 0 && c->LookupCookie() == static_cast<std::uint32_t>(wParam)) {
                c->OnLookup();
                break;
            }
        }
        return 0;
    }
    if (msg == WM_TIMER && wParam != 0) {
        for (DataConnection* c : g_table) {
            if (c && c->TimerId() == wParam) {
                c->OnTimer();
                return 0;
            }
        }
        KillTimer(hwnd, wParam);  // left over from a connection that is gone
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool EnsureSocketWindow() {
    if (g_window) return true;
    // A message-only window of our own class: no broadcasts, nothing to see, no procedure swapped.
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &SocketWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kSocketWindowClass;
        return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    if (!registered) return false;
    HWND w = CreateWindowExW(0, kSocketWindowClass, kSocketWindowCaption, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    if (!w) return false;
    g_window = w;
    return true;
}

HWND SocketWindow() { return g_window; }
int TableSize() { return static_cast<int>(g_table.size()); }
int LiveCount() { return g_live; }

int FindConnectionBySocket(std::uintptr_t socket) {
    for (std::size_t i = 0; i < g_table.size(); ++i) {
        DataConnection* c = g_table[i];
        if (c && c->RoutedSocket() == socket) return static_cast<int>(i);
    }
    return -1;
}

int FindConnection(const DataConnection* connection) {
    for (std::size_t i = 0; i < g_table.size(); ++i)
        if (g_table[i] == connection) return static_cast<int>(i);
    return -1;
}

int FindFreeSlot() {
    for (std::size_t i = 0; i < g_table.size(); ++i)
        if (!g_table[i]) return static_cast<int>(i);
    return -1;
}

void RegisterConnection(DataConnection* connection) {
    if (!connection || FindConnection(connection) >= 0) return;
    int slot = FindFreeSlot();
    if (slot < 0)
        g_table.push_back(connection);
    else
        g_table[static_cast<std::size_t>(slot)] = connection;
    ++g_live;
}

void UnregisterConnection(DataConnection* connection) {
    int slot = FindConnection(connection);
    if (slot < 0 || !connection) return;
    g_table[static_cast<std::size_t>(slot)] = nullptr;
    if (--g_live == 0) DestroySocketWindow();
}

}  // namespace FileDown
