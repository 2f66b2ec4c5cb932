#include "commands/tests/test_main.h"

#include <algorithm>

namespace commands_test {

void FakePlayList::AddItem(const std::wstring& Filename, const std::wstring&, const std::wstring& Title,
                           const std::wstring& Time, long TimeInSeconds, const std::wstring&, const std::wstring&) {
    rows.push_back(Row{Filename, Title});
    log_.push_back(L"AddItem " + Title + L"|" + Filename + L"|" + Time + L"|" + std::to_wstring(TimeInSeconds));
}

void FakePlayList::Clear() {
    rows.clear();
    selected = playing = 0;
    log_.push_back(L"Clear");
}

// The control's own rules (what a removal does to the playing and selected rows, which play
// requests it ignores) are the playlist's, tested with it: the double only records and keeps rows.
void FakePlayList::Remove(int Index) {
    log_.push_back(L"Remove " + std::to_wstring(Index));
    if (Index >= 1 && Index <= ListCount()) rows.erase(rows.begin() + (Index - 1));
}

void FakePlayList::Play(int Index) {
    log_.push_back(L"Play " + std::to_wstring(Index));
    playing = Index;
}

void FakePlayList::GetData(int Index) {
    if (Index < 1 || Index > ListCount()) {
        gFileName_.clear();
        gTitle_.clear();
        return;
    }
    gFileName_ = rows[static_cast<size_t>(Index - 1)].address;
    gTitle_ = rows[static_cast<size_t>(Index - 1)].title;
}

std::vector<std::wstring> FakePlayList::Rows() const {
    std::vector<std::wstring> out;
    for (const auto& r : rows) out.push_back(r.title + L"|" + r.address);
    return out;
}

FrmTestMain::FrmTestMain() {
    Caption(L"test main window");
    BorderStyle(runtime::vbBSNone);
    ScaleMode(runtime::vbPixels);
    Move(100 * runtime::TwipsPerPixel, 80 * runtime::TwipsPerPixel, 500 * runtime::TwipsPerPixel,
         400 * runtime::TwipsPerPixel);
    // the panes measure in pixels, as the main window's do
    for (runtime::PictureBox* pane : {&PicBox, &PicShow}) pane->ScaleMode(runtime::vbPixels);
    PicBox.Move(0, 0, 500, 380);
    PicBox.BorderStyle(0);
    PicShow.Move(0, 0, 300, 360);
    PicShow.BorderStyle(0);
    SWF.Move(0, 0, 300, 360);
    SWF.BorderStyle(0);
    SWF.BackColor(kSwfColor);
    SWF.Visible(false);
    NetTree.Move(302, 0, 198, 100);
    NetTree.Visible(false);
    // the boss key's stored Ctrl+Alt+D, off until a test switches it on
    runtime::PropertyBag boss;
    boss.WriteProperty(L"VKey", 68L, 65L);
    boss.WriteProperty(L"Enabled", false, true);
    HotKey2.DesignValues(boss);
}

}  // namespace commands_test
