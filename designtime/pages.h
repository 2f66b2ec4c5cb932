// The menu control's property pages for the designer stand-in: the colours page pagColors and
// the About page. RegisterPropertyPages() makes them known to the designer's page registry by the
// names the menu control lists (SkinMenuPageNames), together with the download control's page
// (down_load_page.h).
#pragma once
#include <array>
#include <string>
#include <vector>

#include "menuskin/skin_menu.h"
#include "runtime/controls/picture_box.h"
#include "runtime/controls/windowless.h"
#include "runtime/designer/property_page.h"
#include "runtime/dialogs/common_dialog.h"

namespace designtime {

// The pages of ctxSkinMenu, in its order.
const std::vector<std::wstring>& SkinMenuPageNames();
void RegisterPropertyPages();

class pagColors : public runtime::designer::PropertyPage {
public:
    static constexpr int kSwatches = 14;
    static constexpr int kNone = 99;

    explicit pagColors(runtime::Form& form, runtime::Control* container = nullptr);

    int Highlighted() const { return highlighted_; }
    menuskin::ctxSkinMenu* Edited() const { return edited_; }
    void PickColour(int index);
    void Hover(int index);

    // Constituents (control arrays indexed 0 to 13).
    std::vector<std::unique_ptr<runtime::PictureBox>> picCustomColor;
    std::vector<std::unique_ptr<runtime::Label>> lblCustomColor;
    runtime::Line linGrey{Parent(), this};
    runtime::Line linLight{Parent(), this};
    runtime::CommonDialog comDLG;

protected:
    void PropertyPage_SelectionChanged() override;
    void PropertyPage_ApplyChanges() override;
    void UserControl_MouseMove(int button, int shift, float x, float y) override;

private:
    menuskin::ctxSkinMenu* edited_ = nullptr;
    int highlighted_ = kNone;
    bool changed_ = false;
};

class About : public runtime::designer::PropertyPage {
public:
    explicit About(runtime::Form& form, runtime::Control* container = nullptr);

    runtime::PictureBox Picture1{Parent(), this};
    runtime::Image Image1{Parent(), &Picture1};
    runtime::Label lblName{Parent(), &Picture1};
    runtime::Line Line1{Parent(), &Picture1};
    runtime::Label lblInfo{Parent(), &Picture1};

protected:
    void PropertyPage_Initialize() override;
};

// The About page's picture, 244 x 153 pixels, drawn at run time.
runtime::Picture AboutPicture();

}  // namespace designtime
