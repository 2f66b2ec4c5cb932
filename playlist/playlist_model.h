// The playlist control's rows, selection, playing row, colours, scroll position and input rules,
// without windows: PlayList (play_list.h) paints this model and hands it the mouse and the keys.
//
// A row is a position; items move through positions. What moves with the item (the seven fields
// and the measured title width) is kept apart from what stays with the position (the look the row
// took from the templates: text styles, highlight, time cell, separators, ellipsis colours), so
// removing or dragging rows copies only what the user sees move.
// Every place is derived from the row number, the label height and the content width, so adding,
// removing or re-aligning rows never walks the list to move elements.
// Sizes and places are pixels. Events are std::function members raised synchronously: a handler
// may call back into the control.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace playlist {

using Color = std::uint32_t;  // 0x00BBGGRR; a value with the high bit set names a system colour

// What a label copies from its template: font name (an index into FontNames()), bold, italic and
// fore colour. The size is the control's.
struct TextStyle {
    std::uint16_t Font = 0;
    bool Bold = false;
    bool Italic = false;
    Color ForeColor = 0;
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// Text measuring, given by the window that paints the rows (a fake one in tests).
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual int TextWidth(const std::wstring& fontName, bool bold, bool italic, std::wstring_view text) = 0;
    virtual int TextHeight(const std::wstring& fontName, bool bold, bool italic) = 0;
};

// One entry of the queue, as AddItem receives it.
struct PlayListItem {
    std::wstring Filename;
    std::wstring FileName2;
    std::wstring Title;
    std::wstring Time;
    std::int32_t TimeInSeconds = 0;
    std::wstring Gs;
    std::wstring SongName;
};

// The look of a row position.
struct RowLook {
    TextStyle Title;          // lblIme(r)
    TextStyle Number;         // lblevilka(r)
    TextStyle Time;           // lbls(r) (never shown)
    TextStyle Spot;           // lblSpot(r), the ellipsis
    Color SpotBack = 0;       // lblSpot(r) back colour
    Color TimeFill = 0;       // shps(r) fill
    bool Marked = false;      // lblIzbor(r).Tag = "I"
    bool Shown = false;       // filled and shown by AddItem
    bool Highlight = false;   // shpOzadje(r) shown
    bool TimeCellMarked = false;  // shps(r) has the marked geometry
    bool Separators = false;  // ta(r) and tas(r) shown
    friend bool operator==(const RowLook&, const RowLook&) = default;
};

// The hidden template elements, under their names; rows copy their styles from them.
struct Templates {
    TextStyle lblIme0, lblImeA, lblImeB;              // title: normal, marked, playing
    TextStyle lblevilka0, lblevilkaA, lblevilkaB;     // number
    TextStyle lbls0, lblsA, lblsB;                    // time
    Color shps0Fill = 0, shpsAFill = 0;               // time cell: normal, marked
    Color shpOzadje0Fill = 0, shpOzadje0Border = 0;   // highlight (every row's)
    Color taColor = 0, tasColor = 0;                  // separator lines (every row's)
    Color shpsBBorder = 0;                            // playing-row frame (never shown)
    Color PicOzadjeBack = 0;                          // content box background
};

// A place inside the control (scrollbar parts) or inside the content box (row elements).
struct Place {
    float Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = false;
    friend bool operator==(const Place&, const Place&) = default;
};

// Where the scrollbar parts are: the strip in the control, the arrows and the track in the strip,
// the thumb in the track; the pressed thumb covers the thumb when shown.
struct ScrollParts {
    Place picScroll, PicGor, PicDol, PicScorllBG, PicDrsnik;
    bool PicDrsnikD = false;
};

// The elements of one row, in content-box pixels.
struct RowGeometry {
    Place Number, Title, Highlight, TimeCell, Spot, HitLabel;
    int SeparatorY = 0;
    int TaFrom = 0, TaTo = 0, TasFrom = 0, TasTo = 0;  // end points excluded
};

class PlayListModel {
public:
    // Error raised for an index that names no row.
    static constexpr long kNoSuchRow = 340;
    static constexpr Color kDropMarkerColor = 0x7E511F;
    // The track's image is its tile repeated over this height; no scrollbar part is larger.
    static constexpr int kTrackImageHeight = 1700;

    explicit PlayListModel(TextMeasurer& measurer);
    virtual ~PlayListModel() = default;
    PlayListModel(const PlayListModel&) = delete;
    PlayListModel& operator=(const PlayListModel&) = delete;

