#include "app/sub_load_main.h"

#include <cwctype>

#include "commands/frm_acc.h"
#include "commands/frm_menu.h"
#include "player/frm_main.h"
#include "player/frm_main_rules.h"
#include "player/hand_over.h"
#include "resources/resource_ids.h"
#include "runtime/core/text.h"
#include "runtime/forms/app.h"
#include "startup/pub_model.h"
#include "startup/flv_association.h"
#include "startup/registry.h"
#include "startup/settings.h"
#include "startup/sub_load_skin.h"

namespace SubLoad {

bool Main() {
    // the program folder is the working folder; the settings and the skin description have fixed places
    const std::wstring app = PubModel::GetAppPath();
    SetCurrentDirectoryW(app.c_str());
    const startup::Settings settings(app + L"Config.xml");
    // a second start hands its file to the running copy and ends; copies started together take
    // turns, so each finds the receiver of the one that started first
    PubModel::detail::SharedLock turn(kStartTurn);
    if (HandOverInTurn(runtime::App.Command(), settings, turn)) return false;
    // the configured skin, else the default one written from the program when missing
    const std::wstring configured = PubModel::ReadXmlAttr(settings.File(), L"skin", L"name");
    std::wstring chosen = configured;
    if (configured.empty() || !PubModel::FileExists(SkinFilePath(configured))) {
        // a fresh program folder has no "Skin" folder yet: without it the first start would take
        // the default skin for damaged
        if (!PubModel::FileExists(SkinFilePath(kDefaultSkin))) {
            PubModel::MakeFolderPath(app + L"Skin");
            PubModel::ExtractResourceFile(L"533720", SkinFilePath(kDefaultSkin), L"CUSTOM", IDR_DEFAULT_SKIN);
        }
        chosen = kDefaultSkin;
    }
    // the skin's sprite sheet goes to FrmMenu.PicAll, which loads the menu form before the main window
    const Skin skin = LoadSkin(chosen, DefaultDescriptionFile(), commands::SkinSheetTarget());
    if (!PubModel::FileExists(app + L"FileIcon.ico"))
        PubModel::ExtractResourceFile(L"9062", app + L"FileIcon.ico", L"CUSTOM", IDR_FILE_ICON);
    PubModel::WriteIniValue(L"ZavFlvPlay", L"SetupPath", app, PubModel::GetWinDirPath() + L"ZavFlvConfig.ini");
    player::Frmmain& main = player::Frmmain::With(settings, skin);
    main.Show();
    if (!player::Frmmain::IsLoaded()) return true;
    // the association, read as Windows merges it (the user's classes first, where a yes writes),
    // asked after the update question
    const std::wstring self = app + runtime::App.EXEName() + L".exe";
    main.AfterStart([settings, self] {
        if (!player::Frmmain::IsLoaded() || startup::FlvCommandNames(startup::ReadFlvOpenCommand(), self) ||
            settings.Is(startup::Setting::Hint, L"false"))
            return;
        commands::FrmAcc::Get().Show();
        // the window closed while the prompt loaded: the prompt alone must not keep the program running
        if (!player::Frmmain::IsLoaded() && commands::FrmAcc::IsLoaded()) commands::FrmAcc::Get().Unload();
    });
    return true;
}

}  // namespace SubLoad
