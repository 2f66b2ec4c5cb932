// ControlArray: a control array, element 0 placed at design time and further elements loaded and
// unloaded at run time. Load(n) makes element n a copy of element 0 (its design values, size and
// place; hidden) inside element 0's container.
//
//   runtime::ControlArray<runtime::Label> lblIme{*this, PicOzadje};
//   lblIme.Wire([this](runtime::Label& l, int i) { l.onDblClick = [this, i] { lblIme_DblClick(i); }; });
//   lblIme.Load(3);  lblIme[3].Caption(L"...");  lblIme.Unload(3);
//
// T needs a constructor T(Form&, Control*) and CopyProperties(const T&).
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/error.h"
#include "runtime/forms/control.h"

namespace runtime {

namespace detail {
// Unloaded elements are deleted once no handler of their form is on the stack (an element may
// unload itself from its own event).
class Sweepable {
public:
    virtual ~Sweepable() = default;
    virtual bool Sweep() = 0;  // true when everything could go
};
void ScheduleSweep(Sweepable* array);
void CancelSweep(Sweepable* array);
}  // namespace detail

constexpr long kErrNoArrayElement = 340;    // "Control array element does not exist"
constexpr long kErrAlreadyLoaded = 360;     // "Object already loaded"
constexpr long kErrCannotUnload = 362;      // "Can't unload controls created at design time"

template <class T>
class ControlArray : private detail::Sweepable {
public:
    ControlArray(Form& form, Control* container = nullptr, std::wstring name = {})
        : form_(&form), container_(container), first_(form, container) {
        first_.Index(0);
        if (!name.empty()) first_.Name(name);
    }
    ControlArray(Form& form, Control& container, std::wstring name = {}) : ControlArray(form, &container, name) {}
    ~ControlArray() override { detail::CancelSweep(this); }
    ControlArray(const ControlArray&) = delete;
    ControlArray& operator=(const ControlArray&) = delete;

    // Element 0, placed at design time.
    T& First() { return first_; }
    // Element n: error 340 when it is not loaded.
    T& operator[](int n) { return Item(n); }
    T& Item(int n) {
        if (n == 0) return first_;
        auto it = loaded_.find(n);
        if (it == loaded_.end())
            Raise(kErrNoArrayElement, L"ControlArray", L"Control array element '" + std::to_wstring(n) + L"' doesn't exist");
        return *it->second;
    }
    bool Exists(int n) const { return n == 0 || loaded_.count(n) != 0; }
    int Count() const { return static_cast<int>(loaded_.size()) + 1; }
    int LBound() const { return 0; }
    int UBound() const { return loaded_.empty() ? 0 : loaded_.rbegin()->first; }

    // Wires the events of every element, element 0 at once and each later one when it is loaded.
    void Wire(std::function<void(T& element, int index)> wire) {
        wire_ = std::move(wire);
        if (wire_) {
            wire_(first_, 0);
            for (auto& [i, e] : loaded_) wire_(*e, i);
        }
    }

    // Loads element n as a hidden copy of element 0 (error 360 when it exists).
    T& Load(int n) {
        if (n < 0 || n > 32767) Raise(kErrNoArrayElement, L"ControlArray");
        if (Exists(n)) Raise(kErrAlreadyLoaded, L"ControlArray", L"Object already loaded");
        auto e = std::make_unique<T>(*form_, container_);
        T& ref = *e;
        ref.Name(first_.Name());
        ref.Index(n);
        ref.Visible(false);
        ref.CopyProperties(first_);
        ref.SetPixelRect(first_.PixelRect());
        loaded_[n] = std::move(e);
        if (wire_) wire_(ref, n);
        ref.CreateNow();
        return ref;
    }

    // Unloads element n (error 362 for element 0, 340 when it does not exist).
    void Unload(int n) {
        if (n == 0) Raise(kErrCannotUnload, L"ControlArray", L"Can't unload controls created at design time");
        auto it = loaded_.find(n);
        if (it == loaded_.end()) Raise(kErrNoArrayElement, L"ControlArray");
        std::unique_ptr<T> gone = std::move(it->second);
        loaded_.erase(it);
        gone->Visible(false);
        graveyard_.push_back(std::move(gone));
        detail::ScheduleSweep(this);
    }

private:
    bool Sweep() override {
        if (form_->Pins() > 0) return false;
        graveyard_.clear();
        return true;
    }

    Form* form_;
    Control* container_;
    T first_;
    std::map<int, std::unique_ptr<T>> loaded_;
    std::function<void(T&, int)> wire_;
    std::vector<std::unique_ptr<T>> graveyard_;
};

}  // namespace runtime
