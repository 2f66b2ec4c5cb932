#include "designtime/cool_list.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/core/error.h"
#include "winkit/dispatch_sink.h"
#include "winkit/subclassing_sink.h"

namespace designtime {

namespace {

std::vector<std::wstring> SplitTabs(const std::wstring& text) {
    std::vector<std::wstring> fields;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(L'\t', start)) != std::wstring::npos; start = at + 1)
        fields.push_back(text.substr(start, at - start));
    fields.push_back(text.substr(start));
    return fields;
}

void Fill(HDC dc, int l, int t, int r, int b, COLORREF c) {
    RECT rc{l, t, r, b};
    HBRUSH brush = CreateSolidBrush(c);
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

UINT AlignFlag(long alignment) { return alignment == 1 ? DT_CENTER : (alignment == 2 ? DT_RIGHT : DT_LEFT); }

}  // namespace

// The wheel reaches the list through the hook on its own window; the sink holds the list only
// while the window lives (the hook's counted reference to the sink ends at unhooking).
struct ctxCoolList::WheelSink : winkit::DispatchSink<winkit::ISubclassingSink, winkit::IID_ISubclassingSink> {
    ctxCoolList* owner = nullptr;
    HRESULT STDMETHODCALLTYPE After(LRESULT*, HWND, UINT, WPARAM, LPARAM) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Before(VARIANT_BOOL* bHandled, LRESULT* lReturn, HWND*, UINT* uMsg, WPARAM* wParam,
                                     LPARAM*) override {
        if (owner && *uMsg == WM_MOUSEWHEEL) {
            AddRef();
            try {
                owner->Wheel(static_cast<std::int32_t>(static_cast<std::uint32_t>(*wParam)));
            } catch (...) {
            }
            Release();
        }
        *bHandled = VARIANT_FALSE;
        *lReturn = 0;
        return S_OK;
    }
};

ctxCoolList::ctxCoolList(runtime::Form& form, runtime::Control* container) : UserControl(form, container) {
    ScaleMode(runtime::vbPixels);
    KeyPreview(true);
    picDC.ScaleMode(runtime::vbPixels);
    picDC.AutoRedraw(true);
    picDC.BorderStyle(0);
    picDC.BackColor(0x80000005u);
    picDC.ForeColor(0x80000008u);
    txtEdit.MultiLine(true);
    txtEdit.Visible(false);
    sbScroll.Visible(false);
    sbWidth_ = GetSystemMetrics(SM_CXVSCROLL);
    client_ = std::make_unique<ScrollBarClient>(sbScroll);
    Scroller().Client(client_.get());
    fontWatch_.Watch(m_Font, [this](const std::wstring&) {
        picDC.Font(m_Font);
        Relayout();
    });
    ApplyColours();

    picDC.onMouseDown = [this](int b, int s, float x, float y) { MouseDown(b, s, x, y); };
    picDC.onMouseMove = [this](int b, int s, float x, float y) { MouseMove(b, s, x, y); };
    picDC.onMouseUp = [this](int b, int s, float x, float y) { MouseUp(b, s, x, y); };
    picDC.onClick = [this] { Click(); };
    picDC.onDblClick = [this] { DblClick(); };
    txtEdit.onKeyPress = [this](int& k) {
        if (k == 13) {
            k = 0;
            EndEdit(true);
        } else if (k == 27) {
            k = 0;
            EndEdit(false);
        }
    };
    txtEdit.onLostFocus = [this] { EndEdit(false); };
    tmrScroll_.onTimer = [this] { AutoScrollTick(); };
}

ctxCoolList::~ctxCoolList() {
    Scroller().Client(nullptr);
    if (wheelHook_) wheelHook_->Unsubclass();
    if (wheelSink_) {
        wheelSink_->owner = nullptr;
        wheelSink_->Release();
    }
}

void ctxCoolList::CreateWindows(HWND containerWindow) {
    UserControl::CreateWindows(containerWindow);
    if (!wheelSink_) {
        wheelSink_ = new WheelSink;
        wheelSink_->owner = this;
    }
    wheelHook_ = std::make_unique<winkit::cSubclassingThunk>();
    if (wheelHook_->Subclass(hWnd(), wheelSink_, false, true)) wheelHook_->AddBeforeMsgs({WM_MOUSEWHEEL});
}

