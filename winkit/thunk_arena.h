// The one arena of executable memory that every machine-code thunk of the process lives in.
// Chunks come from VirtualAlloc (mmap off Windows): the first half holds copies of one kind's code
// and is read-execute once written; the second half holds the blocks' data words, read-write, each
// at kThunkDataOffset from its code. Nothing executes from the heap or the stack.
//
// Threads: the arena's lock guards allocation and freeing only. A block belongs to the thread its
// calls run on (the subclassed window's thread, the hooking thread): its running code updates the
// depth and pending words without any lock, so Retire and the owner's words are used from that
// thread alone. The owners assert it in debug builds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "winkit/thunk_code.h"

namespace winkit {

struct ThunkBlock {
    void* code = nullptr;            // entry point
    std::uintptr_t* data = nullptr;  // ThunkCode::dataWords() words
    std::uint32_t generation = 0;    // tells a block apart from a later one in the same slot
    explicit operator bool() const { return code != nullptr; }
};

class ThunkArena {
public:
    ThunkArena();
    ~ThunkArena();  // gives back the chunks; only when no block of it is in use
    ThunkArena(const ThunkArena&) = delete;
    ThunkArena& operator=(const ThunkArena&) = delete;

    // The process's arena; it is never destroyed, since blocks may outlive static destruction.
    static ThunkArena& Shared();

    // A block of this kind with its owner's words 0 and the arena's words set; empty on failure.
    ThunkBlock Allocate(const ThunkCode& kind);
    // Whether the block has not been freed since Allocate returned it (it may free itself).
    bool IsLive(const ThunkBlock& block) const;
    // Frees a live block now when no call of its code is running, else marks it so that its last
    // running call releases it on the way out. Only on the thread the block's calls run on.
    void Retire(const ThunkBlock& block);
    // Frees the block whose entry point is `code`; unknown or already freed blocks are ignored.
    void Free(void* code);

    std::size_t LiveBlocks() const;
    std::size_t Chunks() const;

private:
    struct Chunk;
    Chunk* FindChunk(const void* code, std::size_t* slot) const;
    void FreeLocked(Chunk& chunk, std::size_t slot);

    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::size_t live_ = 0;
};

}  // namespace winkit
