// SubLoad.ApplySkin: dresses the main window in the skin.
#pragma once
#include <string>

namespace SubLoad {

// Pictures, sizes, first places and colours from the skin description in `descriptionFile` and the
// sprite sheet in FrmMenu.PicAll. Run by the main window's load.
void ApplySkin(const std::wstring& descriptionFile);

}  // namespace SubLoad
