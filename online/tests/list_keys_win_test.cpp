// Esc and Enter on the search window's open lists close the list alone; Esc then closes the window.
#include <windows.h>

#include <gtest/gtest.h>

#include "online/tests/search_fixture.h"
#include "runtime/controls/tests/list_keys.h"

using namespace search_test;

namespace {

// The site list and the keyword's history: Esc or Enter on the open list closes it alone, neither
// the window nor a search.
TEST_F(SearchTest, EscAndEnterOnAnOpenListCloseTheListOnly) {
    auto show = []() -> runtime::Form& {
        online::FrmSearch& s = Open();
        if (s.Text1.ListCount() == 0)
            for (const wchar_t* k : {L"first", L"second"}) s.Text1.AddItem(k);
        return s;
    };
    auto gone = [] { return !online::FrmSearch::IsLoaded(); };
    const ctltest::FormList lists[] = {
        {"视频搜索 sites", show, [] { return online::FrmSearch::Get().Combo1.hWnd(); }, nullptr, gone},
        {"视频搜索 keywords", show, [] { return online::FrmSearch::Get().Text1.hWnd(); }, L"typed", gone},
    };
    for (const ctltest::FormList& list : lists) ctltest::CheckListKeys(list);
}

}  // namespace
