// The executable-code arena: page protections, slots and chunks, and blocks that release
// themselves through the program's own release routine.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "winkit/thunk_arena.h"
#include "winkit/tests/thunk_test_support.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using thunktest::word;
using thunktest::sword;
using winkit::ThunkArena;
using winkit::ThunkBlock;
namespace w = winkit::subclass_word;

constexpr unsigned kNcDestroy = 0x82;

// The page protection of an address: "r-x", "rw-" and so on.
std::string Protection(const void* p) {
#ifdef _WIN32
    MEMORY_BASIC_INFORMATION mbi{};
    VirtualQuery(p, &mbi, sizeof mbi);
    switch (mbi.Protect) {
        case PAGE_EXECUTE_READ: return "r-x";
        case PAGE_READWRITE: return "rw-";
        case PAGE_EXECUTE_READWRITE: return "rwx";
        case PAGE_READONLY: return "r--";
        default: return "other";
    }
#else
    std::ifstream maps("/proc/self/maps");
    std::string line;
    auto a = reinterpret_cast<std::uintptr_t>(p);
    while (std::getline(maps, line)) {
        std::istringstream in(line);
        std::uintptr_t lo = 0, hi = 0;
        char dash = 0;
        std::string perms;
        in >> std::hex >> lo >> dash >> hi >> perms;
        if (a >= lo && a < hi) return perms.substr(0, 3);
    }
    return "none";
#endif
}

// Fakes for running arena blocks: a previous procedure that runs a test's action.
struct PrevScript {
    std::function<sword(unsigned)> prev;
    int prevCalls = 0;
};
PrevScript* run = nullptr;

sword TCALL ArenaCallWindowProc(word, word, unsigned msg, word, sword) {
    ++run->prevCalls;
    return run->prev ? run->prev(msg) : 5;
}

void PassThrough(const ThunkBlock& b) {
    b.data[w::PrevProc] = 0x2222;
    b.data[w::CallProc] = reinterpret_cast<word>(&ArenaCallWindowProc);
}

sword Send(const ThunkBlock& b, unsigned msg) {
    using Entry = sword(TCALL*)(word, unsigned, word, sword);
    return reinterpret_cast<Entry>(b.code)(1, msg, 0, 0);
}

// An arena with one block whose previous procedure is `script`'s, for one test.
struct ArenaRun {
    ThunkArena arena;
    PrevScript script;
    ThunkBlock block;
    ArenaRun() {
        run = &script;
        block = arena.Allocate(winkit::SubclassThunkCode());
        PassThrough(block);
    }
    ~ArenaRun() { run = nullptr; }
};

TEST(thunkArena, CodeIsReadExecuteAndDataReadWrite) {
    ThunkArena arena;
    ThunkBlock b = arena.Allocate(winkit::SubclassThunkCode());
    ASSERT_TRUE(b);
    EXPECT_EQ(Protection(b.code), "r-x");
    EXPECT_EQ(Protection(b.data), "rw-");
    EXPECT_EQ(reinterpret_cast<unsigned char*>(b.data), static_cast<unsigned char*>(b.code) + winkit::kThunkDataOffset);
    const auto& code = winkit::SubclassThunkCode();
    EXPECT_EQ(std::memcmp(b.code, code.image, code.imageSize), 0);
    EXPECT_EQ(b.data[w::Release], reinterpret_cast<word>(&winkit::zavflv_thunk_release4));
    EXPECT_EQ(b.data[w::Heap], reinterpret_cast<word>(&arena));
    EXPECT_EQ(b.data[w::Sink], 0u);
}

TEST(thunkArena, SlotsAreDistinctReusedAndTellGenerationsApart) {
    ThunkArena arena;
    const auto& kind = winkit::SubclassThunkCode();
    std::vector<ThunkBlock> blocks;
    std::set<void*> codes;
    for (int i = 0; i < 150; ++i) {
        blocks.push_back(arena.Allocate(kind));
        ASSERT_TRUE(blocks.back());
        codes.insert(blocks.back().code);
    }
    EXPECT_EQ(codes.size(), 150u);
    EXPECT_GE(arena.Chunks(), 2u);
    EXPECT_EQ(arena.LiveBlocks(), 150u);

    ThunkBlock old = blocks[7];
    old.data[w::Sink] = 0x1234;
    arena.Free(old.code);
    arena.Free(old.code);  // a second free of the same slot changes nothing
    EXPECT_FALSE(arena.IsLive(old));
    EXPECT_EQ(arena.LiveBlocks(), 149u);
    ThunkBlock again = arena.Allocate(kind);
    EXPECT_EQ(again.code, old.code);
    EXPECT_NE(again.generation, old.generation);
    EXPECT_EQ(again.data[w::Sink], 0u);
    EXPECT_TRUE(arena.IsLive(again));
    EXPECT_FALSE(arena.IsLive(old));
    arena.Retire(old);  // a stale handle frees nothing
    EXPECT_TRUE(arena.IsLive(again));
}

TEST(thunkArena, BlockReleasesItselfAtNcDestroy) {
    ArenaRun a;
    ThunkArena& arena = a.arena;
    PrevScript& r = a.script;
    const ThunkBlock b = a.block;
    EXPECT_EQ(Send(b, 0x10), 5);
    EXPECT_TRUE(arena.IsLive(b));
    r.prev = [](unsigned) -> sword { return 0x66; };
    EXPECT_EQ(Send(b, kNcDestroy), 0x66);
    EXPECT_FALSE(arena.IsLive(b));
    EXPECT_EQ(arena.LiveBlocks(), 0u);
}

TEST(thunkArena, RetireWaitsForTheRunningCall) {
    ArenaRun a;
    ThunkArena& arena = a.arena;
    PrevScript& r = a.script;
    const ThunkBlock b = a.block;
    bool liveInside = false;
    r.prev = [&](unsigned) -> sword {
        arena.Retire(b);
        liveInside = arena.IsLive(b);
        return 3;
    };
    EXPECT_EQ(Send(b, 0x10), 3);
    EXPECT_TRUE(liveInside);
    EXPECT_FALSE(arena.IsLive(b));

    ThunkBlock idle = arena.Allocate(winkit::SubclassThunkCode());
    arena.Retire(idle);
    EXPECT_FALSE(arena.IsLive(idle));
    EXPECT_EQ(arena.LiveBlocks(), 0u);
}

#if defined(_WIN32) && ZAVFLV_THUNK_X64
// The thunks' frames carry unwind information, so an exception (or a stack walk) passes through
// them instead of ending the process.
TEST(thunkArena, ExceptionsUnwindThroughTheThunk) {
    ArenaRun a;
    PrevScript& r = a.script;
    const ThunkBlock b = a.block;
    DWORD64 imageBase = 0;
    EXPECT_NE(RtlLookupFunctionEntry(reinterpret_cast<DWORD64>(b.code) + 0x40, &imageBase, nullptr), nullptr);
    r.prev = [](unsigned) -> sword { throw std::runtime_error("from inside"); };
    bool caught = false;
    try {
        Send(b, 0x10);
    } catch (const std::runtime_error& e) {
        caught = std::string(e.what()) == "from inside";
    }
    EXPECT_TRUE(caught);
}
#endif

}  // namespace
