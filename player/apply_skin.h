// SubLoad.ApplySkin: dresses the main window in the skin.
#pragma once

namespace SubLoad {

// Pictures, sizes, first places and colours from the skin description and the sprite sheet in
// FrmMenu.PicAll. Run by the main window's load.
void ApplySkin();

}  // namespace SubLoad
