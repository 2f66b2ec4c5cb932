// FrmSearch ("视频搜索"): searches one of five video sites for a keyword through the hidden
// browser `Web`, collects the result links of up to eleven result pages into a checkable list and
// hands the checked rows to FrmGetURL, which appends their streams to the main window's playlist.
//
// The link walk yields to the message loop at every element, so the window answers meanwhile; a
// walk ends early when the window closes or another search begins (its rows are then dropped).
#pragma once
#include <string>

#include "controls/boxes/box.h"
#include "controls/buttons/xp_command.h"
#include "controls/gif/gif_play.h"
#include "online/onlineforms.h"
#include "online/search_link.h"
#include "online/search_rules.h"
#include "online/stream_recipes.h"
#include "startup/settings.h"
#include "runtime/browser/web_browser.h"
#include "runtime/controls/controls.h"
#include "runtime/forms/forms.h"

namespace online {

class FrmSearch : public runtime::FormOf<FrmSearch> {
public:
    FrmSearch();

    runtime::Label Label1{*this};
    runtime::ComboBox Text1{*this};
    runtime::Label Label7{*this};
    runtime::ComboBox Combo1{*this};
    controls::XpCommand XpCommand1{*this};
    controls::XpCommand XpCommand4{*this};
    runtime::Frame Frame1{*this};
    controls::GIFPlay GIFPlay1{*this, &Frame1};
    controls::Box Box1{*this, &Frame1};
    runtime::ListView ListView1{*this, &Box1};
    runtime::ImageList ImageList1;
    runtime::Label Label6{*this, &Frame1};
    runtime::Label Label2{*this, &Frame1};
    runtime::Label Label3{*this, &Frame1};
    runtime::Label Label4{*this};
    controls::XpCommand XpCommand2{*this};
    controls::XpCommand XpCommand3{*this};
    runtime::WebBrowser Web{*this};

    // The result page requested last (1 for the first) and the Stop request.
    long NowIndex = 0;
    bool IsStop = false;

    // Fills Text1's list with the keys of `section` of `file`, in file order.
    void LoadURL(const std::wstring& section, const std::wstring& file);

    // The handlers, as the controls raise them.
    void XpCommand1_Click();  // 搜索 (and Enter in Text1)
    void XpCommand4_Click();  // 停止
    void XpCommand2_Click();  // 添加到列表
    void Label2_Click();      // 全选
    void Label3_Click();      // 全否
    void Label6_Click();      // 清除搜索名称列表
    void ListView1_MouseDown(int button, int shift, float x, float y);
    void Web_DocumentComplete(const std::wstring& url);

private:
    void Form_Load();
    void Finish();
    std::wstring EncodedKeyword() const;

    SiteHosts hosts_;
    unsigned long search_ = 0;  // raised by each search: a walk of an earlier one stops
};

// The online windows as the menus reach them: the search window and its results, the add-results
// window.
class SearchForms : public OnlineForms {
public:
    void ShowSearch() override;
    int SearchResultCount() override;
    std::optional<SearchResult> SelectedSearchResult() override;
    std::wstring SearchSite() override;
    void ResolveSearchResult(const std::optional<SearchResult>& result, const std::wstring& site) override;
};

// Gives the windows their link and installs SearchForms when no other online windows are
// installed (others, once installed, stay).
void InstallSearch(SearchLink link);

}  // namespace online
