// Linked into every test program: with no responder of a test installed, a box in an unattended
// run (ZAVFLV_UNATTENDED set and not "0") aborts with its request instead of hanging the run.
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

}  // namespace
}  // namespace testsupport
