// The forms runtime under Wine: App/Screen, form lifecycle, nested loops, timers, menus, events.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "runtime/core/error.h"
#include "runtime/dialogs/msg_box.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/tests/demo_form.h"
#include "testsupport/popup.h"
#include "testsupport/watchdog.h"

using namespace runtime;
using demo::FrmDemo;
using demo::FrmDialog;
using demo::FrmMenuHost;
using demo::FrmOther;
using demo::Log;

namespace {

[[maybe_unused]] const bool g_watchdog = (testsupport::InstallWatchdog(30), true);

std::vector<std::wstring> g_unhandled;

class Forms : public ::testing::Test {
protected:
    void SetUp() override {
        Log().Clear();
        g_unhandled.clear();
        SetUnhandledExceptionHandler([](const std::wstring& where, const std::wstring& what) {
            g_unhandled.push_back(where + L": " + what);
        });
    }
    void TearDown() override {
        UnloadAllForms();
        DoEvents();
        EXPECT_EQ(FormCount(), 0);
        SetUnhandledExceptionHandler(nullptr);
    }
};

// A pixel of a form's inside as the form paints it (into a memory bitmap through WM_PRINTCLIENT:
// on the shared test display windows of other tests may cover it).
COLORREF PaintedPixel(HWND hwnd, int x, int y) {
    RECT c;
    GetClientRect(hwnd, &c);
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, c.right, c.bottom);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT | PRF_ERASEBKGND);
    COLORREF px = GetPixel(mem, x, y);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    return px;
}

}  // namespace

// ------------------------------------------------------------------ App and Screen

TEST(FormsApp, PathNameVersionAndScreen) {
    std::wstring path = App.Path();
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ(path.back(), L'\\');
    EXPECT_NE(path[path.size() - 2], L'\\');
    EXPECT_EQ(App.EXEName(), L"runtime_forms");
    EXPECT_EQ(GetFileAttributesW((path + App.EXEName() + L".exe").c_str()) != INVALID_FILE_ATTRIBUTES, true);
    EXPECT_EQ(App.Major(), 1);
    EXPECT_EQ(App.Minor(), 6);
    EXPECT_EQ(App.Revision(), 0);
    EXPECT_EQ(App.Title(), L"ZavFlv");
    EXPECT_EQ(Screen.TwipsPerPixelX(), 15.0f);
    EXPECT_EQ(Screen.TwipsPerPixelY(), 15.0f);
    EXPECT_EQ(Screen.Width(), GetSystemMetrics(SM_CXSCREEN) * 15.0f);
    EXPECT_EQ(Screen.Height(), GetSystemMetrics(SM_CYSCREEN) * 15.0f);
}

TEST(FormsApp, CommandIsTheRawTextAfterTheProgramName) {
    struct Case {
        const wchar_t* line;
        const wchar_t* args;
    } cases[] = {
        {L"ZavFlv.exe", L""},
        {L"ZavFlv.exe a.flv", L"a.flv"},
        {L"\"C:\\Program Files\\Z\\ZavFlv.exe\" \"C:\\My Videos\\a b.flv\"", L"\"C:\\My Videos\\a b.flv\""},
        {L"\"C:\\Z\\ZavFlv.exe\"C:\\a.flv", L"C:\\a.flv"},
        {L"  ZavFlv.exe    C:\\a b.flv  ", L"C:\\a b.flv  "},
        {L"\"unterminated", L""},
    };
    for (auto& c : cases) EXPECT_EQ(AppObject::ArgumentsOf(c.line), c.args) << c.line;
}

TEST(FormsApp, TitleIsTheTitleOfBoxesThatNameNone) {
    std::wstring before = App.Title();
    App.Title(L"播放器");
    EXPECT_EQ(DefaultDialogTitle(), L"播放器");
    App.Title(before);
    EXPECT_EQ(DefaultDialogTitle(), before);
}

// ------------------------------------------------------------------ lifecycle

TEST_F(Forms, FirstReferenceLoadsOnce) {
    FrmDemo::loads = 0;
    EXPECT_FALSE(FrmDemo::IsLoaded());
    FrmDemo& a = FrmDemo::Get();
    FrmDemo& b = FrmDemo::Get();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(FrmDemo::loads, 1);
    EXPECT_TRUE(a.Loaded());
    EXPECT_NE(a.hWnd(), nullptr);
    EXPECT_FALSE(a.Visible());
    a.Show();
    EXPECT_EQ(FrmDemo::loads, 1);
    auto forms = runtime::Forms();
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0], &a);
    EXPECT_EQ(Form::FromHandle(a.hWnd()), &a);
    wchar_t cls[64] = {};
    GetClassNameW(a.hWnd(), cls, 64);
    EXPECT_STREQ(cls, L"ZavFlvForm");
}

TEST_F(Forms, LoadRunsInsideShowBeforeTheWindowIsVisible) {
    FrmDemo::loads = 0;
    // FrmDialog is not referenced before: Show loads it
    EXPECT_FALSE(FrmOther::IsLoaded());
    FrmDemo* f = nullptr;
    {
        // Show of a form that is not loaded yet: use Instance-less path through a fresh Get + Show
        f = &FrmDemo::Get();
    }
    EXPECT_TRUE(f->hwndInLoad);
    EXPECT_FALSE(f->visibleInLoad);
    f->Show();
    EXPECT_TRUE(f->Visible());
    EXPECT_TRUE(IsWindowVisible(f->hWnd()));
    DoEvents();
    // Load, then the first Resize before Activate
    ASSERT_GE(Log().entries.size(), 2u);
    EXPECT_EQ(Log().entries[0], "Load");
    EXPECT_EQ(Log().entries[1], "Resize");
}

