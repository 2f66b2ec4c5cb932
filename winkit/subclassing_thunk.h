// Window subclassing through a machine-code thunk: one object hooks one window and hands the
// messages of its before and after lists to an ISubclassingSink. Messages no list names pass to
// the previous procedure without leaving the machine code.
// An object is used on the thread of the window it hooks (see thunk_arena.h); debug builds assert
// it.
#pragma once
#include <windows.h>

#include <any>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "winkit/subclassing_sink.h"
#include "winkit/thunk_arena.h"
#include "winkit/thunk_code.h"

namespace winkit {

class cSubclassingThunk {
public:
    cSubclassingThunk() = default;
    ~cSubclassingThunk();
    cSubclassingThunk(const cSubclassingThunk&) = delete;
    cSubclassingThunk& operator=(const cSubclassingThunk&) = delete;

    // Appends each number not yet in the list; true only when every number was new.
    bool AddAfterMsgs(std::span<const UINT> uMsgs);
    bool AddAfterMsgs(std::initializer_list<UINT> uMsgs) { return AddAfterMsgs(std::span(uMsgs.begin(), uMsgs.size())); }
    bool AddBeforeMsgs(std::span<const UINT> uMsgs);
    bool AddBeforeMsgs(std::initializer_list<UINT> uMsgs) { return AddBeforeMsgs(std::span(uMsgs.begin(), uMsgs.size())); }
    // When true every message goes to After (Before), whatever the list holds.
    bool AllAfterMsgs() const { return allAfter_; }
    void AllAfterMsgs(bool bValue);
    bool AllBeforeMsgs() const { return allBefore_; }
    void AllBeforeMsgs(bool bValue);
    // The previous procedure's result for the subclassed window; empty when none is subclassed.
    std::optional<LRESULT> CallOrigWndProc(UINT uMsg, WPARAM wParam, LPARAM lParam);
    bool HasAfterMsgs(UINT uMsg) const;
    bool HasBeforeMsgs(UINT uMsg) const;
    HWND hwnd() const { return hwnd_; }
    bool pvAddMsg(std::vector<UINT>& aMsgs, UINT uMsg);
    bool pvRemoveMsg(std::vector<UINT>& aMsgs, UINT uMsg);
    bool RemoveAfterMsg(UINT uMsg);
    bool RemoveBeforeMsg(UINT uMsg);
    // Hooks the window. Without WeakReference the object keeps the sink alive until Unsubclass.
    // DontFree: Unsubclass may be called from the sink's own Before or After. (The block is never
    // freed while a call of it runs, whatever the flag says.)
    bool Subclass(HWND hwnd, ISubclassingSink* Sink, bool WeakReference = false, bool DontFree = false);
    const std::any& Tag() const { return tag_; }
    void Tag(std::any vValue) { tag_ = std::move(vValue); }
    // The thunk block, allocated on first use.
    void* ThunkAddress();
    bool Unsubclass();

private:
    bool AddMsgs(std::vector<UINT>& list, std::span<const UINT> uMsgs);
    bool RebuildTable();
    bool EnsureBlock();
    void WriteImage();

    std::array<std::uintptr_t, subclass_word::Owned> image_{};
    ThunkBlock block_;
    bool inChain_ = false;  // block_ is the one set as the window's procedure
    std::vector<UINT> before_;
    std::vector<UINT> after_;
    std::unique_ptr<std::uint32_t[]> table_;
    bool allBefore_ = false;
    bool allAfter_ = false;
    ISubclassingSink* counted_ = nullptr;  // the counted reference, unless subclassed weakly
    bool dontFree_ = false;
    bool unicode_ = false;  // the procedure was replaced and is called in the W form
    HWND hwnd_ = nullptr;
    std::any tag_;
};

// The older form: always holds its sink by a counted reference and has no options.
class cSubclsThunk : private cSubclassingThunk {
public:
    using cSubclassingThunk::AddAfterMsgs;
    using cSubclassingThunk::AddBeforeMsgs;
    using cSubclassingThunk::AllAfterMsgs;
    using cSubclassingThunk::AllBeforeMsgs;
    using cSubclassingThunk::HasAfterMsgs;
    using cSubclassingThunk::HasBeforeMsgs;
    using cSubclassingThunk::hwnd;
    using cSubclassingThunk::pvAddMsg;
    using cSubclassingThunk::pvRemoveMsg;
    using cSubclassingThunk::RemoveAfterMsg;
    using cSubclassingThunk::RemoveBeforeMsg;
    using cSubclassingThunk::Tag;
    using cSubclassingThunk::ThunkAddress;
    using cSubclassingThunk::Unsubclass;

    bool Subclass(HWND hwnd, ISubclassingSink* Sink) { return cSubclassingThunk::Subclass(hwnd, Sink, false, false); }
    // 0 without calling anything when no window is subclassed.
    LRESULT CallOrigWndProc(UINT uMsg, WPARAM wParam, LPARAM lParam) {
        return cSubclassingThunk::CallOrigWndProc(uMsg, wParam, lParam).value_or(0);
    }
};

}  // namespace winkit
