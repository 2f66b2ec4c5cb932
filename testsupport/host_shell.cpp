#include "testsupport/host_shell.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

namespace {
std::wstring Wide(const std::string& utf8) {
    std::wstring w(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), static_cast<int>(w.size()));
    return w;
}
}  // namespace

std::optional<std::string> HostShell(const std::string& command, unsigned timeoutMs, const std::function<void()>& idle) {
    // Wine loses a Linux program's exit code and its process handle may be signalled before the
    // program ends, so the output lands in a file that is renamed into place when the command is done.
    // The name is one the system reserved for this call: a process id is unique only under its own
    // wineserver, and programs of other prefixes share /tmp.
    wchar_t reserved[MAX_PATH] = {};
    if (!GetTempFileNameW(L"Z:\\tmp", L"zsh", 0, reserved)) return std::nullopt;
    std::wstring base(reserved + 2);  // its Linux path
    for (wchar_t& c : base)
        if (c == L'\\') c = L'/';
    const std::wstring done = std::wstring(reserved) + L".out";
    DeleteFileW(done.c_str());  // left by a command of an earlier holder of the name that outlived its wait
    std::wstring line = L"/bin/sh -c \"( " + Wide(command) + L" ) > '" + base + L".part' 2>&1; mv '" + base +
                        L".part' '" + base + L".out'\"";
    struct Release {
        const wchar_t* reserved;
        ~Release() { DeleteFileW(reserved); }
    } release{reserved};
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return std::nullopt;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    const ULONGLONG start = GetTickCount64();
    while (GetFileAttributesW(done.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (GetTickCount64() - start > timeoutMs) return std::nullopt;
        if (idle)
            idle();
        else
            Sleep(5);
    }
    std::string text;
    {
        std::ifstream in(std::filesystem::path(done), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        text = s.str();
    }
    DeleteFileW(done.c_str());
    return text;
}

}  // namespace testsupport