TEST_F(Forms, ShowOfAnUnloadedFormLoadsItFirst) {
    // A form object that exists but is unloaded again loads on Show (a new instance via Get).
    FrmDemo::Get().Unload();
    DoEvents();
    EXPECT_FALSE(FrmDemo::IsLoaded());
    Log().Clear();
    FrmDemo::Get().Show();
    EXPECT_EQ(Log().entries.front(), "Load");
    EXPECT_TRUE(FrmDemo::Get().Visible());
}

TEST_F(Forms, UnloadForgetsTheInstanceAndTheNextReferenceMakesANewForm) {
    FrmDemo::destroyed = 0;
    FrmDemo& a = FrmDemo::Get();
    HWND h = a.hWnd();
    EXPECT_TRUE(a.Unload());
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(a.Loaded());  // still readable: deletion waits for the next pump step
    EXPECT_TRUE(a.Closing());
    EXPECT_FALSE(FrmDemo::IsLoaded());
    EXPECT_EQ(FormCount(), 0);
    DoEvents();
    EXPECT_EQ(FrmDemo::destroyed, 1);
    FrmDemo::loads = 0;
    FrmDemo& b = FrmDemo::Get();
    EXPECT_EQ(FrmDemo::loads, 1);
    EXPECT_TRUE(b.Loaded());
}

