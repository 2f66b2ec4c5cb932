#include "playlist/play_list.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>

#include "runtime/controls/canvas.h"
#include "runtime/core/error.h"

namespace playlist {

namespace {

// The stored set: keys in reading order with their defaults.
struct StoredColor {
    const wchar_t* key;
    Color defaultValue;
    Color (PlayListModel::*get)() const;
    void (PlayListModel::*set)(Color);
};
const StoredColor kStoredColors[] = {
    {L"BackgroundColor", 0xFEF5E9, &PlayListModel::BackgroundColor, &PlayListModel::BackgroundColor},
    {L"SelectedBorderColor", 0x8A6544, &PlayListModel::SelectedBorderColor, &PlayListModel::SelectedBorderColor},
    {L"SelectedTitleBackColor", 0xC89248, &PlayListModel::SelectedTitleBackColor,
     &PlayListModel::SelectedTitleBackColor},
    {L"SelectedTimeBackColor", 0xA76D46, &PlayListModel::SelectedTimeBackColor,
     &PlayListModel::SelectedTimeBackColor},
    {L"BackgroundTimeColor", 0xFAE2B7, &PlayListModel::BackgroundTimeColor, &PlayListModel::BackgroundTimeColor},
    {L"TimeTextColor", 0xA76D46, &PlayListModel::TimeTextColor, &PlayListModel::TimeTextColor},
    {L"TitleTextColor", 0xA76D46, &PlayListModel::TitleTextColor, &PlayListModel::TitleTextColor},
    {L"SelectedTitleTextColor", 0xFAE2B7, &PlayListModel::SelectedTitleTextColor,
     &PlayListModel::SelectedTitleTextColor},
    {L"SelectedTimeTextColor", 0xFEF5E9, &PlayListModel::SelectedTimeTextColor,
     &PlayListModel::SelectedTimeTextColor},
    {L"PlayedTimeTextColor", 0x40C0, &PlayListModel::PlayedTimeTextColor, &PlayListModel::PlayedTimeTextColor},
    {L"PlayedTitleTextColor", 0x40C0, &PlayListModel::PlayedTitleTextColor, &PlayListModel::PlayedTitleTextColor},
    {L"PlayedBorderColor", 0x40C0, &PlayListModel::PlayedBorderColor, &PlayListModel::PlayedBorderColor},
};

RECT Rounded(const Place& p) {
    RECT r;
    r.left = std::lround(p.Left);
    r.top = std::lround(p.Top);
    r.right = r.left + std::max(0L, std::lround(p.Width));
    r.bottom = r.top + std::max(0L, std::lround(p.Height));
    return r;
}

void ApplyPlace(runtime::PictureBox& box, const Place& place) {
    RECT r = Rounded(place), now = box.PixelRect();
    if (!EqualRect(&r, &now)) box.SetPixelRect(r);
    if (box.Visible() != place.Visible) box.Visible(place.Visible);
}

// Copies the rectangle (x, y, w, h) of the picture to (dx, dy) of the box's persistent image; only
// what lies inside the picture is copied.
void CopyFromSkin(runtime::PictureBox& box, const runtime::Picture& skin, int x, int y, int w, int h, int dx, int dy) {
    if (!skin || skin.Type() != runtime::vbPicTypeBitmap || w <= 0 || h <= 0) return;
    const int pw = skin.PixelWidth(), ph = skin.PixelHeight();
    if (x < 0) { dx -= x; w += x; x = 0; }
    if (y < 0) { dy -= y; h += y; y = 0; }
    w = std::min(w, pw - x);
    h = std::min(h, ph - y);
    if (w <= 0 || h <= 0) return;
    skin.Draw(box.hDC(), dx, dy, w, h, x, y, w, h);
}

// Copies a part's image into the box: `count` copies stacked downwards (count 1: one copy). The
// copies after the first come from the box itself, doubling the stack at each step.
void DrawPart(runtime::PictureBox& box, const runtime::Picture& skin, int x, int y, int w, int h, int count) {
    box.AutoRedraw(true);
    box.Cls();
    if (w > 0 && h > 0 && count > 0) {
        CopyFromSkin(box, skin, x, y, w, h, 0, 0);
        HDC dc = box.hDC();
        BITMAP image{};
        GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof image, &image);
        for (int done = 1; done < count && done * h < image.bmHeight;) {
            const int more = std::min(done, count - done);
            BitBlt(dc, 0, done * h, image.bmWidth, more * h, dc, 0, 0, SRCCOPY);
            done += more;
        }
    }
    box.Refresh();
}

}  // namespace

