// The search-result pop-up menu over the real search window and the fake video sites: a right
// press on a row selects it and opens the menu; "添加到播放列表(&A)" resolves the row and plays it,
// "添加到下载列表(&D)" proposes the download; a press over empty space opens nothing.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/frm_menu.h"
#include "online/frm_get_url.h"
#include "online/frm_search.h"
#include "playlist/playlist_model.h"
#include "runtime/forms/forms.h"
#include "runtime/core/encoding.h"
#include "runtime/forms/pump.h"
#include "runtime/forms/timer.h"
#include "startup/pub_model.h"
#include "startup/settings.h"
#include "startup/tests/temp_folder.h"
#include "testsupport/fake_sites.h"
#include "testsupport/popup.h"
#include "testsupport/testsupport.h"

namespace {

struct FixedMeasurer : playlist::TextMeasurer {
    int TextWidth(const std::wstring&, bool, bool, std::wstring_view text) override {
        return 6 * static_cast<int>(text.size());
    }
    int TextHeight(const std::wstring&, bool, bool) override { return 12; }
};

// The online windows with the download dialog recorded.
struct Recorder : online::SearchForms {
    std::vector<std::wstring> downloads;
    void NewDownLoad(const std::wstring& name, const std::wstring& address, const std::wstring& kind) override {
        downloads.push_back(name + L"|" + address + L"|" + kind);
    }
};

class SearchPopup : public ::testing::Test {
protected:
    startup_test::TempFolder tmp;
    const std::wstring configFile = tmp / L"Config.xml";
    FixedMeasurer measurer;
    playlist::PlayListModel list{measurer};
    std::vector<std::wstring> played;
    Recorder forms;
    int menusAsked = 0;

    void SetUp() override {
        ASSERT_FALSE(testsupport::FakeSitesHost().empty());
        std::string sites;
        for (const wchar_t* key : online::kHostKeys)
            sites += " " + runtime::ToUtf8(key) + "=\"" + testsupport::FakeSitesHost() + "\"";
        startup_test::WriteBytes(configFile,
                                 "<?xml version=\"1.0\"?><config><player/><sites" + sites + "/></config>");
        list.onRePlay = [this](const std::wstring& file) { played.push_back(file); };
        online::InstallSearch({[this] { return &list; },
                               [this] {
                                   ++menusAsked;
                                   return &commands::FrmMenu::Get().mPopupSearch;
                               },
                               nullptr,
                               [this] { return startup::Settings(configFile); }});
        online::SetOnlineForms(&forms);
        commands::FrmMenu::Get();  // loaded before the pop-up, as the main window loads it
    }
    void TearDown() override {
        online::SetOnlineForms(nullptr);
        online::Link() = {};
        runtime::UnloadAllForms();
        runtime::DoEvents();
        DeleteFileW((PubModel::GetAppPath() + L"InfoList.dat").c_str());
    }

    // The centre of row `index` (from 1) in the list's own pixels.
    static POINT RowCentre(online::FrmSearch& s, int index) {
        RECT r{};
        r.left = LVIR_BOUNDS;
        SendMessageW(s.ListView1.hWnd(), LVM_GETITEMRECT, static_cast<WPARAM>(index - 1), reinterpret_cast<LPARAM>(&r));
        return {(r.left + r.right) / 4, (r.top + r.bottom) / 2};
    }

    // Presses the right button at `at` and, when the menu opens, picks its item `item` (1 or 2).
    testsupport::PopupRecord RightPress(online::FrmSearch& s, POINT at, int item, const std::wstring& shot = {}) {
        testsupport::PopupRecord record;
        testsupport::DrivePopup(
            s, [&] { s.ListView1_MouseDown(runtime::vbRightButton, 0, float(at.x), float(at.y)); },
            [&, item, shot](HWND host) {
                auto* pick = new runtime::Timer();
                pick->Interval(200);
                pick->onTimer = [pick, host, item, shot, &s] {
                    pick->Enabled(false);
                    const std::string dir = testsupport::Env("ZAVFLV_SHOTS");
                    if (!shot.empty() && !dir.empty()) {
                        RECT all{};
                        GetWindowRect(s.hWnd(), &all);
                        if (HWND menu = testsupport::OwnPopupMenu()) {
                            RECT r{};
                            GetWindowRect(menu, &r);
                            UnionRect(&all, &all, &r);
                        }
                        HDC screen = GetDC(nullptr);
                        runtime::Picture p = runtime::Picture::Capture(screen, all.left, all.top, all.right - all.left,
                                                                       all.bottom - all.top);
                        ReleaseDC(nullptr, screen);
                        runtime::SavePicture(p, runtime::FromUtf8(testsupport::HostPath(dir + "/")) + shot + L".bmp");
                    }
                    for (int i = 0; i < item; ++i) PostMessageW(host, WM_KEYDOWN, VK_DOWN, 0);
                    PostMessageW(host, WM_KEYDOWN, VK_RETURN, 0);
                };
                pick->Enabled(true);
            },
            record);
        return record;
    }
};

}  // namespace

TEST_F(SearchPopup, TheResultMenuAddsOrDownloadsTheRowUnderThePointer) {
    online::FrmSearch& s = online::FrmSearch::Get();
    s.Show(runtime::vbModeless);
    SetForegroundWindow(s.hWnd());
    s.Combo1.ListIndex(3);
    s.Text1.Text(L"小狗");
    s.XpCommand1_Click();
    ASSERT_TRUE(runtime::PumpUntil([&] { return s.XpCommand1.Visible() && !s.GIFPlay1.Visible(); }, 60000));
    ASSERT_EQ(s.ListView1.ListItems().Count(), 6);
    const std::wstring h = L"http://" + runtime::FromUtf8(testsupport::FakeSitesHost());

    testsupport::PopupRecord add = RightPress(s, RowCentre(s, 2), 1, L"search_popup");
    EXPECT_TRUE(add.driven);
    ASSERT_FALSE(add.shown.empty());
    EXPECT_EQ(add.shown[0], (std::vector<std::wstring>{L"添加到播放列表(&A)", L"添加到下载列表(&D)"}));
    EXPECT_TRUE(s.ListView1.ListItems().Item(2).Selected());
    runtime::PumpUntil([] { return !online::FrmGetURL::IsLoaded(); }, 60000);
    ASSERT_EQ(list.ListCount, 1);
    list.GetData(1);
    EXPECT_EQ(list.gTitle, L"小狗 优酷1-2");
    EXPECT_EQ(played, std::vector<std::wstring>{h + L"/y12_file.flv"});
    EXPECT_TRUE(online::FrmSearch::IsLoaded());

    testsupport::PopupRecord down = RightPress(s, RowCentre(s, 5), 2);
    EXPECT_TRUE(down.driven);
    EXPECT_TRUE(s.ListView1.ListItems().Item(5).Selected());
    EXPECT_EQ(forms.downloads, std::vector<std::wstring>{L"小狗 优酷2-2.flv|" + h + L"/v_show/id_y22.html|优酷网"});

    // below the rows: nothing is selected and no menu opens
    const int asked = menusAsked;
    RECT client{};
    GetClientRect(s.ListView1.hWnd(), &client);
    s.ListView1_MouseDown(runtime::vbRightButton, 0, 20.0f, float(client.bottom - 30));
    EXPECT_EQ(menusAsked, asked);
    EXPECT_TRUE(s.ListView1.ListItems().Item(5).Selected());
}
