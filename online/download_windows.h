// The new-download dialog and the download manager behind the online-forms seam (onlineforms.h).
#pragma once
#include <functional>
#include <string>

#include "startup/settings.h"

namespace online {

// Installs them; `tiShi` is the main window's tray balloon, `settings` its settings file (the
// site hosts).
void InstallDownLoadWindows(std::function<void(const std::wstring& title, const std::wstring& text)> tiShi,
                            std::function<startup::Settings()> settings);

}  // namespace online
