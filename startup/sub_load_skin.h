// SubLoad's skin loading: LoadSkin (check, extract the description, load the sprite sheet) and the
// reading of the skin layout (skin_layout.h). The entry chooses where the description goes and hands
// the skin in use to the windows that read it.
#pragma once
#include <functional>
#include <string>

#include "runtime/forms/picture.h"
#include "startup/settings.h"
#include "startup/skin_layout.h"

namespace SubLoad {

inline constexpr wchar_t kDefaultSkin[] = L"Vista";

// The skin in use: its name ("Vista" after a fallback), the file its description was extracted to
// and its sprite sheet (nothing when none could be read), which the main window is cut from.
struct Skin {
    std::wstring name;
    std::wstring descriptionFile;
    runtime::Picture sheet;
};

// The description's usual place: temporary folder & "ZavFLVPlayer.xml".
std::wstring DefaultDescriptionFile();

// Where the sprite sheet goes: FrmMenu.PicAll's picture (commands::SkinSheetTarget); none: nowhere.
using SheetTarget = std::function<void(const runtime::Picture& sheet)>;

// Checks "Skin\<name>.skn" below the program folder, extracts its description to `descriptionFile`
// and hands its sheet to `sheetTarget`. A skin that fails the check (or whose picture cannot be
// read) takes the default skin "Vista" after a message; a missing "Skin\Vista.skn" is written from
// resource 102, and when that file is damaged or cannot be written the resource itself is used.
// Always switches full-window dragging on.
Skin LoadSkin(const std::wstring& name, const std::wstring& descriptionFile, const SheetTarget& sheetTarget);

// The skin layout of the description in `descriptionFile`; the list width that `settings` keep wins
// over the skin's.
SkinLayout ReadSkinLayout(const std::wstring& descriptionFile, const startup::Settings& settings);

// The path of a skin by name: program folder & "Skin\" & name & ".skn".
std::wstring SkinFilePath(const std::wstring& name);

}  // namespace SubLoad
