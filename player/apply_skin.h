// SubLoad.ApplySkin: dresses the main window in the skin.
#pragma once
#include <string>

namespace player {
class Frmmain;
}

namespace SubLoad {

// The buttons of `f`: their strips, sizes and first places from the skin description in
// `descriptionFile` and the sprite sheet in FrmMenu.PicAll. Run by the main window's making, before
// its load: each button's window is then made where the skin puts it.
void ApplySkinButtons(player::Frmmain& f, const std::wstring& descriptionFile);
// The other pictures, sizes, first places and colours. Run by the main window's load.
void ApplySkin(const std::wstring& descriptionFile);

}  // namespace SubLoad