TEST_F(Forms, UnloadCancelledKeepsTheForm) {
    struct Case {
        int cancelQuery, cancelUnload;
        bool viaClose;
        std::string log;
    } cases[] = {
        {1, 0, false, "QueryUnload1"},
        {0, 1, false, "QueryUnload1,Unload"},
        {1, 0, true, "QueryUnload0"},
        {0, 1, true, "QueryUnload0,Unload"},
    };
    for (auto& c : cases) {
        FrmDemo& f = FrmDemo::Get();
        f.Show();
        f.cancelQuery = c.cancelQuery;
        f.cancelUnload = c.cancelUnload;
        Log().Clear();
        if (c.viaClose) {
            SendMessageW(f.hWnd(), WM_CLOSE, 0, 0);
        } else {
            EXPECT_FALSE(f.Unload());
        }
        EXPECT_EQ(Log().Joined(), c.log);
        EXPECT_TRUE(f.Loaded());
        EXPECT_FALSE(f.Closing());
        EXPECT_TRUE(IsWindowVisible(f.hWnd()));
        EXPECT_EQ(&FrmDemo::Get(), &f);
    }
    FrmDemo& f = FrmDemo::Get();
    f.cancelQuery = f.cancelUnload = 0;
    Log().Clear();
    SendMessageW(f.hWnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(Log().Joined(), "QueryUnload0,Unload");
    EXPECT_FALSE(FrmDemo::IsLoaded());
}

TEST_F(Forms, ModalShowReturnsAfterTheFormUnloads) {
    FrmDemo& main = FrmDemo::Get();
    main.Show();
    bool mainDisabledDuringModal = false;
    bool ticked = false;
    Timer closer;  // a timer without a form
    closer.Interval(50);
    closer.onTimer = [&] {
        closer.Enabled(false);
        ticked = true;
        mainDisabledDuringModal = !IsWindowEnabled(main.hWnd());
        EXPECT_TRUE(FrmDialog::Get().Visible());
        FrmDialog::Get().Unload();
    };
    Log().Clear();
    FrmDialog::Get().Show(vbModal);
    EXPECT_TRUE(ticked);
    EXPECT_FALSE(FrmDialog::IsLoaded());
    EXPECT_TRUE(mainDisabledDuringModal);
    EXPECT_TRUE(IsWindowEnabled(main.hWnd()));
    std::string dialogEvents;  // (the main form's Activate may come in between: focus is asynchronous)
    for (auto& e : Log().entries)
        if (e.rfind("Dialog", 0) == 0) dialogEvents += e + ",";
    EXPECT_EQ(dialogEvents, "DialogLoad,DialogUnload,");
}

TEST_F(Forms, ModalShowReturnsWhenTheFormIsHidden) {
    Timer closer;
    closer.Interval(30);
    closer.onTimer = [&] {
        closer.Enabled(false);
        FrmDialog::Get().Hide();
    };
    FrmDialog::Get().Show(vbModal);
    EXPECT_TRUE(FrmDialog::IsLoaded());
    EXPECT_FALSE(FrmDialog::Get().Visible());
}

// Closing a modal form must not hand the activation to another program: the disabled forms are
// enabled again before the modal window goes away, and its owner becomes the active window.
// (Activation is read from the messages the owner gets: windows of tests running beside this one
// on the shared display may take the focus at any time.)
TEST_F(Forms, ClosingAModalFormEnablesAndActivatesItsOwnerFirst) {
    for (bool unload : {true, false}) {
        SCOPED_TRACE(unload ? "unloaded" : "hidden");
        FrmDemo& main = FrmDemo::Get();
        main.Show();
        FrmDialog& dialog = FrmDialog::Get();
        // the owner takes the activation as the dialog goes (before its hide: a window manager asks
        // the owner to take the X focus while Wine hides the dialog)
        bool closing = false, hidden = false, ownerEnabledAtHide = false, ownerActivated = false;
        dialog.AddMessageFilter([&](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT&) {
            if (msg == WM_SHOWWINDOW && !wp) {
                hidden = true;
                ownerEnabledAtHide = IsWindowEnabled(main.hWnd()) != FALSE;
            }
            return false;
        });
        int filter = main.AddMessageFilter([&](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT&) {
            if (msg == WM_ACTIVATE && LOWORD(wp) != WA_INACTIVE && closing) ownerActivated = true;
            return false;
        });
        Timer closer;
        closer.Interval(30);
        closer.onTimer = [&] {
            closer.Enabled(false);
            EXPECT_FALSE(IsWindowEnabled(main.hWnd()));
            SetActiveWindow(dialog.hWnd());  // as the user sees it, whatever the other tests did
            closing = true;
            if (unload)
                dialog.Unload();
            else
                dialog.Hide();
        };
        dialog.Show(vbModal);
        EXPECT_TRUE(hidden);
        EXPECT_TRUE(ownerEnabledAtHide);
        EXPECT_TRUE(IsWindowEnabled(main.hWnd()));
        EXPECT_TRUE(ownerActivated);
        EXPECT_EQ(GetActiveWindow(), main.hWnd());
        main.RemoveMessageFilter(filter);
        UnloadAllForms();
        DoEvents();
    }
}

// The forms the main form owns go with it when it is hidden and come back when it is shown again;
// not a modal one (its loop would end), nor one hidden meanwhile by its own code.
TEST_F(Forms, OwnedFormsGoAndComeBackWithTheirHiddenOwner) {
    FrmDemo& main = FrmDemo::Get();
    SetMainForm(&main);
    main.Show();
    FrmOther& other = FrmOther::Get();
    other.Show();
    ASSERT_EQ(GetWindow(other.hWnd(), GW_OWNER), main.hWnd());
    main.Hide();
    EXPECT_FALSE(other.Visible());
    main.Show();
    EXPECT_TRUE(other.Visible()) << "back with its owner";
    main.Hide();
    other.Hide();
    main.Show();
    EXPECT_FALSE(other.Visible()) << "hidden meanwhile: it stays hidden";
    bool modalShown = false;
    Timer hider;
    hider.Interval(30);
    hider.onTimer = [&] {
        hider.Enabled(false);
        main.Hide();
        modalShown = FrmDialog::Get().Visible();
        main.Show();
        FrmDialog::Get().Unload();
    };
    FrmDialog::Get().Show(vbModal);
    EXPECT_TRUE(modalShown) << "a modal form stays while its owner hides";
    SetMainForm(nullptr);
}

TEST_F(Forms, UnloadFromItsOwnButtonHandlerInsideDoEvents) {
    FrmDemo::destroyed = 0;
    FrmDemo& f = FrmDemo::Get();
    f.Show();
    f.unloadInClick = true;
    HWND button = f.cmdClose.hWnd();
    ASSERT_NE(button, nullptr);
    PostMessageW(button, BM_CLICK, 0, 0);
    bool gone = PumpUntil([] { return !FrmDemo::IsLoaded(); }, 5000);
    ASSERT_TRUE(gone);
    // during the handler the object was alive; it is deleted once the handler returned
    DoEvents();
    EXPECT_EQ(FrmDemo::destroyed, 1);
    EXPECT_TRUE(g_unhandled.empty());
    EXPECT_EQ(Log().Joined(), "Load,Resize,Activate,cmdClose,QueryUnload1,Unload");
}

TEST_F(Forms, UnloadInsideOwnHandlerDefersDeletionUntilTheHandlerReturns) {
    FrmDemo::destroyed = 0;
    FrmDemo& f = FrmDemo::Get();
    f.Show();
    f.unloadInClick = true;
    f.cmdClose.Click();  // synchronous: BM_CLICK -> BN_CLICKED -> handler -> Unload
    EXPECT_EQ(f.destroyedAfterUnloadInClick, 0);
    EXPECT_TRUE(f.clickReturned);  // Closing() read inside the handler after Unload
    EXPECT_EQ(FrmDemo::destroyed, 0);
    DoEvents();
    EXPECT_EQ(FrmDemo::destroyed, 1);
}

TEST_F(Forms, LongLoopInsideAHandlerSeesTheClosingFlag) {
    FrmDemo& f = FrmDemo::Get();
    f.Show();
    FrmDemo::destroyed = 0;
    int rounds = 0;
    bool sawClosing = false;
    f.Timer1.Interval(20);
    f.Timer1.onTimer = [&f, &rounds, &sawClosing] {
        f.Timer1.Enabled(false);
        // a long job: pumps until its form goes away
        PostMessageW(f.hWnd(), WM_CLOSE, 0, 0);
        while (!f.Closing() && rounds < 1000) {
            DoEvents();
            ++rounds;
        }
        sawClosing = f.Closing();
        EXPECT_EQ(FrmDemo::destroyed, 0);  // pinned by this running handler
    };
    ASSERT_TRUE(PumpUntil([&] { return sawClosing; }, 5000));
    DoEvents();
    EXPECT_EQ(FrmDemo::destroyed, 1);
}

TEST_F(Forms, TheLastUnloadEndsTheMessageLoop) {
    FrmDemo::Get().Show();
    FrmOther::Get().Show();
    FrmMenuHost::Get();  // loaded, never shown: keeps the loop running like FrmMenu
    Timer step;
    int n = 0;
    step.Interval(20);
    step.onTimer = [&] {
        ++n;
        if (n == 1) FrmDemo::Get().Unload();
        if (n == 2) FrmOther::Get().Unload();
        if (n == 3) FrmMenuHost::Get().Unload();
        if (n > 10) UnloadAllForms();  // never reached when the loop ends
    };
    int code = runtime::Run();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(FormCount(), 0);
}

TEST_F(Forms, AFormThatUnloadsInItsLoadIsNeverShown) {
    FrmOther::unloadInLoad = true;
    FrmOther& o = FrmOther::Get();
    FrmOther::unloadInLoad = false;
    EXPECT_FALSE(o.Loaded());
    EXPECT_TRUE(o.Closing());
    o.Show();  // nothing: the object is an unloaded leftover until the next pump step
    EXPECT_FALSE(o.Visible());
    EXPECT_FALSE(FrmOther::IsLoaded());
    EXPECT_EQ(FormCount(), 0);
}

TEST_F(Forms, ControlMadeAfterTheFormLoadedIsRealized) {
    FrmOther& o = FrmOther::Get();
    auto k = std::make_unique<demo::KeySink>(o);
    EXPECT_EQ(k->hWnd(), nullptr);
    k->Realize();
    ASSERT_NE(k->hWnd(), nullptr);
    k->Realize();  // once only
    EXPECT_EQ(GetParent(k->hWnd()), o.hWnd());
    EXPECT_EQ(Control::FromHandle(k->hWnd()), k.get());
    ASSERT_EQ(o.Controls().size(), 1u);
    HWND h = k->hWnd();
    k.reset();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_TRUE(o.Controls().empty());
}

TEST_F(Forms, RunReturnsAtOnceWithoutForms) { EXPECT_EQ(runtime::Run(), 0); }

TEST_F(Forms, UnloadAllFormsWalksFromLastToFirst) {
    FrmOther::Get();
    FrmDialog::Get();
    Log().Clear();
    UnloadAllForms();
    EXPECT_EQ(Log().Joined(), "DialogUnload,OtherUnload");
    EXPECT_EQ(FormCount(), 0);
}

// ------------------------------------------------------------------ timers

TEST_F(Forms, TimerTicksAndStopsFromInsideItsOwnTick) {
    FrmDemo& f = FrmDemo::Get();
    int ticks = 0;
    f.Timer1.Tag = L"t1";
    f.Timer1.onTimer = [&] {
        ++ticks;
        if (ticks == 3) {
            f.Timer1.Enabled(false);
            // a tick queued meanwhile is never delivered
            ::Sleep(30);
        }
    };
    f.Timer1.Interval(1);
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; }, 5000));
    PumpUntil([] { return false; }, 150);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(f.Timer1.Enabled());
    EXPECT_EQ(f.Timer1.Tag, L"t1");
    // started again
    f.Timer1.Enabled(true);
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 4; }, 5000));
    f.Timer1.Enabled(false);
    int now = ticks;
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(ticks, now);
}

