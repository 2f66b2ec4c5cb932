// Flat borders on a demo form under Wine, with the focus and the real pointer: the text box's new
// place, the two rings around text and list boxes read from the parent's DC, the combo box's drawn
// button and arrow in every state, both looks, hover, right-to-left. Expected system colours come
// from GetSysColor, so the tests hold with or without a visual style.
#include <windows.h>
#include <uxtheme.h>

#include <gtest/gtest.h>

#include "winkit/tests/flat_test_form.h"

using infratest::PixelOf;
using namespace flattest;

namespace {

// The two rings around `inner` (the control's rectangle in the parent): every side's middle and
// two corners of the outer ring, the inner ring's sides.
struct Rings {
    COLORREF outerTopLeft, outerBottomRight, inner;
};

void ExpectRings(HWND parent, RECT r, const Rings& want, const char* what) {
    InflateRect(&r, 2, 2);
    const int mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
    EXPECT_EQ(PixelOf(parent, r.left, my), want.outerTopLeft) << what << ": outer left";
    EXPECT_EQ(PixelOf(parent, mx, r.top), want.outerTopLeft) << what << ": outer top";
    EXPECT_EQ(PixelOf(parent, r.left, r.top), want.outerTopLeft) << what << ": outer top-left corner";
    EXPECT_EQ(PixelOf(parent, r.right - 1, my), want.outerBottomRight) << what << ": outer right";
    EXPECT_EQ(PixelOf(parent, mx, r.bottom - 1), want.outerBottomRight) << what << ": outer bottom";
    EXPECT_EQ(PixelOf(parent, r.right - 1, r.bottom - 1), want.outerBottomRight) << what << ": outer corner";
    EXPECT_EQ(PixelOf(parent, r.left + 1, my), want.inner) << what << ": inner left";
    EXPECT_EQ(PixelOf(parent, mx, r.top + 1), want.inner) << what << ": inner top";
    EXPECT_EQ(PixelOf(parent, r.right - 2, my), want.inner) << what << ": inner right";
    EXPECT_EQ(PixelOf(parent, mx, r.bottom - 2), want.inner) << what << ": inner bottom";
}

TEST_F(Flat, RingsAroundTextAndListBoxes) {
    FrmFlat& f = FrmFlat::Get();
    f.Show();
    HWND form = f.hWnd();
    f.txt.BorderStyle(0);
    Attach(f.txt);
    Attach(f.txtOff);
    Attach(f.lst);
    Attach(f.txtClassic, 0);
    Attach(f.cmd);

    // The text box gives its outline to the border: 100 x 20 becomes 96 x 16 at +2, +2.
    RECT t = PlaceOf(f.txt.hWnd());
    EXPECT_EQ(t, (RECT{22, 22, 22 + 96, 22 + 16}));
    RECT l = PlaceOf(f.lst.hWnd());
    EXPECT_EQ(l.left, 20) << "a list box stays";
    EXPECT_EQ(l.right - l.left, 100);
    RECT c = PlaceOf(f.cmd.hWnd());
    EXPECT_EQ(c.left, 302) << "another control without bit 1 moves in as a text box";
    EXPECT_EQ(c.right - c.left, 76);

    // At rest (the form was just painted, then each control over it), the focus elsewhere.
    SetFocus(f.cbo.hWnd());
    Repaint(form);
    ExpectRings(form, t, {kRest, kRest, Sys(COLOR_WINDOW)}, "text at rest");
    ExpectRings(form, l, {kRest, kRest, Sys(COLOR_WINDOW)}, "list at rest");
    ExpectRings(form, PlaceOf(f.txtOff.hWnd()), {Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNFACE)},
                "disabled text");
    ExpectRings(form, PlaceOf(f.txtClassic.hWnd()), {Sys(COLOR_BTNFACE), Sys(COLOR_BTNFACE), Sys(COLOR_BTNFACE)},
                "classic at rest");
    ExpectRings(form, c, {Sys(COLOR_BTNFACE), Sys(COLOR_BTNFACE), Sys(COLOR_BTNFACE)}, "button at rest");
    infratest::Shot(form, "flat_boxes_at_rest");