// ---------------------------------------------------------------- fonts

namespace detail {

RowFonts::~RowFonts() {
    if (dc_) {
        SelectObject(dc_, oldFont_);
        DeleteDC(dc_);
    }
}

HDC RowFonts::MeasureDC() {
    if (!dc_) {
        dc_ = CreateCompatibleDC(nullptr);
        oldFont_ = GetCurrentObject(dc_, OBJ_FONT);
    }
    return dc_;
}

HFONT RowFonts::Handle(const std::wstring& fontName, bool bold, bool italic) {
    auto key = std::make_tuple(fontName, bold, italic);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        runtime::Font f = owner_.Font().Clone();
        f.Name(fontName);
        f.Bold(bold);
        f.Italic(italic);
        it = fonts_.emplace(key, f).first;
    }
    return it->second.Handle();
}

int RowFonts::TextWidth(const std::wstring& fontName, bool bold, bool italic, std::wstring_view text) {
    if (text.empty()) return 0;
    HDC dc = MeasureDC();
    SelectObject(dc, Handle(fontName, bold, italic));
    SIZE ext{0, 0};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &ext);
    return ext.cx;
}

int RowFonts::TextHeight(const std::wstring& fontName, bool bold, bool italic) {
    HDC dc = MeasureDC();
    SelectObject(dc, Handle(fontName, bold, italic));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    return tm.tmHeight;
}

}  // namespace detail

// ---------------------------------------------------------------- the control

PlayList::PlayList(runtime::Form& form, runtime::Control* container)
    : UserControl(form, container),
      PlayListModel(fonts_),
      picScroll(form, this),
      PicGor(form, &picScroll),
      PicDol(form, &picScroll),
      PicScorllBG(form, &picScroll),
      PicDrsnik(form, &PicScorllBG),
      PicDrsnikD(form, &PicDrsnik),
      PicData(form, this),
      tmrScroll(form, 50, false),
      fonts_(*this) {
    ScaleMode(runtime::vbPixels);
    KeyPreview(true);
    OLEDropMode(1);
    Canvas::BackColor(BackgroundColor());
    BaseFontName(Font().Name());

    for (runtime::PictureBox* box : {&picScroll, &PicGor, &PicDol, &PicScorllBG, &PicDrsnik, &PicDrsnikD, &PicData}) {
        box->ScaleMode(runtime::vbPixels);
        box->BorderStyle(0);
        box->BackColor(0);
        box->CanGetFocus(false);
        box->SetPixelRect(RECT{0, 0, 0, 0});
    }
    picScroll.Visible(false);
    PicDrsnik.Visible(false);
    PicDrsnikD.Visible(false);
    PicDrsnikD.Enabled(false);  // the thumb under it takes the mouse
    PicData.Visible(false);
    PicData.AutoSize(true);

    picScroll.onMouseMove = [this](int b, int s, float x, float y) { picScroll_MouseMove(b, s, x, y); };
    PicGor.onMouseDown = [this](int b, int s, float x, float y) { Arrow_MouseDown(Arrow::Up, b, s, x, y); };
    PicGor.onMouseMove = [this](int b, int s, float x, float y) { Arrow_MouseMove(Arrow::Up, b, s, x, y); };
    PicGor.onMouseUp = [this](int b, int s, float x, float y) { Arrow_MouseUp(Arrow::Up, b, s, x, y); };
    PicDol.onMouseDown = [this](int b, int s, float x, float y) { Arrow_MouseDown(Arrow::Down, b, s, x, y); };
    PicDol.onMouseMove = [this](int b, int s, float x, float y) { Arrow_MouseMove(Arrow::Down, b, s, x, y); };
    PicDol.onMouseUp = [this](int b, int s, float x, float y) { Arrow_MouseUp(Arrow::Down, b, s, x, y); };
    PicScorllBG.onMouseDown = [this](int b, int s, float x, float y) { PicScorllBG_MouseDown(b, s, x, y); };
    PicScorllBG.onMouseMove = [this](int b, int s, float x, float y) { PicScorllBG_MouseMove(b, s, x, y); };
    PicScorllBG.onMouseUp = [this](int b, int s, float x, float y) { PicScorllBG_MouseUp(b, s, x, y); };
    PicDrsnik.onMouseDown = [this](int b, int s, float x, float y) { PicDrsnik_MouseDown(b, s, x, y); };
    PicDrsnik.onMouseMove = [this](int b, int s, float x, float y) { PicDrsnik_MouseMove(b, s, x, y); };
    PicDrsnik.onMouseUp = [this](int b, int s, float x, float y) { PicDrsnik_MouseUp(b, s, x, y); };
    tmrScroll.onTimer = [this] { tmrScroll_Timer(); };
}

