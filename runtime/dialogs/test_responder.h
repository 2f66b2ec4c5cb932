// GoogleTest face of the scripted responder: a fault is a test failure (the code under test goes on
// as if the dialog was cancelled), and answers left unused when it goes out of scope fail too.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "runtime/dialogs/responder.h"

namespace runtime {

class TestResponder : public ScriptedResponder {
public:
    TestResponder() {
        onFault = [](const std::wstring& message) { ADD_FAILURE() << Narrow(message); };
    }
    ~TestResponder() override {
        EXPECT_EQ(Unused(), 0u) << "queued dialog answers were never asked for";
    }

    static std::string Narrow(const std::wstring& w) {
        std::string out;
        for (wchar_t wc : w) {
            auto c = static_cast<unsigned>(wc);
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c < 0x800) {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | ((c >> 12) & 0x0F));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return out;
    }
};

}  // namespace runtime