void ctxCoolList::DestroyWindows() {
    // Unhooking here breaks the cycle hook -> sink -> list.
    if (wheelHook_) wheelHook_->Unsubclass();
    wheelHook_.reset();
    tmrScroll_.Enabled(false);
    UserControl::DestroyWindows();
}

void ctxCoolList::AddItem(const std::wstring& text, long icon, long iconSelected, long itemData,
                          const runtime::Picture& pic) {
    ItemPicture ref;
    if (pic) ref = std::make_shared<runtime::Picture>(pic);
    CoolListCore::AddItem(text, icon, iconSelected, itemData, std::move(ref));
}

// ---------------------------------------------------------------- appearance

void ctxCoolList::ApplyColours() {
    rgbBackNormal_ = runtime::ColorRef(backNormal_);
    rgbBackSelected_ = runtime::ColorRef(backSelected_);
    rgbG1_ = runtime::ColorRef(g1_);
    rgbG2_ = runtime::ColorRef(g2_);
    rgbBoxBorder_ = runtime::ColorRef(boxBorder_);
    rgbFontNormal_ = runtime::ColorRef(fontNormal_);
    rgbFontSelected_ = runtime::ColorRef(fontSelected_);
}

void ctxCoolList::Alignment(long v) {
    alignment_ = v;
    RequestRepaint();
}

void ctxCoolList::BackNormal(runtime::OleColor c) {
    backNormal_ = c;
    ApplyColours();
    picDC.BackColor(rgbBackNormal_);
    RequestRepaint();
}

void ctxCoolList::BackSelected(runtime::OleColor c) {
    backSelected_ = c;
    ApplyColours();
    RequestRepaint();
}

void ctxCoolList::BackSelectedG1(runtime::OleColor c) {
    g1_ = c;
    ApplyColours();
    RequestRepaint();
}

void ctxCoolList::BackSelectedG2(runtime::OleColor c) {
    g2_ = c;
    ApplyColours();
    RequestRepaint();
}

void ctxCoolList::BoxBorder(runtime::OleColor c) {
    boxBorder_ = c;
    ApplyColours();
    RequestRepaint();
}

void ctxCoolList::BoxRadius(long v) {
    boxRadius_ = v;
    RequestRepaint();
}

void ctxCoolList::DrawStyle(long v) { SetProperty(drawStyle_, v, L"DrawStyle"); }

void ctxCoolList::Enabled(bool on) {
    UserControl::Enabled(on);
    sbScroll.Enabled(on);
}

void ctxCoolList::Font(const runtime::Font& font) {
    // Name, size and styles are copied; character set and weight stay.
    int weight = m_Font.Weight();
    m_Font.Name(font.Name());
    m_Font.Size(font.Size());
    m_Font.Weight(font.Bold() ? FW_BOLD : (weight >= FW_SEMIBOLD ? FW_NORMAL : weight));
    m_Font.Italic(font.Italic());
    m_Font.Underline(font.Underline());
    m_Font.Strikethrough(font.Strikethrough());
    RequestRepaint();
}

void ctxCoolList::FontNormal(runtime::OleColor c) {
    fontNormal_ = c;
    ApplyColours();
    picDC.ForeColor(rgbFontNormal_);
    RequestRepaint();
}

void ctxCoolList::FontSelected(runtime::OleColor c) {
    fontSelected_ = c;
    ApplyColours();
    RequestRepaint();
}

void ctxCoolList::SelectionPicture(const runtime::Picture& p) {
    selectionPicture_ = p;
    RequestRepaint();
}

void ctxCoolList::SelectModeStyle(long v) {
    selectModeStyle_ = v;
    RequestRepaint();
}

void ctxCoolList::WordWrap(bool on) {
    wordWrap_ = on;
    RequestRepaint();
}

void ctxCoolList::SetImageList(runtime::ImageList* list) {
    imageList_ = list;
    RequestRepaint();
}

// ---------------------------------------------------------------- drawing

int ctxCoolList::LineHeight() const {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, m_Font.Handle());
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, L"", 0, &r, DT_CALCRECT);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return r.bottom > 0 ? r.bottom : tm.tmHeight;
}

void ctxCoolList::Shown() {
    if (picDC.hWnd()) InvalidateRect(picDC.hWnd(), nullptr, FALSE);
}

void ctxCoolList::ClearSurface() {
    picDC.Cls();
    Shown();
}

