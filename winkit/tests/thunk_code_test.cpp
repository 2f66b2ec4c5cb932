// The subclassing thunk's bytes for this target, run against fakes (native x86_64 through ms_abi
// pointers, and under Wine).
#include <gtest/gtest.h>

#include <string>

#include "winkit/tests/subclass_code_cases.h"

namespace thunktest {
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
}  // namespace thunktest

namespace {

class thunkCode : public testing::TestWithParam<thunktest::Case> {};

TEST_P(thunkCode, Subclass) {
    thunktest::Check check;
    GetParam().run(check);
    EXPECT_TRUE(check.ok()) << check.Report();
}

INSTANTIATE_TEST_SUITE_P(Subclass, thunkCode, testing::ValuesIn(SubclassCodeCases()),
                         [](const testing::TestParamInfo<thunktest::Case>& info) { return std::string(info.param.name); });

}  // namespace
