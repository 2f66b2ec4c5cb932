// Deferred destruction and exception fences for everything that receives window messages.
//
// A form (or a control, through its form) is "pinned" while one of its handlers is on the stack.
// Unloading a pinned form destroys its window at once but keeps the C++ object alive; the object is
// deleted by the next message-pump step (DoEvents, the modal loop, Run) that finds it unpinned.
// Long loops inside a handler test Form::Closing() to notice that their form went away.
#pragma once
#include <exception>
#include <functional>
#include <string>

namespace runtime {

class Pinnable {
public:
    Pinnable() = default;
    Pinnable(const Pinnable&) = delete;
    Pinnable& operator=(const Pinnable&) = delete;
    // Number of handlers of this object now on the stack.
    int Pins() const { return pins_; }

protected:
    virtual ~Pinnable() = default;

private:
    friend class Pin;
    int pins_ = 0;
};

// RAII: marks a handler of `obj` as running. Null is allowed (no-op).
class Pin {
public:
    explicit Pin(Pinnable* obj) : obj_(obj) {
        if (obj_) ++obj_->pins_;
    }
    explicit Pin(Pinnable& obj) : Pin(&obj) {}
    ~Pin() {
        if (obj_) --obj_->pins_;
    }
    Pin(const Pin&) = delete;
    Pin& operator=(const Pin&) = delete;

private:
    Pinnable* obj_;
};

// Called with a description whenever an exception reaches a window procedure, a timer tick or an
// event raised by the runtime (it never propagates further). The default writes it to the debugger
// output. Tests may replace it to fail loudly.
using UnhandledExceptionHandler = std::function<void(const std::wstring& where, const std::wstring& what)>;
void SetUnhandledExceptionHandler(UnhandledExceptionHandler handler);

namespace detail {
void ReportUnhandled(const wchar_t* where, std::exception_ptr error) noexcept;
}  // namespace detail

// Runs `fn` and swallows (and reports) any exception: the fence around every handler the runtime
// calls from a window procedure. Returns false when an exception was caught.
template <class Fn>
bool Fenced(const wchar_t* where, Fn&& fn) noexcept {
    try {
        fn();
        return true;
    } catch (...) {
        detail::ReportUnhandled(where, std::current_exception());
        return false;
    }
}

}  // namespace runtime
