// A stand-in for the main window in the Wine tests of the commands: a form with the video pane (its
// Flash window's place), the channel tree and the boss key the commands use, a recording double for
// the playlist, and the seam that records the window's verbs.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/hot_key.h"
#include "commands/mainwindow.h"
#include "online/onlineforms.h"
#include "runtime/controls/controls.h"
#include "runtime/dialogs/common_dialog.h"
#include "runtime/forms/forms.h"
#include "startup/pub_model.h"
#include "startup/tests/temp_folder.h"

namespace commands_test {

// What the doubles were asked to do, in order.
using Log = std::vector<std::wstring>;

// The playlist's rows as the window keeps them (rows from 1); the window's rules for them (which row
// plays, what a removal does to the playing row) are the window's, tested with it.
struct FakePlayList {
    struct Row {
        std::wstring address, title;
    };
    std::vector<Row> rows;
    int selected = 0;
    int ListCount() const { return static_cast<int>(rows.size()); }
    // Rows as "title|address".
    std::vector<std::wstring> Rows() const;
};

// The solid colour of the stand-in for the Flash control (R 0x20, G 0x80, B 0xC0).
constexpr std::uint32_t kSwfColor = 0xC08020;

class FrmTestMain : public runtime::FormOf<FrmTestMain> {
public:
    FrmTestMain();

    runtime::PictureBox PicBox{*this};
    runtime::PictureBox PicShow{*this, &PicBox};
    runtime::PictureBox SWF{*this, &PicShow};
    runtime::TreeView NetTree{*this};
    commands::HotKey HotKey2{*this};
    runtime::CommonDialog cd;

    Log log;
    FakePlayList playList;
    startup::Settings settings;
};

class TestSeam : public commands::MainWindow {
public:
    explicit TestSeam(FrmTestMain& f) : f_(f) {}
    // the tree holds the tests' channels
    bool SelectedChannel(std::wstring& text, std::wstring& key) override {
        const runtime::Node* node = f_.NetTree.SelectedItem();
        if (node) text = node->Text(), key = node->Key();
        return node != nullptr;
    }
    // the window's verbs are recorded; their rules are the window's, tested there
    void Play() override { Record(L"Play"); }
    void PlaySelected() override { Record(L"PlaySelected"); }
    void Pause() override { Record(L"Pause"); }
    void Stop() override { Record(L"Stop"); }
    void Next() override { Record(L"Next"); }
    void Prev() override { Record(L"Prev"); }
    void OpenFiles(bool replace) override { Record(replace ? L"OpenFiles replace" : L"OpenFiles append"); }
    void Exit() override { Record(L"Exit"); }
    void StopPlay() override { Record(L"StopPlay"); }
    void PlayNetList() override { Record(L"PlayNetList"); }
    void TiShi(const std::wstring& sTitle, const std::wstring& sInfo) override { Record(L"TiShi " + sTitle + L"|" + sInfo); }
    void SetOnTop(bool on) override { Record(on ? L"SetOnTop true" : L"SetOnTop false"); }
    void ShowPlayList() override { Record(L"ShowPlayList"); }
    RECT VideoScreenRect() override {
        RECT r{};
        GetWindowRect(f_.SWF.hWnd(), &r);
        return r;
    }
    void EnterFullScreen() override { Record(L"EnterFullScreen"); }
    void LeaveFullScreen() override { Record(L"LeaveFullScreen"); }
    void Minimise() override { Record(L"Minimise"); }
    void Hide() override { Record(L"Hide"); }
    void Show() override { Record(L"Show"); }
    void ShowAgain() override { Record(L"ShowAgain"); }
    // shown over the stand-in, so a test can read and close it as a user would
    void PopupMenu(runtime::MenuItem& menu) override {
        Record(L"PopupMenu " + menu.Name());
        f_.PopupMenu(menu);
    }

    // "AddToPlayList append|replace" and then one "title|address" per row
    void AddToPlayList(const std::vector<commands::rules::Entry>& rows, bool replace) override;
    void ClearPlayList() override;
    std::vector<commands::rules::Entry> PlayListRows() override;
    std::optional<commands::rules::Entry> SelectedRow() override;
    void RemoveSelectedRow() override;
    // the boss key is programmed as the window programs it, so the system's answer is real
    bool SetBossKey(const commands::BossHotKey& key, std::wstring& refusal) override;
    const startup::Settings& Settings() override { return f_.settings; }

private:
    void Record(const std::wstring& verb) { f_.log.push_back(verb); }
    FrmTestMain& f_;
};

// A test with the stand-in main window registered over a fresh "Config.xml" in its own folder;
// an exception that reaches the runtime's handler fails it, and every form is gone after it.
class MainFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Makes the stand-in anew (after the forms were unloaded) and registers it.
    void Register();

    startup_test::TempFolder folder;
    std::wstring config;
    FrmTestMain* f = nullptr;
    std::unique_ptr<TestSeam> seam;

private:
    std::vector<std::wstring> unhandled_;
};

// A MainFixture whose program folder holds no "InfoList.dat" before or after the test.
class FreshListFixture : public MainFixture {
protected:
    void SetUp() override {
        DeleteFileW(InfoList().c_str());
        MainFixture::SetUp();
    }
    void TearDown() override {
        MainFixture::TearDown();
        DeleteFileW(InfoList().c_str());
    }
    static std::wstring InfoList() { return PubModel::GetAppPath() + L"InfoList.dat"; }
};

// The online windows as recording doubles.
class FakeOnline : public online::OnlineForms {
public:
    Log calls;
    int resultCount = 0;
    std::optional<online::SearchResult> selected;
    std::wstring site;
    void CancelDownLoad() override { calls.push_back(L"CancelDownLoad"); }
    void ShowDownLoad() override { calls.push_back(L"ShowDownLoad"); }
    void ShowSearch() override { calls.push_back(L"ShowSearch"); }
    void ShowUpdate() override { calls.push_back(L"ShowUpdate"); }
    void NewDownLoad(const std::wstring& name, const std::wstring& address, const std::wstring& kind) override {
        calls.push_back(L"NewDownLoad " + name + L"|" + address + L"|" + kind);
    }
    int SearchResultCount() override { return resultCount; }
    std::optional<online::SearchResult> SelectedSearchResult() override { return selected; }
    std::wstring SearchSite() override { return site; }
    void ResolveSearchResult(const std::optional<online::SearchResult>& result, const std::wstring& s) override {
        calls.push_back(L"Resolve " + (result ? result->title + L"|" + result->pageAddress : L"-") + L"|" + s);
    }
};

}  // namespace commands_test
