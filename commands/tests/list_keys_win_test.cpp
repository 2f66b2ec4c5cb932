// Esc and Enter on a dialog's open drop-down list close the list alone; Esc then closes the dialog.
#include <windows.h>

#include <gtest/gtest.h>

#include "commands/frm_add_url.h"
#include "commands/frm_boss_key.h"
#include "commands/frm_set_time.h"
#include "commands/tests/test_main.h"
#include "runtime/controls/tests/list_keys.h"
#include "runtime/forms/forms.h"
#include "startup/pub_model.h"
#include "testsupport/watchdog.h"

using namespace commands;
using namespace commands_test;

namespace {

[[maybe_unused]] const bool g_watchdog = (testsupport::InstallWatchdog(60), true);

using ListKeys = FreshListFixture;

TEST_F(ListKeys, EscAndEnterOnAnOpenListCloseTheListOnly) {
    auto bossKey = [](runtime::ComboBox FrmBossKey::*list) {
        return ctltest::FormList{
            "老板键设置",
            [] () -> runtime::Form& {
                auto& d = FrmBossKey::Get();
                d.Show();
                d.Check1.Value(runtime::vbChecked);
                return d;
            },
            [list] { return (FrmBossKey::Get().*list).hWnd(); }, nullptr, [] { return !FrmBossKey::IsLoaded(); }};
    };
    auto addUrl = [](auto get, auto loaded) {
        return ctltest::FormList{
            "播放URL",
            [get] () -> runtime::Form& {
                auto& d = get();
                d.Show();
                if (d.Combo1.ListCount() == 0)
                    for (const wchar_t* url : {L"http://a/1.flv", L"http://b/2.flv"}) d.Combo1.AddItem(url);
                return d;
            },
            [get] { return get().Combo1.hWnd(); }, L"http://typed/3.flv", [loaded] { return !loaded(); }};
    };
    const ctltest::FormList lists[] = {
        bossKey(&FrmBossKey::Combo10),
        bossKey(&FrmBossKey::Combo11),
        bossKey(&FrmBossKey::Combo12),
        bossKey(&FrmBossKey::Combo13),
        {"定时",
         [] () -> runtime::Form& {
             auto& d = FrmSetTime::Get();
             d.Show();
             return d;
         },
         [] { return FrmSetTime::Get().cmbAction.hWnd(); }, nullptr,
         [] { return !IsWindowVisible(FrmSetTime::Get().hWnd()); }},
        addUrl([]() -> FrmAddUrl& { return FrmAddUrl::Get(); }, [] { return FrmAddUrl::IsLoaded(); }),
        addUrl([]() -> FrmAddUrl2& { return FrmAddUrl2::Get(); }, [] { return FrmAddUrl2::IsLoaded(); }),
    };
    for (const ctltest::FormList& list : lists) ctltest::CheckListKeys(list);
    FrmSetTime::Get().Unload();
    runtime::DoEvents();
}

}  // namespace
