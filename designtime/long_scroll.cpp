#include "designtime/long_scroll.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "runtime/core/error.h"

namespace designtime {

namespace {

constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();

std::int32_t Checked32(std::int64_t v) {
    if (v < kMin32 || v > kMax32) runtime::Raise(runtime::err::Overflow);
    return static_cast<std::int32_t>(v);
}

std::int16_t Checked16(double v) {
    if (!(v >= -32768.0 && v <= 32767.0)) runtime::Raise(runtime::err::Overflow);
    return static_cast<std::int16_t>(v);
}

// Nearest integer, halves to the even neighbour.
double RoundEven(double v) {
    double r = std::round(v);
    if (std::fabs(v - std::trunc(v)) == 0.5) r = 2.0 * std::round(v / 2.0);
    return r;
}

int Sign(std::int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Sets a flag for the life of a scope, also when an error leaves it.
struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
};

}  // namespace

// The client may already be gone: an owner whose client outlives the wrapper clears it first.
CLongScroll::~CLongScroll() = default;

void CLongScroll::Client(LongScrollClient* client) {
    if (!client) {
        if (client_) client_->Listen(nullptr);
        client_ = nullptr;
        return;
    }
    if (client->Kind() == ScrollClientKind::Other)
        runtime::Raise(runtime::err::WrongClientType, L"CLongScroll", L"Client object must be a scrollbar.");
    if (client_ && client_ != client) client_->Listen(nullptr);
    client_ = client;
    {
        // The client's own events while it is prepared are not the user's scrolling.
        FlagScope guard(updating_);
        client->Min(0);
        client->Max(32767);
        client->SmallChange(1);
        client->LargeChange(10);
        client->Value(0);
    }
    ReadClient();
    client->Listen([this] { ClientEvent(); });
}

void CLongScroll::Max(std::int32_t m) {
    max_ = m;
    if (min_ < m && value_ > m) Value(m);
    else if (min_ > m && value_ > min_) Value(min_);
    else if (min_ == m && value_ != m) Value(m);
}

void CLongScroll::Min(std::int32_t n) {
    min_ = n;
    if (n < max_ && value_ < n) Value(n);
    else if (n > max_ && value_ < max_) Value(max_);
    else if (n == max_ && value_ != n) Value(n);
}

void CLongScroll::ReadClient() {
    if (!client_) runtime::Raise(runtime::err::ObjectNotSet);
    state_.pos = static_cast<std::int16_t>(client_->Value());
    state_.min = static_cast<std::int16_t>(client_->Min());
    state_.max = static_cast<std::int16_t>(client_->Max());
    state_.small = static_cast<std::int16_t>(client_->SmallChange());
    state_.large = static_cast<std::int16_t>(client_->LargeChange());
}

std::int64_t CLongScroll::Span() const {
    std::int64_t span = std::llabs(static_cast<std::int64_t>(max_) - min_);
    if (span > kMax32) runtime::Raise(runtime::err::Overflow);
    return span;
}

std::int32_t CLongScroll::Clamp(std::int64_t v) const {
    std::int64_t lo = std::min(min_, max_), hi = std::max(min_, max_);
    return static_cast<std::int32_t>(v < lo ? lo : (v > hi ? hi : v));
}

std::int16_t CLongScroll::PositionFromValue() const {
    std::int64_t span = Span();
    double clientSpan = std::fabs(static_cast<double>(state_.max) - state_.min);
    std::int64_t lower = std::min(min_, max_);
    double fraction = span == 0 ? 0.0 : static_cast<double>(std::llabs(value_ - lower)) / static_cast<double>(span);
    double pos = min_ > max_ ? state_.max - clientSpan * fraction : state_.min + clientSpan * fraction;
    return Checked16(RoundEven(pos));
}

void CLongScroll::WritePosition(std::int16_t pos) {
    if (pos == state_.min && value_ > min_) pos = static_cast<std::int16_t>(state_.min + 1);
    else if (pos == state_.max && value_ < max_) pos = static_cast<std::int16_t>(state_.max - 1);
    {
        FlagScope guard(updating_);
        client_->Value(pos);
    }
    state_.pos = pos;
}

void CLongScroll::Value(std::int32_t v) {
    ReadClient();
    Span();  // a range beyond 32 bits fails before anything changes
    value_ = Clamp(v);
    WritePosition(PositionFromValue());
    if (onChange) onChange();
}

void CLongScroll::ClientEvent() {
    if (updating_ || !client_) return;
    std::int64_t d = static_cast<std::int64_t>(static_cast<std::int16_t>(client_->Value())) - state_.pos;
    ReadClient();
    if (min_ > max_) d = -d;
    std::int64_t span = Span();
    std::int16_t pos = state_.pos;
    if (std::llabs(d) == state_.large || std::llabs(d) == state_.small) {
        std::int64_t step = std::llabs(d) == state_.large ? large_ : small_;
        value_ = Clamp(Checked32(value_ + Sign(d) * step));
        pos = PositionFromValue();
    } else {
        double clientSpan = std::fabs(static_cast<double>(state_.max) - state_.min);
        double fraction = clientSpan == 0 ? 0.0 : std::fabs(static_cast<double>(state_.pos) - state_.min) / clientSpan;
        double lower = std::min(min_, max_), upper = std::max(min_, max_);
        double v = min_ <= max_ ? lower + static_cast<double>(span) * fraction : upper - static_cast<double>(span) * fraction;
        value_ = Checked32(static_cast<std::int64_t>(RoundEven(v)));
    }
    WritePosition(pos);
    if (onChange) onChange();
}

}  // namespace designtime