    // Focused: blue-grey in the XP-like look, sunken in the classic one.
    SetFocus(f.txt.hWnd());
    ExpectRings(form, t, {kHot, kHot, Sys(COLOR_WINDOW)}, "text focused");
    SetFocus(f.lst.hWnd());
    ExpectRings(form, t, {kRest, kRest, Sys(COLOR_WINDOW)}, "text after losing the focus");
    ExpectRings(form, l, {kHot, kHot, Sys(COLOR_WINDOW)}, "list focused");
    SetFocus(f.txtClassic.hWnd());
    ExpectRings(form, PlaceOf(f.txtClassic.hWnd()), {Sys(COLOR_BTNSHADOW), Sys(COLOR_3DHIGHLIGHT), Sys(COLOR_BTNFACE)},
                "classic focused");
    f.txtClassic.Enabled(false);
    Repaint(form);
    ExpectRings(form, PlaceOf(f.txtClassic.hWnd()), {Sys(COLOR_BTNFACE), Sys(COLOR_BTNFACE), Sys(COLOR_3DHIGHLIGHT)},
                "classic disabled");
}

// Combo box parts, in its own client coordinates.
struct ComboParts {
    RECT client;
    RECT button;  // the drawn button (XP-like: the client shrunk by 1, W wide at the side)
    POINT arrow;  // the arrow's middle
};

ComboParts PartsOf(HWND combo, bool leftButton, int shrink = 1) {
    ComboParts p{};
    GetClientRect(combo, &p.client);
    const int w = GetSystemMetrics(SM_CXHTHUMB);
    p.button = p.client;
    InflateRect(&p.button, -shrink, -shrink);
    if (leftButton)
        p.button.right = w;
    else
        p.button.left = p.button.right - w;
    p.arrow = {p.button.left + (p.button.right - p.button.left) / 2, p.button.top + (p.button.bottom - p.button.top) / 2};
    return p;
}

void ExpectCombo(HWND combo, COLORREF ring, COLORREF fill, COLORREF arrow, bool leftButton, const char* what) {
    ComboParts p = PartsOf(combo, leftButton);
    const int my = p.client.bottom / 2;
    EXPECT_EQ(PixelOf(combo, 0, my), ring) << what << ": ring left";
    EXPECT_EQ(PixelOf(combo, p.client.right / 2, 0), ring) << what << ": ring top";
    EXPECT_EQ(PixelOf(combo, p.client.right - 1, my), ring) << what << ": ring right";
    EXPECT_EQ(PixelOf(combo, p.client.right / 2, p.client.bottom - 1), ring) << what << ": ring bottom";
    const int edge = leftButton ? p.button.right : p.button.left;
    const int inside = leftButton ? p.button.right - 2 : p.button.left + 2;
    EXPECT_EQ(PixelOf(combo, inside, p.button.top + 1), fill) << what << ": button face";
    EXPECT_EQ(PixelOf(combo, edge, my), ring == kHot ? kHot : kRest) << what << ": separator";
    EXPECT_EQ(PixelOf(combo, leftButton ? edge + 1 : edge - 1, my), Sys(COLOR_WINDOW)) << what << ": gap";
    // The 5-3-1 arrow, with the face around it.
    const int x = p.arrow.x, y = p.arrow.y;
    for (int dx = -2; dx <= 2; ++dx) EXPECT_EQ(PixelOf(combo, x + dx, y - 1), arrow) << what << ": arrow row 1";
    for (int dx = -1; dx <= 1; ++dx) EXPECT_EQ(PixelOf(combo, x + dx, y), arrow) << what << ": arrow row 2";
    EXPECT_EQ(PixelOf(combo, x, y + 1), arrow) << what << ": arrow tip";
    EXPECT_EQ(PixelOf(combo, x - 3, y - 1), fill) << what << ": left of row 1";
    EXPECT_EQ(PixelOf(combo, x - 2, y), fill) << what << ": left of row 2";
    EXPECT_EQ(PixelOf(combo, x + 1, y + 1), fill) << what << ": right of the tip";
    EXPECT_EQ(PixelOf(combo, x, y + 2), fill) << what << ": below the tip";
}

