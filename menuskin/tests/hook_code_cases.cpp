#include "menuskin/tests/hook_code_cases.h"

#include <cstdint>
#include <functional>
#include <string>

#include "menuskin/hook_code.h"

namespace {

using namespace thunktest;
namespace w = menuskin::hook_word;

constexpr word kHook = 0x4B4B;
constexpr word kHeap = 0x4444;
constexpr sword kNextResult = 9;

struct BeforeArgs {
    std::int16_t* handled;
    sword* lret;
    int* code;
    word* wp;
    sword* lp;
};

struct Seen {
    int code = 0;
    word wp = 0;
    sword lp = 0;
    sword lret = 0;
};

struct State {
    GuardedBlock* block = nullptr;
    FakeObject sink{};
    std::string trace;
    Seen nextSeen, afterSeen;
    bool badEntry = false;
    std::function<void(BeforeArgs&)> before;
    std::function<void(sword*)> after;
    std::function<sword(int, word, sword)> next;
    int runMode = 1;
    int unhooks = 0;
    word unhooked = 0;
    int releases = 0;
    word releaseHeap = 0;
    void* releaseBlock = nullptr;
    sword releaseResult = 0;
};
State* g = nullptr;

void Trace(const char* what, int code, bool withCode = true) {
    if (!g->trace.empty()) g->trace += ' ';
    g->trace += what;
    if (withCode) g->trace += std::to_string(code);
}

int TCALL FakeAfter(FakeObject* self, sword* lret, int code, word wp, sword lp) {
    if (!THUNKTEST_ENTRY_ALIGNED() || self != &g->sink) g->badEntry = true;
    Trace("A", code);
    g->afterSeen = {code, wp, lp, *lret};
    if (g->after) g->after(lret);
    return 0;
}

int TCALL FakeBefore(FakeObject* self, std::int16_t* handled, sword* lret, int* code, word* wp, sword* lp) {
    if (!THUNKTEST_ENTRY_ALIGNED() || self != &g->sink || *handled != 0 || *lret != 0) g->badEntry = true;
    Trace("B", *code);
    BeforeArgs a{handled, lret, code, wp, lp};
    if (g->before) g->before(a);
    return 0;
}

sword TCALL FakeCallNextHookEx(word hook, int code, word wp, sword lp) {
    if (!THUNKTEST_ENTRY_ALIGNED() || hook != g->block->data()[w::Hook]) g->badEntry = true;
    Trace("N", code);
    g->nextSeen = {code, wp, lp, 0};
    return g->next ? g->next(code, wp, lp) : kNextResult;
}

int TCALL FakeUnhook(word hook) {
    if (!THUNKTEST_ENTRY_ALIGNED()) g->badEntry = true;
    Trace("U", 0, false);
    ++g->unhooks;
    g->unhooked = hook;
    return 1;
}

int TCALL FakeRunMode() {
    if (!THUNKTEST_ENTRY_ALIGNED()) g->badEntry = true;
    return g->runMode;
}

sword TCALL FakeRelease(void* heap, void* block, sword result) {
    if (!THUNKTEST_ENTRY_ALIGNED()) g->badEntry = true;
    Trace("R", 0, false);
    ++g->releases;
    g->releaseHeap = reinterpret_cast<word>(heap);
    g->releaseBlock = block;
    g->releaseResult = result;
    g->block->Guard();
    return result;
}

using Entry = sword(TCALL*)(int, word, sword);

void** SinkVtable() {
    static void** table = MakeVtable(reinterpret_cast<void*>(&FakeAfter), reinterpret_cast<void*>(&FakeBefore));
    return table;
}

struct Fixture {
    GuardedBlock block{menuskin::HookThunkCode()};
    State st;

    Fixture() {
        g = &st;
        st.block = &block;
        st.sink.vtbl = SinkVtable();
        word* d = block.data();
        d[w::Hook] = kHook;
        d[w::Sink] = reinterpret_cast<word>(&st.sink);
        d[w::CallNext] = reinterpret_cast<word>(&FakeCallNextHookEx);
        d[w::Unhook] = reinterpret_cast<word>(&FakeUnhook);
        d[w::Release] = reinterpret_cast<word>(&FakeRelease);
        d[w::Heap] = kHeap;
    }
    ~Fixture() { g = nullptr; }

    word* data() { return block.data(); }
    Entry entry() { return reinterpret_cast<Entry>(block.code()); }

