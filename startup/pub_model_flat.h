// The shared routines that give a form's text, combo and list boxes their flat borders and a list
// or tree view its flat scroll bars, with the objects they keep.
#pragma once
#include <windows.h>

#include <memory>
#include <vector>

#include "winkit/cool_scbars.h"
#include "winkit/flat_control.h"

namespace runtime {
class Form;
}

namespace PubModel {

// Every flat-border object made so far (entry 0 unused, as the count is 1-based); holding them
// keeps the borders alive. Only grows.
inline std::vector<std::unique_ptr<winkit::cFlatControl>> gFlatControls(1);
inline long gFlatControlCount = 0;
// The flat scroll bars of the latest SkinListControl. Earlier ones keep their bars: their hooks
// hold them until their window goes.
inline winkit::CoolScbarsPtr gCoolScrollBars;

// Text boxes lose their own border (single-line ones become 260 twips high), list boxes turn
// flat; every text, combo and list box of the form then gets a flat border.
void FlatFormControls(runtime::Form& form);
// Flat scroll bars and a flat column header for a list view or tree view.
void SkinListControl(HWND hwnd);

}  // namespace PubModel
