// A control of the form runtime as the client of CLongScroll: a horizontal or vertical scroll bar
// is driven through its 16-bit values and reports its Change and Scroll events; any other control
// is refused by CLongScroll.
#pragma once
#include "designtime/long_scroll.h"
#include "runtime/forms/control.h"

namespace designtime {

class ScrollBarClient : public LongScrollClient {
public:
    explicit ScrollBarClient(runtime::Control& control);
    ~ScrollBarClient() override;
    ScrollBarClient(const ScrollBarClient&) = delete;
    ScrollBarClient& operator=(const ScrollBarClient&) = delete;

    ScrollClientKind Kind() const override;
    int Min() const override;
    void Min(int v) override;
    int Max() const override;
    void Max(int v) override;
    int Value() const override;
    void Value(int v) override;
    int SmallChange() const override;
    void SmallChange(int v) override;
    int LargeChange() const override;
    void LargeChange(int v) override;
    void Listen(std::function<void()> handler) override;

private:
    runtime::Control& control_;
};

}  // namespace designtime
