// The common part of the list and tree views: keyed items (keys compare without regard to case),
// hit tests in the container's units, changes of their own that raise no user events, and the
// press they track in a loop of their own.
#pragma once
#include <windows.h>

#include <string>

#include "runtime/controls/standard.h"

namespace runtime {

class ItemView : public NativeControl {
public:
    using NativeControl::NativeControl;

    static bool KeyEquals(const std::wstring& a, const std::wstring& b);
    // The form of a key that hashes: two keys are equal when their folds are.
    static std::wstring KeyFold(const std::wstring& key);
    // While one lives, what the view changes itself is not the user's doing: no events for it.
    struct Quiet {
        int& n;
        explicit Quiet(int& counter) : n(counter) { ++n; }
        ~Quiet() { --n; }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;
    };

protected:
    bool TracksPress() const override { return true; }
    // Container units (the extender's) to pixels of the view.
    int ToPx(float units) const;
    int quiet_ = 0;
};

}  // namespace runtime
