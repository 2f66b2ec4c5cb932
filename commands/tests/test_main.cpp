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

void FakePlayList::Remove(int Index) {
    if (Index < 1 || Index > ListCount()) return;
    rows.erase(rows.begin() + (Index - 1));
    if (playing == Index)
        playing = 0;
    else if (playing > Index)
        --playing;
    if (selected > ListCount()) selected = ListCount();
    log_.push_back(L"Remove " + std::to_wstring(Index));
}

void FakePlayList::Play(int Index) {
    if (Index < 1 || Index > ListCount() || Index == playing) return;
    playing = Index;
    log_.push_back(L"Play " + std::to_wstring(Index));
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
    for (runtime::PictureBox* pane : {&PicBox, &PicShow, &PicList, &PicInfo, &P2}) pane->ScaleMode(runtime::vbPixels);
    PicBox.Move(0, 0, 500, 380);
    PicBox.BorderStyle(0);
    PicShow.Move(0, 0, 300, 360);
    PicShow.BorderStyle(0);
    SWF.Move(0, 0, 300, 360);
    SWF.BorderStyle(0);
    SWF.BackColor(kSwfColor);
    SWF.Visible(false);
    Logo.Move(100, 130, 100, 100);
    Logo.BorderStyle(0);
    PicList.Move(302, 0, 198, 380);
    PicList.BorderStyle(0);
    PicInfo.Move(0, 360, 300, 20);
    PicInfo.BorderStyle(0);
    LabTime.Move(0, 0, 100, 20);
    LabStatus.Move(100, 0, 100, 20);
    imgSplitter.Move(300, 0, 2, 380);
    picSplitter.Move(300, 0, 2, 360);
    picSplitter.Visible(false);
    P2.Move(0, 350, 500, 50);
    P2.Visible(false);
    NetTree.Move(302, 0, 198, 100);
    NetTree.Visible(false);
    runtime::PropertyBag esc;
    esc.WriteProperty(L"AltKey", false, true);
    esc.WriteProperty(L"CtrlKey", false, true);
    esc.WriteProperty(L"VKey", 27L, 65L);
    esc.WriteProperty(L"Enabled", false, true);
    HotKey1.DesignValues(esc);
    // the boss key's stored Ctrl+Alt+D, off until a test switches it on
    runtime::PropertyBag boss;
    boss.WriteProperty(L"VKey", 68L, 65L);
    boss.WriteProperty(L"Enabled", false, true);
    HotKey2.DesignValues(boss);
}

}  // namespace commands_test
