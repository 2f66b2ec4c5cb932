#include "online/frm_search.h"

#include <windows.h>

#include <memory>
#include <vector>

#include "controls/buttons/dialog_window.h"
#include "online/frm_get_url.h"
#include "online/stream_recipes_win.h"
#include "resources/resource_ids.h"
#include "runtime/controls/hand_cursor.h"
#include "runtime/core/encoding.h"
#include "runtime/core/error.h"
#include "runtime/dialogs/msg_box.h"
#include "runtime/forms/pump.h"
#include "startup/pub_model.h"
#include "startup/pub_model_flat.h"
#include "startup/settings.h"

namespace online {

namespace {

const wchar_t kSection[] = L"SearchList";
std::wstring HistoryFile() { return PubModel::GetAppPath() + L"InfoList.dat"; }

constexpr runtime::OleColor kRed = 0x0000FF;   // RGB(255,0,0)
constexpr runtime::OleColor kBlue = 0xFF0000;  // RGB(0,0,255)
constexpr runtime::OleColor kButtonFace = 0x8000000F;
constexpr ULONGLONG kTurnMs = 10;   // the message loop's turn during a walk
constexpr ULONGLONG kShowMs = 200;  // the list shown again during a walk

// The browser's document read as the rules read a page; every property that fails reads "".
class BrowserElement : public search::PageElement {
public:
    explicit BrowserElement(runtime::HTMLElement e) : e_(std::move(e)) {}
    std::wstring TagName() override { return Read([&] { return e_.tagName(); }); }
    std::wstring Href() override { return Read([&] { return e_.href(); }); }
    std::wstring InnerText() override { return Read([&] { return e_.innerText(); }); }
    std::wstring Title() override { return Read([&] { return e_.title(); }); }

private:
    template <class F>
    static std::wstring Read(F&& f) {
        return runtime::StepValue<std::wstring>(std::forward<F>(f), L"");
    }
    runtime::HTMLElement e_;
};

class BrowserPage : public search::ResultPage {
public:
    explicit BrowserPage(const runtime::HTMLDocument& doc) : all_(doc.all()) {}
    long Length() override { return runtime::StepValue<long>([&] { return all_.length(); }, 0); }
    search::PageElement* Item(long index) override {
        try {
            current_ = std::make_unique<BrowserElement>(all_.item(index));
        } catch (...) {
            runtime::RecordCurrentException();
            return nullptr;
        }
        return current_.get();
    }

private:
    runtime::HTMLElementCollection all_;
    std::unique_ptr<BrowserElement> current_;
};

// Holds a list view's drawing while rows go in; shows it again when asked and at its end.
class ListQuiet {
public:
    explicit ListQuiet(HWND list) : list_(list) { Hold(); }
    ~ListQuiet() { Show(); }
    ListQuiet(const ListQuiet&) = delete;
    ListQuiet& operator=(const ListQuiet&) = delete;
    void Hold() {
        if (held_ || !IsWindow(list_)) return;
        SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
        held_ = true;
    }
    void Show() {
        if (!held_) return;
        held_ = false;
        if (!IsWindow(list_)) return;
        SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list_, nullptr, FALSE);
    }

private:
    HWND list_;
    bool held_ = false;
};

}  // namespace