PlayList::~PlayList() {
    if (backDC_) {
        SelectObject(backDC_, backOld_);
        DeleteDC(backDC_);
    }
    if (backBmp_) DeleteObject(backBmp_);
}

void PlayList::Picture(const runtime::Picture& New_Picture) {
    PicData.Picture(New_Picture);
    PropertyChanged(L"Picture");
}

void PlayList::GUI() {
    SizePartsToImages();
    const runtime::Picture skin = PicData.Picture();
    auto copies = [](int h) { return h > 0 ? kTrackImageHeight / h + 1 : 0; };
    // each step on its own: a part the skin lacks stays empty
    runtime::Step([&] {
        DrawPart(PicScorllBG, skin, ScorllBGLeft, ScorllBGTop, ScorllBGWidht, ScorllBGHeight, copies(ScorllBGHeight));
    });
    runtime::Step([&] {
        DrawPart(PicDrsnik, skin, ScorllBarLeft, ScorllBarTop, ScorllBarWidth, ScorllBarHeight, copies(ScorllBarHeight));
        PicDrsnikD.SetPixelRect(RECT{0, 0, std::clamp(ScorllBarWidth, 0, kTrackImageHeight),
                                     std::clamp(ScorllBarHeight, 0, kTrackImageHeight)});
        DrawPart(PicDrsnikD, skin, ScorllBarLeftD, ScorllBarTopD, ScorllBarWidth, ScorllBarHeight,
                 copies(ScorllBarHeight));
    });
    runtime::Step([&] { DrawArrow(Arrow::Down, false); });
    runtime::Step([&] { DrawArrow(Arrow::Up, false); });
}

void PlayList::DrawArrow(Arrow which, bool pressed) {
    const runtime::Picture skin = PicData.Picture();
    if (which == Arrow::Up)
        DrawPart(PicGor, skin, pressed ? ScorllUpLeftD : ScorllUpLeft, pressed ? GUI_ScorllUpTopD : GUI_ScorllUpTop,
                 ScorllUpWidht, ScorllUpHeight, 1);
    else
        DrawPart(PicDol, skin, pressed ? ScorllDownLeftD : ScorllDownLeft, pressed ? ScorllDownTopD : ScorllDownTop,
                 ScorllDownWidht, ScorllDownHeight, 1);
    arrowPressed_[which == Arrow::Up ? 0 : 1] = pressed;
}

// ---------------------------------------------------------------- stored properties

void PlayList::UserControl_InitProperties() {
    runtime::PropertyBag none;
    UserControl_ReadProperties(none);
}

void PlayList::UserControl_ReadProperties(runtime::PropertyBag& bag) {
    for (const StoredColor& c : kStoredColors)
        (this->*c.set)(static_cast<Color>(bag.ReadProperty(c.key, static_cast<std::int32_t>(c.defaultValue))));
    runtime::Picture none;
    PicData.Picture(bag.ReadProperty(L"Picture", none));
}

