// The designer's standard font page: face, style, size, underline and strikeout of the font
// property of the selected control, with a sample. Which property it edits is told by a resolver
// that the folder of the control registers with the page ("Font" of a control offers get and set).
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "runtime/controls/font.h"
#include "runtime/controls/picture_box.h"
#include "runtime/controls/standard.h"
#include "runtime/controls/windowless.h"
#include "runtime/designer/property_page.h"

namespace runtime::designer {

// The "Font" a control offers the page.
struct FontAccess {
    std::function<runtime::Font()> get;
    std::function<void(const runtime::Font&)> set;
};
// Nothing for a control without a font property.
using FontResolver = std::function<std::optional<FontAccess>(runtime::UserControl& control)>;

class StandardFontPage : public PropertyPage {
public:
    StandardFontPage(Form& form, Control* container, FontResolver resolver);

    // The page's font as its controls show it now.
    runtime::Font Chosen() const;

    Label lblFace{Parent(), this};
    ComboBox cboFace{Parent(), this};
    Label lblStyle{Parent(), this};
    ComboBox cboStyle{Parent(), this};
    Label lblSize{Parent(), this};
    ComboBox cboSize{Parent(), this};
    CheckBox chkUnderline{Parent(), this};
    CheckBox chkStrikeout{Parent(), this};
    Frame fraSample{Parent(), this};
    Label lblSample{Parent(), &fraSample};

protected:
    void PropertyPage_Initialize() override;
    void PropertyPage_SelectionChanged() override;
    void PropertyPage_ApplyChanges() override;

private:
    void Edited();
    FontResolver resolver_;
    std::optional<FontAccess> access_;
    int charset_ = 1;
    bool loading_ = false;
};

// Registers "StandardFont" with the resolver.
void RegisterStandardFontPage(FontResolver resolver);

}  // namespace runtime::designer
