// XPContainer: a container painted as a framed panel: an optional header bar with a vertical
// gradient and a caption, a body with a second gradient, a one-pixel border; twelve colour themes.
#pragma once
#include <windows.h>

#include <string>

#include "runtime/controls/picture_box.h"
#include "runtime/controls/user_control.h"
#include "runtime/controls/windowless.h"

namespace controls {

class XPContainer : public runtime::UserControl {
public:
    explicit XPContainer(runtime::Form& form, runtime::Control* container = nullptr);
    ~XPContainer() override;

    runtime::OleColor BackDarkColor() const { return backDark_; }
    void BackDarkColor(runtime::OleColor c);
    runtime::OleColor BackLightColor() const { return backLight_; }
    void BackLightColor(runtime::OleColor c);
    runtime::OleColor BorderColor() const { return border_; }
    void BorderColor(runtime::OleColor c);
    const std::wstring& Caption() const { return caption_; }
    void Caption(const std::wstring& text);
    runtime::OleColor HeaderDarkColor() const { return headerDark_; }
    void HeaderDarkColor(runtime::OleColor c);
    runtime::OleColor HeaderLightColor() const { return headerLight_; }
    void HeaderLightColor(runtime::OleColor c);
    int Style() const { return style_; }
    void Style(int s);
    runtime::OleColor TextColor() const { return text_; }
    void TextColor(runtime::OleColor c);
    int Theme() const { return theme_; }
    void Theme(int t);

    void Redraw();

    runtime::PictureBox Picture1{Parent(), this};  // header bar
    runtime::Label Label1{Parent(), &Picture1};
    runtime::PictureBox Picture2{Parent(), this};  // measures the body

protected:
    void UserControl_InitProperties() override { Layout(); }
    void UserControl_ReadProperties(runtime::PropertyBag& bag) override;
    void UserControl_WriteProperties(runtime::PropertyBag& bag) override;
    void UserControl_Resize() override { Layout(); }
    void UserControl_Paint() override;

private:
    void Layout();
    // Rows [first, first + count) of `dc`, from x0 over `width` pixels, light to dark over n rows.
    static void Gradient(HDC dc, runtime::OleColor light, runtime::OleColor dark, int n, int first, int count, int x0,
                         int width);
    void Set(runtime::OleColor& field, runtime::OleColor c, const wchar_t* name);

    runtime::OleColor headerLight_ = 0xF7E0D3, headerDark_ = 0xEDC5A7, backLight_ = 0xFCF4EF, backDark_ = 0xFAE8DC,
                      border_ = 0xDCC1AD, text_ = 0x7B2D02;
    std::wstring caption_ = L"XPContainer";
    int style_ = 0;
    int theme_ = 0;
    HMODULE shell32_ = nullptr;
    bool drawing_ = false;
};

}  // namespace controls
