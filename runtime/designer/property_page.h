// A small form-designer stand-in for the property pages of the program's controls (tests and a
// developer tool; not part of the program).
//
// PropertyPage: a container control that edits the selected controls. A page class derives from
// it, places its controls on itself, and overrides the three designer events:
//   PropertyPage_Initialize       once, after the host made the page
//   PropertyPage_SelectionChanged the designer's selection (SelectedControls) changed
//   PropertyPage_ApplyChanges     the designer's OK or Apply, while the page is Changed
// Setting Changed tells the host, which offers Apply while any page is changed.
//
// Pages are made by name from a registry that the folders of the pages fill, so that a control
// only lists the names of its pages.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/controls/user_control.h"

namespace runtime::designer {

class PropertyPage : public runtime::UserControl {
public:
    PropertyPage(Form& form, Control* container = nullptr);

    const std::wstring& Caption() const { return caption_; }
    void Caption(std::wstring text) { caption_ = std::move(text); }
    bool Changed() const { return changed_; }
    void Changed(bool on);
    const std::vector<runtime::UserControl*>& SelectedControls() const { return selected_; }

    // ---- the host's side ----
    std::function<void(PropertyPage& page)> onChangedState;
    void RaiseInitialize() { PropertyPage_Initialize(); }
    void RaiseSelectionChanged(std::vector<runtime::UserControl*> controls);
    void RaiseApplyChanges() { PropertyPage_ApplyChanges(); }

protected:
    virtual void PropertyPage_Initialize() {}
    virtual void PropertyPage_SelectionChanged() {}
    virtual void PropertyPage_ApplyChanges() {}

private:
    std::wstring caption_;
    bool changed_ = false;
    std::vector<runtime::UserControl*> selected_;
};

using PageFactory = std::function<std::unique_ptr<PropertyPage>(Form& form, Control* container)>;

// Registers (or replaces) the factory of a page name.
void RegisterPropertyPage(const std::wstring& name, PageFactory factory);
// A new page of that name on `form`, or nullptr when no folder registered it.
std::unique_ptr<PropertyPage> CreatePropertyPage(const std::wstring& name, Form& form, Control* container = nullptr);

}  // namespace runtime::designer