// A tick due while a form activates waits until the activation is over, as input does: a tick may
// begin a long job that pumps as it goes (a download), and begun inside the activation it would
// hold every click and key until it ended.
TEST_F(Forms, ATickDueWhileAFormActivatesWaitsUntilTheActivationIsOver) {
    FrmDemo& f = FrmDemo::Get();
    f.Show();
    FrmOther& other = FrmOther::Get();
    other.Show();
    ASSERT_EQ(GetActiveWindow(), other.hWnd());
    Timer t;
    int ticks = 0, ticksInActivation = -1;
    bool heldInTick = true;
    t.onTimer = [&] {
        ++ticks;
        heldInTick = detail::InputHeld();
        t.Enabled(false);
    };
    f.onActivate = [&] {
        t.Interval(1);
        // until the tick is due: the queue shows a timer
        const ULONGLONG give = GetTickCount64() + 5000;
        while (!(HIWORD(GetQueueStatus(QS_TIMER)) & QS_TIMER) && GetTickCount64() < give)
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_TIMER);
        // the pump a handler of the activation runs (the window shape's does)
        DoEvents();
        ticksInActivation = ticks;
    };
    SetActiveWindow(f.hWnd());
    f.onActivate = nullptr;
    EXPECT_EQ(ticksInActivation, 0);
    EXPECT_TRUE(PumpUntil([&] { return ticks == 1; }, 5000)) << "the tick comes once the activation is over";
    EXPECT_FALSE(heldInTick);
}

TEST_F(Forms, TimerWithIntervalZeroNeverTicksAndTimersStopWithTheirForm) {
    FrmDemo& f = FrmDemo::Get();
    int ticks = 0;
    f.Timer1.onTimer = [&] { ++ticks; };
    f.Timer1.Interval(0);
    PumpUntil([] { return false; }, 80);
    EXPECT_EQ(ticks, 0);
    f.Timer1.Interval(5);
    EXPECT_TRUE(PumpUntil([&] { return ticks > 0; }, 5000));
    f.Unload();
    int after = ticks;
    PumpUntil([] { return false; }, 80);
    EXPECT_EQ(ticks, after);
}

TEST_F(Forms, TimerTickDoesNotReenterWhileItsHandlerPumps) {
    Timer t;
    int depth = 0, maxDepth = 0, ticks = 0;
    t.onTimer = [&] {
        ++ticks;
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        if (ticks == 1) PumpUntil([] { return false; }, 60);
        --depth;
        if (ticks >= 3) t.Enabled(false);
    };
    t.Interval(5);
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; }, 5000));
    EXPECT_EQ(maxDepth, 1);
}