void ctxCoolList::PaintItem(long a) {
    long top = TopIndex();
    if (a < top || a > top + VisibleRows() - 1 || a > ListCount() - 1 || a < 0) return;
    HDC dc = picDC.hDC();
    if (!dc) return;
    const int h = RowHeight();
    const ListRect lr = RowRect(static_cast<int>(a - top));
    const ListRect lt = TextRect(static_cast<int>(a - top));
    RECT R{lr.left, lr.top, lr.right, lr.bottom};
    RECT T{lt.left, lt.top, lt.right, lt.bottom};
    bool underline = false;
    const bool selected = ItemSelected(a);
    if (selected) {
        switch (selectModeStyle_) {
        case 0:
            Fill(dc, R.left, R.top, R.right, R.bottom, rgbBackSelected_);
            break;
        case 1:
        case 5:
            Fill(dc, R.left, R.top, R.right, R.bottom, rgbBackNormal_);
            underline = selectModeStyle_ == 5;
            break;
        case 2:
        case 3: {
            TRIVERTEX v[2] = {{R.left, R.top, static_cast<COLOR16>(GetRValue(rgbG1_) << 8),
                               static_cast<COLOR16>(GetGValue(rgbG1_) << 8), static_cast<COLOR16>(GetBValue(rgbG1_) << 8), 0},
                              {R.right, R.bottom, static_cast<COLOR16>(GetRValue(rgbG2_) << 8),
                               static_cast<COLOR16>(GetGValue(rgbG2_) << 8), static_cast<COLOR16>(GetBValue(rgbG2_) << 8), 0}};
            GRADIENT_RECT gr{0, 1};
            GradientFill(dc, v, 2, &gr, 1, selectModeStyle_ == 2 ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
            break;
        }
        case 4: {
            Fill(dc, R.left, R.top, R.right, R.bottom, rgbBackNormal_);
            long o = BoxOffset();
            HBRUSH brush = CreateSolidBrush(rgbBackSelected_);
            HPEN pen = CreatePen(PS_SOLID, 1, rgbBoxBorder_);
            HGDIOBJ ob = SelectObject(dc, brush), op = SelectObject(dc, pen);
            RoundRect(dc, R.left + o, R.top + o, R.right - o, R.bottom - o, boxRadius_, boxRadius_);
            SelectObject(dc, ob);
            SelectObject(dc, op);
            DeleteObject(brush);
            DeleteObject(pen);
            break;
        }
        case 6:
            if (selectionPicture_)
                selectionPicture_.Draw(dc, 0, R.top, R.right, h, 0, 0, selectionPicture_.PixelWidth(),
                                       selectionPicture_.PixelHeight());
            else
                Fill(dc, R.left, R.top, R.right, R.bottom, rgbBackSelected_);
            break;
        default:
            break;  // nothing drawn; the text keeps the last colour
        }
        if (selectModeStyle_ >= 0 && selectModeStyle_ <= 6) textColour_ = rgbFontSelected_;
    } else {
        Fill(dc, R.left, R.top, R.right, R.bottom, rgbBackNormal_);
        textColour_ = rgbFontNormal_;
    }

    if (imageList_) {
        try {
            int index = selected ? ItemIconSelected(a) : ItemIcon(a);
            if (index >= 1 && index <= imageList_->Count()) {
                int y = wordWrap_ ? R.top + static_cast<int>(ItemOffset()) : R.top + (h - imageList_->ImageHeight()) / 2;
                imageList_->Draw(dc, index, static_cast<int>(ItemOffset()), y);
            }
        } catch (const runtime::Error&) {
        }
    }

    if (selected && selectModeStyle_ == 1) {
        HBRUSH brush = CreateSolidBrush(rgbBackSelected_);
        HGDIOBJ ob = SelectObject(dc, brush);
        PatBlt(dc, R.left, R.top, R.right - R.left, R.bottom - R.top, 0x00A000C9);  // destination AND pattern
        SelectObject(dc, ob);
        DeleteObject(brush);
    }

    HFONT font = m_Font.Handle();
    HFONT underlined = nullptr;
    if (underline) {
        LOGFONTW lf = m_Font.LogFont();
        lf.lfUnderline = TRUE;
        underlined = CreateFontIndirectW(&lf);
        font = underlined;
    }
    HGDIOBJ of = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    const std::wstring text = ItemText(a);
    if (drawStyle_ == 2) {
        DrawTabbed(dc, a, T, textColour_);
    } else {
        SetTextColor(dc, textColour_);
        std::wstring t = text;
        if (wordWrap_)
            DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &T, DT_WORDBREAK | AlignFlag(alignment_));
        else
            DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &T, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
    SelectObject(dc, of);
    if (underlined) DeleteObject(underlined);
    Shown();
}

void ctxCoolList::DrawTabbed(HDC dc, long a, const RECT& T, COLORREF normal) {
    const auto fields = SplitTabs(ItemText(a));
    const bool separatorRow = fields.size() > 1 && fields[1] == L"-";
    const auto& stops = TabStops();
    for (std::size_t i = 1; i < fields.size(); ++i) {
        RECT C = T;
        if (TabsSet() && i - 1 < stops.size()) C.left = stops[i - 1];
        COLORREF colour = a == ListIndex() ? rgbFontSelected_
                          : (i == 2 || fields[i] == L"-") ? GetSysColor(COLOR_APPWORKSPACE)
                                                          : rgbFontNormal_;
        (void)normal;
        SetTextColor(dc, colour);
        if (fields[i] == L"-") {
            const double right = T.right;
            auto bar = [&](double x1, double x2) {
                int l = static_cast<int>(std::lround(x1)), r = static_cast<int>(std::lround(x2));
                Fill(dc, l, T.top + 6, r, T.top + 7, RGB(0x80, 0x80, 0x80));
                Fill(dc, l, T.top + 7, r, T.top + 8, GetSysColor(COLOR_BTNFACE));
            };
            bar(5, right / 2.8);
            bar(right / 1.3 - 13.5, right - 5);
            RECT full = T;
            DrawTextW(dc, L"( Seperator )", -1, &full, DT_CENTER | DT_TOP | DT_SINGLELINE);
        } else if (!separatorRow) {
            DrawTextW(dc, fields[i].c_str(), static_cast<int>(fields[i].size()), &C, DT_WORDBREAK | AlignFlag(alignment_));
        }
    }
    if (auto pic = ItemPictureOf(a)) {
        const auto* picture = static_cast<const runtime::Picture*>(pic.get());
        picture->Draw(dc, 5, T.top, 16, 16, 0, 0, picture->PixelWidth(), picture->PixelHeight());
    }
}

void ctxCoolList::InvertFocusRect(const ListRect& r) {
    HDC dc = picDC.hDC();
    if (!dc) return;
    SetTextColor(dc, rgbFontNormal_);
    RECT rc{r.left, r.top, r.right, r.bottom};
    DrawFocusRect(dc, &rc);
    Shown();
}

void ctxCoolList::DesignerPreview() {
    HDC dc = picDC.hDC();
    if (!dc) return;
    picDC.Cls();
    std::wstring name = Ambient().DisplayName;
    HGDIOBJ of = SelectObject(dc, m_Font.Handle());
    SIZE size{};
    GetTextExtentPoint32W(dc, name.c_str(), static_cast<int>(name.size()), &size);
    const int W = SurfaceWidth();
    int x = alignment_ == 0   ? static_cast<int>(ItemTextLeft() + ItemOffset())
            : alignment_ == 1 ? (W - size.cx) / 2
            : alignment_ == 2 ? static_cast<int>(W - size.cx - ItemOffset())
                              : 0;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, rgbFontNormal_);
    TextOutW(dc, x, static_cast<int>(ItemOffset()), name.c_str(), static_cast<int>(name.size()));
    SelectObject(dc, of);
    RECT rc{0, 0, W, RowHeight()};
    DrawFocusRect(dc, &rc);
    Shown();
}

