// Message boxes.
#pragma once
#include <string>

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

// Title of boxes that name none: the program's title (set by the forms runtime), else the
// executable's base name.
std::wstring DefaultDialogTitle();
void SetDefaultDialogTitle(std::wstring title);

}  // namespace runtime
