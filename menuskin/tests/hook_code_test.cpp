// The hook thunk's bytes for this target, run against fakes (native x86_64 through ms_abi
// pointers, and under Wine).
#include <gtest/gtest.h>

#include <string>

#include "menuskin/tests/hook_code_cases.h"

namespace thunktest {
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
}  // namespace thunktest

namespace {

class thunkCode : public testing::TestWithParam<thunktest::Case> {};

TEST_P(thunkCode, Hook) {
    thunktest::Check check;
    GetParam().run(check);
    EXPECT_TRUE(check.ok()) << check.Report();
}

INSTANTIATE_TEST_SUITE_P(Hook, thunkCode, testing::ValuesIn(HookCodeCases()),
                         [](const testing::TestParamInfo<thunktest::Case>& info) { return std::string(info.param.name); });

}  // namespace

#if defined(_WIN32) && ZAVFLV_THUNK_X64
#include <windows.h>

#include <stdexcept>

#include "menuskin/hook_code.h"
#include "winkit/thunk_arena.h"

namespace {

std::intptr_t TCALL ThrowingNextHook(std::uintptr_t, int, std::uintptr_t, std::intptr_t) {
    throw std::runtime_error("next hook");
}

// The hook thunk's frame carries unwind information too.
TEST(thunkHookUnwind, ExceptionsPassThroughTheThunk) {
    winkit::ThunkArena arena;
    winkit::ThunkBlock b = arena.Allocate(menuskin::HookThunkCode());
    ASSERT_TRUE(b);
    b.data[menuskin::hook_word::CallNext] = reinterpret_cast<std::uintptr_t>(&ThrowingNextHook);
    using Entry = std::intptr_t(TCALL*)(int, std::uintptr_t, std::intptr_t);
    bool caught = false;
    try {
        reinterpret_cast<Entry>(b.code)(0, 0, 0);
    } catch (const std::runtime_error&) {
        caught = true;
    }
    EXPECT_TRUE(caught);
}

}  // namespace
#endif