// ---------------------------------------------------------------- layout, scroll bar, timer

void ctxCoolList::Relayout() {
    if (!hWnd()) return;
    UserControl_Resize();
}

void ctxCoolList::UserControl_Resize() {
    SIZE inner = ClientPixels();
    int want = ResizeLayout(inner.cx, inner.cy);
    if (want != inner.cy && want > 0) {
        // The border keeps its size; the new height lays out once more and finds nothing to do.
        RECT outer = PixelRect();
        int outerPx = outer.bottom - outer.top;
        if (outerPx > 0) {
            float perPixel = Height() / static_cast<float>(outerPx);
            Height((outerPx - (inner.cy - want)) * perPixel);
            return;
        }
    }
    resizing_ = true;
    picDC.Move(0, 0, static_cast<float>(inner.cx - (ScrollShown() ? sbWidth_ : 0)), static_cast<float>(InnerHeight()));
    sbScroll.Move(static_cast<float>(inner.cx - sbWidth_), 0, static_cast<float>(sbWidth_),
                  static_cast<float>(InnerHeight()));
    resizing_ = false;
    RequestRepaint();
}

void ctxCoolList::ShowScrollBar(bool show) {
    sbScroll.Visible(show);
    if (show) sbScroll.Refresh();
}

void ctxCoolList::StartAutoScrollTimer(int ms) {
    tmrScroll_.Interval(static_cast<unsigned>(ms));
    tmrScroll_.Enabled(true);
}