    // ---- events ----
    std::function<void(const std::wstring& Filename)> onRePlay;
    std::function<void()> onPlayAgain;
    std::function<void()> onShowMenu;
    std::function<void()> onRemoveList;  // declared for the host; never raised
    std::function<void()> onAddList;
    std::function<void(std::int32_t NewDuration)> onDurationChange;
    std::function<void(int Button, int Shift, float x, float y)> onMouseMove;

    // ---- public variables ----
    std::int32_t ListCount = 0;
    std::int32_t Selected = 0;
    std::int32_t Playing = 0;
    int rinasa = 2;
    bool AShowScroller = false;
    int bDrsnikMiniVina = 0;
    bool DrsnikScale = false;
    bool MultiSelect = false;
    int NanMultiSelect = 0;
    std::int32_t prvaMultiSelect = 0;
    bool ZatMS = false;
    bool NePredvajaj = false;
    std::int32_t SkupensSekund = 0;
    std::wstring gFileName, gFileName2, gTitle, gTime;
    std::int32_t gTimeInSeconds = 0;
    std::wstring gGS, gSongName;
    // Scrollbar geometry, set by the skin loader.
    int ScorllBGWidht = 0, ScorllBGHeight = 0, ScorllBGLeft = 0, ScorllBGTop = 0;
    int ScorllBGLeftD = 0, ScorllBGTopD = 0;
    int ScorllBarWidth = 0, ScorllBarHeight = 0, ScorllBarLeft = 0, ScorllBarTop = 0;
    int ScorllBarLeftD = 0, ScorllBarTopD = 0;
    int ScorllUpWidht = 0, ScorllUpHeight = 0, ScorllUpLeft = 0, GUI_ScorllUpTop = 0;
    int ScorllUpLeftD = 0, GUI_ScorllUpTopD = 0;
    int ScorllDownWidht = 0, ScorllDownHeight = 0, ScorllDownLeft = 0, ScorllDownTop = 0;
    int ScorllDownLeftD = 0, ScorllDownTopD = 0;
    int GUI_SSDrsnikMiniVina = 0;
    bool GUI_SSDrsnikScale = false;
    bool GUI_SSVednoKa = false;

    // ---- rows and items ----
    void AddItem(const std::wstring& Filename, const std::wstring& FileName2, const std::wstring& Title,
                 const std::wstring& Time, std::int32_t TimeInSeconds, const std::wstring& Gs,
                 const std::wstring& SongName);
    void Clear();
    void Remove(std::int32_t Index);
    void MultiIzbris();
    void RefreshTitle(const std::wstring& Title, std::int32_t Index);
    void Poravnaj();

    // ---- selection and playing row ----
    void SelectIndex(std::int32_t Index);
    void Play(std::int32_t Index);
    void ms(std::int32_t Index);
    void NoMS();
    void GetData(std::int32_t Index);
    void RefreshTime(std::int32_t NewTimeInSeconds, const std::wstring& NewTime, std::int32_t Index);
    void AddFileName2(const std::wstring& Filename, std::int32_t Index);

    // ---- scrollbar ----
    void SetScroller(int sWidth, bool bUP, bool bDown, bool bScaleScroller, int bUPWidth, int bUPHeight,
                     int bDownWidth, int bDownHeight, int ScrollerHeight);
    void LegaDrsnika();
    void AlwaysShowScroller(bool vrednost);
    std::int32_t Value() const { return value_; }
    void Value(std::int32_t vVal);

    // ---- colours ----
    Color BackgroundColor() const { return tpl_.PicOzadjeBack; }
    void BackgroundColor(Color c);
    Color BackgroundTimeColor() const { return tpl_.shps0Fill; }
    void BackgroundTimeColor(Color c);
    Color TimeTextColor() const { return tpl_.lbls0.ForeColor; }
    void TimeTextColor(Color c);
    Color TitleTextColor() const { return tpl_.lblIme0.ForeColor; }
    void TitleTextColor(Color c);
    Color SelectedTimeTextColor() const { return tpl_.lblsA.ForeColor; }
    void SelectedTimeTextColor(Color c);
    Color SelectedTitleTextColor() const { return tpl_.lblImeA.ForeColor; }
    void SelectedTitleTextColor(Color c);
    Color SelectedTimeBackColor() const { return tpl_.shpsAFill; }
    void SelectedTimeBackColor(Color c);
    Color SelectedTitleBackColor() const { return tpl_.shpOzadje0Fill; }
    void SelectedTitleBackColor(Color c);
    Color SelectedBorderColor() const { return tpl_.shpOzadje0Border; }
    void SelectedBorderColor(Color c);
    Color PlayedTimeTextColor() const { return tpl_.lblsB.ForeColor; }
    void PlayedTimeTextColor(Color c);
    Color PlayedTitleTextColor() const { return tpl_.lblImeB.ForeColor; }
    void PlayedTitleTextColor(Color c);
    Color PlayedBorderColor() const { return tpl_.shpsBBorder; }
    void PlayedBorderColor(Color c);

