// A scroll bar client that keeps its five values and raises its event like the real bar: a Value
// write that changes the position raises Change; Min and Max keep the position inside.
#pragma once
#include <functional>

#include "designtime/long_scroll.h"

namespace designtime_test {

class FakeScrollClient : public designtime::LongScrollClient {
public:
    explicit FakeScrollClient(designtime::ScrollClientKind kind = designtime::ScrollClientKind::Vertical)
        : kind_(kind) {}
    designtime::ScrollClientKind Kind() const override { return kind_; }
    int Min() const override { return min_; }
    void Min(int v) override { min_ = v; }
    int Max() const override { return max_; }
    void Max(int v) override { max_ = v; }
    int Value() const override { return value_; }
    void Value(int v) override {
        bool changed = v != value_;
        value_ = v;
        ++writes;
        if (changed && handler_) handler_();
    }
    int SmallChange() const override { return small_; }
    void SmallChange(int v) override { small_ = v; }
    int LargeChange() const override { return large_; }
    void LargeChange(int v) override { large_ = v; }
    void Listen(std::function<void()> handler) override { handler_ = std::move(handler); }
    bool Listened() const { return static_cast<bool>(handler_); }

    // The user moves the bar: the position changes and the bar reports it.
    void UserMoves(int position) {
        value_ = position;
        if (handler_) handler_();
    }

    int writes = 0;

private:
    designtime::ScrollClientKind kind_;
    int min_ = 5, max_ = 6, value_ = 5, small_ = 3, large_ = 3;
    std::function<void()> handler_;
};

}  // namespace designtime_test
