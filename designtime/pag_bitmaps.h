// pagBitmaps: the menu control's icons page. It lists every menu item of the host form in an
// owner-drawn list (marker, caption and key in tab columns), edits the icon entry of the chosen
// item (menu item, picture, mask colour) in a working copy of the control's icon list that reaches
// the control at Apply, and six general settings that reach it at every Save.
#pragma once
#include <memory>
#include <string>

#include "designtime/cool_list.h"
#include "menuskin/skin_menu.h"
#include "runtime/controls/picture_box.h"
#include "runtime/controls/standard.h"
#include "runtime/controls/windowless.h"
#include "runtime/designer/property_page.h"
#include "runtime/dialogs/common_dialog.h"

namespace designtime {

class pagBitmaps : public runtime::designer::PropertyPage {
public:
    explicit pagBitmaps(runtime::Form& form, runtime::Control* container = nullptr);

    bool Modified() const { return modified_; }
    void Modified(bool on);

    // The routines of the page's buttons and list (public for tests and the designer tool).
    void Fill();
    void Save();
    void RowChosen();
    void Add();
    void Remove();
    void ClearAll();
    void OpenPicture();
    int CurrentEntry() const { return current_; }
    const menuskin::BitmapCollection& Working() const { return working_; }
    menuskin::ctxSkinMenu* Edited() const { return edited_; }

    runtime::Frame Frame1{Parent(), this};
    runtime::Label labMenu{Parent(), &Frame1};
    runtime::Label labNum{Parent(), &Frame1};
    runtime::CommandButton cmdAdd{Parent(), &Frame1};
    runtime::CommandButton cmdRemove{Parent(), &Frame1};
    runtime::CommandButton cmdClear{Parent(), &Frame1};
    ctxCoolList lstMenu{Parent(), &Frame1};
    runtime::Frame fraControls{Parent(), this};
    runtime::Label Label4{Parent(), &fraControls};
    runtime::ComboBox cobMenus{Parent(), &fraControls};
    runtime::Label Label2{Parent(), &fraControls};
    runtime::PictureBox picBmp{Parent(), &fraControls};
    runtime::Image imgBmp{Parent(), &picBmp};
    runtime::CommandButton cmdOpen{Parent(), &fraControls};
    runtime::Label Label3{Parent(), &fraControls};
    runtime::ComboBox cobMaskColor{Parent(), &fraControls};
    runtime::Frame fraCommon{Parent(), this};
    runtime::CheckBox chkDisabled{Parent(), &fraCommon};
    runtime::CheckBox chkSystemFont{Parent(), &fraCommon};
    runtime::Label Label5{Parent(), &fraCommon};
    runtime::Label Label6{Parent(), &fraCommon};
    runtime::ComboBox cobSize{Parent(), &fraCommon};
    runtime::Frame fraCustom{Parent(), this};
    runtime::Label lblMenuStyle{Parent(), &fraCustom};
    runtime::ComboBox cboMenuStyle{Parent(), &fraCustom};
    runtime::Label Label1{Parent(), &fraCustom};
    runtime::ComboBox cboDraw{Parent(), &fraCustom};
    runtime::Label Label7{Parent(), &fraCustom};
    runtime::ComboBox cboAutoColumn{Parent(), &fraCustom};
    runtime::CommonDialog comDlg;

protected:
    void PropertyPage_Initialize() override;
    void PropertyPage_SelectionChanged() override;
    void PropertyPage_ApplyChanges() override;

private:
    void Touched();
    void CentrePicture();
    void DropPicture(float x, float y);
    std::wstring RowField(long row, int field) const;

    menuskin::ctxSkinMenu* edited_ = nullptr;
    menuskin::BitmapCollection working_;
    int current_ = 0;
    bool loading_ = false;
    bool dragging_ = false;
    float dragX_ = 0, dragY_ = 0;
    bool modified_ = false;
    bool accumulated_ = false;
};

// The authored glyphs of the page's picture buttons ("add", "remove", "clear", "open"), 16 x 16.
runtime::Picture ButtonGlyph(const std::wstring& which);

}  // namespace designtime