    // ---- input (the window hands these over) ----
    void OnKeyDown(int& keyCode, int shift);
    void OnKeyUp(int& keyCode, int shift);
    // Mouse on row Index (its hit label); x, y relative to the row's top left.
    void lblIzbor_MouseDown(std::int32_t Index, int Button, int Shift, float x, float y);
    void lblIzbor_MouseMove(std::int32_t Index, int Button, int Shift, float x, float y);
    void lblIzbor_MouseUp(std::int32_t Index, int Button, int Shift, float x, float y);
    void lblIzbor_DblClick(std::int32_t Index);
    // The pressed row lost the mouse before its release: the drop marker goes, nothing moves.
    void CancelDrag();
    // The control's surface outside the content box, and the content box below its rows.
    void Surface_MouseDown(int Button, int Shift, float x, float y);
    void Surface_MouseMove(int Button, int Shift, float x, float y);
    void PicOzadje_MouseMove(int Button, int Shift, float x, float y);
    // Scrollbar parts (x, y relative to the part).
    enum class Arrow { Up, Down };
    void Arrow_MouseDown(Arrow which, int Button, int Shift, float x, float y);
    void Arrow_MouseMove(Arrow which, int Button, int Shift, float x, float y);
    void Arrow_MouseUp(Arrow which, int Button, int Shift, float x, float y);
    void PicScorllBG_MouseDown(int Button, int Shift, float x, float y);
    void PicScorllBG_MouseMove(int Button, int Shift, float x, float y);
    void PicScorllBG_MouseUp(int Button, int Shift, float x, float y);
    void PicDrsnik_MouseDown(int Button, int Shift, float x, float y);
    void PicDrsnik_MouseMove(int Button, int Shift, float x, float y);
    void PicDrsnik_MouseUp(int Button, int Shift, float x, float y);
    void picScroll_MouseMove(int Button, int Shift, float x, float y);
    void tmrScroll_Timer();
    // The control was resized (client size in pixels).
    void ControlResized(int width, int height);

    // ---- what the window paints ----
    const Templates& Tpl() const { return tpl_; }
    const std::vector<std::wstring>& FontNames() const { return fontNames_; }
    // The control's font name (style index 0): rows and templates measure and draw with it.
    void BaseFontName(const std::wstring& name);
    const RowLook& Look(std::int32_t row) const { return looks_[static_cast<size_t>(row - 1)]; }
    const PlayListItem& Item(std::int32_t row) const { return data_[static_cast<size_t>(row - 1)].item; }
    int TitleWidth(std::int32_t row) const { return data_[static_cast<size_t>(row - 1)].titleWidth; }
    std::int32_t RowCount() const { return static_cast<std::int32_t>(data_.size()); }
    static std::wstring NumberText(std::int32_t row);
    // Label height (hN = hT) and the row pitch hN + 2.
    int LabelHeight() const;
    int Pitch() const { return LabelHeight() + 2; }
    RowGeometry Geometry(std::int32_t row) const;
    bool EllipsisShown(std::int32_t row) const;
    // The tool tip row `row` gives: "歌名:" and the title while its ellipsis shows, else none.
    std::wstring RowTip(std::int32_t row) const;
    // The row under a point of the control (0 when none) and whether the point is in the content box.
    std::int32_t RowAt(float x, float y) const;
    bool InContent(float x, float y) const;

