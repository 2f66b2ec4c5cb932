// Flat borders under Wine without the focus: Attach's rules (the error for a windowless control,
// one control at a time, a text box's move in a form measured in twips) and the drawing objects.
#include <windows.h>
#include <uxtheme.h>

#include <gtest/gtest.h>

#include "runtime/core/error.h"
#include "testsupport/gdicount.h"
#include "winkit/tests/flat_test_form.h"

using infratest::PixelOf;
using namespace flattest;

namespace {

TEST_F(Flat, AttachRules) {
    FrmFlat& f = FrmFlat::Get();
    f.Show();
    const std::size_t before = runtime::GSubclass().HookedWindows();
    cFlatControl flat;
    try {
        flat.Attach(f.lbl);
        ADD_FAILURE() << "a label has no window";
    } catch (const runtime::Error& e) {
        EXPECT_EQ(e.number, runtime::ErrCode(0x80040419u));
        EXPECT_EQ(e.source, runtime::App.EXEName() + L".cFlatControl");
        EXPECT_EQ(e.description,
                  L"Incorrect control type passed to 'Attach' parameter - must be a control with a hWnd property.");
    }
    EXPECT_EQ(runtime::GSubclass().HookedWindows(), before) << "nothing hooked";

    // A second Attach lets the first control go.
    flat.Attach(f.lst);
    EXPECT_EQ(runtime::GSubclass().HookedWindows(), before + 1);
    flat.Attach(f.cboList);  // the combo and its form (for the notifications)
    EXPECT_EQ(runtime::GSubclass().HookedWindows(), before + 2);
    SendMessageW(f.lst.hWnd(), WM_SETFOCUS, 0, 0);
    RECT l = PlaceOf(f.lst.hWnd());
    EXPECT_NE(PixelOf(f.hWnd(), l.left - 2, l.top + 5), kHot) << "the list is not drawn any more";
    flat.Attach(f.lst);
    EXPECT_EQ(runtime::GSubclass().HookedWindows(), before + 1);

    // In a form measured in twips the text box moves by 2 pixels too.
    FrmTwips& t = FrmTwips::Get();
    t.Show();
    Attach(t.txt);
    EXPECT_EQ(PlaceOf(t.txt.hWnd()), (RECT{22, 22, 22 + 96, 22 + 16}));
}

// A hidden combo box has no window yet: the border waits for it and hooks it when it is made.
TEST_F(Flat, AHiddenComboIsHookedWhenItsWindowIsMade) {
    FrmFlat& f = FrmFlat::Get();
    f.Show();
    ASSERT_EQ(f.cboHidden.hWnd(), nullptr);
    const std::size_t before = runtime::GSubclass().HookedWindows();
    {
        cFlatControl flat;
        flat.Attach(f.cboHidden);
        EXPECT_EQ(runtime::GSubclass().HookedWindows(), before) << "nothing to hook yet";
        EXPECT_EQ(f.cboHidden.hWnd(), nullptr) << "attaching does not make the window";
        f.cboHidden.Visible(true);
        ASSERT_TRUE(f.cboHidden.hWnd());
        EXPECT_GT(runtime::GSubclass().HookedWindows(), before);
        EXPECT_EQ(GetWindowTheme(f.cboHidden.hWnd()), nullptr) << "visual styles off for the combo";
        f.cboHidden.Visible(false);
    }
    EXPECT_EQ(runtime::GSubclass().HookedWindows(), before) << "let go with the border";
    {
        // a border gone before the window is made leaves nothing behind
        FrmFlat& g = FrmFlat::Get();
        g.Unload();
        runtime::DoEvents();
        FrmFlat& h = FrmFlat::Get();
        h.Show();
        ASSERT_EQ(h.cboHidden.hWnd(), nullptr);
        const std::size_t now = runtime::GSubclass().HookedWindows();
        { cFlatControl gone; gone.Attach(h.cboHidden); }
        h.cboHidden.Visible(true);
        EXPECT_EQ(runtime::GSubclass().HookedWindows(), now);
        h.cboHidden.Visible(false);
    }
}

TEST_F(Flat, DrawingLeavesNoObjectsBehind) {
    auto round = [&] {
        FrmFlat& f = FrmFlat::Get();
        f.Show();
        for (runtime::Control* c : {static_cast<runtime::Control*>(&f.txt), static_cast<runtime::Control*>(&f.lst),
                                    static_cast<runtime::Control*>(&f.cbo), static_cast<runtime::Control*>(&f.cboList)})
            Attach(*c);
        for (HWND h : {f.txt.hWnd(), f.lst.hWnd(), f.cboList.hWnd(), f.cmd.hWnd()}) SetFocus(h);
        Repaint(f.hWnd());
        f.Unload();
        runtime::DoEvents();
        flats_.clear();
    };
    round();  // warm-up
    infratest::LoadPointerShapes();
    const testsupport::GdiObjects start;
    for (int i = 0; i < 3; ++i) round();
    EXPECT_EQ(start.Kept(), std::vector<std::string>{});
}

}  // namespace