FrmSearch::FrmSearch() {
    controls::DialogWindow(*this, L"视频搜索", false);
    controls::PlaceLabels({{&Label1, L"请输入要搜索的视频名称：", 8, 16},
                           {&Label7, L"视频站：", 336, 16},
                           {&Label6, L"清除搜索名称列表", 8, 272},
                           {&Label2, L"全选", 504, 272},
                           {&Label3, L"全否", 536, 272},
                           {&Label4, L"要播放列表中的视频,请在视频前打√", 8, 341}});
    Text1.Style(runtime::vbComboDropdown);
    Text1.Move(152, 12, 177, 20);
    Combo1.Style(runtime::vbComboDropdownList);
    Combo1.Move(384, 12, 113, 20);
    controls::PlaceButtons({{&XpCommand1, L"搜索  ", IDI_CHANNEL_SEARCH, 504, 11, 73, 22},
                            {&XpCommand4, L"停止  ", IDI_BUTTON_CANCEL, 504, 11, 73, 22},
                            {&XpCommand2, L"添加到列表     ", IDI_BUTTON_ADD, 392, 336, 97, 22},
                            {&XpCommand3, L"返回(&C)  ", IDI_BUTTON_BACK, 496, 336, 81, 22}});
    XpCommand4.Visible(false);
    Frame1.Caption(L"搜索结果");
    Frame1.ForeColor(0x000000);
    Frame1.Move(8, 40, 569, 289);
    GIFPlay1.Move(448, 0, 109, 13);
    GIFPlay1.Visible(false);
    Box1.ScaleMode(runtime::vbPixels);
    Box1.Move(8, 16, 553, 249);
    ListView1.Move(1, 1, 551, 247);
    ListView1.View(runtime::lvwReport);
    ListView1.Checkboxes(true);
    ListView1.FullRowSelect(true);
    ListView1.HideSelection(false);
    ListView1.SmallIcons(&ImageList1);
    for (runtime::Label* l : {&Label6, &Label2, &Label3}) {
        l->ForeColor(kBlue);
        l->MousePointer(runtime::vbCustom);
        l->MouseIcon(runtime::HandCursorPicture());
    }

    onLoad = [this] { Form_Load(); };
    onKeyPress = [this](int& key) {
        if (key == VK_ESCAPE) Unload();
    };
    Text1.onKeyPress = [this](int& key) {
        if (key != 13) return;
        key = 0;
        XpCommand1_Click();
    };
    XpCommand1.onClick = [this] { XpCommand1_Click(); };
    XpCommand4.onClick = [this] { XpCommand4_Click(); };
    XpCommand2.onClick = [this] { XpCommand2_Click(); };
    XpCommand3.onClick = [this] { Unload(); };
    Label2.onClick = [this] { Label2_Click(); };
    Label3.onClick = [this] { Label3_Click(); };
    Label6.onClick = [this] { Label6_Click(); };
    ListView1.onMouseDown = [this](int b, int s, float x, float y) { ListView1_MouseDown(b, s, x, y); };
    GIFPlay1.onDblClick = [] {
        if (Link().creditsStep) Link().creditsStep();
    };
    Web.onDocumentComplete = [this](const std::wstring& url) { Web_DocumentComplete(url); };
}

void FrmSearch::Form_Load() {
    runtime::Step([&] { Web.Navigate(L"about:blank"); });
    controls::SetClientSize(*this, 587, 366);
    runtime::Step([&] { PubModel::FlatFormControls(*this); });
    Web.Silent(true);
    AddResultColumns(ListView1);
    runtime::Step([&] { PubModel::SkinListControl(ListView1.hWnd()); });
    runtime::Step([&] {
        ImageList1.ImageWidth(16);
        ImageList1.ImageHeight(16);
        if (HICON icon = static_cast<HICON>(
                LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_SEARCH_ROW), IMAGE_ICON, 16, 16, 0)))
            ImageList1.Add(runtime::Picture::FromIcon(icon));
    });
    DressBox(Box1);

    // The busy animation: a fresh file of the temporary folder, loaded and deleted again.
    GIFPlay1.Visible(false);
    runtime::Step([&] {
        wchar_t name[MAX_PATH + 1] = {};
        if (!GetTempFileNameW(PubModel::GetTempDir().c_str(), L"zfs", 0, name)) return;
        const std::wstring path = name;
        DeleteFileW(path.c_str());  // the extraction writes only where no file is
        runtime::Step([&] { PubModel::ExtractResourceFile(L"954", path, L"CUSTOM", IDR_SEARCH_GIF); });
        runtime::Step([&] { GIFPlay1.BackColor(kButtonFace); });
        runtime::Step([&] { GIFPlay1.LoadFromFile(path); });
        runtime::Step([&] { GIFPlay1.Play(); });
        DeleteFileW(path.c_str());
    });

    LoadURL(kSection, HistoryFile());
    if (Text1.ListCount() > 0) runtime::Step([&] { Text1.ListIndex(Text1.ListCount() - 1); });

    for (const wchar_t* site : search::kSiteCaptions) Combo1.AddItem(site);
    std::wstring stored = runtime::StepValue<std::wstring>(
        [] { return LinkSettings().Read(startup::Setting::Search); }, L"");
    Combo1.ListIndex(search::StoredSiteIndex(stored));
}

