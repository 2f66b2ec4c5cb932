// Shared routines: window stacking, dragging, unloading, list headers, the taskbar, the main
// window's minimum size, and the shell.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>


#include "runtime/core/error.h"
#include "runtime/dialogs/msg_box.h"
#include "runtime/forms/form.h"
#include "startup/pub_model.h"

namespace PubModel {

namespace {

class SystemLauncher : public ShellLauncher {
public:
    INT_PTR Execute(HWND owner, const std::wstring& verb, const std::wstring& file, int show) override {
        return reinterpret_cast<INT_PTR>(ShellExecuteW(owner, verb.c_str(), file.c_str(), nullptr, nullptr, show));
    }
    bool Run(const std::wstring& application, const std::wstring& commandLine, int show) override {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = static_cast<WORD>(show);
        PROCESS_INFORMATION pi{};
        std::wstring line = commandLine;
        if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                            &pi))
            return false;
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        return true;
    }
};

SystemLauncher gSystemLauncher;
ShellLauncher* gLauncher = &gSystemLauncher;

std::wstring SystemFolder() {
    wchar_t buf[MAX_PATH] = {};
    UINT n = GetSystemDirectoryW(buf, MAX_PATH);
    return n == 0 || n >= MAX_PATH ? std::wstring() : std::wstring(buf, n);
}

void Stack(runtime::Form& form, HWND where) {
    // only the stacking order changes: place, size and activation stay as they are
    SetWindowPos(form.hWnd(), where, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace

ShellLauncher* SetShellLauncher(ShellLauncher* launcher) {
    ShellLauncher* old = gLauncher == &gSystemLauncher ? nullptr : gLauncher;
    gLauncher = launcher ? launcher : &gSystemLauncher;
    return old;
}

void SetTopMost(runtime::Form& form) {
    runtime::Step([&] { Stack(form, HWND_TOPMOST); });
}

void SetNotTopMost(runtime::Form& form) {
    runtime::Step([&] { Stack(form, HWND_NOTOPMOST); });
}

void DragMoveForm(runtime::Form& form) {
    runtime::Step([&] {
        ReleaseCapture();
        SendMessageW(form.hWnd(), WM_SYSCOMMAND, 0xF012, 0);
    });
}

void UnloadAllForms() { runtime::UnloadAllForms(); }

void FlattenListHeader(HWND listView) {
    HWND header = reinterpret_cast<HWND>(SendMessageW(listView, LVM_GETHEADER, 0, 0));
    if (!header || !IsWindow(header)) return;
    LONG_PTR style = GetWindowLongPtrW(header, GWL_STYLE);
    SetWindowLongPtrW(header, GWL_STYLE, style ^ HDS_BUTTONS);
}

long GetTaskbarHeight() {
    static RECT rc{};
    HWND tray = FindWindowW(L"shell_traywnd", L"");
    if (tray) GetWindowRect(tray, &rc);
    return rc.bottom - rc.top;
}

std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)> MinSizeFilter(long minWidth, long minHeight) {
    return [minWidth, minHeight](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT& result) {
        if (msg != WM_GETMINMAXINFO) return false;
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize.x = minWidth;
        info->ptMinTrackSize.y = minHeight;
        result = 0;
        return true;
    };
}

void OpenUrl(HWND owner, const std::wstring& target) {
    // only web pages: a file or another scheme here would run whatever it names
    if (!rules::IsWebAddress(target)) return;
    gLauncher->Execute(owner, L"open", target, SW_HIDE);
}

void ShellOpenFile(const std::wstring& file, runtime::Form& form) {
    HWND owner = runtime::StepValue([&] { return form.hWnd(); }, HWND(nullptr));
    INT_PTR result = gLauncher->Execute(owner, L"Open", file, SW_SHOWMAXIMIZED);
    if (result > 32) return;
    runtime::MsgBox(L"没有找到与该文件相关联的程序,请在列表中选择打开此文件的程序！", runtime::vbExclamation, L"提示");
    std::wstring system = SystemFolder();
    if (system.empty()) return;
    std::wstring rundll32 = EnsureBackslash(system) + L"rundll32.exe";
    std::wstring line = rules::OpenWithCommandLine(rundll32, file);
    if (line.empty()) return;
    gLauncher->Run(rundll32, line, SW_SHOWMINIMIZED);
}

OpenFileList SplitOpenFileNames(std::wstring_view result) {
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    std::wstring current(n, L'\0');
    n = GetCurrentDirectoryW(n, current.data());
    current.resize(n < current.size() ? n : 0);
    return SplitOpenFileNames(result, current);
}

}  // namespace PubModel
