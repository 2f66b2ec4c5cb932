// FrmSearch: the video-site search window, shown modeless from the main window's search button.
// Until the search itself is built this is its window alone: the caption, a note and a close
// button. SearchPlaceholder makes the online-forms seam show it while no other online windows are
// installed.
#pragma once
#include "online/onlineforms.h"
#include "runtime/controls/controls.h"
#include "runtime/forms/forms.h"

namespace online {

class FrmSearch : public runtime::FormOf<FrmSearch> {
public:
    FrmSearch();

    runtime::Label Label1{*this};
    runtime::CommandButton cmdClose{*this};
};

// The seam's stand-in with the search window: ShowSearch shows FrmSearch modeless, with no owner.
class SearchPlaceholder : public OnlineForms {
public:
    void ShowSearch() override;
};

// Installs the placeholder when no online windows are installed; does nothing otherwise.
void InstallSearchPlaceholder();

}  // namespace online
