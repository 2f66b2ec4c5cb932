#include "commands/mainwindow.h"

namespace commands {

namespace {
MainWindow* gMain = nullptr;
}

MainWindow* Main() { return gMain; }

startup::Settings MainSettings() { return gMain ? gMain->Settings() : startup::Settings(); }

MainWindow* SetMainWindow(MainWindow* window) {
    MainWindow* old = gMain;
    gMain = window;
    return old;
}

}  // namespace commands
