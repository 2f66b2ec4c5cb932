// What the search window and the add-results window use of the windows above them, given by the
// main window at its load (InstallSearch in frm_search.h).
#pragma once
#include <functional>

#include "startup/settings.h"

namespace playlist {
class PlayListModel;
}
namespace runtime {
class MenuItem;
}

namespace online {

struct SearchLink {
    // The main window's playlist (`Frmmain.PlayList`), null while there is none.
    std::function<playlist::PlayListModel*()> playList;
    // The search-result pop-up menu (`FrmMenu.mPopupSearch`), null while there is none.
    std::function<runtime::MenuItem*()> searchMenu;
    // The double click on the busy animation: the third step of the hidden credits sequence.
    std::function<void()> creditsStep;
    // The main window's settings file (the site chosen last, the site hosts).
    std::function<startup::Settings()> settings;
};
// The settings file of the link (none while there is none).
startup::Settings LinkSettings();
// The link in force (empty members until the main window gives them).
SearchLink& Link();

}  // namespace online
