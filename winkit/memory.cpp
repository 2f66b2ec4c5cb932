#include "winkit/memory.h"

namespace winkit {

void cMemory::Handle(HGLOBAL hMem) {
    if (hMem == handle_) return;  // freeing it first would leave a dead handle adopted
    FreeMemory();
    handle_ = hMem;
}

void* cMemory::Pointer() {
    if (!pointer_ && handle_) pointer_ = GlobalLock(handle_);
    return pointer_;
}

SIZE_T cMemory::Size() const { return handle_ ? GlobalSize(handle_) : 0; }

bool cMemory::AllocateMemory(SIZE_T lSize, UINT dwFlags) {
    FreeMemory();
    handle_ = GlobalAlloc(dwFlags, lSize);
    return handle_ != nullptr;
}

bool cMemory::LockMemory() {
    if (!handle_ || pointer_) return false;
    pointer_ = GlobalLock(handle_);
    return pointer_ != nullptr;
}

void cMemory::UnlockMemory() {
    if (handle_ && pointer_) {
        GlobalUnlock(handle_);
        pointer_ = nullptr;
    }
}

void cMemory::FreeMemory() {
    if (handle_) {
        UnlockMemory();
        GlobalFree(handle_);
    }
    handle_ = nullptr;
    pointer_ = nullptr;
}

void cMemory::ReleaseDontFreeMemory() {
    UnlockMemory();
    handle_ = nullptr;
}

}  // namespace winkit
