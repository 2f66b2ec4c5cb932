// The demo form of the flat-border tests under Wine and their fixture: every kind of box the
// borders know, a button, a label, and a form measured in twips.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "runtime/controls/controls.h"
#include "runtime/forms/forms.h"
#include "runtime/subclass/subclass_host.h"
#include "winkit/flat_control.h"
#include "winkit/tests/infra_test_support.h"
#include "winkit/thunk_arena.h"

namespace flattest {

using winkit::cFlatControl;

inline constexpr COLORREF kHot = RGB(127, 157, 185);
inline constexpr COLORREF kRest = RGB(167, 163, 150);

inline COLORREF Sys(int index) { return GetSysColor(index); }

class FrmFlat : public runtime::FormOf<FrmFlat> {
public:
    FrmFlat() {
        ScaleMode(runtime::vbPixels);
        Move(250 * 15, 120 * 15, 420 * 15, 300 * 15);
        txt.Move(20, 20, 100, 20);
        txt.Text(L"文字");
        txtOff.Move(20, 60, 100, 20);
        txtOff.Enabled(false);
        txtClassic.Move(20, 200, 100, 20);
        lst.Move(20, 100, 100, 80);
        lst.AddItem(L"一");
        cbo.Move(160, 20, 120, 20);
        cboList.Style(runtime::vbComboDropdownList);
        cboList.Move(160, 60, 120, 20);
        cboList.AddItem(L"甲");
        cboRtl.Style(runtime::vbComboDropdownList);
        cboRtl.Move(160, 100, 120, 20);
        cboClassic.Style(runtime::vbComboDropdownList);
        cboClassic.Move(160, 140, 120, 20);
        cmd.Move(300, 20, 80, 24);
        cmd.Caption(L"确定");
        lbl.Move(300, 60, 80, 20);
        cboHidden.Style(runtime::vbComboDropdownList);
        cboHidden.Move(160, 180, 120, 20);
        cboHidden.Visible(false);
    }
    runtime::TextBox txt{*this};
    runtime::TextBox txtOff{*this};
    runtime::TextBox txtClassic{*this};
    runtime::ListBox lst{*this};
    runtime::ComboBox cbo{*this};
    runtime::ComboBox cboList{*this};
    runtime::ComboBox cboRtl{*this};
    runtime::ComboBox cboClassic{*this};
    runtime::CommandButton cmd{*this};
    runtime::Label lbl{*this};
    runtime::ComboBox cboHidden{*this};  // no window until it shows
};

// A form measured in twips: a text box still moves by 2 pixels.
class FrmTwips : public runtime::FormOf<FrmTwips> {
public:
    FrmTwips() {
        ScaleMode(runtime::vbTwips);
        Move(250 * 15, 450 * 15, 200 * 15, 100 * 15);
        txt.Move(300, 300, 1500, 300);
    }
    runtime::TextBox txt{*this};
};

class Flat : public ::testing::Test {
protected:
    void SetUp() override {
        blocks_ = winkit::ThunkArena::Shared().LiveBlocks();
        hooked_ = runtime::GSubclass().HookedWindows();
    }
    void TearDown() override {
        flats_.clear();
        runtime::UnloadAllForms();
        runtime::DoEvents();
        EXPECT_EQ(runtime::GSubclass().HookedWindows(), hooked_) << "every window forgotten";
        EXPECT_EQ(winkit::ThunkArena::Shared().LiveBlocks(), blocks_) << "no thunk block left";
    }
    cFlatControl& Attach(runtime::Control& c, long style = 1) {
        flats_.push_back(std::make_unique<cFlatControl>());
        flats_.back()->FlatStyle(style);
        flats_.back()->Attach(c);
        return *flats_.back();
    }
    static void Repaint(HWND form) {
        RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    std::vector<std::unique_ptr<cFlatControl>> flats_;
    std::size_t blocks_ = 0, hooked_ = 0;
};

inline RECT PlaceOf(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace flattest