void PlayList::UserControl_WriteProperties(runtime::PropertyBag& bag) {
    for (const StoredColor& c : kStoredColors)
        bag.WriteProperty(c.key, static_cast<std::int32_t>((this->*c.get)()),
                          static_cast<std::int32_t>(c.defaultValue));
    bag.WriteValue(L"Picture", runtime::PropertyValue(PicData.Picture()), runtime::PropertyValue(runtime::Picture()));
}

// ---------------------------------------------------------------- the model's view

void PlayList::Raise(const wchar_t* name, const std::function<void()>& handler) { RaiseEvent(name, handler); }

void PlayList::ViewBand(float top, float bottom) {
    HWND h = hWnd();
    if (!h || !ContentVisible() || !IsWindowVisible(h)) return;
    const float T = ContentTop();
    RECT r{0, static_cast<LONG>(std::floor(top + T)), ContentWidth(), static_cast<LONG>(std::ceil(bottom + T))};
    RECT client;
    GetClientRect(h, &client);
    RECT visible;
    if (IntersectRect(&visible, &r, &client)) InvalidateRect(h, &visible, FALSE);
}

void PlayList::ViewContent() {
    // a hidden window is painted whole when it shows
    runtime::InvalidateShown(hWnd(), nullptr, false);
}

void PlayList::ViewScroll(float oldTop, float newTop) {
    HWND h = hWnd();
    if (!h) return;
    // What is shown moves with the content (and so does what waits to be painted): only the band
    // that comes into view is painted. A second move before the next paint (removing many rows)
    // repaints instead, since copying the window's pixels costs more than marking them.
    RECT area{0, 0, ContentWidth(), 0};
    RECT client;
    GetClientRect(h, &client);
    area.bottom = client.bottom;
    const long dy = std::lround(newTop) - std::lround(oldTop);
    if (dy == 0) return;
    if (scrolledSincePaint_ || !ContentVisible() || std::labs(dy) >= area.bottom) {
        InvalidateRect(h, &area, FALSE);
    } else {
        ScrollWindowEx(h, 0, static_cast<int>(dy), &area, &area, nullptr, nullptr, SW_INVALIDATE);
        scrolledSincePaint_ = true;
    }
}

void PlayList::ViewRepaint() {
    if (HWND h = hWnd()) UpdateWindow(h);
}

void PlayList::ViewScrollParts() {
    const ScrollParts& p = Scroll();
    ApplyPlace(picScroll, p.picScroll);
    ApplyPlace(PicGor, p.PicGor);
    ApplyPlace(PicDol, p.PicDol);
    ApplyPlace(PicScorllBG, p.PicScorllBG);
    ApplyPlace(PicDrsnik, p.PicDrsnik);
    if (PicDrsnikD.Visible() != p.PicDrsnikD) PicDrsnikD.Visible(p.PicDrsnikD);
}

void PlayList::ViewArrow(Arrow which, bool pressed) {
    if (arrowPressed_[which == Arrow::Up ? 0 : 1] != pressed) DrawArrow(which, pressed);
}

void PlayList::ViewTimer(bool on) { tmrScroll.Enabled(on); }

void PlayList::ViewTip(const std::wstring& text) { ToolTipText(text); }

void PlayList::ViewBackColor(Color c) { Canvas::BackColor(c); }

// ---------------------------------------------------------------- input

float PlayList::RowTop(std::int32_t row) const {
    return ContentTop() + static_cast<float>((row - 1) * Pitch());
}

void PlayList::UserControl_Resize() {
    SIZE s = ClientPixels();
    ControlResized(s.cx, s.cy);
}

void PlayList::UserControl_MouseDown(int button, int shift, float x, float y) {
    buttons_ |= button;
    const std::int32_t row = RowAt(x, y);
    if (row) {
        pressedRow_ = row;
        lblIzbor_MouseDown(row, button, shift, x, y - RowTop(row));
    } else if (!pressedRow_ && !InContent(x, y)) {
        Surface_MouseDown(button, shift, x, y);
    }
}

