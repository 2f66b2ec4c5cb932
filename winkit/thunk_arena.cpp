#include "winkit/thunk_arena.h"

#include <algorithm>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace winkit {

namespace {

constexpr std::size_t kChunkSize = 2 * kThunkDataOffset;
static_assert(kThunkDataOffset % 0x1000 == 0, "code and data halves must be whole pages");

unsigned char* MapChunk() {
#ifdef _WIN32
    return static_cast<unsigned char*>(VirtualAlloc(nullptr, kChunkSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
#else
    void* p = mmap(nullptr, kChunkSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : static_cast<unsigned char*>(p);
#endif
}

bool SealCode(unsigned char* base) {
#ifdef _WIN32
    DWORD old = 0;
    if (!VirtualProtect(base, kThunkDataOffset, PAGE_EXECUTE_READ, &old)) return false;
    FlushInstructionCache(GetCurrentProcess(), base, kThunkDataOffset);
    return true;
#else
    if (mprotect(base, kThunkDataOffset, PROT_READ | PROT_EXEC) != 0) return false;
    __builtin___clear_cache(reinterpret_cast<char*>(base), reinterpret_cast<char*>(base + kThunkDataOffset));
    return true;
#endif
}

void UnmapChunk(unsigned char* base) {
#ifdef _WIN32
    VirtualFree(base, 0, MEM_RELEASE);
#else
    munmap(base, kChunkSize);
#endif
}

std::size_t Stride(const ThunkCode& kind) {
    std::size_t n = std::max(kind.imageSize, kind.dataWords() * sizeof(std::uintptr_t));
    return (n + 15) & ~std::size_t{15};
}

}  // namespace

struct ThunkArena::Chunk {
    unsigned char* base = nullptr;
    const unsigned char* image = nullptr;  // the kind, by its image
    unsigned dataWords = 0;
    std::uintptr_t release = 0;
    std::size_t stride = 0;
    std::size_t slots = 0;
    std::vector<std::uint32_t> generation;
    std::vector<bool> used;
    std::size_t inUse = 0;
#if defined(_WIN32) && ZAVFLV_THUNK_X64
    // Lets exceptions and stack walks pass through the thunks' frames.
    std::vector<RUNTIME_FUNCTION> functions;
#endif

    std::uintptr_t* Data(std::size_t slot) const {
        return reinterpret_cast<std::uintptr_t*>(base + kThunkDataOffset + slot * stride);
    }
    void* Code(std::size_t slot) const { return base + slot * stride; }
};

ThunkArena::ThunkArena() = default;

ThunkArena::~ThunkArena() {
    for (auto& c : chunks_) {
#if defined(_WIN32) && ZAVFLV_THUNK_X64
        if (!c->functions.empty()) RtlDeleteFunctionTable(c->functions.data());
#endif
        UnmapChunk(c->base);
    }
}

ThunkArena& ThunkArena::Shared() {
    static ThunkArena* arena = new ThunkArena;
    return *arena;
}

ThunkBlock ThunkArena::Allocate(const ThunkCode& kind) {
    if (!kind.image || kind.imageSize == 0) return {};
    std::lock_guard lock(mutex_);
    Chunk* chunk = nullptr;
    std::size_t slot = 0;
    for (auto& c : chunks_) {
        if (c->image != kind.image || c->inUse == c->slots) continue;
        auto it = std::find(c->used.begin(), c->used.end(), false);
        chunk = c.get();
        slot = static_cast<std::size_t>(it - c->used.begin());
        break;
    }
    if (!chunk) {
        auto c = std::make_unique<Chunk>();
        c->stride = Stride(kind);
        c->slots = kThunkDataOffset / c->stride;
        if (c->slots == 0) return {};
        c->base = MapChunk();
        if (!c->base) return {};
        // Every slot gets its code now, so the code half is written once and then only executed.
        for (std::size_t i = 0; i < c->slots; ++i) std::memcpy(c->Code(i), kind.image, kind.imageSize);
#if defined(_WIN32) && ZAVFLV_THUNK_X64
        if (kind.unwindOffset) {
            c->functions.resize(c->slots);
            for (std::size_t i = 0; i < c->slots; ++i) {
                auto off = static_cast<DWORD>(i * c->stride);
                c->functions[i].BeginAddress = off;
                c->functions[i].EndAddress = off + static_cast<DWORD>(kind.codeSize);
                c->functions[i].UnwindData = off + static_cast<DWORD>(kind.unwindOffset);
            }
        }
#endif
        if (!SealCode(c->base)) {
            UnmapChunk(c->base);
            return {};
        }
#if defined(_WIN32) && ZAVFLV_THUNK_X64
        if (!c->functions.empty() &&
            !RtlAddFunctionTable(c->functions.data(), static_cast<DWORD>(c->functions.size()),
                                 reinterpret_cast<DWORD64>(c->base)))
            c->functions.clear();
#endif
        c->image = kind.image;
        c->dataWords = kind.dataWords();
        c->release = kind.releaseArgs == 3 ? reinterpret_cast<std::uintptr_t>(&zavflv_thunk_release3)
                                           : reinterpret_cast<std::uintptr_t>(&zavflv_thunk_release4);
        c->generation.assign(c->slots, 0);
        c->used.assign(c->slots, false);
        chunk = c.get();
        slot = 0;
        chunks_.push_back(std::move(c));
    }
    chunk->used[slot] = true;
    ++chunk->inUse;
    ++live_;
    std::uintptr_t* data = chunk->Data(slot);
    std::memset(data, 0, chunk->dataWords * sizeof(std::uintptr_t));
    std::uintptr_t* arenaWords = data + (chunk->dataWords - 4);
    arenaWords[kReleaseWord] = chunk->release;
    arenaWords[kHeapWord] = reinterpret_cast<std::uintptr_t>(this);
    return {chunk->Code(slot), data, chunk->generation[slot]};
}

ThunkArena::Chunk* ThunkArena::FindChunk(const void* code, std::size_t* slot) const {
    auto p = static_cast<const unsigned char*>(code);
    for (auto& c : chunks_) {
        if (p < c->base || p >= c->base + c->slots * c->stride) continue;
        auto off = static_cast<std::size_t>(p - c->base);
        if (off % c->stride != 0) return nullptr;
        *slot = off / c->stride;
        return c.get();
    }
    return nullptr;
}

bool ThunkArena::IsLive(const ThunkBlock& block) const {
    if (!block) return false;
    std::lock_guard lock(mutex_);
    std::size_t slot = 0;
    Chunk* c = FindChunk(block.code, &slot);
    return c && c->used[slot] && c->generation[slot] == block.generation;
}

void ThunkArena::FreeLocked(Chunk& c, std::size_t slot) {
    if (!c.used[slot]) return;
    // A stale caller finds no sink, no table and no way to free the slot again.
    std::memset(c.Data(slot), 0, c.dataWords * sizeof(std::uintptr_t));
    c.used[slot] = false;
    ++c.generation[slot];
    --c.inUse;
    --live_;
}

void ThunkArena::Free(void* code) {
    std::lock_guard lock(mutex_);
    std::size_t slot = 0;
    if (Chunk* c = FindChunk(code, &slot)) FreeLocked(*c, slot);
}

void ThunkArena::Retire(const ThunkBlock& block) {
    if (!block) return;
    std::lock_guard lock(mutex_);
    std::size_t slot = 0;
    Chunk* c = FindChunk(block.code, &slot);
    if (!c || !c->used[slot] || c->generation[slot] != block.generation) return;
    std::uintptr_t* arenaWords = c->Data(slot) + (c->dataWords - 4);
    if (arenaWords[kDepthWord] == 0) {
        FreeLocked(*c, slot);
    } else {
        arenaWords[kHeapWord] = reinterpret_cast<std::uintptr_t>(this);
        arenaWords[kPendingWord] = 1;
    }
}

std::size_t ThunkArena::LiveBlocks() const {
    std::lock_guard lock(mutex_);
    return live_;
}

std::size_t ThunkArena::Chunks() const {
    std::lock_guard lock(mutex_);
    return chunks_.size();
}

extern "C" std::intptr_t ZAVFLV_THUNKCALL zavflv_thunk_release4(void* heap, void* block, std::intptr_t result,
                                                                std::intptr_t) {
    static_cast<ThunkArena*>(heap)->Free(block);
    return result;
}

extern "C" std::intptr_t ZAVFLV_THUNKCALL zavflv_thunk_release3(void* heap, void* block, std::intptr_t result) {
    static_cast<ThunkArena*>(heap)->Free(block);
    return result;
}

}  // namespace winkit
