// Process-wide services of the socket HTTP client: the socket stack, the message-only window that
// receives every connection's socket notifications, and the table that routes each notification
// to the connection owning the socket. Everything runs on the user-interface thread.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "online/http/file_down_text.h"
#include "online/http/http_core.h"

namespace online {
class DataConnection;
}

namespace FileDown {

// WM_USER + 1 with FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE.
constexpr UINT kSocketMessage = WM_USER + 1;
constexpr long kSocketEvents = 0x33;
// A finished name lookup; wParam is the connection's lookup cookie.
constexpr UINT kLookupMessage = WM_APP + 0x5A1;
constexpr wchar_t kSocketWindowCaption[] = L"Wex_WINSOCK_SUBCLASS_LABEL";

// Starts the socket stack (version 1.1) once per process; on a fresh start `description` receives
// the stack's description text.
bool StartWinsock(std::wstring& description);

LRESULT CALLBACK SocketWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

void RegisterConnection(online::DataConnection* connection);
void UnregisterConnection(online::DataConnection* connection);
int FindConnectionBySocket(std::uintptr_t socket);
int FindConnection(const online::DataConnection* connection);
int FindFreeSlot();

// Creates the socket window when none exists; false when it cannot be created.
bool EnsureSocketWindow();
HWND SocketWindow();
int TableSize();
int LiveCount();

}  // namespace FileDown
