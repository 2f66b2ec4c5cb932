#include "designtime/scroll_bar_client.h"

#include "runtime/controls/standard.h"

namespace designtime {

namespace {
runtime::ScrollBar* Bar(runtime::Control& c) { return dynamic_cast<runtime::ScrollBar*>(&c); }
}  // namespace

ScrollBarClient::ScrollBarClient(runtime::Control& control) : control_(control) {}

ScrollBarClient::~ScrollBarClient() { Listen(nullptr); }

ScrollClientKind ScrollBarClient::Kind() const {
    auto* bar = Bar(control_);
    if (!bar) return ScrollClientKind::Other;
    return bar->Vertical() ? ScrollClientKind::Vertical : ScrollClientKind::Horizontal;
}

int ScrollBarClient::Min() const { return Bar(control_)->Min(); }
void ScrollBarClient::Min(int v) { Bar(control_)->Min(v); }
int ScrollBarClient::Max() const { return Bar(control_)->Max(); }
void ScrollBarClient::Max(int v) { Bar(control_)->Max(v); }
int ScrollBarClient::Value() const { return Bar(control_)->Value(); }
void ScrollBarClient::Value(int v) { Bar(control_)->Value(v); }
int ScrollBarClient::SmallChange() const { return Bar(control_)->SmallChange(); }
void ScrollBarClient::SmallChange(int v) { Bar(control_)->SmallChange(v); }
int ScrollBarClient::LargeChange() const { return Bar(control_)->LargeChange(); }
void ScrollBarClient::LargeChange(int v) { Bar(control_)->LargeChange(v); }

void ScrollBarClient::Listen(std::function<void()> handler) {
    auto* bar = Bar(control_);
    if (!bar) return;
    bar->onChange = handler;
    bar->onScroll = handler;
}

}  // namespace designtime