void PlayList::UserControl_MouseMove(int button, int shift, float x, float y) {
    // a pressed row keeps the mouse until every button is up, also outside the row and the control
    if (pressedRow_ && button != 0 && pressedRow_ <= RowCount()) {
        lblIzbor_MouseMove(pressedRow_, button, shift, x, y - RowTop(pressedRow_));
        return;
    }
    if (button == 0) pressedRow_ = 0;
    if (std::int32_t row = RowAt(x, y))
        lblIzbor_MouseMove(row, button, shift, x, y - RowTop(row));
    else if (InContent(x, y))
        PicOzadje_MouseMove(button, shift, x, y - ContentTop());
    else
        Surface_MouseMove(button, shift, x, y);
}

void PlayList::UserControl_MouseUp(int button, int shift, float x, float y) {
    buttons_ &= ~button;
    const std::int32_t row = pressedRow_;
    if (buttons_ == 0) pressedRow_ = 0;
    if (row && row <= RowCount()) lblIzbor_MouseUp(row, button, shift, x, y - RowTop(row));
}

void PlayList::UserControl_DblClick() {
    const std::int32_t row = RowAt(static_cast<float>(dblClickAt_.x), static_cast<float>(dblClickAt_.y));
    if (!row) return;
    pressedRow_ = row;
    buttons_ |= runtime::vbLeftButton;
    lblIzbor_DblClick(row);
}

void PlayList::UserControl_KeyDown(int& keyCode, int shift) { OnKeyDown(keyCode, shift); }

void PlayList::UserControl_KeyUp(int& keyCode, int shift) { OnKeyUp(keyCode, shift); }

void PlayList::UserControl_OLEDragDrop(runtime::DataObject& data, int& effect, int button, int shift, float x,
                                       float y) {
    float dx = x, dy = y;
    if (std::int32_t row = RowAt(x, y))
        dy = y - RowTop(row);
    else if (InContent(x, y))
        return;  // the content box below the rows takes no drops
    if (onOLEDragDrop) RaiseEvent(L"OLEDragDrop", [&] { onOLEDragDrop(data, effect, button, shift, dx, dy); });
}

LRESULT PlayList::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        scrolledSincePaint_ = false;
        if (!IsRectEmpty(&ps.rcPaint)) Paint(dc, ps.rcPaint);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: {
        RECT client;
        GetClientRect(hwnd, &client);
        Paint(reinterpret_cast<HDC>(wp), client);
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        dblClickAt_ = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        break;
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP: {
        // the surface lets the capture go before it reports the release: that is no lost capture
        releasing_ = true;
        LRESULT r = UserControl::WindowProc(hwnd, msg, wp, lp);
        releasing_ = false;
        return r;
    }
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lp) != hwnd && !releasing_) {
            // another window took the mouse in the middle of a press: the drag ends without a drop
            pressedRow_ = 0;
            buttons_ = 0;
            CancelDrag();
        }
        break;
    default:
        break;
    }
    return UserControl::WindowProc(hwnd, msg, wp, lp);
}

// ---------------------------------------------------------------- painting

