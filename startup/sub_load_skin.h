// SubLoad's skin loading: the paths the entry fixes, LoadSkin (check, extract the description, load
// the sprite sheet) and the reading of the skin layout (skin_layout.h).
#pragma once
#include <functional>
#include <string>

#include "runtime/forms/picture.h"
#include "startup/settings.h"
#include "startup/skin_layout.h"

namespace SubLoad {

// Fixed by the entry (SubLoad.Main) before anything else runs.
inline std::wstring gConfigFile;   // program folder & "Config.xml"
inline std::wstring gSkinXmlFile;  // temporary folder & "ZavFLVPlayer.xml"
// The skin in use: set by LoadSkin ("Vista" after a fallback).
inline std::wstring gSkinName;

inline constexpr wchar_t kDefaultSkin[] = L"Vista";

// Where the sprite sheet goes at the end of LoadSkin: FrmMenu.PicAll's picture (loading the menu
// form on the way). The main window's entry connects it, e.g.
//   SubLoad::gSkinSheetTarget = [](const runtime::Picture& p) { commands::FrmMenu::Get().PicAll.Picture(p); };
// Until then the sheet is handed to nobody.
inline std::function<void(const runtime::Picture& sheet)> gSkinSheetTarget;

// Checks "Skin\<name>.skn" below the program folder, extracts its description to gSkinXmlFile
// and hands its sheet to gSkinSheetTarget. A skin that fails the check (or whose picture cannot
// be read) takes the default skin "Vista" after a message; a missing "Skin\Vista.skn" is written
// from resource 102, and when that file is damaged or cannot be written the resource itself is
// used. Always switches full-window dragging on.
void LoadSkin(const std::wstring& name);

// The skin layout of gSkinXmlFile; the list width that `settings` keep wins over the skin's.
SkinLayout ReadSkinLayout(const startup::Settings& settings);

// The path of a skin by name: program folder & "Skin\" & name & ".skn".
std::wstring SkinFilePath(const std::wstring& name);

}  // namespace SubLoad
