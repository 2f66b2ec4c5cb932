#include "runtime/designer/property_page.h"

#include <map>

namespace runtime::designer {

namespace {
std::map<std::wstring, PageFactory>& Registry() {
    static std::map<std::wstring, PageFactory> registry;
    return registry;
}
}  // namespace

PropertyPage::PropertyPage(Form& form, Control* container) : UserControl(form, container) {
    ScaleMode(vbPixels);
    BorderStyle(0);
}

void PropertyPage::Changed(bool on) {
    changed_ = on;
    if (onChangedState) onChangedState(*this);
}

void PropertyPage::RaiseSelectionChanged(std::vector<runtime::UserControl*> controls) {
    selected_ = std::move(controls);
    PropertyPage_SelectionChanged();
}

void RegisterPropertyPage(const std::wstring& name, PageFactory factory) { Registry()[name] = std::move(factory); }

std::unique_ptr<PropertyPage> CreatePropertyPage(const std::wstring& name, Form& form, Control* container) {
    auto it = Registry().find(name);
    if (it == Registry().end()) return nullptr;
    return it->second(form, container);
}

}  // namespace runtime::designer
