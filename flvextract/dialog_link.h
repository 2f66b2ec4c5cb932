// The extraction's calls into the attached dialog; each does nothing once the dialog is gone.
#pragma once
#include <string>

#include "flvextract/extract_dialog.h"

namespace flvextract::ui {

bool Attached();
std::wstring Text(CutMp3Control box);
bool Checked(CutMp3Control box);
void SetCheck(CutMp3Control box, bool checked);
void Caption(CutMp3Control label, const std::wstring& text);
void Progress(int value);
// Without a dialog a question is answered No.
MsgAnswer Message(const std::wstring& text, const std::wstring& title, MsgIcon icon, MsgButtons buttons);
void DoEventsIfBusy();

}  // namespace flvextract::ui
