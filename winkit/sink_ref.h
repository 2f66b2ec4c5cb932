// A counted reference to a sink object (AddRef/Release), for the owners of counted sinks.
#pragma once
#include <utility>

namespace winkit {

template <class T>
class SinkRef {
public:
    SinkRef() = default;
    // Takes a new reference.
    explicit SinkRef(T* p) : p_(p) {
        if (p_) p_->AddRef();
    }
    // Takes over a reference the caller holds (a freshly made object's first one).
    static SinkRef Adopt(T* p) {
        SinkRef r;
        r.p_ = p;
        return r;
    }
    SinkRef(const SinkRef& o) : SinkRef(o.p_) {}
    SinkRef(SinkRef&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    SinkRef& operator=(SinkRef o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~SinkRef() { reset(); }

    void reset() {
        if (T* p = std::exchange(p_, nullptr)) p->Release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

}  // namespace winkit
