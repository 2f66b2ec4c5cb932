#include "designtime/down_load_page.h"

#include <windows.h>

#include "runtime/core/error.h"

namespace designtime {

const std::vector<std::wstring>& DownLoadPageNames() {
    static const std::vector<std::wstring> names = {L"DownLoad_Properties"};
    return names;
}

DownLoad_Properties::DownLoad_Properties(runtime::Form& form, runtime::Control* container) : PropertyPage(form, container) {
    Caption(L"DownLoad_Properties");
    ScaleMode(runtime::vbPixels);
    lblUrl.Caption(L"Url Of File:");
    lblUrl.Move(8, 8, 185, 15);
    txtUrl.Move(8, 24, 369, 21);
    lblCHUNK.Caption(L"CHUNK SIZE:");
    lblCHUNK.Move(8, 56, 177, 15);
    ChunkCombo.Move(8, 72, 177, 21);
    ChunkCombo.Text(L"Select Chunk Size*");
    Chkpreserve.Caption(L"Check to preserve file extension.");
    Chkpreserve.Move(208, 72, 185, 28);
    lblSaveLocation.Caption(L"Save Location:");
    lblSaveLocation.Move(8, 96, 185, 15);
    txtSaveLocation.Move(8, 112, 369, 21);
    CSD.Caption(L"...");
    CSD.Move(376, 120, 17, 17);
    ChkOC.Caption(L"Check to test Internet Connection before downloading.");
    ChkOC.Move(8, 144, 193, 33);
    ChkPC.Caption(L"Check to prompt user if (s)he would like to overwrite file(s).");
    ChkPC.Move(208, 144, 185, 33);
    Label1.Caption(L"* Note - The best chunk size to use on a 56K is 1024.");
    Label1.Move(0, 208, 395, 17);

    txtUrl.onChange = [this] { Edit(); };
    txtSaveLocation.onChange = [this] { Edit(); };
    ChunkCombo.onChange = [this] { Edit(); };
    // a size picked from the list is an edit too, or it would never be applied
    ChunkCombo.onClick = [this] { Edit(); };
    Chkpreserve.onClick = [this] {
        PropertyBag_.KeepType = Chkpreserve.Value() == runtime::vbChecked;
        Edit();
    };
    ChkOC.onClick = [this] {
        PropertyBag_.OnlineCheck = ChkOC.Value() == runtime::vbChecked;
        Edit();
    };
    ChkPC.onClick = [this] {
        PropertyBag_.PromptOverwrite = ChkPC.Value() == runtime::vbChecked;
        Edit();
    };
    CSD.onClick = [this] {
        cd1.DialogTitle = L"Please choose a place to save.";
        cd1.Filter = L"(*.*) All Files|*.*";
        cd1.FileName.clear();
        if (cd1.ShowSave() && !cd1.FileName.empty()) txtSaveLocation.Text(cd1.FileName);
    };
}

void DownLoad_Properties::Edit() {
    if (!loading_) Changed(true);
}

online::DownLoad* DownLoad_Properties::Edited() const {
    if (SelectedControls().empty()) return nullptr;
    return dynamic_cast<online::DownLoad*>(SelectedControls().front());
}

void DownLoad_Properties::PropertyPage_Initialize() {
    for (const wchar_t* size : {L"256", L"512", L"1024", L"2048"}) ChunkCombo.AddItem(size);
    // the long captions wrap inside their boxes
    for (runtime::CheckBox* box : {&Chkpreserve, &ChkOC, &ChkPC})
        if (HWND h = box->hWnd()) SetWindowLongPtrW(h, GWL_STYLE, GetWindowLongPtrW(h, GWL_STYLE) | BS_MULTILINE);
}

void DownLoad_Properties::PropertyPage_SelectionChanged() {
    online::DownLoad* dl = Edited();
    if (!dl) return;
    // showing the control's values is no edit
    loading_ = true;
    txtSaveLocation.Text(dl->SaveLocation());
    ChunkCombo.Text(std::to_wstring(dl->CHUNK()));
    txtUrl.Text(dl->Url());
    PropertyBag_ = {dl->KeepType(), dl->OnlineCheck(), dl->PromptOverwrite()};
    Chkpreserve.Value(PropertyBag_.KeepType ? runtime::vbChecked : runtime::vbUnchecked);
    ChkOC.Value(PropertyBag_.OnlineCheck ? runtime::vbChecked : runtime::vbUnchecked);
    ChkPC.Value(PropertyBag_.PromptOverwrite ? runtime::vbChecked : runtime::vbUnchecked);
    loading_ = false;
}

void DownLoad_Properties::PropertyPage_ApplyChanges() {
    online::DownLoad* dl = Edited();
    if (!dl) return;
    // each setting on its own: a chunk text the control refuses leaves the others applied
    runtime::Step([&] { dl->SaveLocation(txtSaveLocation.Text()); });
    runtime::Step([&] { dl->CHUNK(ChunkCombo.Text()); });
    runtime::Step([&] { dl->Url(txtUrl.Text()); });
    dl->KeepType(PropertyBag_.KeepType);
    dl->OnlineCheck(PropertyBag_.OnlineCheck);
    dl->PromptOverwrite(PropertyBag_.PromptOverwrite);
}

}  // namespace designtime
