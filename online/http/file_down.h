// The module FileDown: the line cutter of the reply header (portable) and, on Windows, the
// process-wide socket services of the HTTP client: the socket stack and the register of live
// connections. Each connection owns the message-only window its notifications reach
// (online::DataConnection); the register only answers the module's look-ups.
#pragma once
#include <cstdint>
#include <string>

namespace FileDown {

// Takes the text before the first CR LF off the front of `text` (and the CR LF with it); a text
// without CR LF is returned whole and `text` is left empty.
std::string CutFirstLine(std::string& text);
std::wstring CutFirstLine(std::wstring& text);

}  // namespace FileDown

#ifdef _WIN32
#include <windows.h>

namespace online {
class DataConnection;
}

namespace FileDown {

// WM_USER + 1 with FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE.
constexpr UINT kSocketMessage = WM_USER + 1;
constexpr long kSocketEvents = 0x33;
// The reply of a name lookup (WSAAsyncGetHostByName).
constexpr UINT kLookupMessage = WM_USER + 2;
constexpr wchar_t kSocketWindowCaption[] = L"Wex_WINSOCK_SUBCLASS_LABEL";

// Starts the socket stack (version 1.1) once per process; on a fresh start `description` receives
// the stack's description text.
bool StartWinsock(std::wstring& description);

// A message-only socket window for a connection: socket notifications of the connection's live
// socket, lookup replies and its timer go to the connection; nullptr when it cannot be created.
HWND CreateSocketWindow(online::DataConnection* connection);
void DestroySocketWindow(HWND window);

void RegisterConnection(online::DataConnection* connection);
void UnregisterConnection(online::DataConnection* connection);
int FindConnectionBySocket(std::uintptr_t socket);
int FindConnection(const online::DataConnection* connection);
int FindFreeSlot();
int TableSize();
int LiveCount();

}  // namespace FileDown
#endif