void FrmSearch::LoadURL(const std::wstring& section, const std::wstring& file) {
    const std::wstring text = Text1.Text();  // emptying the list must not empty the box
    runtime::Step([&] { Text1.Clear(); });
    std::vector<std::wstring> keys;
    runtime::Step([&] { PubModel::GetIniKeys(keys, section, file); });
    for (long i = 1; i <= PubModel::SafeUBound(keys); ++i)
        runtime::Step([&] { Text1.AddItem(keys[static_cast<size_t>(i)]); });
    runtime::Step([&] { Text1.Text(text); });
}

std::wstring FrmSearch::EncodedKeyword() const {
    // the sites read GBK, the system's code page on the target
    return search::PercentEncode(runtime::ToAnsi(Text1.Text()));
}

void FrmSearch::XpCommand1_Click() {
    runtime::Pin pin(*this);
    const std::wstring keyword = Text1.Text();
    if (keyword.empty()) {
        runtime::MsgBox(L"请输入要搜索的视频名称！", runtime::vbCritical, L"提示");
        if (!Closing()) runtime::Step([&] { Text1.SetFocus(); });
        return;
    }
    ++search_;
    ListView1.ListItems().Clear();
    GIFPlay1.Visible(true);
    Frame1.Caption(search::SearchingCaption());
    Frame1.ForeColor(kRed);
    NowIndex = 1;
    XpCommand1.Visible(false);
    XpCommand4.Visible(true);
    IsStop = false;
    PubModel::WriteIniValue(kSection, keyword, std::wstring(L"1"), HistoryFile());
    if (Closing()) return;
    hosts_ = ConfiguredHosts(LinkSettings());
    const int index = Combo1.ListIndex();
    if (auto site = search::SiteOfCaption(Combo1.Text()))
        Web.Navigate(search::SearchAddress(*site, hosts_, EncodedKeyword(), 1));
    runtime::Step([&] { LinkSettings().Write(startup::Setting::Search, std::to_wstring(index)); });
}

void FrmSearch::XpCommand4_Click() {
    IsStop = true;
    XpCommand4.Visible(false);
    XpCommand1.Visible(true);
}

void FrmSearch::Web_DocumentComplete(const std::wstring&) {
    runtime::Pin pin(*this);
    std::shared_ptr<runtime::HTMLDocument> doc = Web.Document();
    const std::wstring location = Web.LocationURL();
    if (location.empty() || !doc || location == L"about:blank" || Web.ReadyState() != runtime::WebBrowser::READYSTATE_COMPLETE)
        return;
    auto site = search::SiteOfCaption(Combo1.Text());
    if (!site) return Finish();
    const std::wstring body = runtime::StepValue<std::wstring>([&] { return doc->body().innerText(); }, L"");
    if (search::IsNoResult(*site, body)) return Finish();

    const unsigned long search = search_;
    BrowserPage page(*doc);
    // The message loop gets a turn every few milliseconds, so input is answered at once to the
    // eye. The list is shown again only five times a second: a list view that repaints for
    // every row it gains takes tens of milliseconds a row.
    ULONGLONG lastTurn = GetTickCount64(), lastShown = lastTurn;
    ListQuiet quiet(ListView1.hWnd());
    const bool whole = search::CollectRows(
        *site, hosts_, page,
        [&] {
            const ULONGLONG now = GetTickCount64();
            if (now - lastTurn >= kTurnMs) {
                const bool show = now - lastShown >= kShowMs;
                if (show) quiet.Show();
                runtime::DoEventsIfPending();
                if (show) {
                    if (!Closing()) quiet.Hold();
                    lastShown = GetTickCount64();
                }
                lastTurn = GetTickCount64();
            }
            return !Closing() && search == search_;
        },
        [&](const search::ResultRow& row) {
            runtime::Step([&] {
                runtime::ListItem& item = ListView1.ListItems().Add(L"", row.title, 0, 1);
                item.SubItems(1, row.address);
            });
        });
    if (!Closing()) quiet.Show();
    if (!whole) return;  // the window closed or another search began
    const long rows = ListView1.ListItems().Count();
    Frame1.Caption(search::ProgressCaption(rows));

    switch (search::NextPaging(*site, NowIndex, IsStop, body)) {
    case search::Paging::Finish: return Finish();
    case search::Paging::Navigate:
        ++NowIndex;
        Web.Navigate(search::SearchAddress(*site, hosts_, EncodedKeyword(), static_cast<int>(NowIndex)));
        return;
    case search::Paging::Click: {
        const long next = search::FindNextLink(*site, hosts_, page);
        if (next < 0) return Finish();
        runtime::Step([&] { doc->all().item(next).click(); });
        ++NowIndex;
        return;
    }
    }
}

