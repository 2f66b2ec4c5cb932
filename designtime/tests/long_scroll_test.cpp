// CLongScroll against a fake 16-bit client. The expected positions are worked out from the mapping
// rules by hand (fraction of the range, rounded half to even, ends kept off the client's ends).
#include <gtest/gtest.h>

#include <climits>

#include "designtime/long_scroll.h"
#include "designtime/tests/fake_scroll_client.h"
#include "runtime/core/error.h"
#include "testsupport/error_of.h"

using designtime::CLongScroll;
using designtime::ScrollClientKind;
using designtime_test::FakeScrollClient;

namespace {

using testsupport::ErrorOf;

struct Wrapped {
    FakeScrollClient client;
    CLongScroll sb;
    int changes = 0;
    Wrapped() {
        sb.onChange = [this] { ++changes; };
        sb.Client(&client);
    }
    ~Wrapped() { sb.Client(nullptr); }
};

}  // namespace

TEST(LongScroll, NewWrapperAndPreparedClient) {
    Wrapped w;
    EXPECT_EQ(w.sb.Min(), 0);
    EXPECT_EQ(w.sb.Max(), 32767);
    EXPECT_EQ(w.sb.Value(), 0);
    EXPECT_EQ(w.sb.SmallChange(), 1);
    EXPECT_EQ(w.sb.LargeChange(), 1);
    EXPECT_EQ(w.client.Min(), 0);
    EXPECT_EQ(w.client.Max(), 32767);
    EXPECT_EQ(w.client.SmallChange(), 1);
    EXPECT_EQ(w.client.LargeChange(), 10);
    EXPECT_EQ(w.client.Value(), 0);
    EXPECT_EQ(w.changes, 0);  // assigning the client raises nothing, its own event is ignored
}

TEST(LongScroll, ClientKinds) {
    FakeScrollClient text(ScrollClientKind::Other), horizontal(ScrollClientKind::Horizontal);
    CLongScroll sb;
    sb.Client(&horizontal);
    try {
        sb.Client(&text);
        FAIL() << "a text box was taken";
    } catch (const runtime::Error& e) {
        EXPECT_EQ(e.number, runtime::ErrCode(0x80040201u));
        EXPECT_EQ(e.source, L"CLongScroll");
        EXPECT_EQ(e.description, L"Client object must be a scrollbar.");
    }
    EXPECT_EQ(sb.Client(), &horizontal);
    sb.Client(nullptr);
    EXPECT_EQ(sb.Client(), nullptr);
    EXPECT_FALSE(horizontal.Listened());
}

TEST(LongScroll, ValueToClientPosition) {
    struct Case {
        int min, max, value, expectValue, expectPos;
    } cases[] = {
        {0, 1000000, 500000, 500000, 16384},  // 16383.5 rounds to even
        {0, 1000000, 1, 1, 1},                // rounds to 0, kept off the start
        {0, 1000000, 999999, 999999, 32766},  // rounds to 32767, kept off the end
        {0, 1000000, 0, 0, 0},
        {0, 1000000, 1000000, 1000000, 32767},
        {0, 1000000, 2000000, 1000000, 32767},  // above Max gives Max
        {0, 1000000, -5, 0, 0},                 // below Min gives Min
        {7, 7, 100, 7, 0},                      // Min = Max: that value, client at its minimum
        {100, 0, 25, 25, 24575},                // reversed: 32767 - 32767 * 0.25 = 24575.25
        {100, 0, 100, 100, 0},
    };
    for (const auto& c : cases) {
        Wrapped w;
        w.sb.Max(c.max);
        w.sb.Min(c.min);
        int before = w.changes;
        w.sb.Value(c.value);
        EXPECT_EQ(w.sb.Value(), c.expectValue) << c.min << ".." << c.max << " " << c.value;
        EXPECT_EQ(w.client.Value(), c.expectPos) << c.min << ".." << c.max << " " << c.value;
        EXPECT_EQ(w.changes, before + 1);
    }
}

TEST(LongScroll, SameValueStillRaisesChange) {
    Wrapped w;
    w.sb.Value(10);
    w.sb.Value(10);
    EXPECT_EQ(w.changes, 2);
}

TEST(LongScroll, UserStepsAndDrag) {
    struct Case {
        int clientMove;  // new client position after Value 500,000 (client at 16384)
        int expectValue;
    } cases[] = {
        {16385, 500007},    // arrow: SmallChange
        {16383, 499993},
        {16394, 500100},    // track: LargeChange
        {16374, 499900},
        {8192, 250008},     // drag: 1e6 * 8192 / 32767 = 250007.63
    };
    for (const auto& c : cases) {
        Wrapped w;
        w.sb.Max(1000000);
        w.sb.SmallChange(7);
        w.sb.LargeChange(100);
        w.sb.Value(500000);
        int before = w.changes;
        w.client.UserMoves(c.clientMove);
        EXPECT_EQ(w.sb.Value(), c.expectValue) << c.clientMove;
        EXPECT_EQ(w.changes, before + 1) << c.clientMove;
    }
}

TEST(LongScroll, ReversedRangeStepsTheOtherWay) {
    Wrapped w;
    w.sb.Min(1000);
    w.sb.Max(0);
    w.sb.Value(500);
    int pos = w.client.Value();
    w.client.UserMoves(pos + 1);  // the client moves toward its end, which stands for Max (0)
    EXPECT_EQ(w.sb.Value(), 499);
}

TEST(LongScroll, RangeChanges) {
    Wrapped w;
    w.sb.Value(5);
    int before = w.changes;
    w.sb.Max(-3);  // the list fits its window
    EXPECT_EQ(w.sb.Value(), 0);
    EXPECT_EQ(w.changes, before + 1);
    w.sb.Max(100);  // in range: nothing
    EXPECT_EQ(w.changes, before + 1);
    w.sb.Min(50);
    EXPECT_EQ(w.sb.Value(), 50);
    w.sb.Min(100);
    EXPECT_EQ(w.sb.Value(), 100);
}

TEST(LongScroll, Errors) {
    CLongScroll lone;
    EXPECT_EQ(ErrorOf([&] { lone.Value(3); }), runtime::err::ObjectNotSet);
    EXPECT_EQ(lone.Value(), 0);
    EXPECT_EQ(ErrorOf([&] { lone.Min(10); }), runtime::err::ObjectNotSet);
    EXPECT_EQ(lone.Min(), 10);  // the new Min is stored before the failing Value set
    EXPECT_EQ(lone.Value(), 0);

    Wrapped w;
    w.sb.Min(INT_MIN);
    EXPECT_EQ(ErrorOf([&] { w.sb.Value(0); }), runtime::err::Overflow);  // span beyond 32 bits

    Wrapped s;
    s.sb.Max(INT_MAX);
    s.sb.Value(INT_MAX - 1);
    EXPECT_EQ(s.client.Value(), 32766);
    s.sb.SmallChange(INT_MAX);
    int pos = s.client.Value();
    EXPECT_EQ(ErrorOf([&] { s.client.UserMoves(pos + 1); }), runtime::err::Overflow);
}
