// cSubclassingThunk and cSubclsThunk on real windows under Wine: filters, handled messages,
// unhooking in either order under a second subclasser, unhooking and destroying from inside the
// callbacks, self-release at WM_NCDESTROY, and text through the W and A forms.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/raw_window.h"
#include "winkit/subclassing_thunk.h"

namespace {

using winkit::cSubclassingThunk;
using winkit::cSubclsThunk;
using winkit::ThunkArena;

constexpr UINT kAnswer = WM_USER + 1;  // the window's own procedure returns 42
constexpr UINT kOther = WM_USER + 2;
constexpr UINT kThird = WM_USER + 3;

struct Received {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// What the window's own procedure saw.
std::vector<Received> g_orig;
std::wstring g_origText;
std::string g_origTextA;

LRESULT CALLBACK OrigProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg >= WM_USER || msg == WM_NCDESTROY || msg == WM_CLOSE) g_orig.push_back({msg, wParam, lParam});
    if (msg == kAnswer) return 42;
    if (msg == WM_SETTEXT) g_origText = reinterpret_cast<const wchar_t*>(lParam);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK OrigProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kAnswer) return 42;
    if (msg == WM_SETTEXT) g_origTextA = reinterpret_cast<const char*>(lParam);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

bool SawOrig(UINT msg) {
    for (auto& r : g_orig)
        if (r.msg == msg) return true;
    return false;
}

HWND MakeWindow() { return testsupport::RawWindow(L"ZavFlvThunkTestW", OrigProcW, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100); }

HWND MakeAnsiWindow() {
    static ATOM atom = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = OrigProcA;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = "ZavFlvThunkTestA";
        return RegisterClassA(&wc);
    }();
    return CreateWindowExA(0, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(atom)), "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// A sink whose callbacks a test scripts; it lives on the test's stack, so the last Release only
// marks it.
class Sink : public winkit::DispatchSink<winkit::ISubclassingSink, winkit::IID_ISubclassingSink> {
public:
    std::string name;
    std::vector<std::string>* trace = nullptr;
    std::function<void(VARIANT_BOOL*, LRESULT*, HWND*, UINT*, WPARAM*, LPARAM*)> before;
    std::function<void(LRESULT*, HWND, UINT)> after;
    std::vector<UINT> befores, afters;
    std::vector<LRESULT> afterResults;

    explicit Sink(std::string n = "", std::vector<std::string>* t = nullptr) : name(std::move(n)), trace(t) {}
    ~Sink() override = default;

    HRESULT STDMETHODCALLTYPE After(LRESULT* lReturn, HWND hwnd, UINT uMsg, WPARAM, LPARAM) override {
        afters.push_back(uMsg);
        afterResults.push_back(*lReturn);
        if (trace) trace->push_back(name + ".A" + std::to_string(uMsg));
        if (after) after(lReturn, hwnd, uMsg);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Before(VARIANT_BOOL* bHandled, LRESULT* lReturn, HWND* hwnd, UINT* uMsg,
                                     WPARAM* wParam, LPARAM* lParam) override {
        befores.push_back(*uMsg);
        if (trace) trace->push_back(name + ".B" + std::to_string(*uMsg));
        if (before) before(bHandled, lReturn, hwnd, uMsg, wParam, lParam);
        return S_OK;
    }

protected:
    void FinalRelease() override {}
};

// Another component that replaces the window procedure the plain way.
WNDPROC g_plainPrev = nullptr;
int g_plainCalls = 0;
LRESULT CALLBACK PlainSubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kAnswer) ++g_plainCalls;
    return CallWindowProcW(g_plainPrev, hwnd, msg, wParam, lParam);
}

class thunkSubclass : public testing::Test {
protected:
    void SetUp() override {
        g_orig.clear();
        g_origText.clear();
        g_plainCalls = 0;
        baseline_ = ThunkArena::Shared().LiveBlocks();
        hwnd_ = MakeWindow();
        ASSERT_NE(hwnd_, nullptr);
        origProc_ = GetWindowLongPtrW(hwnd_, GWLP_WNDPROC);
    }
    void TearDown() override {
        if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    }
    std::size_t Extra() const { return ThunkArena::Shared().LiveBlocks() - baseline_; }

    HWND hwnd_ = nullptr;
    LONG_PTR origProc_ = 0;
    std::size_t baseline_ = 0;
};