// Long loops pump through DoEventsIfPending: every kind of waiting message must count, or windows
// stop painting and other threads' SendMessage hangs for the length of the loop.
TEST_F(Forms, DoEventsIfPendingPumpsPostedPaintTimerAndSentMessages) {
    FrmDemo& f = FrmDemo::Get();
    f.Show();
    // What the show caused may reach the queue late on a busy machine: taken until a look, past the
    // few milliseconds in which it does not look again (so the answer below is a look), finds none.
    const ULONGLONG quietBy = GetTickCount64() + 5000;
    do {
        for (int i = 0; i < 100 && EventsPending(); ++i) DoEvents();
        for (const ULONGLONG next = GetTickCount64() + 20; GetTickCount64() < next;) {
        }
    } while (EventsPending() && GetTickCount64() < quietBy);
    ASSERT_FALSE(EventsPending());
    EXPECT_FALSE(DoEventsIfPending());  // nothing left: it says so and takes nothing
    int posted = 0, sent = 0, painted = 0, ticks = 0;
    int id = f.AddMessageFilter([&](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
        if (msg == WM_APP + 7) ++posted;
        if (msg == WM_APP + 8) ++sent;
        if (msg == WM_PAINT) ++painted;
        return false;
    });
    struct Case {
        const char* what;
        std::function<void()> cause;
        DWORD wakeOn;
        int* seen;
    };
    std::thread sender;
    Timer timer;
    timer.onTimer = [&] {
        ++ticks;
        timer.Enabled(false);
    };
    const Case cases[] = {
        {"posted", [&] { PostMessageW(f.hWnd(), WM_APP + 7, 0, 0); }, QS_POSTMESSAGE, &posted},
        {"paint", [&] { InvalidateRect(f.hWnd(), nullptr, FALSE); }, QS_PAINT, &painted},
        {"timer", [&] { timer.Interval(1); }, QS_TIMER, &ticks},
        {"sent by another thread",
         [&] { sender = std::thread([h = f.hWnd()] { SendMessageW(h, WM_APP + 8, 0, 0); }); }, QS_SENDMESSAGE, &sent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.cause();
        // Only DoEventsIfPending takes messages here (the waits dispatch nothing); on a busy machine
        // something else may be pending first, so it is called until the cause has been handled.
        const ULONGLONG deadline = GetTickCount64() + 5000;
        while (*c.seen == 0 && GetTickCount64() < deadline) {
            if (!DoEventsIfPending()) MsgWaitForMultipleObjectsEx(0, nullptr, 50, c.wakeOn, MWMO_INPUTAVAILABLE);
        }
        EXPECT_EQ(*c.seen, 1);
    }
    sender.join();
    f.RemoveMessageFilter(id);
}

// ------------------------------------------------------------------ exceptions

TEST_F(Forms, AnExceptionNeverCrossesAWindowProcedure) {
    FrmDemo& f = FrmDemo::Get();
    f.Show();
    f.onClick = [] { throw std::runtime_error("boom"); };
    SendMessageW(f.hWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(f.hWnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(g_unhandled.size(), 1u);
    EXPECT_NE(g_unhandled[0].find(L"boom"), std::wstring::npos);
    EXPECT_TRUE(f.Loaded());
    g_unhandled.clear();
}

// ------------------------------------------------------------------ properties

TEST_F(Forms, GeometryIsInTwipsAndTheInsideInScaleModeUnits) {
    FrmDemo& f = FrmDemo::Get();
    f.Move(1500, 3000, 6000, 4500);
    RECT r;
    GetWindowRect(f.hWnd(), &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 200);
    EXPECT_EQ(r.right - r.left, 400);
    EXPECT_EQ(r.bottom - r.top, 300);
    EXPECT_EQ(f.Left(), 1500);
    EXPECT_EQ(f.Top(), 3000);
    EXPECT_EQ(f.Width(), 6000);
    EXPECT_EQ(f.Height(), 4500);
    f.Width(3007);  // 200.47 pixels: nearest
    EXPECT_EQ(f.Width(), 3000);
    RECT c;
    GetClientRect(f.hWnd(), &c);
    f.ScaleMode(vbPixels);
    EXPECT_EQ(f.ScaleWidth(), c.right);
    EXPECT_EQ(f.ScaleHeight(), c.bottom);
    f.ScaleMode(vbTwips);
    EXPECT_EQ(f.ScaleWidth(), c.right * 15.0f);
    // controls are placed in the form's ScaleMode units
    f.ScaleMode(vbTwips);
    f.cmdClose.Move(150, 300, 1500, 450);
    GetWindowRect(f.cmdClose.hWnd(), &r);
    EXPECT_EQ(r.right - r.left, 100);
    EXPECT_EQ(r.bottom - r.top, 30);
    EXPECT_EQ(f.cmdClose.Left(), 150);
    f.ScaleMode(vbPixels);
    EXPECT_EQ(f.cmdClose.Left(), 10);
    EXPECT_EQ(f.cmdClose.Width(), 100);
}

TEST_F(Forms, StartPositionCentredBorderStylesAndBoxes) {
    FrmDialog& d = FrmDialog::Get();
    d.Show();
    RECT r;
    GetWindowRect(d.hWnd(), &r);
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_NEAR(r.left, (sw - 200) / 2, 1);
    EXPECT_NEAR(r.top, (sh - 133) / 2, 1);
    LONG_PTR style = GetWindowLongPtrW(d.hWnd(), GWL_STYLE);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_CAPTION);

    FrmOther& o = FrmOther::Get();
    style = GetWindowLongPtrW(o.hWnd(), GWL_STYLE);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_MAXIMIZEBOX);
    o.MaxButton(false);
    o.BorderStyle(vbFixedSingle);
    style = GetWindowLongPtrW(o.hWnd(), GWL_STYLE);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    o.BorderStyle(vbBSNone);
    style = GetWindowLongPtrW(o.hWnd(), GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & WS_CAPTION);
}

TEST_F(Forms, CaptionBackColorVisibleWindowState) {
    FrmOther& o = FrmOther::Get();
    EXPECT_EQ(o.BackColor(), 0x8000000Fu);  // the button face
    o.BackColor(0x80000005u);             // a system colour: the window background
    o.Show();
    EXPECT_EQ(PaintedPixel(o.hWnd(), 3, 3), GetSysColor(COLOR_WINDOW));
    o.Caption(L"标题");
    wchar_t text[32] = {};
    GetWindowTextW(o.hWnd(), text, 32);
    EXPECT_STREQ(text, L"标题");
    o.BackColor(0x0000FF);  // red
    o.Show();
    EXPECT_EQ(PaintedPixel(o.hWnd(), 3, 3), RGB(255, 0, 0));
    EXPECT_TRUE(o.Visible());
    o.Visible(false);
    EXPECT_FALSE(IsWindowVisible(o.hWnd()));
    o.Visible(true);
    EXPECT_EQ(o.WindowState(), vbNormal);
    o.WindowState(vbMinimized);
    EXPECT_TRUE(IsIconic(o.hWnd()));
    EXPECT_EQ(o.WindowState(), vbMinimized);
    o.WindowState(vbNormal);
    EXPECT_FALSE(IsIconic(o.hWnd()));
}

TEST_F(Forms, PictureIsDrawnAtTheTopLeft) {
    FrmOther& o = FrmOther::Get();
    HDC screen = GetDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 20, 10);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT all{0, 0, 20, 10};
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(mem, &all, green);
    DeleteObject(green);
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    o.BackColor(0xFF0000);  // blue
    o.Picture(runtime::Picture::FromBitmap(bmp));  // the form holds the only reference
    o.Show();
    EXPECT_EQ(PaintedPixel(o.hWnd(), 5, 5), RGB(0, 255, 0));
    EXPECT_EQ(PaintedPixel(o.hWnd(), 25, 5), RGB(0, 0, 255));
    EXPECT_EQ(o.Picture().Bitmap(), bmp);
    o.Unload();
    DoEvents();
    EXPECT_EQ(GetObjectType(bmp), 0u) << "the picture went with its form";
}