void PlayList::Paint(HDC dc, const RECT& area) {
    const int w = area.right - area.left, h = area.bottom - area.top;
    if (w <= 0 || h <= 0) return;
    if (!backDC_ || backSize_.cx < w || backSize_.cy < h) {
        SIZE size{std::max<LONG>(backSize_.cx, w), std::max<LONG>(backSize_.cy, h)};
        HBITMAP bmp = CreateCompatibleBitmap(dc, size.cx, size.cy);
        if (!bmp) return;
        if (!backDC_) {
            backDC_ = CreateCompatibleDC(dc);
            backOld_ = SelectObject(backDC_, bmp);
        } else {
            SelectObject(backDC_, bmp);
            DeleteObject(backBmp_);
        }
        backBmp_ = bmp;
        backSize_ = size;
    }
    SetViewportOrgEx(backDC_, -area.left, -area.top, nullptr);
    SetDCBrushColor(backDC_, runtime::ColorRef(BackgroundColor()));
    FillRect(backDC_, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    if (ContentVisible() && ListCount > 0) {
        int saved = SaveDC(backDC_);
        PaintContent(backDC_, area);
        RestoreDC(backDC_, saved);
    }
    SetViewportOrgEx(backDC_, 0, 0, nullptr);
    BitBlt(dc, area.left, area.top, w, h, backDC_, 0, 0, SRCCOPY);
}

void PlayList::PaintContent(HDC dc, const RECT& area) {
    const Templates& tpl = Tpl();
    const int T = static_cast<int>(std::lround(ContentTop()));
    const int W = ContentWidth();
    const int C = static_cast<int>(std::lround(ContentHeight()));
    RECT box{0, T, W, T + C}, clip;
    if (!IntersectRect(&clip, &box, &area)) return;
    IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    HBRUSH brush = static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
    SetDCBrushColor(dc, runtime::ColorRef(tpl.PicOzadjeBack));
    FillRect(dc, &clip, brush);
    // from here on in content-box coordinates
    POINT org;
    GetViewportOrgEx(dc, &org);
    SetViewportOrgEx(dc, org.x, org.y + T, nullptr);
    SelectObject(dc, GetStockObject(DC_PEN));
    SelectObject(dc, brush);
    SetBkMode(dc, TRANSPARENT);

    const int P = Pitch();
    const std::int32_t n = std::min(ListCount, RowCount());
    const std::int32_t first = std::clamp<std::int32_t>((clip.top - T) / P, 1, n);  // one row above: its highlight
    const std::int32_t last = std::clamp<std::int32_t>((clip.bottom - T) / P + 1, 1, n);
    auto fill = [&](const Place& p, Color c) {
        RECT r = Rounded(p);
        SetDCBrushColor(dc, runtime::ColorRef(c));
        FillRect(dc, &r, brush);
    };
    auto text = [&](const Place& p, const TextStyle& s, const std::wstring& t) {
        if (t.empty()) return;
        SelectObject(dc, fonts_.Handle(FontNames()[s.Font], s.Bold, s.Italic));
        SetTextColor(dc, runtime::ColorRef(s.ForeColor));
        TextOutW(dc, std::lround(p.Left), std::lround(p.Top), t.c_str(), static_cast<int>(t.size()));
    };
    auto line = [&](int x1, int x2, int y, Color c) {
        if (x2 <= x1) return;
        SetDCPenColor(dc, runtime::ColorRef(c));
        MoveToEx(dc, x1, y, nullptr);
        LineTo(dc, x2, y);
    };

    // the highlights and titles lie behind everything else, a later row's behind an earlier one's
    for (std::int32_t r = last; r >= first; --r) {
        const RowLook& look = Look(r);
        if (!look.Shown) continue;
        RowGeometry g = Geometry(r);
        if (g.Highlight.Visible) {
            RECT hr = Rounded(g.Highlight);
            SetDCPenColor(dc, runtime::ColorRef(tpl.shpOzadje0Border));
            SetDCBrushColor(dc, runtime::ColorRef(tpl.shpOzadje0Fill));
            Rectangle(dc, hr.left, hr.top, hr.right, hr.bottom);
        }
        text(g.Title, look.Title, Item(r).Title);
    }
    // then, row by row: number, time cell, ellipsis, separator lines
    for (std::int32_t r = first; r <= last; ++r) {
        const RowLook& look = Look(r);
        if (!look.Shown) continue;
        RowGeometry g = Geometry(r);
        text(g.Number, look.Number, NumberText(r));
        fill(g.TimeCell, look.TimeFill);
        if (g.Spot.Visible) {
            fill(g.Spot, look.SpotBack);
            text(g.Spot, look.Spot, L"...");
        }
        if (look.Separators) {
            line(g.TaFrom, g.TaTo, g.SeparatorY, tpl.taColor);
            line(g.TasFrom, g.TasTo, g.SeparatorY, tpl.tasColor);
        }
    }
    if (DropMarkerShown()) {
        const int top = static_cast<int>(std::lround(DropMarkerTop()));
        fill(Place{0, static_cast<float>(top), static_cast<float>(W), 3, true}, kDropMarkerColor);
    }
}

}  // namespace playlist