TEST_F(thunkSubclass, BeforeAndAfterFilters) {
    Sink sink;
    cSubclassingThunk t;
    ASSERT_TRUE(t.Subclass(hwnd_, &sink));
    EXPECT_TRUE(t.AddBeforeMsgs({kAnswer, kThird}));
    EXPECT_TRUE(t.AddAfterMsgs({kAnswer, kOther}));
    EXPECT_EQ(GetWindowLongPtrW(hwnd_, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(t.ThunkAddress()));

    sink.after = [](LRESULT* r, HWND, UINT m) {
        if (m == kOther) *r = 77;
    };
    EXPECT_EQ(SendMessageW(hwnd_, kAnswer, 1, 2), 42);
    EXPECT_EQ(SendMessageW(hwnd_, kOther, 0, 0), 77);
    EXPECT_EQ(SendMessageW(hwnd_, WM_USER + 9, 0, 0), 0);
    EXPECT_EQ(sink.befores, (std::vector<UINT>{kAnswer}));
    EXPECT_EQ(sink.afters, (std::vector<UINT>{kAnswer, kOther}));
    EXPECT_EQ(sink.afterResults, (std::vector<LRESULT>{42, 0}));
    EXPECT_TRUE(SawOrig(WM_USER + 9));

    // handled: the window's procedure and After are skipped
    sink.before = [](VARIANT_BOOL* handled, LRESULT* r, HWND*, UINT*, WPARAM*, LPARAM*) {
        *handled = VARIANT_TRUE;
        *r = 1;
    };
    g_orig.clear();
    EXPECT_EQ(SendMessageW(hwnd_, kAnswer, 0, 0), 1);
    EXPECT_FALSE(SawOrig(kAnswer));
    EXPECT_EQ(sink.afters.size(), 2u);

    // changed arguments reach the window's procedure and After
    sink.before = [](VARIANT_BOOL*, LRESULT*, HWND*, UINT* m, WPARAM* w, LPARAM* l) {
        *m = kOther;
        *w = 5;
        *l = -6;
    };
    g_orig.clear();
    SendMessageW(hwnd_, kThird, 0, 0);
    ASSERT_EQ(g_orig.size(), 1u);
    EXPECT_EQ(g_orig[0].msg, kOther);
    EXPECT_EQ(g_orig[0].wParam, 5u);
    EXPECT_EQ(g_orig[0].lParam, -6);
    EXPECT_EQ(sink.afters.back(), kOther);

    EXPECT_TRUE(t.Unsubclass());
    EXPECT_EQ(GetWindowLongPtrW(hwnd_, GWLP_WNDPROC), origProc_);
    EXPECT_EQ(Extra(), 0u);
}

TEST_F(thunkSubclass, EveryMessageToBeforeWithAnAfterList) {
    Sink sink;
    cSubclassingThunk t;
    t.AllBeforeMsgs(true);
    t.AddBeforeMsgs({kThird});  // listed or not, every message goes to Before
    t.AddAfterMsgs({kOther});
    ASSERT_TRUE(t.Subclass(hwnd_, &sink));
    SendMessageW(hwnd_, kAnswer, 0, 0);
    SendMessageW(hwnd_, kOther, 0, 0);
    SendMessageW(hwnd_, kThird, 0, 0);
    EXPECT_EQ(sink.afters, (std::vector<UINT>{kOther}));
    std::vector<UINT> mine;
    for (UINT m : sink.befores)
        if (m >= WM_USER) mine.push_back(m);
    EXPECT_EQ(mine, (std::vector<UINT>{kAnswer, kOther, kThird}));
    t.AllBeforeMsgs(false);
    sink.befores.clear();
    SendMessageW(hwnd_, kAnswer, 0, 0);
    SendMessageW(hwnd_, kThird, 0, 0);
    EXPECT_EQ(sink.befores, (std::vector<UINT>{kThird}));
}

TEST_F(thunkSubclass, ListsAndMisuse) {
    Sink sink;
    cSubclassingThunk t;
    EXPECT_FALSE(t.CallOrigWndProc(kAnswer, 0, 0).has_value());
    EXPECT_FALSE(t.Unsubclass());
    EXPECT_FALSE(t.AddBeforeMsgs({5, 5}));
    EXPECT_TRUE(t.HasBeforeMsgs(5));
    EXPECT_FALSE(t.HasAfterMsgs(5));
    EXPECT_TRUE(t.RemoveBeforeMsg(5));
    EXPECT_FALSE(t.RemoveBeforeMsg(5));
    EXPECT_FALSE(t.HasBeforeMsgs(5));
    EXPECT_FALSE(t.RemoveAfterMsg(7));

    // a handle that is no window (or not ours) is refused instead of counted as hooked
    EXPECT_FALSE(t.Subclass(reinterpret_cast<HWND>(0x1234), &sink));
    EXPECT_EQ(t.hwnd(), nullptr);
    EXPECT_EQ(sink.RefCount(), 1u);

    ASSERT_TRUE(t.Subclass(hwnd_, &sink));
    HWND second = MakeWindow();
    EXPECT_FALSE(t.Subclass(second, &sink));
    EXPECT_EQ(t.hwnd(), hwnd_);
    EXPECT_EQ(GetWindowLongPtrW(second, GWLP_WNDPROC), origProc_);
    EXPECT_EQ(t.CallOrigWndProc(kAnswer, 0, 0), 42);
    DestroyWindow(second);

    t.Tag(std::vector<LONG_PTR>{1, 2});
    EXPECT_EQ(std::any_cast<std::vector<LONG_PTR>>(t.Tag())[1], 2);
}

TEST_F(thunkSubclass, CountedAndWeakSinkReferences) {
    Sink sink;
    {
        cSubclassingThunk t;
        ASSERT_TRUE(t.Subclass(hwnd_, &sink, false));
        EXPECT_EQ(sink.RefCount(), 2u);
        t.Unsubclass();
        EXPECT_EQ(sink.RefCount(), 1u);
        ASSERT_TRUE(t.Subclass(hwnd_, &sink, true));
        EXPECT_EQ(sink.RefCount(), 1u);
        ASSERT_TRUE(t.Unsubclass());
        ASSERT_TRUE(t.Subclass(hwnd_, &sink, false));
    }  // destruction unhooks
    EXPECT_EQ(sink.RefCount(), 1u);
    EXPECT_EQ(GetWindowLongPtrW(hwnd_, GWLP_WNDPROC), origProc_);
    EXPECT_EQ(Extra(), 0u);
}

// Two thunks on one window; the lower one unhooks first or last.
class thunkSubclassStacked : public thunkSubclass, public testing::WithParamInterface<bool> {};

TEST_P(thunkSubclassStacked, UnsubclassInEitherOrder) {
    const bool lowerFirst = GetParam();
    std::vector<std::string> trace;
    Sink sa("a", &trace), sb("b", &trace);
    cSubclassingThunk a, b;
    ASSERT_TRUE(a.Subclass(hwnd_, &sa));
    a.AddBeforeMsgs({kAnswer});
    ASSERT_TRUE(b.Subclass(hwnd_, &sb));
    b.AddBeforeMsgs({kAnswer});
    EXPECT_EQ(SendMessageW(hwnd_, kAnswer, 0, 0), 42);
    EXPECT_EQ(trace, (std::vector<std::string>{"b.B1025", "a.B1025"}));
    EXPECT_EQ(Extra(), 2u);
    LONG_PTR aBlock = reinterpret_cast<LONG_PTR>(a.ThunkAddress());

    trace.clear();
    if (lowerFirst) {
        ASSERT_TRUE(a.Unsubclass());
        EXPECT_EQ(sa.RefCount(), 1u);
        EXPECT_EQ(Extra(), 2u);  // a's block stays in the chain as a pass-through
        EXPECT_EQ(SendMessageW(hwnd_, kAnswer, 0, 0), 42);
        EXPECT_EQ(trace, (std::vector<std::string>{"b.B1025"}));
        ASSERT_TRUE(b.Unsubclass());
        EXPECT_EQ(GetWindowLongPtrW(hwnd_, GWLP_WNDPROC), aBlock);
        EXPECT_EQ(Extra(), 1u);
        EXPECT_EQ(SendMessageW(hwnd_, kAnswer, 0, 0), 42);
        DestroyWindow(hwnd_);
        EXPECT_EQ(Extra(), 0u);  // the pass-through freed itself at WM_NCDESTROY
    } else {
        ASSERT_TRUE(b.Unsubclass());
        EXPECT_EQ(Extra(), 1u);
        EXPECT_EQ(GetWindowLongPtrW(hwnd_, GWLP_WNDPROC), aBlock);
        EXPECT_EQ(SendMessageW(hwnd_, kAnswer, 0, 0), 42);
        EXPECT_EQ(trace, (std::vector<std::string>{"a.B1025"}));
        ASSERT_TRUE(a.Unsubclass());
        EXPECT_EQ(GetWindowLongPtrW(hwnd_, GWLP_WNDPROC), origProc_);
        EXPECT_EQ(Extra(), 0u);
    }
    EXPECT_EQ(sa.RefCount(), 1u);
    EXPECT_EQ(sb.RefCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Order, thunkSubclassStacked, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "LowerFirst" : "UpperFirst"; });

TEST_F(thunkSubclass, ForeignProcedureOnTopKeepsAPassThrough) {
    Sink sink;
    cSubclassingThunk t;
    ASSERT_TRUE(t.Subclass(hwnd_, &sink));
    t.AddBeforeMsgs({kAnswer});
    g_plainPrev = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PlainSubclassProc)));
    ASSERT_TRUE(t.Unsubclass());
    EXPECT_EQ(GetWindowLongPtrW(hwnd_, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&PlainSubclassProc));
    sink.befores.clear();
    EXPECT_EQ(SendMessageW(hwnd_, kAnswer, 0, 0), 42);
    EXPECT_EQ(g_plainCalls, 1);
    EXPECT_TRUE(sink.befores.empty());
    EXPECT_EQ(Extra(), 1u);
    DestroyWindow(hwnd_);
    EXPECT_EQ(Extra(), 0u);
}