TEST_F(Forms, MousePointerAndCustomIcon) {
    FrmOther& o = FrmOther::Get();
    o.Show();
    struct Case {
        int pointer;
        const wchar_t* id;
    } cases[] = {{vbHourglass, IDC_WAIT}, {vbIbeam, IDC_IBEAM}, {vbSizeAll, IDC_SIZEALL}, {vbArrow, IDC_ARROW}};
    for (auto& c : cases) {
        o.MousePointer(c.pointer);
        LRESULT r = SendMessageW(o.hWnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(o.hWnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(r, TRUE);
        EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, c.id));
    }
    HCURSOR custom = LoadCursorW(nullptr, IDC_CROSS);
    o.MouseIcon(custom);
    o.MousePointer(vbCustom);
    SendMessageW(o.hWnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(o.hWnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), custom);
}

// ------------------------------------------------------------------ events

TEST_F(Forms, MouseEventsClickAndDblClickInScaleModeUnits) {
    FrmDemo& f = FrmDemo::Get();
    f.Show();
    std::vector<std::string> ev;
    auto rec = [&](const char* name) {
        return [&ev, name](int button, int shift, float x, float y) {
            ev.push_back(std::string(name) + " " + std::to_string(button) + " " + std::to_string(static_cast<int>(x)) +
                         " " + std::to_string(static_cast<int>(y)));
        };
    };
    f.onMouseDown = rec("down");
    f.onMouseUp = rec("up");
    f.onMouseMove = rec("move");
    f.onClick = [&] { ev.push_back("click"); };
    f.onDblClick = [&] { ev.push_back("dbl"); };
    f.ScaleMode(vbTwips);
    HWND h = f.hWnd();
    SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(10, 20));
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
    SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(10, 20));
    SendMessageW(h, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 20));
    SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(10, 20));
    f.ScaleMode(vbPixels);
    SendMessageW(h, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(7, 8));
    SendMessageW(h, WM_RBUTTONUP, 0, MAKELPARAM(7, 8));
    std::vector<std::string> expected = {"move 0 150 300", "down 1 150 300", "up 1 150 300", "click", "dbl",
                                         "up 1 150 300",   "down 2 7 8",     "up 2 7 8"};
    EXPECT_EQ(ev, expected);
    EXPECT_NE(GetCapture(), h);  // captured while a button was down, released after
}

TEST_F(Forms, WindowlessControlsArePaintedAndGetTheMouse) {
    FrmDemo& f = FrmDemo::Get();
    f.Show();
    EXPECT_EQ(PaintedPixel(f.hWnd(), 210, 110), RGB(255, 0, 0));
    EXPECT_EQ(PaintedPixel(f.hWnd(), 250, 110), GetSysColor(COLOR_BTNFACE));
    EXPECT_GE(f.blob.paints, 1);
    int formDowns = 0;
    f.onMouseDown = [&](int, int, float, float) { ++formDowns; };
    SendMessageW(f.hWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(205, 103));
    SendMessageW(f.hWnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 200));  // outside: still the blob's
    SendMessageW(f.hWnd(), WM_LBUTTONUP, 0, MAKELPARAM(300, 200));
    ASSERT_EQ(f.blob.mouse.size(), 3u);
    EXPECT_EQ(f.blob.mouse[0].first, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(f.blob.mouse[0].second.x, 5);
    EXPECT_EQ(f.blob.mouse[0].second.y, 3);
    EXPECT_EQ(f.blob.mouse[1].second.x, 100);
    EXPECT_EQ(formDowns, 0);
    SendMessageW(f.hWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 250));
    SendMessageW(f.hWnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 250));
    EXPECT_EQ(formDowns, 1);
}

