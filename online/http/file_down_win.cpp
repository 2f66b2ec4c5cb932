#include <winsock2.h>

#include "online/http/file_down.h"

#include <vector>

#include "online/http/data_connection.h"
#include "runtime/core/encoding.h"
#include "runtime/forms/message_window.h"

namespace FileDown {

namespace {

bool g_started = false;
std::vector<online::DataConnection*> g_table;  // slots; nullptr is an empty slot
int g_live = 0;

}  // namespace

bool StartWinsock(std::wstring& description) {
    if (g_started) return true;
    WSADATA data{};
    if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return false;
    g_started = true;
    description = runtime::FromAnsi(data.szDescription);
    return true;
}

HWND CreateSocketWindow(online::DataConnection* connection) {
    return runtime::CreateMessageWindow(
        [connection](HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
            switch (msg) {
            case kSocketMessage:
                // only the live socket's: a number closed before may already be reused
                if (wParam != 0 && connection->RoutedSocket() == static_cast<std::uintptr_t>(wParam))
                    connection->ProcessMessage(static_cast<std::int32_t>(lParam));
                return true;
            case kLookupMessage: connection->OnLookup(wParam, lParam); return true;
            case WM_TIMER: connection->OnTimer(); return true;
            default: return false;
            }
        },
        kSocketWindowCaption);
}

void DestroySocketWindow(HWND window) { runtime::DestroyMessageWindow(window); }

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
