// PropertyPageHost: the designer's property-page window. A tab control holds the control's pages
// in the order given; "确定" and "应用" raise ApplyChanges on the changed pages and then hand the
// edited control's stored set (SaveProperties) to onStore, as a designer stores it in the form;
// "应用" is enabled while a page is changed; "取消" closes without applying.
//
//   PropertyPageHost& host = PropertyPageHost::Get();
//   host.onStore = [](const PropertyBag& bag) { ... };
//   host.Open(menuControl, {L"pagColors", L"About"});
//   host.Show(vbModal);
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/controls/standard.h"
#include "runtime/designer/property_page.h"
#include "runtime/forms/form.h"

namespace runtime::designer {

class PropertyPageHost : public FormOf<PropertyPageHost> {
public:
    PropertyPageHost();
    ~PropertyPageHost() override;

    std::function<void(const PropertyBag& stored)> onStore;

    // Makes the named pages (unknown names are skipped), raises Initialize on each, then selects
    // `control`. The page area is 479 x 335 pixels.
    void Open(runtime::UserControl& control, const std::vector<std::wstring>& pageNames);
    // The designer's selection changed (a test may repeat it).
    void Select(std::vector<runtime::UserControl*> controls);
    void Apply();
    void ShowPage(int index);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    PropertyPage& Page(int index) { return *pages_.at(index); }
    int CurrentPage() const { return current_; }
    HWND TabWindow() const { return tab_; }

    CommandButton cmdOK{*this};
    CommandButton cmdCancel{*this};
    CommandButton cmdApply{*this};

private:
    void MakeTab();
    void UpdateApply();

    std::vector<std::unique_ptr<PropertyPage>> pages_;
    runtime::UserControl* control_ = nullptr;
    HWND tab_ = nullptr;
    int current_ = -1;
    int filter_ = 0;
};

}  // namespace runtime::designer
