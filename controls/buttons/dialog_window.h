// The window every small dialog has: fixed single border, no maximise button, keys seen by the
// form before its controls, centred on the screen, inside measured in pixels; a client area of an
// exact size; its labels; the dialog buttons' design values.
#pragma once
#include <windows.h>

#include <initializer_list>
#include <string>

#include "resources/resource_ids.h"
#include "runtime/controls/font.h"
#include "runtime/controls/property_bag.h"
#include "runtime/controls/user_control.h"
#include "runtime/controls/windowless.h"
#include "runtime/forms/forms.h"

namespace controls {

inline void DialogWindow(runtime::Form& f, const std::wstring& caption, bool minButton) {
    f.Caption(caption);
    f.BorderStyle(runtime::vbFixedSingle);
    f.MaxButton(false);
    f.MinButton(minButton);
    f.KeyPreview(true);
    f.StartUpPosition(runtime::vbStartUpScreen);
    f.ScaleMode(runtime::vbPixels);
}

// Sizes the loaded window so that its client area is w x h pixels, whatever its frame measures.
inline void SetClientSize(runtime::Form& f, int w, int h) {
    HWND hwnd = f.hWnd();
    RECT r{0, 0, w, h};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)));
    f.Width(static_cast<float>((r.right - r.left) * runtime::TwipsPerPixel));
    f.Height(static_cast<float>((r.bottom - r.top) * runtime::TwipsPerPixel));
}

// A label of a dialog: its caption and place (pixels).
struct LabelPlace {
    runtime::Label* label;
    const wchar_t* caption;
    float x, y;
};
// Each label sized to its caption and placed.
inline void PlaceLabels(std::initializer_list<LabelPlace> labels) {
    for (const LabelPlace& p : labels) {
        p.label->AutoSize(true);
        p.label->Caption(p.caption);
        p.label->Move(p.x, p.y);
    }
}

// "宋体" 9 pt, GB2312.
inline runtime::Font DialogButtonFont() { return runtime::Font(L"宋体", 9, false, false, runtime::GB2312_CHARSET_ID); }

// The stored values of a dialog button: its caption as stored (trailing blanks kept), font and
// 16 x 16 picture (an icon of the program's resources; none when the program carries none).
inline runtime::PropertyBag ButtonValues(const std::wstring& caption, int iconId) {
    runtime::PropertyBag bag;
    bag.WriteProperty(L"Caption", caption);
    bag.WriteProperty(L"Font", DialogButtonFont());
    if (HICON icon = static_cast<HICON>(
            LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(iconId), IMAGE_ICON, 16, 16, 0)))
        bag.WriteProperty(L"Picture", runtime::Picture::FromIcon(icon, true));
    return bag;
}

// A button of a dialog: its caption and icon (ButtonValues above) and its place (pixels).
struct ButtonPlace {
    runtime::UserControl* button;
    const wchar_t* caption;
    int icon;
    float x, y, w, h;
};
// Each button given its design values and placed.
inline void PlaceButtons(std::initializer_list<ButtonPlace> buttons) {
    for (const ButtonPlace& p : buttons) {
        p.button->DesignValues(ButtonValues(p.caption, p.icon));
        p.button->Move(p.x, p.y, p.w, p.h);
    }
}

}  // namespace controls
