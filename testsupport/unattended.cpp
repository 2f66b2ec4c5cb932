// Linked into every test program: with no responder of a test installed, a box in an unattended
// run (ZAVFLV_UNATTENDED set and not "0") aborts with its request instead of hanging the run.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/dialogs/responder.h"
#include "testsupport/responder.h"

namespace testsupport {
namespace {

class UnattendedGuard : public runtime::DialogResponder {
public:
    UnattendedGuard() { runtime::SetResponder(this); }
    std::optional<runtime::DialogAnswer> Answer(const runtime::DialogRequest& request) override {
        const char* v = std::getenv("ZAVFLV_UNATTENDED");
        if (v && *v && std::string(v) != "0")
            DialogFault(L"no responder is installed for this " + runtime::DescribeRequest(request));
        return std::nullopt;
    }
    void Fault(const std::wstring& message) override { DialogFault(message); }
};

UnattendedGuard g_guard;

// Output to CTest's file is fully buffered by the C runtime: a process ended from outside (by the
// window server, by a kill) would leave no line of what it ran. Unbuffered, the log shows how far
// it got.
[[maybe_unused]] const bool g_unbuffered = [] {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    return true;
}();

}  // namespace
}  // namespace testsupport

// Found by the program's shutdown routine in place of the system's call: under Wine the real call
// stops the wineserver and every test running on it. A test that wants to see the request
// installs a recorder of its own first.
extern "C" __declspec(dllexport) BOOL ZavFlvExitWindowsGuard(UINT flags, DWORD /*reason*/) {
    std::fprintf(stderr, "\nSHUTDOWN REQUESTED BY A TEST (flags %u): install a recorder with "
                         "mShutDown::SetExitWindowsCall\n", flags);
    std::fflush(stderr);
    std::abort();
}
