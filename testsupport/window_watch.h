// What every window test watches: the exceptions that reached a window procedure. Begin (at the
// test's start) catches them; End (at its end) unloads every form, lets the waiting messages run
// and fails the test on each exception caught.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/forms/forms.h"

namespace testsupport {

class WindowWatch {
public:
    void Begin() {
        unhandled.clear();
        runtime::SetUnhandledExceptionHandler(
            [this](const std::wstring& where, const std::wstring& what) { unhandled.push_back(where + L": " + what); });
    }
    void End() {
        runtime::UnloadAllForms();
        runtime::DoEvents();
        runtime::SetUnhandledExceptionHandler(nullptr);
        for (auto& u : unhandled) ADD_FAILURE() << "unhandled: " << std::string(u.begin(), u.end());
    }
    std::vector<std::wstring> unhandled;
};

}  // namespace testsupport
