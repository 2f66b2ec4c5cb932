// TransForm: gives its parent form the outline of the form's background picture (every pixel in
// MaskColor is cut out of the window) and lets the user drag the form by its own surface. Placed
// once on a form; no window is shown at run time. The shape is applied when Transparent is set, on
// Refresh, at each activation of the form and once at the end of loading; MaskColor takes effect at
// the next apply.
#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/controls/user_control.h"

namespace controls {

class TransForm : public runtime::UserControl {
public:
    explicit TransForm(runtime::Form& form, runtime::Control* container = nullptr);
    ~TransForm() override;

    // ---- properties ----
    runtime::OleColor MaskColor() const { return maskColor_; }
    void MaskColor(runtime::OleColor color);
    bool Transparent() const { return transparent_; }
    void Transparent(bool on);
    // 1: drag from any left press on the form; 2: only while Transparent; other values: no drag.
    int AutoDrag() const { return autoDrag_; }
    void AutoDrag(int mode);

    // ---- methods ----
    // Applies the shape again.
    void Refresh();
    // Shows the form's system menu at (x, y) in the form's units (the cursor when both are missing;
    // one missing counts as 0) and posts the chosen command to the form.
    void PopupSysMenu(int eFlags, std::optional<float> x = {}, std::optional<float> y = {});

    // ---- run-time state ----
    runtime::Form* mParent = nullptr;
    // Set when the form holds more than one TransForm: no shape, no drag, no menu.
    bool Disabled() const { return disabled_; }

    // The pixels of `bitmap` whose colour differs from `maskRgb` (0x00BBGGRR), as a region with the
    // origin at the bitmap's top-left corner, and the bitmap's size. Null when the bitmap cannot be
    // read; an empty region when every pixel is masked. A bitmap that is not a DIB section is read
    // into `buffer` (kept by callers that apply again and again).
    static HRGN BuildRegion(HBITMAP bitmap, COLORREF maskRgb, SIZE* size = nullptr,
                            std::vector<std::uint32_t>* buffer = nullptr);

protected:
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(runtime::PropertyBag& bag) override;
    void UserControl_WriteProperties(runtime::PropertyBag& bag) override;
    void UserControl_Resize() override;
    void UserControl_Terminate() override;

private:
    static constexpr runtime::OleColor kSilver = 0xC0C0C0;
    void Site();
    void Unsite();
    void ApplyFormShape();
    void FormMouseDown(int button, int shift, float x, float y);

    runtime::OleColor maskColor_ = kSilver;
    bool transparent_ = true;
    int autoDrag_ = 2;
    bool disabled_ = false;
    std::vector<std::uint32_t> pixels_;  // the picture read back, reused by every apply
    unsigned applies_ = 0;               // shapes begun: a later one makes an earlier one stale
    int activateListener_ = 0;
    int mouseListener_ = 0;
};

}  // namespace controls
