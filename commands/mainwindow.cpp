#include "commands/mainwindow.h"

namespace commands {

namespace {
MainWindow* gMain = nullptr;
}

MainWindow* Main() { return gMain; }

MainWindow* SetMainWindow(MainWindow* window) {
    MainWindow* old = gMain;
    gMain = window;
    return old;
}

}  // namespace commands
