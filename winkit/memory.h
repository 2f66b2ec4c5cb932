// cMemory: owns one block of Windows global memory (GlobalAlloc family).
#pragma once
#include <windows.h>

namespace winkit {

class cMemory {
public:
    cMemory() = default;
    ~cMemory() { FreeMemory(); }
    cMemory(const cMemory&) = delete;
    cMemory& operator=(const cMemory&) = delete;

    HGLOBAL Handle() const { return handle_; }
    // Frees the block held (if any) and adopts hMem; the block held already is kept as it is.
    void Handle(HGLOBAL hMem);
    // The locked address; the first read locks the block. Null without a block.
    void* Pointer();
    SIZE_T Size() const;
    // Frees the block held, then allocates `lSize` bytes with the GlobalAlloc flags given.
    bool AllocateMemory(SIZE_T lSize, UINT dwFlags);
    // False without a block or when it is locked already.
    bool LockMemory();
    void UnlockMemory();
    void FreeMemory();
    // Unlocks and forgets the block without freeing it: its new owner frees it.
    void ReleaseDontFreeMemory();

private:
    HGLOBAL handle_ = nullptr;
    void* pointer_ = nullptr;
};

}  // namespace winkit
