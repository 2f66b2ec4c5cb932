#include "commands/tests/test_main.h"

#include <algorithm>

#include "commands/frm_boss_key.h"
#include "runtime/core/error.h"
#include "startup/media_state.h"
#include "startup/pub_model.h"

namespace commands_test {

std::vector<std::wstring> FakePlayList::Rows() const {
    std::vector<std::wstring> out;
    for (const auto& r : rows) out.push_back(r.title + L"|" + r.address);
    return out;
}

void TestSeam::AddToPlayList(const std::vector<commands::rules::Entry>& rows, bool replace) {
    Record(replace ? L"AddToPlayList replace" : L"AddToPlayList append");
    if (replace) {
        f_.playList.rows.clear();
        f_.playList.selected = 0;
    }
    for (const auto& row : rows) {
        Record(row.title + L"|" + row.address);
        f_.playList.rows.push_back({row.address, row.title});
    }
}

void TestSeam::ClearPlayList() {
    Record(L"ClearPlayList");
    f_.playList.rows.clear();
    f_.playList.selected = 0;
}

std::vector<commands::rules::Entry> TestSeam::PlayListRows() {
    std::vector<commands::rules::Entry> out;
    for (const auto& r : f_.playList.rows) out.push_back({r.title, r.address});
    return out;
}

std::optional<commands::rules::Entry> TestSeam::SelectedRow() {
    const int i = f_.playList.selected;
    if (i < 1 || i > f_.playList.ListCount()) return std::nullopt;
    const auto& r = f_.playList.rows[static_cast<size_t>(i - 1)];
    return commands::rules::Entry{r.title, r.address};
}

void TestSeam::RemoveSelectedRow() {
    Record(L"RemoveSelectedRow");
    const int i = f_.playList.selected;
    if (i >= 1 && i <= f_.playList.ListCount()) f_.playList.rows.erase(f_.playList.rows.begin() + (i - 1));
}

bool TestSeam::SetBossKey(const commands::BossHotKey& key, std::wstring& refusal) {
    Record(key.enabled ? L"SetBossKey on" : L"SetBossKey off");
    return commands::ProgramBossKey(f_.HotKey2, key, refusal);
}

void MainFixture::SetUp() {
    runtime::SetUnhandledExceptionHandler(
        [this](const std::wstring& where, const std::wstring& what) { unhandled_.push_back(where + L": " + what); });
    config = folder / L"Config.xml";
    startup_test::WriteBytes(config, "<?xml version=\"1.0\"?><config><player/><skin name=\"Vista\"/></config>");
    startup::gCurrentMedia.clear();
    Register();
}

void MainFixture::Register() {
    f = &FrmTestMain::Get();
    f->settings = startup::Settings(config);
    seam = std::make_unique<TestSeam>(*f);
    commands::SetMainWindow(seam.get());
}

void MainFixture::TearDown() {
    commands::SetMainWindow(nullptr);
    runtime::UnloadAllForms();
    runtime::DoEvents();
    EXPECT_EQ(runtime::FormCount(), 0);
    // the dialogs leave the current folder in the temporary folder
    SetCurrentDirectoryW(PubModel::GetAppPath().c_str());
    for (auto& u : unhandled_) ADD_FAILURE() << "unhandled: " << testing::PrintToString(u);
    unhandled_.clear();
    runtime::SetUnhandledExceptionHandler(nullptr);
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
