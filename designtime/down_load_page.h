// DownLoad_Properties: the download control's property page for the designer stand-in (not part of
// the program). It edits the first selected DownLoad control's six stored settings.
#pragma once
#include <string>
#include <vector>

#include "online/down_load.h"
#include "runtime/controls/standard.h"
#include "runtime/controls/windowless.h"
#include "runtime/designer/property_page.h"
#include "runtime/dialogs/common_dialog.h"

namespace designtime {

// The pages of the download control, in its order.
const std::vector<std::wstring>& DownLoadPageNames();

class DownLoad_Properties : public runtime::designer::PropertyPage {
public:
    explicit DownLoad_Properties(runtime::Form& form, runtime::Control* container = nullptr);

    // The three switches, set by the check boxes and written on apply.
    struct Switches {
        bool KeepType = false;
        bool OnlineCheck = false;
        bool PromptOverwrite = false;
    } PropertyBag_;

    runtime::Label lblUrl{Parent(), this};
    runtime::TextBox txtUrl{Parent(), this};
    runtime::Label lblCHUNK{Parent(), this};
    runtime::ComboBox ChunkCombo{Parent(), this};
    runtime::CheckBox Chkpreserve{Parent(), this};
    runtime::Label lblSaveLocation{Parent(), this};
    runtime::TextBox txtSaveLocation{Parent(), this};
    runtime::CommandButton CSD{Parent(), this};
    runtime::CheckBox ChkOC{Parent(), this};
    runtime::CheckBox ChkPC{Parent(), this};
    runtime::Label Label1{Parent(), this};
    runtime::CommonDialog cd1;

    // The first selected download control (nullptr when the first selected control is none).
    online::DownLoad* Edited() const;

protected:
    void PropertyPage_Initialize() override;
    void PropertyPage_SelectionChanged() override;
    void PropertyPage_ApplyChanges() override;

private:
    void Edit();  // a user's edit marks the page changed
    bool loading_ = false;
};

}  // namespace designtime
