// Message boxes.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace runtime {

// Buttons.
constexpr int vbOKOnly = 0;
constexpr int vbOKCancel = 1;
constexpr int vbAbortRetryIgnore = 2;
constexpr int vbYesNoCancel = 3;
constexpr int vbYesNo = 4;
constexpr int vbRetryCancel = 5;
// Icons.
constexpr int vbCritical = 16;
constexpr int vbQuestion = 32;
constexpr int vbExclamation = 48;
constexpr int vbInformation = 64;
// Default button and modality.
constexpr int vbDefaultButton1 = 0;
constexpr int vbDefaultButton2 = 256;
constexpr int vbDefaultButton3 = 512;
constexpr int vbApplicationModal = 0;
constexpr int vbSystemModal = 4096;
// Results.
constexpr int vbOK = 1;
constexpr int vbCancel = 2;
constexpr int vbAbort = 3;
constexpr int vbRetry = 4;
constexpr int vbIgnore = 5;
constexpr int vbYes = 6;
constexpr int vbNo = 7;

// Shows a message box owned by the thread's active window and returns the pressed button. An
// empty title takes DefaultDialogTitle(). Closing a box that has a Cancel button returns vbCancel.
int MsgBox(const std::wstring& prompt, int buttons = vbOKOnly, const std::wstring& title = {});

// While it lives, a dialog of the thread is modal to the whole program, as a question must be:
// every other shown window of the thread is disabled. Its owner is a top-most window of ours when
// one is shown, so that the dialog opens above it, else the active window; null when the thread
// shows nothing (the dialog is then task-modal). The window that was active is active again after.
class ProgramModal {
public:
    ProgramModal();
    ~ProgramModal();
    ProgramModal(const ProgramModal&) = delete;
    ProgramModal& operator=(const ProgramModal&) = delete;
    HWND Owner() const { return owner_; }
    bool OwnerOnTop() const { return onTop_; }

private:
    HWND owner_ = nullptr, active_ = nullptr;
    bool onTop_ = false;
    std::vector<HWND> disabled_;
};

// While it lives, a dialog that the system shows for the thread (a message box, an input box, a file
// or folder dialog: window class #32770) has its place given to the window manager again a moment
// after it became active, and once more later. Under Wine a window manager may place such a window
// itself (IceWM centres it) while Wine keeps its own idea of the place, and the clicks then land where
// Wine thinks the buttons are (19 px below, on IceWM); given again, the place holds for both. Nothing
// happens on Windows.
class KeepDialogPlace {
public:
    KeepDialogPlace();
    ~KeepDialogPlace();
    KeepDialogPlace(const KeepDialogPlace&) = delete;
    KeepDialogPlace& operator=(const KeepDialogPlace&) = delete;

private:
    UINT_PTR timer_ = 0;
};

// Title of boxes that name none: the program's title (set by the forms runtime), else the
// executable's base name.
std::wstring DefaultDialogTitle();
void SetDefaultDialogTitle(std::wstring title);

}  // namespace runtime
