// PlayList: the playlist control of the main window. A user control that paints the rows of its
// model (playlist_model.h: every member, variable and event of the control lives there) and hands
// the model its keys and its mouse; its own parts are the skinned scrollbar strip (picture boxes
// with persistent images cut from the skin picture) and the scroll repeat timer.
//
// Rows are not windows: a point becomes a row by division, and only the rows in the update
// rectangle are painted, off-screen, then shown with one copy.
//
// The host keeps the control as a member of its form, sets the skin geometry variables, Picture,
// the colours, then calls AlwaysShowScroller, GUI and SetScroller, and handles the events:
//   PlayList.onRePlay = [this](const std::wstring& file) { ... };
#pragma once
#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "playlist/playlist_model.h"
#include "runtime/controls/picture_box.h"
#include "runtime/controls/user_control.h"
#include "runtime/forms/timer.h"

namespace playlist {

class PlayList;

namespace detail {
// Measures and draws row text with the control's font in the styles of the templates.
class RowFonts : public TextMeasurer {
public:
    explicit RowFonts(const PlayList& owner) : owner_(owner) {}
    ~RowFonts() override;
    RowFonts(const RowFonts&) = delete;
    RowFonts& operator=(const RowFonts&) = delete;
    int TextWidth(const std::wstring& fontName, bool bold, bool italic, std::wstring_view text) override;
    int TextHeight(const std::wstring& fontName, bool bold, bool italic) override;
    HFONT Handle(const std::wstring& fontName, bool bold, bool italic);

private:
    HDC MeasureDC();
    const PlayList& owner_;
    std::map<std::tuple<std::wstring, bool, bool>, runtime::Font> fonts_;
    HDC dc_ = nullptr;
    HGDIOBJ oldFont_ = nullptr;
};
}  // namespace detail

class PlayList : public runtime::UserControl, public PlayListModel {
public:
    explicit PlayList(runtime::Form& form, runtime::Control* container = nullptr);
    ~PlayList() override;

    // Something was dropped on a row (x, y relative to the row) or on the control's surface.
    std::function<void(runtime::DataObject& DATA, int& Effect, int Button, int Shift, float x, float y)> onOLEDragDrop;

    // Draws every scrollbar part from the skin picture.
    void GUI();
    // The skin picture the scrollbar is cut from (kept in PicData); takes effect at the next GUI.
    runtime::Picture Picture() const { return PicData.Picture(); }
    void Picture(const runtime::Picture& New_Picture);
    // The control's own window.
    HWND hwnd() const { return hWnd(); }

    // The scrollbar strip and its parts, the skin picture's holder and the repeat timer.
    runtime::PictureBox picScroll;
    runtime::PictureBox PicGor;
    runtime::PictureBox PicDol;
    runtime::PictureBox PicScorllBG;
    runtime::PictureBox PicDrsnik;
    runtime::PictureBox PicDrsnikD;
    runtime::PictureBox PicData;
    runtime::Timer tmrScroll;

protected:
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(runtime::PropertyBag& bag) override;
    void UserControl_WriteProperties(runtime::PropertyBag& bag) override;
    void UserControl_Resize() override;
    void UserControl_MouseDown(int button, int shift, float x, float y) override;
    void UserControl_MouseMove(int button, int shift, float x, float y) override;
    void UserControl_MouseUp(int button, int shift, float x, float y) override;
    void UserControl_DblClick() override;
    void UserControl_KeyDown(int& keyCode, int shift) override;
    void UserControl_KeyUp(int& keyCode, int shift) override;
    void UserControl_OLEDragDrop(runtime::DataObject& data, int& effect, int button, int shift, float x,
                                 float y) override;
    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;

    // PlayListModel
    void Raise(const wchar_t* name, const std::function<void()>& handler) override;
    void ViewBand(float top, float bottom) override;
    void ViewContent() override;
    void ViewScroll(float oldTop, float newTop) override;
    void ViewRepaint() override;
    void ViewScrollParts() override;
    void ViewArrow(Arrow which, bool pressed) override;
    void ViewTimer(bool on) override;
    void ViewTip(const std::wstring& text) override;
    void ViewBackColor(Color c) override;

private:
    friend class detail::RowFonts;
    void Paint(HDC dc, const RECT& area);
    void PaintContent(HDC dc, const RECT& area);
    float RowTop(std::int32_t row) const;  // in the control
    void DrawArrow(Arrow which, bool pressed);

    detail::RowFonts fonts_;
    HDC backDC_ = nullptr;
    HBITMAP backBmp_ = nullptr;
    HGDIOBJ backOld_ = nullptr;
    SIZE backSize_{0, 0};
    std::int32_t pressedRow_ = 0;  // the row that has the mouse while a button is held
    int buttons_ = 0;
    POINT dblClickAt_{0, 0};
    bool releasing_ = false;
    bool scrolledSincePaint_ = false;
    bool arrowPressed_[2] = {false, false};
};

}  // namespace playlist
