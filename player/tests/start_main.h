// The main window as the program's entry makes it, in a test's folder: a settings file
// "Config.xml" whose element "player" carries the given attributes, the skin loaded with its
// description in "ZavFLVPlayer.xml", and the window made with both and shown.
#pragma once
#include <string>

#include "commands/frm_menu.h"
#include "player/frm_main.h"
#include "runtime/forms/pump.h"
#include "startup/sub_load_skin.h"
#include "startup/tests/temp_folder.h"

namespace player_test {

inline player::Frmmain& StartMainWindow(const startup_test::TempFolder& folder, const std::string& playerAttributes = "",
                                        const std::wstring& skin = L"Vista") {
    const std::wstring config = folder / L"Config.xml";
    startup_test::WriteBytes(config, "<?xml version=\"1.0\"?><config><player " + playerAttributes +
                                         "/><skin name=\"Vista\"/></config>");
    const SubLoad::Skin loaded = SubLoad::LoadSkin(skin, folder / L"ZavFLVPlayer.xml", commands::SkinSheetTarget());
    player::Frmmain& f = player::Frmmain::With(startup::Settings(config), loaded);
    f.Show();
    // the start's rest runs once the window is painted
    runtime::PumpUntil([&] { return !player::Frmmain::IsLoaded() || f.StartFinished(); }, 30000);
    return f;
}

}  // namespace player_test
