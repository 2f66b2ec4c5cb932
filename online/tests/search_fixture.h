// What the search window's tests share: the fake sites as every host setting of a private
// "Config.xml", an empty keyword history beside the program, a playlist model standing for the main
// window's, and waits on the window's own state.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/frm_get_url.h"
#include "online/frm_search.h"
#include "playlist/playlist_model.h"
#include "runtime/core/encoding.h"
#include "runtime/forms/pump.h"
#include "startup/pub_model.h"
#include "startup/settings.h"
#include "startup/tests/temp_folder.h"
#include "testsupport/fake_sites.h"

namespace search_test {

inline std::wstring Host() { return runtime::FromUtf8(testsupport::FakeSitesHost()); }
inline std::wstring History() { return PubModel::GetAppPath() + L"InfoList.dat"; }

struct FixedMeasurer : playlist::TextMeasurer {
    int TextWidth(const std::wstring&, bool, bool, std::wstring_view text) override {
        return 6 * static_cast<int>(text.size());
    }
    int TextHeight(const std::wstring&, bool, bool) override { return 12; }
};

// The main window's playlist as the online windows reach it; records what plays.
struct MainList {
    FixedMeasurer measurer;
    playlist::PlayListModel list{measurer};
    std::vector<std::wstring> played;
    MainList() {
        list.onRePlay = [this](const std::wstring& file) { played.push_back(file); };
    }
};

class SearchTest : public ::testing::Test {
protected:
    startup_test::TempFolder tmp;
    const std::wstring configFile = tmp / L"Config.xml";
    MainList main;
    int creditsSteps = 0;

    void SetUp() override {
        ASSERT_FALSE(Host().empty()) << "the fake sites are not up";
        std::string sites;
        for (const wchar_t* key : online::kHostKeys)
            sites += " " + runtime::ToUtf8(key) + "=\"" + testsupport::FakeSitesHost() + "\"";
        startup_test::WriteBytes(configFile,
                                 "<?xml version=\"1.0\"?><config><player/><skin name=\"Vista\"/><sites" + sites +
                                     "/></config>");
        DeleteFileW(History().c_str());
        online::InstallSearch({[this] { return &main.list; }, nullptr, [this] { ++creditsSteps; },
                               [this] { return startup::Settings(configFile); }});
    }
    void TearDown() override {
        if (online::FrmGetURL* g = online::FrmGetURL::Instance()) g->Unload();
        if (online::FrmSearch* s = online::FrmSearch::Instance()) s->Unload();
        runtime::DoEvents();
        online::Link() = {};
        DeleteFileW(History().c_str());
    }

    static online::FrmSearch& Open() {
        online::FrmSearch& s = online::FrmSearch::Get();
        s.Show(runtime::vbModeless);
        runtime::DoEvents();
        return s;
    }
    // Searches `keyword` on site `index` and waits for the finish (the search button back).
    static bool Search(online::FrmSearch& s, const std::wstring& keyword, int index, unsigned long ms = 60000) {
        s.Combo1.ListIndex(index);
        s.Text1.Text(keyword);
        s.XpCommand1_Click();
        return Finished(ms);
    }
    static bool Finished(unsigned long ms = 60000) {
        return runtime::PumpUntil(
            [] {
                online::FrmSearch* s = online::FrmSearch::Instance();
                return !s || (s->XpCommand1.Visible() && !s->GIFPlay1.Visible());
            },
            ms);
    }
    static std::vector<std::wstring> Titles(online::FrmSearch& s) {
        std::vector<std::wstring> out;
        for (int i = 1; i <= s.ListView1.ListItems().Count(); ++i) out.push_back(s.ListView1.ListItems().Item(i).Text());
        return out;
    }
    // The paths of the requests the sites saw since `from` (a count of log lines) that hold `part`
    // (other test programs use the sites at the same time).
    static std::vector<std::string> PathsSince(std::size_t from, const std::string& part) {
        std::vector<std::string> out;
        std::vector<std::string> log = testsupport::FakeSitesLog();
        for (std::size_t i = from; i < log.size(); ++i) {
            const std::string& line = log[i];
            if (line.find("\"method\": \"END\"") != std::string::npos) continue;  // no request
            std::size_t p = line.find("\"path\": \"");
            if (p == std::string::npos) continue;
            p += 9;
            std::string path = line.substr(p, line.find('"', p) - p);
            if (path.find(part) != std::string::npos) out.push_back(path);
        }
        return out;
    }
};

}  // namespace search_test