TEST_F(Flat, ComboButtonInEveryState) {
    FrmFlat& f = FrmFlat::Get();
    f.Show();
    SetWindowLongPtrW(f.cboRtl.hWnd(), GWL_EXSTYLE, GetWindowLongPtrW(f.cboRtl.hWnd(), GWL_EXSTYLE) | WS_EX_LEFTSCROLLBAR);
    cFlatControl& list = Attach(f.cboList);
    Attach(f.cbo);
    Attach(f.cboRtl);
    Attach(f.cboClassic, 0);
    EXPECT_EQ(GetWindowTheme(f.cboList.hWnd()), nullptr) << "visual styles off for the combo";
    SetFocus(f.cmd.hWnd());
    Repaint(f.hWnd());

    const COLORREF hotFill = static_cast<COLORREF>(cFlatControl::pvMixColour(cFlatControl::kHotColour, 0x80000005, 70));
    const COLORREF downFill = static_cast<COLORREF>(cFlatControl::pvMixColour(cFlatControl::kHotColour, hotFill, 70));
    const COLORREF text = Sys(COLOR_WINDOWTEXT);
    infratest::Shot(f.hWnd(), "flat_combos_at_rest");
    ExpectCombo(f.cboList.hWnd(), kRest, Sys(COLOR_BTNFACE), text, false, "at rest");
    ExpectCombo(f.cbo.hWnd(), kRest, Sys(COLOR_BTNFACE), text, false, "editable at rest");
    ExpectCombo(f.cboRtl.hWnd(), kRest, Sys(COLOR_BTNFACE), text, true, "left-scroll-bar at rest");

    SetFocus(f.cboList.hWnd());
    ExpectCombo(f.cboList.hWnd(), kHot, hotFill, text, false, "focused");
    SetFocus(f.cbo.hWnd());  // the focus goes to its edit field
    ExpectCombo(f.cbo.hWnd(), kHot, hotFill, text, false, "editable focused through its edit field");

    SetFocus(f.cboList.hWnd());
    SendMessageW(f.cboList.hWnd(), CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_TRUE(list.DroppedDown());
    RedrawWindow(f.cboList.hWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ExpectCombo(f.cboList.hWnd(), kHot, downFill, text, false, "dropped");
    SendMessageW(f.cboList.hWnd(), CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_FALSE(list.DroppedDown());
    ExpectCombo(f.cboList.hWnd(), kHot, hotFill, text, false, "closed again, focused");

    // Disabled: button shadow ring, button face inner ring, a face-coloured button with a shadow arrow.
    SetFocus(f.cmd.hWnd());
    f.cboList.Enabled(false);
    RedrawWindow(f.cboList.hWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HWND off = f.cboList.hWnd();
    ComboParts p = PartsOf(off, false, 2);
    EXPECT_EQ(PixelOf(off, 0, p.client.bottom / 2), Sys(COLOR_BTNSHADOW)) << "disabled ring";
    EXPECT_EQ(PixelOf(off, 1, p.client.bottom / 2), Sys(COLOR_BTNFACE)) << "disabled inner ring";
    EXPECT_EQ(PixelOf(off, p.button.left + 1, p.button.top + 1), Sys(COLOR_BTNFACE)) << "disabled button";
    EXPECT_EQ(PixelOf(off, p.arrow.x, p.arrow.y + 1), Sys(COLOR_BTNSHADOW)) << "disabled arrow";

    // The classic look: a raised button while focused, grey rings at rest.
    HWND classic = f.cboClassic.hWnd();
    RECT cc{};
    GetClientRect(classic, &cc);
    EXPECT_EQ(PixelOf(classic, 0, cc.bottom / 2), Sys(COLOR_BTNFACE)) << "classic at rest";
    SetFocus(classic);
    EXPECT_EQ(PixelOf(classic, 0, cc.bottom / 2), Sys(COLOR_BTNSHADOW)) << "classic focused: sunken ring";
    EXPECT_EQ(PixelOf(classic, cc.right - 1, cc.bottom / 2), Sys(COLOR_3DHIGHLIGHT));
    const int w = GetSystemMetrics(SM_CXHTHUMB);
    EXPECT_EQ(PixelOf(classic, cc.right - 1 - w, cc.bottom / 2), Sys(COLOR_3DHIGHLIGHT)) << "raised button's left edge";
    EXPECT_EQ(PixelOf(classic, cc.right - 3, cc.bottom / 2), Sys(COLOR_BTNSHADOW)) << "raised button's right edge";
}

TEST_F(Flat, HoverEndsATickAfterLeaving) {
    FrmFlat& f = FrmFlat::Get();
    f.Show();
    Attach(f.txt);
    Attach(f.cboList);
    SetFocus(f.cmd.hWnd());
    Repaint(f.hWnd());
    HWND form = f.hWnd();
    RECT t = PlaceOf(f.txt.hWnd());
    RECT screen{};
    GetWindowRect(f.txt.hWnd(), &screen);

    // The pointer comes over the unfocused box: blue-grey at once, and the watch runs.
    SetCursorPos(screen.left + 10, screen.top + 5);
    SendMessageW(f.txt.hWnd(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 5));
    ExpectRings(form, t, {kHot, kHot, Sys(COLOR_WINDOW)}, "hot");
    infratest::PumpUntil([] { return false; }, 60);
    ExpectRings(form, t, {kHot, kHot, Sys(COLOR_WINDOW)}, "still hot while the pointer stays");

    // It leaves: the next tick draws it at rest and ends the watch.
    SetCursorPos(screen.right + 60, screen.bottom + 60);
    const ULONGLONG left = GetTickCount64();
    EXPECT_TRUE(infratest::PumpUntil([&] { return PixelOf(form, t.left - 2, t.top + 5) == kRest; }, 1000));
    EXPECT_LT(GetTickCount64() - left, 500u);
    EXPECT_FALSE(KillTimer(f.txt.hWnd(), cFlatControl::kHotTimer)) << "the watch ended with it";

    // The combo: the hot fill at once, the face again after leaving.
    HWND combo = f.cboList.hWnd();
    GetWindowRect(combo, &screen);
    SetCursorPos(screen.left + 5, screen.top + 5);
    SendMessageW(combo, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    ComboParts p = PartsOf(combo, false);
    const COLORREF hotFill = static_cast<COLORREF>(cFlatControl::pvMixColour(cFlatControl::kHotColour, 0x80000005, 70));
    EXPECT_EQ(PixelOf(combo, p.button.left + 2, p.button.top + 1), hotFill);
    SetCursorPos(screen.right + 60, screen.bottom + 60);
    EXPECT_TRUE(infratest::PumpUntil(
        [&] { return PixelOf(combo, p.button.left + 2, p.button.top + 1) == Sys(COLOR_BTNFACE); }, 1000));

    // Over a focused box nothing changes and no watch starts.
    SetFocus(f.txt.hWnd());
    GetWindowRect(f.txt.hWnd(), &screen);
    SetCursorPos(screen.left + 10, screen.top + 5);
    SendMessageW(f.txt.hWnd(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 5));
    EXPECT_FALSE(KillTimer(f.txt.hWnd(), cFlatControl::kHotTimer));
    SetCursorPos(screen.right + 60, screen.bottom + 60);
}

}  // namespace
