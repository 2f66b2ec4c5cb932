#include "winkit/tests/subclass_code_cases.h"

#include <cstdint>
#include <functional>
#include <string>

namespace {

using namespace thunktest;
namespace w = winkit::subclass_word;

constexpr word kHwnd = 0x1111;
constexpr word kPrev = 0x2222;
constexpr word kHeap = 0x4444;
constexpr unsigned kNcDestroy = 0x82;
constexpr unsigned kClose = 0x10;
constexpr sword kPrevResult = 7;

struct BeforeArgs {
    std::int16_t* handled;
    sword* lret;
    word* hwnd;
    unsigned* msg;
    word* wp;
    sword* lp;
};

struct Seen {
    word hwnd = 0;
    unsigned msg = 0;
    word wp = 0;
    sword lp = 0;
    sword lret = 0;
};

struct State {
    GuardedBlock* block = nullptr;
    FakeObject sink{};
    std::string trace;
    Seen prevSeen, afterSeen;
    bool badEntry = false;  // misaligned stack, wrong self, wrong previous procedure, dirty Before flags
    std::function<void(BeforeArgs&)> before;
    std::function<void(sword*)> after;
    std::function<sword(word, unsigned, word, sword)> prev;
    int runMode = 1;
    int runModeCalls = 0;
    int releases = 0;
    word releaseHeap = 0;
    void* releaseBlock = nullptr;
    sword releaseResult = 0;
};
State* g = nullptr;

void Trace(char who, unsigned msg) {
    if (!g->trace.empty()) g->trace += ' ';
    g->trace += who;
    if (who != 'R') g->trace += std::to_string(msg);
}

int TCALL FakeAfter(FakeObject* self, sword* lret, word hwnd, unsigned msg, word wp, sword lp) {
    if (!THUNKTEST_ENTRY_ALIGNED() || self != &g->sink) g->badEntry = true;
    Trace('A', msg);
    g->afterSeen = {hwnd, msg, wp, lp, *lret};
    if (g->after) g->after(lret);
    return 0;
}

int TCALL FakeBefore(FakeObject* self, std::int16_t* handled, sword* lret, word* hwnd, unsigned* msg, word* wp,
                     sword* lp) {
    if (!THUNKTEST_ENTRY_ALIGNED() || self != &g->sink || *handled != 0 || *lret != 0) g->badEntry = true;
    Trace('B', *msg);
    BeforeArgs a{handled, lret, hwnd, msg, wp, lp};
    if (g->before) g->before(a);
    return 0;
}

sword TCALL FakeCallWindowProc(word prev, word hwnd, unsigned msg, word wp, sword lp) {
    if (!THUNKTEST_ENTRY_ALIGNED() || prev != kPrev) g->badEntry = true;
    Trace('P', msg);
    g->prevSeen = {hwnd, msg, wp, lp, 0};
    return g->prev ? g->prev(hwnd, msg, wp, lp) : kPrevResult;
}

int TCALL FakeRunMode() {
    if (!THUNKTEST_ENTRY_ALIGNED()) g->badEntry = true;
    ++g->runModeCalls;
    return g->runMode;
}

// Stands for the program's release routine: after it, any access to the block faults.
sword TCALL FakeRelease(void* heap, void* block, sword result, sword zero) {
    if (!THUNKTEST_ENTRY_ALIGNED() || zero != 0) g->badEntry = true;
    Trace('R', 0);
    ++g->releases;
    g->releaseHeap = reinterpret_cast<word>(heap);
    g->releaseBlock = block;
    g->releaseResult = result;
    g->block->Guard();
    return result;
}

using Entry = sword(TCALL*)(word, unsigned, word, sword);

void** SinkVtable() {
    static void** table = MakeVtable(reinterpret_cast<void*>(&FakeAfter), reinterpret_cast<void*>(&FakeBefore));
    return table;
}

struct Fixture {
    GuardedBlock block{winkit::SubclassThunkCode()};
    State st;
    std::vector<std::uint32_t> table;

