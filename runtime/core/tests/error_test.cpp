#include "runtime/core/error.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using runtime::Err;
using runtime::Error;

TEST(Error, CarriesNumberSourceAndText) {
    try {
        runtime::Raise(runtime::err::WrongClientType, L"CLongScroll", L"Client object must be a scrollbar.");
        FAIL() << "Raise returned";
    } catch (const Error& e) {
        EXPECT_EQ(e.number, runtime::ErrCode(0x80040201u));
        EXPECT_EQ(e.number, -2147220991L);  // the 32-bit value, also where long is 64 bits
        EXPECT_EQ(e.source, L"CLongScroll");
        EXPECT_EQ(e.description, L"Client object must be a scrollbar.");
        EXPECT_STREQ(e.what(), "error -2147220991 (CLongScroll): Client object must be a scrollbar.");
    }
}

TEST(Error, EmptyTextTakesRuntimeText) {
    struct Case { long number; const wchar_t* text; };
    const Case cases[] = {{5, L"Invalid procedure call or argument"}, {6, L"Overflow"},
                          {9, L"Subscript out of range"},
                          {91, L"Object variable or With block variable not set"},
                          {380, L"Invalid property value"}, {381, L"Invalid property array index"},
                          {32755, L"Cancel was selected."}, {12345, L""}};
    for (const auto& c : cases) EXPECT_EQ(Error(c.number).description, c.text) << c.number;
    EXPECT_EQ(runtime::err::WrongControlType, runtime::err::ObjectErrorBase + 1049);
    EXPECT_EQ(runtime::err::WrongClientType, runtime::err::ObjectErrorBase + 513);
}

TEST(ResumeNext, FailedStepIsSkippedAndTheRestRun) {
    std::vector<int> ran;
    long last = runtime::ResumeNext({
        [&] { ran.push_back(1); },
        [&] { runtime::Raise(381); ran.push_back(99); },
        [&] { ran.push_back(3); },
        [&] { throw std::out_of_range("vector"); },
        [&] { ran.push_back(5); },
    });
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(last, runtime::err::SubscriptOutOfRange);
    EXPECT_EQ(Err().Number, runtime::err::SubscriptOutOfRange);
}

TEST(ResumeNext, ClearsOldErrorAndReportsZeroWhenAllRun) {
    Err().Number = 91;
    EXPECT_EQ(runtime::ResumeNext({[] {}, [] {}}), 0);
    EXPECT_EQ(Err().Number, 0);
    EXPECT_FALSE(Err());
}

TEST(Step, KeepsErrorUntilClearedLikeErrNumber) {
    Err().Clear();
    EXPECT_FALSE(runtime::Step([] { runtime::Raise(380, L"PlayList"); }));
    EXPECT_TRUE(runtime::Step([] {}));
    EXPECT_EQ(Err().Number, 380);  // a later good step does not clear it
    EXPECT_EQ(Err().Source, L"PlayList");
    EXPECT_EQ(Err().Description, L"Invalid property value");
    Err().Clear();
    EXPECT_EQ(Err().Number, 0);
}

TEST(Step, ValueStepFallsBackAndMapsForeignExceptions) {
    EXPECT_EQ(runtime::StepValue([]() -> int { throw std::runtime_error("x"); }, -1), -1);
    EXPECT_EQ(Err().Number, runtime::err::InvalidProcedureCall);
    EXPECT_EQ(runtime::StepValue([] { return 7; }, -1), 7);
    EXPECT_EQ(runtime::StepValue([]() -> int { throw 42; }, 0), 0);
    EXPECT_EQ(Err().Number, runtime::err::InvalidProcedureCall);
}

}  // namespace