TEST_F(Forms, KeyEventsAndKeyPreview) {
    FrmDemo& f = FrmDemo::Get();
    f.Show();
    std::vector<std::string> ev;
    f.onKeyDown = [&](int& code, int shift) {
        ev.push_back("down " + std::to_string(code));
        if (code == 'Q') code = 0;  // swallowed
    };
    f.onKeyUp = [&](int& code, int) { ev.push_back("up " + std::to_string(code)); };
    f.onKeyPress = [&](int& ascii) { ev.push_back("press " + std::to_string(ascii)); };
    // the form itself has the focus: its events come with or without preview; the loop's
    // TranslateMessage makes the character
    PostMessageW(f.hWnd(), WM_KEYDOWN, 'A', 0);
    DoEvents();
    PostMessageW(f.hWnd(), WM_KEYUP, 'A', 0);
    DoEvents();
    EXPECT_EQ(ev, (std::vector<std::string>{"down 65", "press 97", "up 65"}));
    // a control has the focus: without KeyPreview the form hears nothing
    ev.clear();
    PostMessageW(f.keys.hWnd(), WM_KEYDOWN, 'B', 0);
    DoEvents();
    EXPECT_TRUE(ev.empty());
    EXPECT_EQ(f.keys.keyDowns, 1);
    EXPECT_EQ(f.keys.chars, 1);
    // with KeyPreview the form hears first and may swallow (no character is made then)
    f.KeyPreview(true);
    PostMessageW(f.keys.hWnd(), WM_KEYDOWN, 'C', 0);
    DoEvents();
    PostMessageW(f.keys.hWnd(), WM_KEYDOWN, 'Q', 0);
    DoEvents();
    EXPECT_EQ(ev, (std::vector<std::string>{"down 67", "press 99", "down 81"}));
    EXPECT_EQ(f.keys.keyDowns, 2);
    EXPECT_EQ(f.keys.chars, 2);
    // a swallowed character
    f.onKeyPress = [&](int& ascii) { ascii = 0; };
    PostMessageW(f.keys.hWnd(), WM_CHAR, 'x', 0);
    DoEvents();
    EXPECT_EQ(f.keys.chars, 2);
}

