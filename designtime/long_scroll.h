// CLongScroll: drives a 16-bit scroll bar (its client) over a signed 32-bit range.
//
// The owner works with Min, Max, Value, SmallChange and LargeChange of the wrapper only; the
// wrapper maps Value onto the client's position and the user's scrolling back onto Value, and
// raises onChange after every Value set and every client event it handles. Min may be above Max:
// the client then runs the other way. Arithmetic that leaves the 32-bit range raises error 6; a
// Value set without a client raises 91.
#pragma once
#include <cstdint>
#include <functional>

namespace designtime {

enum class ScrollClientKind { Horizontal, Vertical, Other };

// What the wrapper needs of its client: the five 16-bit values and its Change/Scroll events.
class LongScrollClient {
public:
    virtual ~LongScrollClient() = default;
    virtual ScrollClientKind Kind() const = 0;
    virtual int Min() const = 0;
    virtual void Min(int v) = 0;
    virtual int Max() const = 0;
    virtual void Max(int v) = 0;
    virtual int Value() const = 0;
    virtual void Value(int v) = 0;
    virtual int SmallChange() const = 0;
    virtual void SmallChange(int v) = 0;
    virtual int LargeChange() const = 0;
    virtual void LargeChange(int v) = 0;
    // The client's Change and Scroll events both go to `handler` (empty: stop listening).
    virtual void Listen(std::function<void()> handler) = 0;
};

class CLongScroll {
public:
    CLongScroll() = default;
    ~CLongScroll();
    CLongScroll(const CLongScroll&) = delete;
    CLongScroll& operator=(const CLongScroll&) = delete;

    std::function<void()> onChange;

    LongScrollClient* Client() const { return client_; }
    // nullptr clears it; a client that is no scroll bar raises 0x80040201 and the old one stays.
    void Client(LongScrollClient* client);
    std::int32_t Max() const { return max_; }
    void Max(std::int32_t m);
    std::int32_t Min() const { return min_; }
    void Min(std::int32_t n);
    std::int32_t LargeChange() const { return large_; }
    void LargeChange(std::int32_t v) { large_ = v; }
    std::int32_t SmallChange() const { return small_; }
    void SmallChange(std::int32_t v) { small_ = v; }
    std::int32_t Value() const { return value_; }
    void Value(std::int32_t v);

private:
    struct ClientState {
        std::int16_t pos = 0, min = 0, max = 0, small = 0, large = 0;
    };
    void ReadClient();
    std::int64_t Span() const;
    std::int32_t Clamp(std::int64_t v) const;
    std::int16_t PositionFromValue() const;
    void WritePosition(std::int16_t pos);
    void ClientEvent();

    LongScrollClient* client_ = nullptr;
    std::int32_t min_ = 0, max_ = 32767, small_ = 1, large_ = 1, value_ = 0;
    ClientState state_;
    bool updating_ = false;
};

}  // namespace designtime
