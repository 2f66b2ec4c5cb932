#include "winkit/subclassing_thunk.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace winkit {

namespace {

namespace w = subclass_word;

ThunkArena& Arena() { return ThunkArena::Shared(); }

bool IsNtFamily() {
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof v;
    return !GetVersionExW(&v) || v.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

LONG_PTR GetProc(HWND hwnd, bool unicode) {
    return unicode ? GetWindowLongPtrW(hwnd, GWLP_WNDPROC) : GetWindowLongPtrA(hwnd, GWLP_WNDPROC);
}

LONG_PTR SetProc(HWND hwnd, bool unicode, LONG_PTR proc) {
    return unicode ? SetWindowLongPtrW(hwnd, GWLP_WNDPROC, proc) : SetWindowLongPtrA(hwnd, GWLP_WNDPROC, proc);
}

// The block's running code keeps its depth words without a lock: only the window's thread may
// hook, unhook or retire it.
void AssertWindowThread([[maybe_unused]] HWND hwnd) {
#ifndef NDEBUG
    DWORD owner = hwnd && IsWindow(hwnd) ? GetWindowThreadProcessId(hwnd, nullptr) : 0;
    assert(owner == 0 || owner == GetCurrentThreadId());
#endif
}

}  // namespace

cSubclassingThunk::~cSubclassingThunk() {
    Unsubclass();
    // A block never handed over is still ours (messages added, no window hooked).
    if (block_) Arena().Retire(block_);
}

bool cSubclassingThunk::EnsureBlock() {
    if (block_ && !Arena().IsLive(block_)) {  // it freed itself when its window went
        block_ = {};
        inChain_ = false;
    }
    if (!block_) block_ = Arena().Allocate(SubclassThunkCode());
    return static_cast<bool>(block_);
}

void cSubclassingThunk::WriteImage() {
    if (!EnsureBlock()) return;
    // Only the owner's words: the depth and release words belong to the running code.
    std::memcpy(block_.data, image_.data(), sizeof image_);
}

bool cSubclassingThunk::RebuildTable() {
    // While every message goes to Before, the table holds only the after list, so the code can
    // find the after entries without knowing the before list's length.
    const std::size_t nBefore = allBefore_ ? 0 : before_.size();
    std::unique_ptr<std::uint32_t[]> table;
    if (nBefore + after_.size() != 0) {
        table = std::make_unique<std::uint32_t[]>(nBefore + after_.size());
        std::copy_n(before_.begin(), nBefore, table.get());
        std::copy(after_.begin(), after_.end(), table.get() + nBefore);
    }
    image_[w::Table] = reinterpret_cast<std::uintptr_t>(table.get());
    image_[w::BeforeCount] = allBefore_ ? ~std::uintptr_t{0} : before_.size();
    image_[w::AfterCount] = allAfter_ ? ~std::uintptr_t{0} : after_.size();
    WriteImage();
    table_ = std::move(table);  // the old table goes only once the block no longer names it
    return true;
}

bool cSubclassingThunk::pvAddMsg(std::vector<UINT>& aMsgs, UINT uMsg) {
    if (std::find(aMsgs.begin(), aMsgs.end(), uMsg) != aMsgs.end()) return false;
    aMsgs.push_back(uMsg);
    return RebuildTable();
}

bool cSubclassingThunk::pvRemoveMsg(std::vector<UINT>& aMsgs, UINT uMsg) {
    auto it = std::find(aMsgs.begin(), aMsgs.end(), uMsg);
    if (it == aMsgs.end()) return false;
    aMsgs.erase(it);
    return RebuildTable();
}

bool cSubclassingThunk::AddMsgs(std::vector<UINT>& list, std::span<const UINT> uMsgs) {
    bool allNew = true;
    for (UINT m : uMsgs) allNew = pvAddMsg(list, m) && allNew;
    return allNew;
}

bool cSubclassingThunk::AddAfterMsgs(std::span<const UINT> uMsgs) { return AddMsgs(after_, uMsgs); }
bool cSubclassingThunk::AddBeforeMsgs(std::span<const UINT> uMsgs) { return AddMsgs(before_, uMsgs); }
bool cSubclassingThunk::RemoveAfterMsg(UINT uMsg) { return pvRemoveMsg(after_, uMsg); }
bool cSubclassingThunk::RemoveBeforeMsg(UINT uMsg) { return pvRemoveMsg(before_, uMsg); }

bool cSubclassingThunk::HasAfterMsgs(UINT uMsg) const {
    return std::find(after_.begin(), after_.end(), uMsg) != after_.end();
}

bool cSubclassingThunk::HasBeforeMsgs(UINT uMsg) const {
    return std::find(before_.begin(), before_.end(), uMsg) != before_.end();
}

void cSubclassingThunk::AllAfterMsgs(bool bValue) {
    allAfter_ = bValue;
    RebuildTable();
}

void cSubclassingThunk::AllBeforeMsgs(bool bValue) {
    allBefore_ = bValue;
    RebuildTable();
}

void* cSubclassingThunk::ThunkAddress() {
    if (!block_ || !Arena().IsLive(block_)) WriteImage();
    return block_.code;
}

std::optional<LRESULT> cSubclassingThunk::CallOrigWndProc(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (!hwnd_) return std::nullopt;
    auto prev = reinterpret_cast<WNDPROC>(image_[w::PrevProc]);
    return unicode_ ? CallWindowProcW(prev, hwnd_, uMsg, wParam, lParam)
                    : CallWindowProcA(prev, hwnd_, uMsg, wParam, lParam);
}

bool cSubclassingThunk::Subclass(HWND hwnd, ISubclassingSink* Sink, bool WeakReference, bool DontFree) {
    if (hwnd_) return false;
    // Only a window of this process can take our procedure; anything else would count as hooked
    // while nothing is.
    DWORD pid = 0;
    if (!IsWindow(hwnd) || !GetWindowThreadProcessId(hwnd, &pid) || pid != GetCurrentProcessId()) return false;
    AssertWindowThread(hwnd);
    if (!EnsureBlock()) return false;

    const bool unicode = IsWindowUnicode(hwnd) != FALSE;
    image_[w::Hwnd] = reinterpret_cast<std::uintptr_t>(hwnd);
    image_[w::PrevProc] = static_cast<std::uintptr_t>(GetProc(hwnd, unicode));
    image_[w::Sink] = reinterpret_cast<std::uintptr_t>(Sink);
    image_[w::CallProc] = unicode ? reinterpret_cast<std::uintptr_t>(&CallWindowProcW)
                                        : reinterpret_cast<std::uintptr_t>(&CallWindowProcA);
    image_[w::RunMode] = 0;  // no development environment to ask
    RebuildTable();          // the block is complete before the window can call it

    SetLastError(0);
    LONG_PTR old = SetProc(hwnd, unicode, reinterpret_cast<LONG_PTR>(block_.code));
    if (old == 0 && GetLastError() != 0) {
        image_[w::Hwnd] = image_[w::PrevProc] = image_[w::Sink] = 0;
        WriteImage();
        return false;
    }
    if (static_cast<std::uintptr_t>(old) != image_[w::PrevProc]) {
        image_[w::PrevProc] = static_cast<std::uintptr_t>(old);
        WriteImage();
    }
    hwnd_ = hwnd;
    inChain_ = true;
    unicode_ = unicode;
    dontFree_ = DontFree;
    if (!WeakReference && Sink) {
        Sink->AddRef();
        counted_ = Sink;
    }
    return true;
}

bool cSubclassingThunk::Unsubclass() {
    if (!hwnd_) return false;
    AssertWindowThread(hwnd_);
    ISubclassingSink* counted = counted_;
    counted_ = nullptr;
    image_[w::Sink] = 0;
    image_[w::BeforeCount] = image_[w::AfterCount] = 0;
    image_[w::Table] = 0;

    if (block_ && Arena().IsLive(block_)) {
        // From here on the block passes every message straight to the previous procedure.
        WriteImage();
        const bool exists = inChain_ && IsWindow(hwnd_) != FALSE;
        if (exists && GetProc(hwnd_, unicode_) == reinterpret_cast<LONG_PTR>(block_.code)) {
            SetProc(hwnd_, unicode_, static_cast<LONG_PTR>(image_[w::PrevProc]));
            // Out of the chain: freed now, or by its own code when a call of it that is still
            // running (a sink unhooking from inside its callback) returns.
            Arena().Retire(block_);
        } else if (exists) {
            // Another procedure sits on top and calls the block: it stays as a pass-through and
            // frees itself at WM_NCDESTROY.
            if (dontFree_ && !IsNtFamily()) block_.data[w::Heap] = 0;
        } else {
            // Not in any chain: made after the window was gone, or never reached by its WM_NCDESTROY.
            Arena().Retire(block_);
        }
    }
    block_ = {};
    inChain_ = false;
    table_.reset();
    hwnd_ = nullptr;
    image_[w::Hwnd] = 0;
    // Last: the sink may own this object and go away with its final reference.
    if (counted) counted->Release();
    return true;
}

}  // namespace winkit
