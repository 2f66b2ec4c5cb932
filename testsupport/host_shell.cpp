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
    static int serial = 0;
    const std::string base = "/tmp/zavflv-shell-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
    std::wstring done = L"Z:" + Wide(base) + L".out";
    for (wchar_t& c : done)
        if (c == L'/') c = L'\\';
    DeleteFileW(done.c_str());
    std::wstring line = L"/bin/sh -c \"( " + Wide(command) + L" ) > '" + Wide(base) + L".tmp' 2>&1; mv '" + Wide(base) +
                        L".tmp' '" + Wide(base) + L".out'\"";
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