    sword Call(Check& c, int code, word wp = 0x33, sword lp = 0x44) {
        CallResult r = CallChecked(block.code(), 3, static_cast<word>(static_cast<sword>(code)), wp, static_cast<word>(lp));
        TT_EQ(c, r.stackDelta, 0);
        TT_EQ(c, r.brokenRegs, 0);
        TT_CHECK(c, !st.badEntry);
        if (!block.guarded()) TT_EQ(c, data()[w::Depth], 0);
        return r.result;
    }
};

void HandledReturnsWithoutNextHook(Check& c) {
    Fixture f;
    f.st.before = [](BeforeArgs& a) { *a.handled = -1; *a.lret = 5; };
    TT_EQ(c, f.Call(c, 0), 5);
    TT_STR(c, f.st.trace, "B0");
}

void NextHookGetsChangedArgumentsAndAfterItsResult(Check& c) {
    Fixture f;
    const word wp2 = ~word{2};
    const sword lp2 = -3;
    f.st.before = [&](BeforeArgs& a) {
        *a.code = 1;
        *a.wp = wp2;
        *a.lp = lp2;
    };
    f.st.after = [](sword* lret) { *lret = 11; };
    TT_EQ(c, f.Call(c, 0), 11);
    TT_STR(c, f.st.trace, "B0 N1 A1");
    TT_EQ(c, f.st.nextSeen.wp, wp2);
    TT_EQ(c, f.st.nextSeen.lp, lp2);
    TT_EQ(c, f.st.afterSeen.lret, kNextResult);
    TT_EQ(c, f.st.afterSeen.wp, wp2);
    TT_EQ(c, f.st.afterSeen.lp, lp2);
}

void EveryCodeReachesTheSink(Check& c) {
    Fixture f;
    TT_EQ(c, f.Call(c, -1), kNextResult);
    TT_STR(c, f.st.trace, "B-1 N-1 A-1");
    TT_EQ(c, f.st.nextSeen.code, -1);
}

void WithoutSinkOnlyTheNextHook(Check& c) {
    Fixture f;
    f.data()[w::Sink] = 0;
    TT_EQ(c, f.Call(c, 0), kNextResult);
    TT_STR(c, f.st.trace, "N0");
}

void BreakModeSkipsTheSink(Check& c) {
    {
        Fixture f;
        f.data()[w::RunMode] = reinterpret_cast<word>(&FakeRunMode);
        f.st.runMode = 2;
        TT_EQ(c, f.Call(c, 0), kNextResult);
        TT_STR(c, f.st.trace, "N0");
    }
    {
        Fixture f;
        f.data()[w::RunMode] = reinterpret_cast<word>(&FakeRunMode);
        f.st.before = [](BeforeArgs&) { g->runMode = 2; };
        f.Call(c, 0);
        TT_STR(c, f.st.trace, "B0 N0");
    }
}

void StoppedProgramDropsHookAndSink(Check& c) {
    Fixture f;
    f.data()[w::RunMode] = reinterpret_cast<word>(&FakeRunMode);
    f.st.runMode = 0;
    TT_EQ(c, f.Call(c, 0), kNextResult);
    TT_STR(c, f.st.trace, "U N0");
    TT_EQ(c, f.st.unhooked, kHook);
    TT_EQ(c, f.data()[w::Sink], 0);
}

// The owner went away during the call: the block releases itself on the way out, and only from
// the outermost of nested calls.
void PendingReleaseAtTheOutermostReturn(Check& c) {
    Fixture f;
    Fixture* fp = &f;
    f.st.next = [fp](int code, word, sword) -> sword {
        if (code == 0) {
            fp->data()[w::Pending] = 1;
            fp->entry()(5, 0, 0);
            if (fp->st.releases != 0) g->badEntry = true;
        }
        return kNextResult;
    };
    TT_EQ(c, f.Call(c, 0), kNextResult);
    TT_STR(c, f.st.trace, "B0 N0 B5 N5 A5 A0 R");
    TT_EQ(c, f.st.releases, 1);
    TT_EQ(c, f.st.releaseHeap, kHeap);
    TT_CHECK(c, f.st.releaseBlock == f.block.code());
    TT_EQ(c, f.st.releaseResult, kNextResult);
}

}  // namespace

std::vector<thunktest::Case> HookCodeCases() {
    return {
        {"HandledReturnsWithoutNextHook", HandledReturnsWithoutNextHook},
        {"NextHookGetsChangedArgumentsAndAfterItsResult", NextHookGetsChangedArgumentsAndAfterItsResult},
        {"EveryCodeReachesTheSink", EveryCodeReachesTheSink},
        {"WithoutSinkOnlyTheNextHook", WithoutSinkOnlyTheNextHook},
        {"BreakModeSkipsTheSink", BreakModeSkipsTheSink},
        {"StoppedProgramDropsHookAndSink", StoppedProgramDropsHookAndSink},
        {"PendingReleaseAtTheOutermostReturn", PendingReleaseAtTheOutermostReturn},
    };
}