TEST_F(thunkSubclass, WindowDestroyedWhileSubclassed) {
    Sink sink;
    cSubclassingThunk t;
    t.AddBeforeMsgs({WM_NCDESTROY});
    ASSERT_TRUE(t.Subclass(hwnd_, &sink));
    DestroyWindow(hwnd_);
    EXPECT_EQ(sink.befores, (std::vector<UINT>{WM_NCDESTROY}));
    EXPECT_TRUE(SawOrig(WM_NCDESTROY));
    EXPECT_EQ(Extra(), 0u);  // freed itself
    EXPECT_EQ(t.hwnd(), hwnd_);
    t.AddAfterMsgs({kOther});  // touches no freed memory
    EXPECT_TRUE(t.Unsubclass());
    EXPECT_EQ(sink.RefCount(), 1u);
    EXPECT_EQ(Extra(), 0u);

    HWND next = MakeWindow();
    ASSERT_TRUE(t.Subclass(next, &sink));
    EXPECT_EQ(SendMessageW(next, kAnswer, 0, 0), 42);
    EXPECT_EQ(Extra(), 1u);
    DestroyWindow(next);
    t.Unsubclass();
    EXPECT_EQ(Extra(), 0u);
}

// DestroyWindow inside the handling of WM_CLOSE: WM_NCDESTROY arrives while the block still runs
// the outer message; its After must still be reached and the block freed only afterwards.
TEST_F(thunkSubclass, DestroyedFromInsideAMessage) {
    Sink sink;
    cSubclassingThunk t;
    t.AddAfterMsgs({WM_CLOSE, WM_NCDESTROY});
    ASSERT_TRUE(t.Subclass(hwnd_, &sink));
    SendMessageW(hwnd_, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_EQ(sink.afters, (std::vector<UINT>{WM_NCDESTROY, WM_CLOSE}));
    EXPECT_EQ(Extra(), 0u);
}

class thunkSubclassInside : public thunkSubclass, public testing::WithParamInterface<bool> {};

// The sink unhooks from inside its own Before: the message still reaches the window, After is
// not called, and the block is freed once the thunk has returned.
TEST_P(thunkSubclassInside, UnsubclassFromBefore) {
    const bool dontFree = GetParam();
    Sink sink;
    cSubclassingThunk t;
    t.AddBeforeMsgs({kAnswer});
    t.AddAfterMsgs({kAnswer});
    ASSERT_TRUE(t.Subclass(hwnd_, &sink, false, dontFree));
    bool liveInside = false;
    sink.before = [&](VARIANT_BOOL*, LRESULT*, HWND*, UINT*, WPARAM*, LPARAM*) {
        EXPECT_TRUE(t.Unsubclass());
        liveInside = Extra() == 1;
    };
    EXPECT_EQ(SendMessageW(hwnd_, kAnswer, 0, 0), 42);
    EXPECT_TRUE(liveInside);
    EXPECT_TRUE(SawOrig(kAnswer));
    EXPECT_TRUE(sink.afters.empty());
    EXPECT_EQ(GetWindowLongPtrW(hwnd_, GWLP_WNDPROC), origProc_);
    EXPECT_EQ(Extra(), 0u);
    EXPECT_EQ(sink.RefCount(), 1u);
}

TEST_P(thunkSubclassInside, UnsubclassFromBeforeAtNcDestroy) {
    Sink sink;
    cSubclassingThunk t;
    t.AddBeforeMsgs({WM_NCDESTROY});
    t.AddAfterMsgs({WM_NCDESTROY});
    ASSERT_TRUE(t.Subclass(hwnd_, &sink, false, GetParam()));
    sink.before = [&](VARIANT_BOOL*, LRESULT*, HWND*, UINT*, WPARAM*, LPARAM*) { t.Unsubclass(); };
    DestroyWindow(hwnd_);
    EXPECT_TRUE(SawOrig(WM_NCDESTROY));
    EXPECT_TRUE(sink.afters.empty());
    EXPECT_EQ(Extra(), 0u);
}

// The sink's owner lets the hook object go from inside the callback.
TEST_P(thunkSubclassInside, ObjectDestroyedFromBefore) {
    Sink sink;
    auto t = std::make_unique<cSubclassingThunk>();
    t->AddBeforeMsgs({kAnswer});
    ASSERT_TRUE(t->Subclass(hwnd_, &sink, false, GetParam()));
    sink.before = [&](VARIANT_BOOL*, LRESULT*, HWND*, UINT*, WPARAM*, LPARAM*) { t.reset(); };
    EXPECT_EQ(SendMessageW(hwnd_, kAnswer, 0, 0), 42);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(GetWindowLongPtrW(hwnd_, GWLP_WNDPROC), origProc_);
    EXPECT_EQ(Extra(), 0u);
}

INSTANTIATE_TEST_SUITE_P(DontFree, thunkSubclassInside, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Set" : "Clear"; });

TEST_F(thunkSubclass, TextThroughTheWindowsOwnCharacterSet) {
    const std::wstring text = L"播放列表 \U0001F600 é";  // the emoji has no ANSI form on 936
    Sink sink;
    cSubclassingThunk t;
    t.AddBeforeMsgs({WM_SETTEXT});
    ASSERT_TRUE(t.Subclass(hwnd_, &sink));
    std::wstring seenBySink;
    sink.before = [&](VARIANT_BOOL*, LRESULT*, HWND*, UINT*, WPARAM*, LPARAM* l) {
        seenBySink = reinterpret_cast<const wchar_t*>(*l);
    };
    SetWindowTextW(hwnd_, text.c_str());
    EXPECT_EQ(seenBySink, text);
    EXPECT_EQ(g_origText, text);
    EXPECT_TRUE(IsWindowUnicode(hwnd_));
    t.Unsubclass();

    HWND ansi = MakeAnsiWindow();
    ASSERT_NE(ansi, nullptr);
    cSubclassingThunk ta;
    std::string seenA;
    Sink sinkA;
    sinkA.before = [&](VARIANT_BOOL*, LRESULT*, HWND*, UINT*, WPARAM*, LPARAM* l) {
        seenA = reinterpret_cast<const char*>(*l);
    };
    ta.AddBeforeMsgs({WM_SETTEXT});
    ASSERT_TRUE(ta.Subclass(ansi, &sinkA));
    EXPECT_FALSE(IsWindowUnicode(ansi));
    SetWindowTextA(ansi, "abc");
    EXPECT_EQ(seenA, "abc");
    EXPECT_EQ(g_origTextA, "abc");
    EXPECT_EQ(ta.CallOrigWndProc(kAnswer, 0, 0), 42);
    DestroyWindow(ansi);
    ta.Unsubclass();
}

TEST_F(thunkSubclass, OlderFormAlwaysHoldsItsSink) {
    Sink sink;
    cSubclsThunk t;
    EXPECT_EQ(t.CallOrigWndProc(kAnswer, 0, 0), 0);
    EXPECT_TRUE(g_orig.empty());
    ASSERT_TRUE(t.Subclass(hwnd_, &sink));
    EXPECT_EQ(sink.RefCount(), 2u);
    t.AddBeforeMsgs({kAnswer});
    EXPECT_EQ(SendMessageW(hwnd_, kAnswer, 0, 0), 42);
    EXPECT_EQ(t.CallOrigWndProc(kAnswer, 0, 0), 42);
    EXPECT_EQ(sink.befores.size(), 1u);
    ASSERT_TRUE(t.Unsubclass());
    EXPECT_EQ(GetWindowLongPtrW(hwnd_, GWLP_WNDPROC), origProc_);
    EXPECT_EQ(sink.RefCount(), 1u);
    EXPECT_EQ(Extra(), 0u);

    // with another procedure on top: a pass-through that frees itself with the window
    ASSERT_TRUE(t.Subclass(hwnd_, &sink));
    g_plainPrev = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PlainSubclassProc)));
    ASSERT_TRUE(t.Unsubclass());
    EXPECT_EQ(sink.RefCount(), 1u);
    EXPECT_EQ(SendMessageW(hwnd_, kAnswer, 0, 0), 42);
    EXPECT_EQ(sink.befores.size(), 1u);
    EXPECT_EQ(Extra(), 1u);
    DestroyWindow(hwnd_);
    EXPECT_EQ(Extra(), 0u);
}

}  // namespace