    int ControlWidth() const { return wc_; }
    int ControlHeight() const { return v_; }
    float ContentTop() const { return t_; }  // T
    float ContentHeight() const { return c_; }  // C
    int ContentWidth() const { return w_; }
    bool ContentVisible() const { return contentVisible_; }
    const ScrollParts& Scroll() const { return parts_; }
    float ThumbTop() const { return parts_.PicDrsnik.Top; }
    float TrackPress() const { return trackPress_; }
    const std::wstring& ScrollMode() const { return scrollMode_; }  // tmrScroll's Tag
    bool ScrollTimerOn() const { return timerOn_; }
    bool DropMarkerShown() const { return markerShown_; }
    float DropMarkerTop() const { return markerTop_; }
    const Place& PlayingFrame() const { return shpsB_; }

protected:
    // Raises an event: the window pins its form and fences the handler.
    virtual void Raise(const wchar_t* name, const std::function<void()>& handler) { handler(); }
    // Content from `top` to `bottom` (content-box pixels) needs painting.
    virtual void ViewBand(float top, float bottom) {}
    // The whole control needs painting (moved, resized, recoloured).
    virtual void ViewContent() {}
    // The content moved from one top to another (the window may scroll what it shows).
    virtual void ViewScroll(float oldTop, float newTop) { ViewContent(); }
    // Paint now what needs it ("repaint the control").
    virtual void ViewRepaint() {}
    virtual void ViewScrollParts() {}
    virtual void ViewArrow(Arrow which, bool pressed) {}
    virtual void ViewTimer(bool on) {}
    virtual void ViewTip(const std::wstring& text) {}
    virtual void ViewBackColor(Color c) {}

    // GUI gives the parts the sizes of their images: the track 1700 pixels high, the thumb, the
    // arrows.
    void SizePartsToImages();

private:
    struct RowData {
        PlayListItem item;
        int titleWidth = 0;
    };
    enum class Style { Normal, Selected, Playing };

    RowData& DataAt(std::int32_t row) { return data_[static_cast<size_t>(row - 1)]; }
    RowLook& LookAt(std::int32_t row) { return looks_[static_cast<size_t>(row - 1)]; }
    void CheckRow(std::int32_t Index) const;  // error 340 unless 1 <= Index <= rows
    void RaiseDurationChange();
    std::int32_t AddSeconds(std::int64_t total) const;  // error 6 outside 32 bits

    void ApplyTextStyle(std::int32_t row, Style style);
    void Mark(std::int32_t row);
    void Unmark(std::int32_t row);
    void SetMarked(RowLook& look, bool on);
    void SetSeparators(std::int32_t row, bool on);
    void RefreshSeparatorLines();
    void ScrollIntoView(std::int32_t row);
    void Rows(std::int32_t first, std::int32_t last);
    int MeasureTitle(const std::wstring& title) const;
    int NumberWidth(std::int32_t row) const;
    int SpotWidth(std::int32_t row) const;

    // content box and strip
    void SetContentHeight(float c);
    void SetContentWidth(int w);
    void ContentResize(bool widthChanged);
    void StripLayout();
    void SetTop(float t);
    void SetPart(Place& part, const Place& value);
    void SetThumbTop(float t);
    float TrackHeight() const { return parts_.PicScorllBG.Height; }
    float ThumbHeight() const;
    float Travel() const { return TrackHeight() - ThumbHeight(); }  // R
    void ContentFollowsThumb(float thumbTop);
    void Timer(bool on);
    int RowOfPointer(std::int32_t pressed, float y) const;  // 0-based k of the drag rules
    void ShowMarker(bool shown, float top);

    TextMeasurer& measurer_;
    std::vector<std::wstring> fontNames_;
    mutable int labelHeight_ = -1;
    mutable int spotWidth_ = -1;
    Templates tpl_;
    std::vector<RowData> data_;
    std::vector<RowLook> looks_;
    std::int32_t markedRows_ = 0;     // rows whose flag is "I"
    std::int32_t separatorRows_ = 0;  // rows whose separator lines show

    int wc_ = 0, v_ = 0;      // control size
    int w_ = 0;               // content width W
    float c_ = 0;             // content height C
    float t_ = 0;             // content top T
    bool contentVisible_ = false;
    ScrollParts parts_;
    float stripWidth_ = 0;    // S
    std::int32_t value_ = 0;
    int grab_ = 0;            // thumb grab offset
    float trackPress_ = 0;    // track's Tag
    std::wstring scrollMode_; // tmrScroll's Tag
    bool timerOn_ = false;
    bool ctrlDown_ = false;
    bool markerShown_ = false;
    float markerTop_ = 0;
    Place shpsB_;
    std::wstring tip_;
};

}  // namespace playlist