TEST_F(Forms, ActivateAndResizeEvents) {
    FrmDemo& f = FrmDemo::Get();
    f.Show();
    FrmOther& o = FrmOther::Get();
    o.Show();
    // Tests share one display, so real focus moves between their windows at any time: the
    // activation messages are sent here.
    int deactivated = 0;
    o.onDeactivate = [&] { ++deactivated; };
    SendMessageW(o.hWnd(), WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(Screen.ActiveForm(), &o);
    Log().Clear();
    SendMessageW(f.hWnd(), WM_ACTIVATE, WA_CLICKACTIVE, 0);
    EXPECT_EQ(Screen.ActiveForm(), &f);
    EXPECT_EQ(Log().Joined(), "Activate");
    EXPECT_EQ(deactivated, 1);
    // activation from another program and back is no Activate of the program's forms
    Log().Clear();
    SendMessageW(f.hWnd(), WM_ACTIVATE, WA_INACTIVE, 0);
    SendMessageW(f.hWnd(), WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(Log().Joined(), "");
    Log().Clear();
    f.Width(f.Width() + 300);
    EXPECT_EQ(std::count(Log().entries.begin(), Log().entries.end(), "Resize"), 1);
    Log().Clear();
    f.Width(f.Width());  // no change, no event
    EXPECT_EQ(std::count(Log().entries.begin(), Log().entries.end(), "Resize"), 0);
}

TEST_F(Forms, DroppedFilesRaiseOLEDragDrop) {
    FrmOther& o = FrmOther::Get();
    o.OLEDropMode(vbOLEDropManual);
    EXPECT_TRUE(GetWindowLongPtrW(o.hWnd(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    std::vector<std::wstring> got;
    float gx = -1, gy = -1;
    o.ScaleMode(vbPixels);
    o.onOLEDragDrop = [&](DataObject& data, int& effect, int, int, float x, float y) {
        EXPECT_TRUE(data.GetFormat(vbCFFiles));
        got = data.Files;
        gx = x;
        gy = y;
    };
    std::wstring names = L"C:\\a.flv";
    names.push_back(L'\0');
    names += L"C:\\视频\\b.swf";
    names.push_back(L'\0');
    names.push_back(L'\0');
    HGLOBAL mem = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    auto* df = static_cast<DROPFILES*>(GlobalLock(mem));
    df->pFiles = sizeof(DROPFILES);
    df->pt = POINT{12, 34};
    df->fWide = TRUE;
    memcpy(reinterpret_cast<char*>(df) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(mem);
    SendMessageW(o.hWnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(mem), 0);
    EXPECT_EQ(got, (std::vector<std::wstring>{L"C:\\a.flv", L"C:\\视频\\b.swf"}));
    EXPECT_EQ(gx, 12);
    EXPECT_EQ(gy, 34);
}

// ------------------------------------------------------------------ menus

TEST_F(Forms, MenuBarShowsTheVisibleTopLevelItems) {
    FrmDemo& f = FrmDemo::Get();
    std::vector<std::pair<HMENU, bool>> built;
    f.onMenuBuilt = [&](HMENU m, bool isBar) { built.push_back({m, isBar}); };
    HMENU bar = GetMenu(f.hWnd());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar, f.MenuBar());
    EXPECT_EQ(testsupport::MenuCaptions(bar), (std::vector<std::wstring>{L"文件(&F)", L"帮助(&H)"}));
    f.mFile.Visible(false);
    EXPECT_EQ(testsupport::MenuCaptions(GetMenu(f.hWnd())), (std::vector<std::wstring>{L"帮助(&H)"}));
    f.mHelp.Caption(L"Help");
    EXPECT_EQ(testsupport::MenuCaptions(GetMenu(f.hWnd())), (std::vector<std::wstring>{L"Help"}));
    f.mHelp.Visible(false);
    EXPECT_EQ(GetMenu(f.hWnd()), nullptr);
    f.mFile.Visible(true);
    EXPECT_EQ(testsupport::MenuCaptions(GetMenu(f.hWnd())), (std::vector<std::wstring>{L"文件(&F)"}));
    EXPECT_EQ(built.size(), 3u);  // each change rebuilt the bar (not when nothing was left to show)
    for (auto& b : built) EXPECT_TRUE(b.second && b.first == f.MenuBar());
    built.clear();
    f.mExit.Caption(L"Exit");
    HMENU file = f.mFile.SubMenu();  // rebuilt on demand
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0].first, file);
    EXPECT_FALSE(built[0].second);
    // a hidden form's menus are no bar of anybody's
    EXPECT_EQ(GetMenu(FrmMenuHost::Get().hWnd()), nullptr);
}

TEST_F(Forms, MenuBarClickRoutesToTheItemAndControlArraysCarryTheIndex) {
    FrmDemo& f = FrmDemo::Get();
    SendMessageW(f.hWnd(), WM_COMMAND, f.mOpen.CommandId(), 0);
    SendMessageW(f.hWnd(), WM_COMMAND, f.mNewList(7).CommandId(), 0);
    EXPECT_EQ(Log().Joined(), "Load,mOpen,mNewList7");
    EXPECT_EQ(f.mNewList.Count(), 11);
    EXPECT_EQ(f.mNewList(0).Caption(), L"没有文件");
    EXPECT_EQ(f.mNewList(10).Caption(), L"a");
    EXPECT_EQ(f.mNewList(3).Index(), 3);
    EXPECT_EQ(f.mNewList(3).Name(), L"mNewList");
    EXPECT_THROW(f.mNewList(11), runtime::Error);
    EXPECT_EQ(MenuItem::FromCommandId(f.mExit.CommandId()), &f.mExit);
    SendMessageW(f.hWnd(), WM_COMMAND, f.mExit.CommandId(), 0);  // unloads its form from its Click
    EXPECT_FALSE(FrmDemo::IsLoaded());
}

TEST_F(Forms, HiddenMenuItemIsAbsentAndItsNeighboursKeepTheirOrder) {
    FrmDemo& f = FrmDemo::Get();
    f.Show();
    testsupport::PopupRecord d;
    testsupport::DrivePopup(f, f.mFile, nullptr, [](HWND) { EndMenu(); }, d);
    EXPECT_FALSE(d.closedBySafety);
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0], (std::vector<std::wstring>{L"打开(&O)", L"-", L"最近(&N)", L"退出(&E)"}));
    // shown again: the rebuilt menu has it back in its place
    f.mHidden.Visible(true);
    f.mOpen.Visible(false);
    testsupport::PopupRecord d2;
    testsupport::DrivePopup(f, f.mFile, nullptr, [](HWND) { EndMenu(); }, d2);
    ASSERT_EQ(d2.shown.size(), 1u);
    EXPECT_EQ(d2.shown[0], (std::vector<std::wstring>{L"隐藏(&H)", L"-", L"最近(&N)", L"退出(&E)"}));
    // checked and disabled states come from the model
    f.mExit.Checked(true);
    f.mHidden.Enabled(false);
    HMENU m = f.mFile.SubMenu();
    EXPECT_TRUE(GetMenuState(m, f.mExit.CommandId(), MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(GetMenuState(m, f.mHidden.CommandId(), MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(MenuItem::FromMenuHandle(m), &f.mFile);
}

TEST_F(Forms, PopupMenuOfAnotherFormsMenuRoutesClickToThatForm) {
    FrmDemo& f = FrmDemo::Get();
    f.Show();
    FrmMenuHost& menus = FrmMenuHost::Get();
    int demoClicks = 0;
    f.onClick = [&] { ++demoClicks; };
    testsupport::PopupRecord d;
    // down, down, Enter: the second visible item (the hidden pause item is not counted)
    testsupport::DrivePopup(
        f, menus.mControl, &menus.mPlayMovie,
        [](HWND owner) {
            PostMessageW(owner, WM_KEYDOWN, VK_DOWN, 0);
            PostMessageW(owner, WM_KEYDOWN, VK_DOWN, 0);
            PostMessageW(owner, WM_KEYDOWN, VK_RETURN, 0);
        },
        d);
    EXPECT_FALSE(d.closedBySafety);
    // PopupMenu returned after the Click of the chosen item ran on the menu's own form
    EXPECT_EQ(menus.clicks, (std::vector<std::string>{"mStopMovie"}));
    EXPECT_EQ(demoClicks, 0);
    ASSERT_EQ(d.shown.size(), 1u);
    EXPECT_EQ(d.shown[0], (std::vector<std::wstring>{L"播放(&L)", L"停止(&S)", L"-", L"电影截图(&C)"}));
    // the default item was bold while shown, and is not afterwards
    EXPECT_EQ(d.defaults[0], menus.mPlayMovie.CommandId());
    EXPECT_EQ(GetMenuDefaultItem(menus.mControl.SubMenu(), FALSE, 0), static_cast<UINT>(-1));
}

TEST_F(Forms, PopupMenuClosedWithoutAChoiceClicksNothing) {
    FrmDemo& f = FrmDemo::Get();
    FrmMenuHost& menus = FrmMenuHost::Get();
    testsupport::PopupRecord d;
    testsupport::DrivePopup(
        f, menus.mControl, nullptr, [](HWND owner) { PostMessageW(owner, WM_KEYDOWN, VK_ESCAPE, 0); }, d);
    EXPECT_FALSE(d.closedBySafety);
    EXPECT_TRUE(menus.clicks.empty());
}