void FrmSearch::Finish() {
    Frame1.Caption(search::FinishCaption(ListView1.ListItems().Count()));
    Frame1.ForeColor(kBlue);
    GIFPlay1.Visible(false);
    XpCommand1.Visible(true);
    XpCommand4.Visible(false);
}

void FrmSearch::Label2_Click() {
    for (int i = 1; i <= ListView1.ListItems().Count(); ++i) ListView1.ListItems().Item(i).Checked(true);
}

void FrmSearch::Label3_Click() {
    for (int i = 1; i <= ListView1.ListItems().Count(); ++i) ListView1.ListItems().Item(i).Checked(false);
}

void FrmSearch::Label6_Click() {
    PubModel::WriteIniValue(kSection, std::nullopt, std::nullopt, HistoryFile());
    LoadURL(kSection, HistoryFile());
}

void FrmSearch::ListView1_MouseDown(int button, int, float x, float y) {
    if (button != runtime::vbRightButton) return;
    runtime::ListItem* hit = runtime::StepValue<runtime::ListItem*>([&] { return ListView1.HitTest(x, y); }, nullptr);
    if (!hit) return;
    runtime::Step([&] { hit->Selected(true); });
    runtime::MenuItem* menu = Link().searchMenu ? Link().searchMenu() : nullptr;
    if (menu) runtime::Step([&] { PopupMenu(*menu); });
}

void FrmSearch::XpCommand2_Click() {
    runtime::Pin pin(*this);
    runtime::ListItems& rows = ListView1.ListItems();
    if (rows.Count() == 0) {
        runtime::MsgBox(L"列表中没有任何视频,请先进行搜索！", runtime::vbCritical, L"提示");
        return;
    }
    std::vector<SearchResult> checked;
    for (int i = 1; i <= rows.Count(); ++i)
        if (rows.Item(i).Checked()) checked.push_back({rows.Item(i).Text(), rows.Item(i).SubItems(1)});
    // the add-results window is loaded only with work for it, so no hidden window stays behind
    if (checked.empty()) {
        runtime::MsgBox(L"没有选择任何要播放的视频！", runtime::vbCritical, L"提示");
        return;
    }
    const std::wstring site = Combo1.Text();
    FrmGetURL& work = FrmGetURL::Get();
    for (const SearchResult& r : checked) work.AddRow(r.title, r.pageAddress);
    work.ShowCounts();
    work.Show(runtime::vbModeless);
    work.GetUrl(site);
    if (!Closing()) Unload();
}

// ---- the menus' way in -------------------------------------------------------------------------

void SearchForms::ShowSearch() { FrmSearch::Get().Show(runtime::vbModeless); }

int SearchForms::SearchResultCount() {
    FrmSearch* s = FrmSearch::Instance();
    return s ? s->ListView1.ListItems().Count() : 0;
}

std::optional<SearchResult> SearchForms::SelectedSearchResult() {
    FrmSearch* s = FrmSearch::Instance();
    runtime::ListItem* item = s ? s->ListView1.SelectedItem() : nullptr;
    if (!item) return std::nullopt;
    return SearchResult{item->Text(), item->SubItems(1)};
}

std::wstring SearchForms::SearchSite() {
    FrmSearch* s = FrmSearch::Instance();
    return s ? s->Combo1.Text() : std::wstring();
}

void SearchForms::ResolveSearchResult(const std::optional<SearchResult>& result, const std::wstring& site) {
    FrmGetURL& work = FrmGetURL::Get();
    if (result) work.AddRow(result->title, result->pageAddress);
    work.ShowCounts();
    work.Show(runtime::vbModeless);
    work.GetUrl(site);
}

void InstallSearch(SearchLink link) {
    Link() = std::move(link);
    static SearchForms forms;
    // other online windows, once installed, stay
    OnlineForms* before = SetOnlineForms(&forms);
    if (before && before != &forms) SetOnlineForms(before);
}

}  // namespace online
