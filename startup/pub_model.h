// PubModel: the configuration store ("Config.xml"), the list store ("InfoList.dat") and the
// routines every form shares. Nothing here raises; failures give "", 0 or false.
#pragma once
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "startup/ini_lines.h"
#include "startup/pub_model_text.h"

namespace runtime {
class Form;
}

namespace PubModel {

// ---- configuration store -------------------------------------------------------------------
// Every call sees the file as it is now (a parsed copy is kept while the file is unchanged).
// Element and attribute names are case-sensitive; the first direct child of the root with the
// name counts. Missing file, element or attribute read as "". A file keeps its encoding: UTF-8,
// UTF-16 with its byte-order mark, or the code page its declaration names (GB2312, GBK, GB18030,
// ISO-8859-1, windows-1252 ...); one the system cannot convert reads as "" and is never written.
std::wstring ReadXmlAttr(const std::wstring& file, const std::wstring& element, const std::wstring& attribute);
std::wstring ReadXmlChildAttr(const std::wstring& file, const std::wstring& element, const std::wstring& child,
                              const std::wstring& attribute);
// Sets the attribute (adding it when missing) and saves the file at once. No element is ever
// created; when anything fails (a value the file's encoding cannot carry among them) the file
// keeps every byte it had.
void WriteXmlAttr(const std::wstring& file, const std::wstring& element, const std::wstring& attribute,
                  const std::wstring& value);
// The same for several attributes of the element, saved once; nothing is written when the file
// holds every value already.
void WriteXmlAttrs(const std::wstring& file, const std::wstring& element,
                   const std::vector<std::pair<std::wstring, std::wstring>>& values);
// Says that this program has just written the whole file itself: its next reading may be kept
// without comparing its bytes again while the file stays unchanged.
void XmlFileWrittenHere(const std::wstring& file);

// ---- list store -----------------------------------------------------------------------------
// Writes key=value into the section through the system's INI writer: an ANSI file while every
// text fits the code page, turned into UTF-16 (every line kept) before the first one that does not.
// No value deletes the key; no key deletes the whole section. A failed write shows a message box.
void WriteIniValue(const std::wstring& section, const std::optional<std::wstring>& key,
                   const std::optional<std::wstring>& value, const std::wstring& file);
// Fills `keys` (1-based: entry 0 stays empty) with the entries of the section in file order.
// Leaves it untouched when there is nothing to list. Makes the Windows folder current.
void GetIniKeys(std::vector<std::wstring>& keys, const std::wstring& section, const std::wstring& file);
// Upper bound of a 1-based list: the number of entries GetIniKeys gave a fresh list; 0 if empty.
template <class T>
long SafeUBound(const std::vector<T>& list) {
    return list.empty() ? 0 : static_cast<long>(list.size()) - 1;
}
// The line table of the latest listing.
void LoadIniLines(const std::wstring& file);
long IniLineCount();

// ---- paths and files ------------------------------------------------------------------------
std::wstring GetAppPath();     // the program folder, exactly one trailing backslash
std::wstring GetTempDir();     // the user's temporary folder, exactly one trailing backslash
std::wstring GetWinDirPath();  // the Windows folder with a trailing backslash ("" when unknown)
std::wstring GetWindowsDir();  // the same
bool FileExists(const std::wstring& path);
bool FolderExists(const std::wstring& path);
void MakeFolderPath(const std::wstring& path);
void CreateFolderTree(const std::wstring& path);
// The folder chosen in the shell's folder browser, without a trailing backslash ("C:" for a
// drive root); "" when cancelled.
std::wstring BrowseForFolder(HWND owner, const std::wstring& title);
// Writes an embedded resource of this program to `path` unless a file is already there. The
// whole resource is written whatever `byteCount` says; the file gets its name only when complete.
void ExtractResourceFile(const std::wstring& byteCount, const std::wstring& path, const std::wstring& resourceType,
                         int resourceId);

// ---- windows and forms ----------------------------------------------------------------------
void SetTopMost(runtime::Form& form);
void SetNotTopMost(runtime::Form& form);
void DragMoveForm(runtime::Form& form);
void UnloadAllForms();  // runtime::UnloadAllForms
// Switches the header of a list view between button style and flat.
void FlattenListHeader(HWND listView);
// Height of the taskbar; the one found last when there is none now.
long GetTaskbarHeight();
// The main window's minimum size (pixels, the skin's), as a message filter of its form
// (`form.AddMessageFilter(PubModel::MinSizeFilter(w, h))`): answers WM_GETMINMAXINFO, lets every
// other message through.
std::function<bool(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)> MinSizeFilter(long minWidth,
                                                                                                 long minHeight);

// ---- the main window's tray hook ----------------------------------------------------------
// The main window's handling of every message while the hook is on (Frmmain.WndProcTrayIcon);
// CallOldTrayWindowProc gives a message the window's own handling.
using TrayHandler = LRESULT (*)(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void SetTrayHandler(TrayHandler handler);
// The number registered for "TaskbarCreated".
inline UINT gTaskbarCreatedMsg = 0;
// Installs the hook on hwnd unless one is on (a second call changes nothing).
void HookTrayWindow(HWND hwnd);
// Takes the hook off when one is on, so the next HookTrayWindow installs it again.
void UnhookTrayWindow(HWND hwnd);
bool TrayHooked();
LRESULT CALLBACK TrayWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);
LRESULT CallOldTrayWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// A trace of the tray notifications the window swallows: empty.
void DebugLog(const std::wstring& text);

// ---- shell ----------------------------------------------------------------------------------
// Opens a web address (http or https only; anything else is ignored) with the user's browser.
void OpenUrl(HWND owner, const std::wstring& target);
// Opens a file with its program; when none is associated, says so and offers Open With.
void ShellOpenFile(const std::wstring& file, runtime::Form& form);
// Splits an open dialog's result; relies on the current folder the dialog left behind.
OpenFileList SplitOpenFileNames(std::wstring_view result);

// The two ways the shell routines start something. Tests install their own to see what would
// be started without starting it.
class ShellLauncher {
public:
    virtual ~ShellLauncher() = default;
    // ShellExecute: the instance value it returns (greater than 32 on success).
    virtual INT_PTR Execute(HWND owner, const std::wstring& verb, const std::wstring& file, int show) = 0;
    // CreateProcess of `application` (a full path) with `commandLine`; true when it started.
    virtual bool Run(const std::wstring& application, const std::wstring& commandLine, int show) = 0;
};
// Installs a launcher (nullptr: the system's); returns the previous one.
ShellLauncher* SetShellLauncher(ShellLauncher* launcher);

}  // namespace PubModel
