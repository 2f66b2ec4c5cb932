// The online windows as the other windows use them: the search window, the add-results window, the
// new-download dialog, the download manager and the update window. The windows themselves install
// their implementation (SetOnlineForms); until they exist the stand-in below answers: every window
// closed, no search result, and nothing happens when one is asked to show.
#pragma once
#include <optional>
#include <string>

namespace online {

// True while the download manager is loaded; the manager sets it at its load and at its own exit.
inline bool IsDownLoadOpen = false;

// A row of the search window's result list.
struct SearchResult {
    std::wstring title;        // the row's text: the video's title
    std::wstring pageAddress;  // its sub-item 1: the address of the video's page
};

class OnlineForms {
public:
    virtual ~OnlineForms() = default;

    // The download manager: cancel its running download (`FrmDownLoad.DL1.Cancel`) and stop its
    // queue timer (`FrmDownLoad.Timer1`) so that no queued download starts.
    virtual void CancelDownLoad();
    // Shows the download manager in the normal window state (a minimised one comes back).
    virtual void ShowDownLoad();
    // Shows the search window, modeless.
    virtual void ShowSearch() {}
    // Shows the update window, modal (the one SetUpdateWindow installed; nothing before).
    virtual void ShowUpdate();
    // The new-download dialog: `Text1` := name, `Text2` := address, shown modeless, then
    // `GetUrl` with `kind` (a site name, "Swf" or "Local").
    virtual void NewDownLoad(const std::wstring& name, const std::wstring& address, const std::wstring& kind);

    // The search window's results: how many rows, the selected row, the site searched (the text of
    // its site list `Combo1`).
    virtual int SearchResultCount() { return 0; }
    virtual std::optional<SearchResult> SelectedSearchResult() { return std::nullopt; }
    virtual std::wstring SearchSite() { return {}; }
    // The add-results window: appends `result` (when given) to its list, shows its count texts
    // (the number of rows followed by "个文件", and "0个文件"), shows itself modeless and resolves
    // every row with the recipe of `site` (`FrmGetURL.GetUrl`).
    virtual void ResolveSearchResult(const std::optional<SearchResult>& result, const std::wstring& site) {}
};

// The download windows answer the three download calls of any installed set (the defaults above
// forward to them; nothing happens while none are installed).
class DownLoadWindows {
public:
    virtual ~DownLoadWindows() = default;
    virtual void CancelDownLoad() = 0;
    virtual void ShowDownLoad() = 0;
    virtual void NewDownLoad(const std::wstring& name, const std::wstring& address, const std::wstring& kind) = 0;
};
// Installs them (nullptr: none). Not owned.
void SetDownLoadWindows(DownLoadWindows* windows);

// The installed online windows, or the stand-in.
OnlineForms& Online();
// Installs `forms` (nullptr: the stand-in again); returns the one installed before (nullptr for
// the stand-in). Not owned.
OnlineForms* SetOnlineForms(OnlineForms* forms);
// What ShowUpdate runs, whichever online windows are installed (nullptr: nothing).
void SetUpdateWindow(void (*show)());

}  // namespace online