    Fixture(std::vector<std::uint32_t> entries, sword bcount, sword acount) : table(std::move(entries)) {
        g = &st;
        st.block = &block;
        st.sink.vtbl = SinkVtable();
        word* d = block.data();
        d[w::Hwnd] = kHwnd;
        d[w::PrevProc] = kPrev;
        d[w::Sink] = reinterpret_cast<word>(&st.sink);
        d[w::Table] = table.empty() ? 0 : reinterpret_cast<word>(table.data());
        d[w::BeforeCount] = static_cast<word>(bcount);
        d[w::AfterCount] = static_cast<word>(acount);
        d[w::CallProc] = reinterpret_cast<word>(&FakeCallWindowProc);
        d[w::Release] = reinterpret_cast<word>(&FakeRelease);
        d[w::Heap] = kHeap;
    }
    ~Fixture() { g = nullptr; }

    word* data() { return block.data(); }
    Entry entry() { return reinterpret_cast<Entry>(block.code()); }

    // One message through the thunk, with the checks every call must pass.
    sword Send(Check& c, unsigned msg, word wp = 0x33, sword lp = 0x44, word hwnd = kHwnd) {
        CallResult r = CallChecked(block.code(), 4, hwnd, msg, wp, static_cast<word>(lp));
        TT_EQ(c, r.stackDelta, 0);
        TT_EQ(c, r.brokenRegs, 0);
        TT_CHECK(c, !st.badEntry);
        if (!block.guarded()) TT_EQ(c, data()[w::Depth], 0);
        return r.result;
    }
};

void Filters(Check& c) {
    struct Row {
        const char* name;
        std::vector<std::uint32_t> table;
        sword bcount, acount;
        unsigned msg;
        const char* trace;
    };
    const std::vector<std::uint32_t> t = {10, 20, 30, 40};
    const Row rows[] = {
        {"no lists", t, 0, 0, 10, "P10"},
        {"before entry", t, 2, 2, 20, "B20 P20"},
        {"after entry", t, 2, 2, 30, "P30 A30"},
        {"before entry is no after entry", t, 2, 2, 10, "B10 P10"},
        {"unlisted", t, 2, 2, 50, "P50"},
        {"before count limits the scan", t, 1, 0, 20, "P20"},
        {"after count limits the scan", t, 2, 1, 40, "P40"},
        {"every message to Before", {30, 40}, -1, 2, 10, "B10 P10"},
        {"every message to Before, after entry", {30, 40}, -1, 2, 40, "B40 P40 A40"},
        {"every message to After", {10}, 1, -1, 99, "P99 A99"},
        {"every message to both", {}, -1, -1, 5, "B5 P5 A5"},
        {"counts without a table", {}, 3, 3, 10, "P10"},
        {"in both lists", {10, 10}, 1, 1, 10, "B10 P10 A10"},
    };
    for (const Row& row : rows) {
        Fixture f(row.table, row.bcount, row.acount);
        sword r = f.Send(c, row.msg);
        TT_STR(c, f.st.trace + "  (" + row.name + ")", std::string(row.trace) + "  (" + row.name + ")");
        TT_EQ(c, r, kPrevResult);
    }
}

void HandledShortCut(Check& c) {
    {
        Fixture f({10}, 1, -1);
        f.st.before = [](BeforeArgs& a) { *a.handled = -1; *a.lret = 1; };
        TT_EQ(c, f.Send(c, 10), 1);
        TT_STR(c, f.st.trace, "B10");
    }
    {
        Fixture f({10}, 1, -1);
        f.st.before = [](BeforeArgs& a) { *a.handled = -1; };
        TT_EQ(c, f.Send(c, 10), 0);
        TT_STR(c, f.st.trace, "B10");
    }
    {
        Fixture f({10}, 1, -1);  // any non-zero flag counts
        f.st.before = [](BeforeArgs& a) { *a.handled = 1; *a.lret = -5; };
        TT_EQ(c, f.Send(c, 10), -5);
        TT_STR(c, f.st.trace, "B10");
    }
}

void ChangedArgumentsReachPrevAndAfter(Check& c) {
    Fixture f({}, -1, -1);
    const word hwnd2 = static_cast<word>(0x5555);
    const word wp2 = ~word{1};           // all high bits set on x64
    const sword lp2 = -7;
    f.st.before = [&](BeforeArgs& a) {
        *a.hwnd = hwnd2;
        *a.msg = 11;
        *a.wp = wp2;
        *a.lp = lp2;
    };
    TT_EQ(c, f.Send(c, 10, 1, 2), kPrevResult);
    TT_STR(c, f.st.trace, "B10 P11 A11");
    TT_EQ(c, f.st.prevSeen.hwnd, hwnd2);
    TT_EQ(c, f.st.prevSeen.msg, 11);
    TT_EQ(c, f.st.prevSeen.wp, wp2);
    TT_EQ(c, f.st.prevSeen.lp, lp2);
    TT_EQ(c, f.st.afterSeen.hwnd, hwnd2);
    TT_EQ(c, f.st.afterSeen.wp, wp2);
    TT_EQ(c, f.st.afterSeen.lp, lp2);
}

void WideArgumentsPassUnchanged(Check& c) {
    Fixture f({}, -1, -1);
    const word hwnd = static_cast<word>(~word{0} - 0x100);
    const word wp = static_cast<word>(0x8000000000000001ull);
    const sword lp = static_cast<sword>(0xC000000000000002ull);
    f.Send(c, 0x400, wp, lp, hwnd);
    TT_EQ(c, f.st.prevSeen.hwnd, hwnd);
    TT_EQ(c, f.st.prevSeen.wp, wp);
    TT_EQ(c, f.st.prevSeen.lp, lp);
    TT_EQ(c, f.st.afterSeen.hwnd, hwnd);
    TT_EQ(c, f.st.afterSeen.msg, 0x400);
    TT_EQ(c, f.st.afterSeen.wp, wp);
    TT_EQ(c, f.st.afterSeen.lp, lp);
}

void AfterSeesAndReplacesResult(Check& c) {
    Fixture f({10}, 0, 1);
    f.st.after = [](sword* lret) { *lret = 9; };
    TT_EQ(c, f.Send(c, 10), 9);
    TT_EQ(c, f.st.afterSeen.lret, kPrevResult);
    TT_STR(c, f.st.trace, "P10 A10");
}

void UnusableSinkIsSkipped(Check& c) {
    {
        Fixture f({}, -1, -1);
        f.data()[w::Sink] = 0;
        TT_EQ(c, f.Send(c, 10), kPrevResult);
        TT_STR(c, f.st.trace, "P10");
    }
    {
        Fixture f({}, -1, -1);
        FakeObject noTable{nullptr};
        f.data()[w::Sink] = reinterpret_cast<word>(&noTable);
        TT_EQ(c, f.Send(c, 10), kPrevResult);
        TT_STR(c, f.st.trace, "P10");
    }
#if ZAVFLV_THUNK_X86
    {
        // The x86 code refuses an interface table at or above 2 GB without touching it.
        Fixture f({}, -1, -1);
        FakeObject high{reinterpret_cast<void**>(std::uintptr_t{0x80001000u})};
        f.data()[w::Sink] = reinterpret_cast<word>(&high);
        TT_EQ(c, f.Send(c, 10), kPrevResult);
        TT_STR(c, f.st.trace, "P10");
    }
#else
    if (void* page = HighPage()) {
        // On x64 any non-null table is a table.
        auto table = static_cast<void**>(page);
        for (int i = 0; i < 9; ++i) table[i] = SinkVtable()[i];
        Fixture f({}, -1, -1);
        f.st.sink.vtbl = table;
        TT_EQ(c, f.Send(c, 10), kPrevResult);
        TT_STR(c, f.st.trace, "B10 P10 A10");
    }
#endif
}

void BreakModeSkipsTheSink(Check& c) {
    {
        Fixture f({}, -1, -1);
        f.data()[w::RunMode] = reinterpret_cast<word>(&FakeRunMode);
        f.st.runMode = 2;
        TT_EQ(c, f.Send(c, 10), kPrevResult);
        TT_STR(c, f.st.trace, "P10");
        TT_CHECK(c, f.st.runModeCalls >= 1);
    }
    {
        Fixture f({}, -1, -1);
        f.data()[w::RunMode] = reinterpret_cast<word>(&FakeRunMode);
        f.st.runMode = 1;
        f.Send(c, 10);
        TT_STR(c, f.st.trace, "B10 P10 A10");
        TT_EQ(c, f.st.runModeCalls, 2);
    }
    {
        // Break mode found only in the after phase.
        Fixture f({}, -1, -1);
        f.data()[w::RunMode] = reinterpret_cast<word>(&FakeRunMode);
        f.st.before = [](BeforeArgs&) { g->runMode = 2; };
        f.Send(c, 10);
        TT_STR(c, f.st.trace, "B10 P10");
    }
}

void SelfReleaseAtNcDestroy(Check& c) {
    Fixture f({}, -1, -1);
    f.st.prev = [](word, unsigned, word, sword) -> sword { return 0x77; };
    TT_EQ(c, f.Send(c, kNcDestroy), 0x77);
    TT_STR(c, f.st.trace, "B130 P130 A130 R");
    TT_EQ(c, f.st.releases, 1);
    TT_EQ(c, f.st.releaseHeap, kHeap);
    TT_CHECK(c, f.st.releaseBlock == f.block.code());
    TT_EQ(c, f.st.releaseResult, 0x77);
}

void MessageChangedToNcDestroy(Check& c) {
    {
        Fixture f({}, -1, 0);
        f.st.before = [](BeforeArgs& a) { *a.msg = kNcDestroy; };
        f.Send(c, 10);
        TT_STR(c, f.st.trace, "B10 P130 R");
    }
    {
        Fixture f({}, -1, 0);
        f.st.before = [](BeforeArgs& a) { *a.msg = 11; };
        f.Send(c, kNcDestroy);
        TT_STR(c, f.st.trace, "B130 P11");
        TT_EQ(c, f.st.releases, 0);
    }
}

// WM_NCDESTROY arriving inside another message of the same window (DestroyWindow from a
// handler): the block goes only when the outer call, still running its code, returns.
void NestedNcDestroyReleasesAtTheOuterReturn(Check& c) {
    Fixture f({}, -1, -1);
    Fixture* fp = &f;
    Check* cp = &c;
    f.st.prev = [fp, cp](word, unsigned msg, word, sword) -> sword {
        if (msg == kClose) {
            sword r = fp->entry()(kHwnd, kNcDestroy, 0, 0);
            TT_EQ(*cp, r, kPrevResult);
            TT_EQ(*cp, fp->st.releases, 0);
            TT_EQ(*cp, fp->data()[w::Depth], 1);
            TT_EQ(*cp, fp->data()[w::Pending], 1);
        }
        return kPrevResult;
    };
    TT_EQ(c, f.Send(c, kClose), kPrevResult);
    TT_STR(c, f.st.trace, "B16 P16 B130 P130 A130 A16 R");
    TT_EQ(c, f.st.releases, 1);
}

// What Unsubclass does from inside the sink's callback: no sink, no lists, release when done.
void PendingReleaseWhenTheCallReturns(Check& c) {
    Fixture f({}, -1, -1);
    f.st.before = [](BeforeArgs&) {
        word* d = g->block->data();
        d[w::Sink] = 0;
        d[w::BeforeCount] = d[w::AfterCount] = 0;
        d[w::Pending] = 1;
    };
    TT_EQ(c, f.Send(c, 10), kPrevResult);
    TT_STR(c, f.st.trace, "B10 P10 R");
}

void NoReleaseWithoutRoutineOrHeap(Check& c) {
    for (unsigned word_ : {unsigned{w::Heap}, unsigned{w::Release}}) {
        Fixture f({}, 0, 0);
        f.data()[word_] = 0;
        TT_EQ(c, f.Send(c, kNcDestroy), kPrevResult);
        TT_STR(c, f.st.trace, "P130");
        TT_CHECK(c, !f.block.guarded());
        TT_EQ(c, f.data()[w::Pending], 1);
        // still usable as a pass-through
        TT_EQ(c, f.Send(c, 10), kPrevResult);
    }
}

}  // namespace

std::vector<thunktest::Case> SubclassCodeCases() {
    return {
        {"Filters", Filters},
        {"HandledShortCut", HandledShortCut},
        {"ChangedArgumentsReachPrevAndAfter", ChangedArgumentsReachPrevAndAfter},
        {"WideArgumentsPassUnchanged", WideArgumentsPassUnchanged},
        {"AfterSeesAndReplacesResult", AfterSeesAndReplacesResult},
        {"UnusableSinkIsSkipped", UnusableSinkIsSkipped},
        {"BreakModeSkipsTheSink", BreakModeSkipsTheSink},
        {"SelfReleaseAtNcDestroy", SelfReleaseAtNcDestroy},
        {"MessageChangedToNcDestroy", MessageChangedToNcDestroy},
        {"NestedNcDestroyReleasesAtTheOuterReturn", NestedNcDestroyReleasesAtTheOuterReturn},
        {"PendingReleaseWhenTheCallReturns", PendingReleaseWhenTheCallReturns},
        {"NoReleaseWithoutRoutineOrHeap", NoReleaseWithoutRoutineOrHeap},
    };
}
