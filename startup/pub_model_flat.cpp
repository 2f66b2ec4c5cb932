#include "startup/pub_model_flat.h"

#include <cmath>

#include "runtime/controls/standard.h"
#include "runtime/core/error.h"
#include "runtime/forms/app.h"
#include "runtime/forms/control.h"
#include "runtime/forms/form.h"
#include "startup/pub_model.h"

namespace PubModel {

namespace {

constexpr int kSingleLineHeightTwips = 260;

bool IsListBox(runtime::Control* c) {
    return dynamic_cast<runtime::ListBox*>(c) && !dynamic_cast<runtime::FileListBox*>(c);
}

}  // namespace

void FlatFormControls(runtime::Form& form) {
    // A copy: attaching moves controls, nothing adds or removes any.
    const std::vector<runtime::Control*> controls = form.Controls();
    for (runtime::Control* c : controls) {
        auto* text = dynamic_cast<runtime::TextBox*>(c);
        const bool combo = dynamic_cast<runtime::ComboBox*>(c) != nullptr;
        const bool list = IsListBox(c);
        if (!text && !combo && !list) continue;
        runtime::Step([&] {
            if (text) {
                text->BorderStyle(0);
                if (!text->MultiLine()) {
                    RECT r = text->PixelRect();
                    const int height = static_cast<int>(std::lround(double(kSingleLineHeightTwips) / runtime::TwipsPerPixel));
                    text->SetPixelRect({r.left, r.top, r.right, r.top + height});
                }
            } else if (list) {
                static_cast<runtime::ListBox*>(c)->Appearance(0);
            }
        });
        gFlatControls.push_back(std::make_unique<winkit::cFlatControl>());
        ++gFlatControlCount;
        runtime::Step([&] { gFlatControls.back()->Attach(*c); });
    }
}

void SkinListControl(HWND hwnd) {
    gCoolScrollBars = winkit::cCoolScbars::Create();
    FlattenListHeader(hwnd);
    gCoolScrollBars->InitializeCoolSB(hwnd, false);
}

}  // namespace PubModel