void ctxCoolList::StopAutoScrollTimer() { tmrScroll_.Enabled(false); }

// ---------------------------------------------------------------- keys and focus

void ctxCoolList::UserControl_KeyDown(int& keyCode, int shift) { KeyDown(keyCode, shift); }
void ctxCoolList::UserControl_KeyPress(int& keyAscii) { KeyPress(keyAscii); }
void ctxCoolList::UserControl_KeyUp(int& keyCode, int shift) { KeyUp(keyCode, shift); }
void ctxCoolList::UserControl_GotFocus() { GotFocus(); }
void ctxCoolList::UserControl_LostFocus() { LostFocus(); }

// ---------------------------------------------------------------- in-place editor

void ctxCoolList::OpenEditor() {
    KeyPreview(false);
    txtEdit.Font(m_Font);
    const bool sel = ItemSelected(ListIndex()) && selectModeStyle_ != 5;
    txtEdit.BackColor(sel ? rgbBackSelected_ : rgbBackNormal_);
    txtEdit.ForeColor(sel ? rgbFontSelected_ : rgbFontNormal_);
    const int r = static_cast<int>(ListIndex() - TopIndex());
    const int h = RowHeight();
    const ListRect R = RowRect(r);
    const long off = ItemOffset(), left = ItemTextLeft();
    const float width = static_cast<float>(R.right - left - 2 * off);
    if (wordWrap_) {
        txtEdit.Alignment(alignment_ == 1 ? 2 : (alignment_ == 2 ? 1 : 0));
        txtEdit.Move(static_cast<float>(left + off), static_cast<float>(off + r * h), width, static_cast<float>(h - 2 * off));
    } else {
        txtEdit.Alignment(0);
        int line = LineHeight();
        txtEdit.Move(static_cast<float>(off + left), static_cast<float>((h - line) / 2 + r * h), width,
                     static_cast<float>(line));
    }
    txtEdit.Text(ItemText(ListIndex()));
    txtEdit.SelStart(0);
    txtEdit.SelLength(static_cast<int>(txtEdit.Text().size()));
    txtEdit.Visible(true);
    txtEdit.ZOrder(0);
    txtEdit.SetFocus();
}

void ctxCoolList::HideEditor() {
    txtEdit.Visible(false);
    KeyPreview(true);
}

// ---------------------------------------------------------------- stored settings

void ctxCoolList::UserControl_InitProperties() {
    m_Font.CopyFrom(Ambient().Font);
    ItemHeight(LineHeight());
    ListIndex(-1);
    ApplyColours();
}

