// A stand-in for the main window in the Wine tests of the commands: a form with the video pane (its
// Flash window's place), the channel tree and the boss key the commands use, a recording double for
// the playlist, and the seam that records the window's verbs.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "commands/hot_key.h"
#include "commands/mainwindow.h"
#include "online/onlineforms.h"
#include "runtime/controls/controls.h"
#include "runtime/dialogs/common_dialog.h"
#include "runtime/forms/forms.h"

namespace commands_test {

// What the doubles were asked to do, in order.
using Log = std::vector<std::wstring>;

// The playlist as the commands see it: rows from 1, the requests recorded in order.
class FakePlayList : public commands::PlayListOps {
public:
    explicit FakePlayList(Log& log) : log_(log) {}
    struct Row {
        std::wstring address, title;
    };
    std::vector<Row> rows;
    int selected = 0, playing = 0;

    int ListCount() override { return static_cast<int>(rows.size()); }
    int Selected() override { return selected; }
    int Playing() override { return playing; }
    void AddItem(const std::wstring& Filename, const std::wstring& FileName2, const std::wstring& Title,
                 const std::wstring& Time, long TimeInSeconds, const std::wstring& Gs,
                 const std::wstring& SongName) override;
    void Clear() override;
    void Remove(int Index) override;
    void Play(int Index) override;
    void SelectIndex(int Index) override { selected = Index; }
    void GetData(int Index) override;
    std::wstring gFileName() override { return gFileName_; }
    std::wstring gTitle() override { return gTitle_; }

    // Rows as "title|address".
    std::vector<std::wstring> Rows() const;

private:
    Log& log_;
    std::wstring gFileName_, gTitle_;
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
    FakePlayList playList{log};
    startup::Settings settings;
};

class TestSeam : public commands::MainWindow {
public:
    explicit TestSeam(FrmTestMain& f) : f_(f) {}
    runtime::Form& Window() override { return f_; }
    // the tree holds the tests' channels
    bool SelectedChannel(std::wstring& text, std::wstring& key) override {
        const runtime::Node* node = f_.NetTree.SelectedItem();
        if (node) text = node->Text(), key = node->Key();
        return node != nullptr;
    }
    commands::HotKey& HotKey2() override { return f_.HotKey2; }
    commands::PlayListOps& PlayList() override { return f_.playList; }
    // the window's verbs are recorded; their rules are the window's, tested there
    void Play() override { f_.log.push_back(L"Play"); }
    void PlaySelected() override { f_.log.push_back(L"PlaySelected"); }
    void Pause() override { f_.log.push_back(L"Pause"); }
    void Stop() override { f_.log.push_back(L"Stop"); }
    void Next() override { f_.log.push_back(L"Next"); }
    void Prev() override { f_.log.push_back(L"Prev"); }
    void OpenFiles(bool replace) override { f_.log.push_back(replace ? L"OpenFiles replace" : L"OpenFiles append"); }
    void Exit() override { f_.log.push_back(L"Exit"); }
    void StopPlay() override { f_.log.push_back(L"StopPlay"); }
    void PlayNetList() override { f_.log.push_back(L"PlayNetList"); }
    void TiShi(const std::wstring& sTitle, const std::wstring& sInfo) override {
        f_.log.push_back(L"TiShi " + sTitle + L"|" + sInfo);
    }
    void SetOnTop(bool on) override { f_.log.push_back(on ? L"SetOnTop true" : L"SetOnTop false"); }
    void ShowPlayList() override { f_.log.push_back(L"ShowPlayList"); }
    RECT VideoScreenRect() override {
        RECT r{};
        GetWindowRect(f_.SWF.hWnd(), &r);
        return r;
    }
    void EnterFullScreen() override { f_.log.push_back(L"EnterFullScreen"); }
    void LeaveFullScreen() override { f_.log.push_back(L"LeaveFullScreen"); }
    const startup::Settings& Settings() override { return f_.settings; }

private:
    FrmTestMain& f_;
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
