// Machine-code thunks: the byte images assembled at build time and the layout of their data words.
// Portable (no <windows.h>), so the x86_64 bytes are exercised natively too.
#pragma once
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) || defined(_M_X64)
#define ZAVFLV_THUNK_X64 1
// Thunks follow the Windows convention of the target: x64 calls, stdcall on x86.
#define ZAVFLV_THUNKCALL __attribute__((ms_abi))
#elif defined(__i386__) || defined(_M_IX86)
#define ZAVFLV_THUNK_X86 1
#define ZAVFLV_THUNKCALL __attribute__((stdcall))
#else
#error "machine-code thunks exist for x86 and x86_64 only"
#endif

#ifndef ZAVFLV_THUNK_DATA_OFFSET
#error "ZAVFLV_THUNK_DATA_OFFSET comes from the build (winkit/CMakeLists.txt)"
#endif

namespace winkit {

// Distance from a block's first instruction to its first data word: code pages are read-execute,
// the data pages that far behind them read-write.
inline constexpr std::size_t kThunkDataOffset = ZAVFLV_THUNK_DATA_OFFSET;

// One kind of thunk. An image is the code (plus, on x64, its unwind information) followed by a
// trailer of two 32-bit numbers: the code size and the offset of the unwind information (0: none).
// A block's data words are pointer-sized: first the words its owner writes, then four that the
// arena keeps (ArenaWord).
struct ThunkCode {
    const unsigned char* image = nullptr;  // bytes copied into every block of this kind
    std::size_t imageSize = 0;             // without the trailer
    std::size_t codeSize = 0;
    std::size_t unwindOffset = 0;
    unsigned ownerWords = 0;
    unsigned releaseArgs = 0;              // arguments of the frame the block releases itself from
    unsigned dataWords() const { return ownerWords + 4; }
};

// The arena's words, behind the owner's.
enum ArenaWord : unsigned {
    kReleaseWord,  // release routine in the program's own code
    kHeapWord,     // the arena the routine frees the block from; 0: the block never frees itself
    kDepthWord,    // calls of the block now running (kept by the code)
    kPendingWord,  // release the block when the last running call returns
};

// Reads the trailer; a malformed image gives a ThunkCode with imageSize 0.
ThunkCode MakeThunkCode(const unsigned char* image, std::size_t size, unsigned ownerWords,
                        unsigned releaseArgs);

// Data words of the window-subclassing thunk, in this order after the code.
namespace subclass_word {
enum : unsigned {
    Hwnd,            // the subclassed window (not read by the code)
    PrevProc,        // the previous window procedure
    Sink,            // ISubclassingSink*, bare pointer
    Table,           // message table: before entries, then after entries (32-bit each)
    BeforeCount,     // 0 none, -1 every message, n the first n entries
    AfterCount,      // the same for After; its entries follow the before entries
    CallProc,        // CallWindowProcW or CallWindowProcA, the form the window procedure was set with
    Unused,
    RunMode,         // run-mode query of a development environment; stays 0
    Owned,           // words above are the owner's
    Release = Owned + kReleaseWord,
    Heap = Owned + kHeapWord,
    Depth = Owned + kDepthWord,
    Pending = Owned + kPendingWord,
    Count
};
}

// The subclassing thunk for this target.
const ThunkCode& SubclassThunkCode();

// The release routine a block jumps to: frees `block` from `heap` (a ThunkArena) and returns
// `result` straight to the block's caller. Two forms, for the four- and three-argument frames.
extern "C" std::intptr_t ZAVFLV_THUNKCALL zavflv_thunk_release4(void* heap, void* block,
                                                                std::intptr_t result, std::intptr_t);
extern "C" std::intptr_t ZAVFLV_THUNKCALL zavflv_thunk_release3(void* heap, void* block,
                                                                std::intptr_t result);

}  // namespace winkit