void ctxCoolList::UserControl_ReadProperties(runtime::PropertyBag& bag) {
    UserControl::Appearance(bag.ReadProperty(L"Appearance", 1));
    UserControl::BorderStyle(bag.ReadProperty(L"BorderStyle", 1));
    UserControl::Enabled(bag.ReadProperty(L"Enabled", true));
    runtime::Font font = bag.ReadProperty(L"Font", Ambient().Font);
    picDC.Font(font);
    fontNormal_ = bag.ReadProperty(L"FontNormal", runtime::OleColor{0x80000008u});
    fontSelected_ = bag.ReadProperty(L"FontSelected", runtime::OleColor{0x8000000Eu});
    backNormal_ = bag.ReadProperty(L"BackNormal", runtime::OleColor{0x80000005u});
    backSelected_ = bag.ReadProperty(L"BackSelected", runtime::OleColor{0x8000000Du});
    g1_ = bag.ReadProperty(L"BackSelectedG1", runtime::OleColor{0x8000000Du});
    g2_ = bag.ReadProperty(L"BackSelectedG2", runtime::OleColor{0x80000005u});
    boxBorder_ = bag.ReadProperty(L"BoxBorder", runtime::OleColor{0x8000000Eu});
    ApplyColours();
    picDC.BackColor(rgbBackNormal_);
    picDC.ForeColor(rgbFontNormal_);
    BoxOffset(bag.ReadProperty(L"BoxOffset", 1L));
    boxRadius_ = bag.ReadProperty(L"BoxRadius", 0L);
    alignment_ = bag.ReadProperty(L"Alignment", 0L);
    CoolListCore::Focus(bag.ReadProperty(L"Focus", true));
    HoverSelection(bag.ReadProperty(L"HoverSelection", false));
    wordWrap_ = bag.ReadProperty(L"WordWrap", true);
    ItemHeightAuto(bag.ReadProperty(L"ItemHeightAuto", true));
    ItemOffset(bag.ReadProperty(L"ItemOffset", 0L));
    ItemTextLeft(bag.ReadProperty(L"ItemTextLeft", 2L));
    OrderType(bag.ReadProperty(L"OrderType", 0L));
    selectionPicture_ = bag.ReadProperty(L"SelectionPicture", runtime::Picture{});
    SelectMode(bag.ReadProperty(L"SelectMode", 0L));
    selectModeStyle_ = bag.ReadProperty(L"SelectModeStyle", 0L);
    picDC.MousePointer(bag.ReadProperty(L"MousePointer", 0));
    picDC.MouseIcon(bag.ReadProperty(L"MouseIcon", runtime::Picture{}));
    m_Font.CopyFrom(font);
    // A stored height below the font's line is raised to the line.
    long stored = bag.ReadProperty(L"ItemHeight", 0L);
    int line = LineHeight();
    ItemHeight(stored >= line ? stored : line);
    drawStyle_ = bag.ReadProperty(L"DrawStyle", 1L);
    ListIndex(-1);
    ApplyColours();
}

void ctxCoolList::UserControl_WriteProperties(runtime::PropertyBag& bag) {
    bag.WriteProperty(L"Appearance", UserControl::Appearance(), 1);
    bag.WriteProperty(L"BorderStyle", UserControl::BorderStyle(), 1);
    bag.WriteProperty(L"Enabled", UserControl::Enabled(), true);
    bag.WriteProperty(L"Font", picDC.Font(), Ambient().Font);
    bag.WriteProperty(L"FontNormal", fontNormal_, runtime::OleColor{0x80000008u});
    bag.WriteProperty(L"FontSelected", fontSelected_, runtime::OleColor{0x8000000Eu});
    bag.WriteProperty(L"BackNormal", backNormal_, runtime::OleColor{0x80000005u});
    bag.WriteProperty(L"BackSelected", backSelected_, runtime::OleColor{0x8000000Du});
    bag.WriteProperty(L"BackSelectedG1", g1_, runtime::OleColor{0x8000000Du});
    bag.WriteProperty(L"BackSelectedG2", g2_, runtime::OleColor{0x80000005u});
    bag.WriteProperty(L"BoxBorder", boxBorder_, runtime::OleColor{0x8000000Eu});
    bag.WriteProperty(L"BoxOffset", BoxOffset(), 1L);
    bag.WriteProperty(L"BoxRadius", boxRadius_, 0L);
    bag.WriteProperty(L"Alignment", alignment_, 0L);
    bag.WriteProperty(L"Focus", CoolListCore::Focus(), true);
    bag.WriteProperty(L"HoverSelection", HoverSelection(), false);
    bag.WriteProperty(L"WordWrap", wordWrap_, true);
    bag.WriteProperty(L"ItemHeight", ItemHeight(), 0L);
    bag.WriteProperty(L"ItemHeightAuto", ItemHeightAuto(), true);
    bag.WriteProperty(L"ItemOffset", ItemOffset(), 0L);
    bag.WriteProperty(L"ItemTextLeft", ItemTextLeft(), 2L);
    bag.WriteProperty(L"OrderType", OrderType(), 0L);
    bag.WriteProperty(L"SelectionPicture", selectionPicture_, runtime::Picture{});
    bag.WriteProperty(L"SelectMode", SelectMode(), 0L);
    bag.WriteProperty(L"SelectModeStyle", selectModeStyle_, 0L);
    bag.WriteProperty(L"MousePointer", picDC.MousePointer(), 0);
    bag.WriteProperty(L"MouseIcon", picDC.MouseIcon(), runtime::Picture{});
    bag.WriteProperty(L"DrawStyle", drawStyle_, 1L);
}

}  // namespace designtime
