// Esc and Enter on an open drop-down list close the list alone, as in Windows' dialogs: the form's
// Cancel and default buttons and its key preview never see them, and what was typed or picked stays.
// With no list open the keys reach them as before.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/controls/controls.h"
#include "runtime/controls/tests/list_keys.h"
#include "runtime/controls/tests/test_util.h"
#include "runtime/forms/forms.h"

using namespace runtime;

namespace {

class FrmListKeys : public FormOf<FrmListKeys> {
public:
    FrmListKeys() {
        ScaleMode(vbPixels);
        KeyPreview(true);
        Move(0, 0, 400 * 15, 200 * 15);
        cboPick.Style(vbComboDropdownList);
        cboPick.Move(10, 10, 120, 20);
        cboType.Move(150, 10, 120, 20);
        cmdOk.Caption(L"确定");
        cmdOk.Default(true);
        cmdOk.Move(150, 120, 70, 24);
        cmdCancel.Caption(L"取消");
        cmdCancel.Cancel(true);
        cmdCancel.Move(230, 120, 70, 24);
        onKeyPress = [this](int& k) { previewed.push_back(k); };
        cmdOk.onClick = [this] { ++oks; };
        cmdCancel.onClick = [this] { ++cancels; };
    }
    ComboBox cboPick{*this};
    ComboBox cboType{*this};
    CommandButton cmdOk{*this};
    CommandButton cmdCancel{*this};
    std::vector<int> previewed;
    int oks = 0, cancels = 0;
};

class ListKeys : public ctltest::Fixture {};

struct ListCase {
    const char* name;
    bool editable;
    WORD key;
};

TEST_F(ListKeys, EscAndEnterOnAnOpenComboListCloseTheListOnly) {
    const ListCase cases[] = {
        {"Esc, a list to pick from", false, VK_ESCAPE},
        {"Enter, a list to pick from", false, VK_RETURN},
        {"Esc, a box to type in", true, VK_ESCAPE},
        {"Enter, a box to type in", true, VK_RETURN},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        FrmListKeys& f = FrmListKeys::Get();
        ComboBox& combo = c.editable ? f.cboType : f.cboPick;
        for (const wchar_t* s : {L"酷6 网", L"土豆网", L"飞视网"}) combo.AddItem(s);
        f.Show();
        SetFocus(combo.hWnd());
        if (c.editable) {
            for (wchar_t ch : std::wstring(L"typed")) SendMessageW(GetFocus(), WM_CHAR, ch, 0);
        } else {
            combo.ListIndex(0);
        }
        ASSERT_TRUE(ctltest::OpenList(combo.hWnd()));
        if (!c.editable) {
            ASSERT_TRUE(ctltest::Press(VK_DOWN));  // the next item, picked in the open list
        }
        const std::wstring shown = combo.Text();
        EXPECT_EQ(shown, c.editable ? L"typed" : L"土豆网");
        f.previewed.clear();

        ASSERT_TRUE(ctltest::Press(c.key));
        EXPECT_FALSE(ctltest::ListOpen(combo.hWnd()));
        EXPECT_TRUE(FrmListKeys::IsLoaded());
        EXPECT_EQ(f.cancels, 0);
        EXPECT_EQ(f.oks, 0);
        EXPECT_TRUE(f.previewed.empty()) << f.previewed[0];
        EXPECT_EQ(combo.Text(), shown);

        // with the list closed the key is the form's again
        ASSERT_TRUE(ctltest::Press(c.key));
        EXPECT_EQ(f.cancels, c.key == VK_ESCAPE ? 1 : 0);
        EXPECT_EQ(f.oks, c.key == VK_RETURN ? 1 : 0);
        EXPECT_EQ(combo.Text(), shown);
        f.Unload();
        runtime::DoEvents();
    }
}

}  // namespace
