#include "playlist/playlist_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "runtime/core/convert.h"
#include "runtime/core/error.h"
#include "runtime/forms/constants.h"

namespace playlist {

namespace {

using runtime::vbLeftButton;
using runtime::vbRightButton;

// Skin sizes are outside input: a part is never negative and never larger than the track image.
constexpr int kMaxPart = PlayListModel::kTrackImageHeight;
int PartSize(int v) { return std::clamp(v, 0, kMaxPart); }

// A row's field copied into a public variable. A string keeps its buffer when a shorter text is
// assigned, so a broken row's megabytes would stay after the next row's were copied: a buffer
// much larger than the text goes.
void CopyText(std::wstring& to, const std::wstring& from) {
    if (to.capacity() > 1024 && to.capacity() / 2 > from.size())
        std::wstring(from).swap(to);
    else
        to = from;
}

TextStyle Fore(Color fore) {
    TextStyle s;
    s.ForeColor = fore;
    return s;
}

}  // namespace

PlayListModel::PlayListModel(TextMeasurer& measurer) : measurer_(measurer), fontNames_{L"宋体"} {
    // the design colours of the templates (the stored set's defaults)
    tpl_.PicOzadjeBack = 0xFEF5E9;
    tpl_.shps0Fill = 0xFAE2B7;
    tpl_.lbls0 = Fore(0xA76D46);
    tpl_.lblIme0 = tpl_.lblevilka0 = Fore(0xA76D46);
    tpl_.lblsA = Fore(0xFEF5E9);
    tpl_.lblImeA = tpl_.lblevilkaA = Fore(0xFAE2B7);
    tpl_.shpsAFill = tpl_.tasColor = 0xA76D46;
    tpl_.shpOzadje0Fill = tpl_.taColor = 0xC89248;
    tpl_.shpOzadje0Border = 0x8A6544;
    tpl_.lblsB = Fore(0x40C0);
    tpl_.lblImeB = tpl_.lblevilkaB = Fore(0x40C0);
    tpl_.shpsBBorder = 0x40C0;
    parts_.PicGor.Visible = parts_.PicDol.Visible = parts_.PicScorllBG.Visible = true;
}

// ---------------------------------------------------------------- measuring and places

void PlayListModel::BaseFontName(const std::wstring& name) {
    if (fontNames_[0] == name) return;
    fontNames_[0] = name;
    labelHeight_ = spotWidth_ = -1;
    for (auto& d : data_) d.titleWidth = MeasureTitle(d.item.Title);
    ViewContent();
}

int PlayListModel::LabelHeight() const {
    if (labelHeight_ < 0) {
        const TextStyle& s = tpl_.lblIme0;
        labelHeight_ = std::max(measurer_.TextHeight(fontNames_[s.Font], s.Bold, s.Italic), 1);
    }
    return labelHeight_;
}

int PlayListModel::MeasureTitle(const std::wstring& title) const {
    const TextStyle& s = tpl_.lblIme0;
    return measurer_.TextWidth(fontNames_[s.Font], s.Bold, s.Italic, title);
}

int PlayListModel::NumberWidth(std::int32_t row) const {
    const TextStyle& s = Look(row).Number;
    return measurer_.TextWidth(fontNames_[s.Font], s.Bold, s.Italic, NumberText(row));
}

int PlayListModel::SpotWidth(std::int32_t row) const {
    const TextStyle& s = Look(row).Spot;
    if (s.Font == 0 && !s.Bold && !s.Italic) {
        if (spotWidth_ < 0) spotWidth_ = measurer_.TextWidth(fontNames_[0], false, false, L"...");
        return spotWidth_;
    }
    return measurer_.TextWidth(fontNames_[s.Font], s.Bold, s.Italic, L"...");
}

std::wstring PlayListModel::NumberText(std::int32_t row) {
    wchar_t buf[24];
    std::swprintf(buf, 24, L"%02ld. ", static_cast<long>(row));
    return buf;
}

RowGeometry PlayListModel::Geometry(std::int32_t row) const {
    const RowLook& look = Look(row);
    const float hT = static_cast<float>(LabelHeight());
    const float y = static_cast<float>(row - 1) * (hT + 2);
    const float W = static_cast<float>(w_);
    const float timeLeft = W - static_cast<float>(rinasa) - 2;
    const float cellLeft = timeLeft - 1;
    const float nw = static_cast<float>(NumberWidth(row));
    RowGeometry g;
    g.Number = {2, y + 1, nw, hT, look.Shown};
    g.Title = {2 + nw, y + 1, static_cast<float>(TitleWidth(row)), hT, look.Shown};
    g.Highlight = {0, y, W, hT + 3, look.Highlight};
    if (look.TimeCellMarked)
        g.TimeCell = {cellLeft, y + 1, W - cellLeft, hT + 2, look.Shown};
    else
        g.TimeCell = {cellLeft, y, W - cellLeft + 1, hT + 3, look.Shown};
    const float sw = static_cast<float>(SpotWidth(row));
    g.Spot = {timeLeft - sw, y + 1, sw, hT, look.Shown && EllipsisShown(row)};
    g.HitLabel = {0, y, W, hT + 2, look.Shown};
    g.SeparatorY = static_cast<int>(y + hT + 2);
    g.TaFrom = 1;
    g.TaTo = g.TasFrom = static_cast<int>(cellLeft);
    g.TasTo = w_ - 1;
    return g;
}

bool PlayListModel::EllipsisShown(std::int32_t row) const {
    // the title's width, measured when it was set, against the space the row has now
    const int timeLeft = w_ - rinasa - 2;
    const int titleLeft = 2 + NumberWidth(row);
    return TitleWidth(row) > timeLeft - titleLeft - 10;
}

std::wstring PlayListModel::RowTip(std::int32_t row) const {
    if (row < 1 || row > RowCount() || !EllipsisShown(row)) return {};
    return L"歌名:" + Item(row).Title;
}

bool PlayListModel::InContent(float x, float y) const {
    return contentVisible_ && ListCount > 0 && x >= 0 && x < static_cast<float>(w_) && y >= t_ && y < t_ + c_;
}

std::int32_t PlayListModel::RowAt(float x, float y) const {
    if (!InContent(x, y)) return 0;
    const auto r = static_cast<std::int32_t>(std::floor((y - t_) / static_cast<float>(Pitch()))) + 1;
    return r >= 1 && r <= std::min(ListCount, RowCount()) ? r : 0;
}

void PlayListModel::Rows(std::int32_t first, std::int32_t last) {
    const float p = static_cast<float>(Pitch());
    // a highlight reaches one pixel into the next row, the drop marker one above its row
    ViewBand(static_cast<float>(first - 1) * p - 1, static_cast<float>(last) * p + 2);
}

// ---------------------------------------------------------------- rows and items

void PlayListModel::CheckRow(std::int32_t Index) const {
    if (Index < 1 || Index > RowCount())
        runtime::Raise(kNoSuchRow, L"PlayList",
                       L"Control array element '" + std::to_wstring(Index) + L"' doesn't exist");
}

std::int32_t PlayListModel::AddSeconds(std::int64_t total) const {
    if (total < INT32_MIN || total > INT32_MAX) runtime::Raise(runtime::err::Overflow, L"PlayList");
    return static_cast<std::int32_t>(total);
}

void PlayListModel::RaiseDurationChange() {
    const std::int32_t total = SkupensSekund;
    if (onDurationChange) Raise(L"DurationChange", [&] { onDurationChange(total); });
}

void PlayListModel::AddItem(const std::wstring& Filename, const std::wstring& FileName2, const std::wstring& Title,
                            const std::wstring& Time, std::int32_t TimeInSeconds, const std::wstring& Gs,
                            const std::wstring& SongName) {
    const std::int32_t total = AddSeconds(static_cast<std::int64_t>(SkupensSekund) + TimeInSeconds);
    // 1. the new row, a copy of the templates, neither filled nor shown
    RowLook look;
    look.Title = tpl_.lblIme0;
    look.Number = tpl_.lblevilka0;
    look.Time = tpl_.lbls0;
    look.Spot = tpl_.lblIme0;
    look.SpotBack = tpl_.PicOzadjeBack;
    look.TimeFill = tpl_.shps0Fill;
    data_.emplace_back();
    looks_.push_back(look);
    const std::int32_t n = RowCount();
    ListCount = n;
    // 2.
    SkupensSekund = total;
    RaiseDurationChange();
    CheckRow(n);  // the handler may have taken the row away
    // 3. - 5. fill and show it
    RowData& d = DataAt(n);
    d.item = PlayListItem{Filename, FileName2, Title, Time, TimeInSeconds, Gs, SongName};
    d.titleWidth = MeasureTitle(Title);
    RowLook& l = LookAt(n);
    l.SpotBack = tpl_.PicOzadjeBack;
    l.Shown = true;
    // 7. - 8. the content box grows (its resize lays the strip out and re-aligns the rows)
    SetContentHeight(static_cast<float>(Pitch()) * static_cast<float>(ListCount) + 1);
    if (!contentVisible_) {
        contentVisible_ = true;
        ViewContent();
    }
    Rows(n, n);
    // 9. - 10.
    LegaDrsnika();
    if (onAddList) Raise(L"AddList", [&] { onAddList(); });
}

void PlayListModel::Poravnaj() {
    shpsB_.Width = static_cast<float>(w_);
    ViewContent();
}

void PlayListModel::Remove(std::int32_t Index) {
    if (Index < 1) return;
    CheckRow(Index);
    // 2.
    SkupensSekund = AddSeconds(static_cast<std::int64_t>(SkupensSekund) - Item(Index).TimeInSeconds);
    RaiseDurationChange();
    CheckRow(Index);
    const std::int32_t last = RowCount();
    // 3. - 4.
    NePredvajaj = true;
    ListCount = last - 1;
    if (ListCount < 1) {
        contentVisible_ = false;
        ViewContent();
    } else {
        SetContentHeight(static_cast<float>(Pitch()) * static_cast<float>(ListCount) + 1);
    }
    // 5. the selected row is no longer selected: its look and its mark go
    if (Selected >= 1 && Selected <= last) Unmark(Selected);
    // 6. the playing item moves up with the rows below the removed one
    if (Index < Playing) {
        Play(Playing - 1);
    } else if (Index == Playing) {
        Playing = 0;
        shpsB_.Visible = false;
    }
    // 8. - 9. items and marks move up; the last position goes
    const bool lostMark = Look(Index).Marked;
    data_.erase(data_.begin() + (Index - 1));
    for (std::int32_t i = Index; i < last; ++i) LookAt(i).Marked = Look(i + 1).Marked;
    if (lostMark) --markedRows_;
    if (Look(last).Separators) --separatorRows_;
    looks_.pop_back();
    // every moved row looks as its mark says, so what Delete removes is what shows selected
    for (std::int32_t i = Index; i < last; ++i) {
        if (Look(i).Marked)
            Mark(i);
        else
            Unmark(i);
    }
    Rows(Index, last);
    // 10. - 12.
    Selected = 0;
    NePredvajaj = false;
    const float V = static_cast<float>(v_);
    if (V >= c_) {
        if (t_ < 0) SetTop(0);
    } else if (V - c_ > t_) {
        SetTop(V - c_);
    }
    LegaDrsnika();
}

void PlayListModel::MultiIzbris() {
    RefreshSeparatorLines();
    Remove(Selected);
    for (std::int32_t i = ListCount; i >= 1; --i) {
        if (i > RowCount() || !Look(i).Marked) continue;
        Selected = i;
        Remove(i);
    }
}

void PlayListModel::Clear() {
    SkupensSekund = 0;
    RaiseDurationChange();
    data_.clear();
    looks_.clear();
    markedRows_ = separatorRows_ = 0;
    contentVisible_ = false;
    SetContentHeight(0);
    SetTop(0);
    if (!AShowScroller && parts_.picScroll.Visible) {
        Place strip = parts_.picScroll;
        strip.Visible = false;
        SetPart(parts_.picScroll, strip);
    }
    shpsB_.Visible = false;
    ListCount = Selected = Playing = 0;
    LegaDrsnika();
    for (std::wstring* field : {&gFileName, &gFileName2, &gTitle, &gGS, &gSongName}) CopyText(*field, {});
    gTime = L"0";
    gTimeInSeconds = 0;
    ViewContent();
}

void PlayListModel::RefreshTitle(const std::wstring& Title, std::int32_t Index) {
    if (Index == 0) return;  // the template: nothing shows
    CheckRow(Index);
    RowData& d = DataAt(Index);
    d.item.Title = Title;
    d.titleWidth = MeasureTitle(Title);
    Rows(Index, Index);
}

// ---------------------------------------------------------------- states of rows

void PlayListModel::ApplyTextStyle(std::int32_t row, Style style) {
    RowLook& l = LookAt(row);
    switch (style) {
    case Style::Normal:
        l.Title = l.Spot = tpl_.lblIme0;
        l.Number = tpl_.lblevilka0;
        l.Time = tpl_.lbls0;
        break;
    case Style::Selected:
        l.Title = l.Spot = tpl_.lblImeA;
        l.Number = tpl_.lblevilkaA;
        l.Time = tpl_.lblsA;
        break;
    case Style::Playing:
        l.Title = l.Spot = tpl_.lblImeB;
        l.Number = tpl_.lblevilkaB;
        l.Time = tpl_.lblsB;
        break;
    }
}

void PlayListModel::SetMarked(RowLook& look, bool on) {
    if (look.Marked == on) return;
    look.Marked = on;
    markedRows_ += on ? 1 : -1;
}

void PlayListModel::SetSeparators(std::int32_t row, bool on) {
    RowLook& l = LookAt(row);
    if (l.Separators == on) return;
    l.Separators = on;
    separatorRows_ += on ? 1 : -1;
    Rows(row, row);
}

void PlayListModel::Mark(std::int32_t row) {
    const RowLook before = Look(row);
    RowLook& l = LookAt(row);
    l.Highlight = true;
    l.TimeCellMarked = true;
    l.TimeFill = tpl_.shpsAFill;
    SetMarked(l, true);
    if (row != Playing) ApplyTextStyle(row, Style::Selected);
    l.SpotBack = tpl_.shpOzadje0Fill;
    if (!(before == l)) Rows(row, row);
}

void PlayListModel::Unmark(std::int32_t row) {
    const RowLook before = Look(row);
    RowLook& l = LookAt(row);
    l.Highlight = false;
    l.TimeCellMarked = false;
    l.TimeFill = tpl_.shps0Fill;
    SetMarked(l, false);
    if (row != Playing) ApplyTextStyle(row, Style::Normal);
    l.SpotBack = tpl_.PicOzadjeBack;
    if (!(before == l)) Rows(row, row);
}

void PlayListModel::RefreshSeparatorLines() {
    if (separatorRows_ == 0) return;
    for (std::int32_t i = 1; i <= RowCount(); ++i) SetSeparators(i, false);
}

void PlayListModel::ScrollIntoView(std::int32_t row) {
    if (row < 1 || row > RowCount()) return;
    const float V = static_cast<float>(v_);
    if (V >= c_) return;
    const float h = static_cast<float>(Pitch());
    const float r = static_cast<float>(row);
    if (-t_ > (r - 1) * h) {
        SetTop((1 - r) * h);
        LegaDrsnika();
    } else if (V - t_ < r * h) {
        SetTop(V - r * h - 1);
        LegaDrsnika();
    }
}

void PlayListModel::SelectIndex(std::int32_t Index) {
    if (Index == Selected) return;
    CheckRow(Index);
    if (Selected >= 1 && Selected <= RowCount()) Unmark(Selected);
    Selected = Index;
    prvaMultiSelect = Index;
    Mark(Index);
    ScrollIntoView(Index);
    NoMS();
}

void PlayListModel::Play(std::int32_t Index) {
    // path A: the row that plays already
    if (Index == Playing && !NePredvajaj) {
        if (onPlayAgain) Raise(L"PlayAgain", [&] { onPlayAgain(); });
        ScrollIntoView(Playing);
        return;
    }
    // path B
    if (Index < 1 || Index > RowCount()) return;
    const std::int32_t p = Playing;
    if (p >= 1 && p <= RowCount()) ApplyTextStyle(p, p != Selected ? Style::Normal : Style::Selected);
    if (p >= 1 && p <= RowCount()) Rows(p, p);
    Playing = Index;
    const float hT = static_cast<float>(LabelHeight());
    shpsB_ = Place{0, static_cast<float>(Index - 1) * (hT + 2), static_cast<float>(w_), hT + 3, false};
    ApplyTextStyle(Playing, Style::Playing);
    Rows(Playing, Playing);
    ScrollIntoView(Playing);
    ViewRepaint();
    if (!NePredvajaj && Playing >= 1 && Playing <= RowCount()) {
        const std::wstring file = Item(Playing).Filename;
        if (onRePlay) Raise(L"RePlay", [&] { onRePlay(file); });
    }
}

void PlayListModel::ms(std::int32_t Index) {
    CheckRow(Index);
    ZatMS = true;
    if (NanMultiSelect == 1) {
        const std::int32_t lo = std::min(Index, prvaMultiSelect), hi = std::max(Index, prvaMultiSelect);
        for (std::int32_t i = 1; i <= RowCount(); ++i) {
            if (i < lo || i > hi) {
                SetSeparators(i, false);
                if (Look(i).Marked) Unmark(i);
            } else {
                Mark(i);
                SetSeparators(i, i < hi);
            }
        }
    } else {
        Mark(Index);
    }
}

void PlayListModel::NoMS() {
    ZatMS = false;
    const bool selectedMarked = Selected >= 1 && Selected <= RowCount() && Look(Selected).Marked;
    if (separatorRows_ == 0 && markedRows_ == (selectedMarked ? 1 : 0)) return;  // nothing else to undo
    for (std::int32_t i = 1; i <= RowCount(); ++i) {
        SetSeparators(i, false);
        if (i != Selected && Look(i).Marked) Unmark(i);
    }
}

void PlayListModel::GetData(std::int32_t Index) {
    if (Index <= 0) {
        for (std::wstring* field : {&gFileName, &gFileName2, &gTitle, &gTime, &gGS, &gSongName}) CopyText(*field, {});
        gTimeInSeconds = 0;
        return;
    }
    CheckRow(Index);
    const PlayListItem& it = Item(Index);
    CopyText(gFileName, it.Filename);
    CopyText(gFileName2, it.FileName2);
    CopyText(gTitle, it.Title);
    CopyText(gTime, it.Time);
    gTimeInSeconds = it.TimeInSeconds;
    CopyText(gGS, it.Gs);
    CopyText(gSongName, it.SongName);
}

void PlayListModel::RefreshTime(std::int32_t NewTimeInSeconds, const std::wstring& NewTime, std::int32_t Index) {
    CheckRow(Index);
    const std::int32_t stored = Item(Index).TimeInSeconds;
    if (stored == NewTimeInSeconds) return;
    SkupensSekund = AddSeconds(static_cast<std::int64_t>(SkupensSekund) - stored + NewTimeInSeconds);
    RaiseDurationChange();
    CheckRow(Index);
    PlayListItem& it = DataAt(Index).item;
    it.TimeInSeconds = NewTimeInSeconds;
    it.Time = NewTime;
}

void PlayListModel::AddFileName2(const std::wstring& Filename, std::int32_t Index) {
    CheckRow(Index);
    DataAt(Index).item.FileName2 = Filename;
}

// ---------------------------------------------------------------- colours

void PlayListModel::BackgroundColor(Color c) {
    tpl_.PicOzadjeBack = c;
    ViewBackColor(c);
    ViewContent();
}

void PlayListModel::BackgroundTimeColor(Color c) {
    tpl_.shps0Fill = c;
    for (auto& l : looks_)
        if (!l.Marked) l.TimeFill = c;
    ViewContent();
}

void PlayListModel::TimeTextColor(Color c) {
    tpl_.lbls0.ForeColor = c;
    for (std::int32_t i = 1; i <= RowCount(); ++i)
        if (!Look(i).Marked && i != Playing) LookAt(i).Time.ForeColor = c;
    ViewContent();
}

void PlayListModel::TitleTextColor(Color c) {
    tpl_.lblIme0.ForeColor = tpl_.lblevilka0.ForeColor = c;
    for (std::int32_t i = 1; i <= RowCount(); ++i) {
        if (Look(i).Marked || i == Playing) continue;
        LookAt(i).Title.ForeColor = LookAt(i).Number.ForeColor = c;
    }
    ViewContent();
}

void PlayListModel::SelectedTimeTextColor(Color c) {
    tpl_.lblsA.ForeColor = c;
    for (std::int32_t i = 1; i <= RowCount(); ++i)
        if (Look(i).Marked && i != Playing) LookAt(i).Time.ForeColor = c;
    ViewContent();
}

void PlayListModel::SelectedTitleTextColor(Color c) {
    tpl_.lblImeA.ForeColor = tpl_.lblevilkaA.ForeColor = c;
    for (std::int32_t i = 1; i <= RowCount(); ++i) {
        if (!Look(i).Marked || i == Playing) continue;
        LookAt(i).Title.ForeColor = LookAt(i).Number.ForeColor = c;
    }
    ViewContent();
}

void PlayListModel::SelectedTimeBackColor(Color c) {
    tpl_.shpsAFill = tpl_.tasColor = c;
    for (auto& l : looks_)
        if (l.Marked) l.TimeFill = c;
    ViewContent();
}

void PlayListModel::SelectedTitleBackColor(Color c) {
    tpl_.shpOzadje0Fill = tpl_.taColor = c;
    ViewContent();
}

void PlayListModel::SelectedBorderColor(Color c) {
    tpl_.shpOzadje0Border = c;
    ViewContent();
}

void PlayListModel::PlayedTimeTextColor(Color c) {
    tpl_.lblsB.ForeColor = c;
    if (Playing >= 1 && Playing <= RowCount()) LookAt(Playing).Time.ForeColor = c;
    ViewContent();
}

void PlayListModel::PlayedTitleTextColor(Color c) {
    tpl_.lblImeB.ForeColor = tpl_.lblevilkaB.ForeColor = c;
    if (Playing >= 1 && Playing <= RowCount()) LookAt(Playing).Title.ForeColor = LookAt(Playing).Number.ForeColor = c;
    ViewContent();
}

void PlayListModel::PlayedBorderColor(Color c) { tpl_.shpsBBorder = c; }

// ---------------------------------------------------------------- content box and scrollbar

void PlayListModel::SetTop(float t) {
    if (t == t_) return;
    const float old = t_;
    t_ = t;
    ViewScroll(old, t);
}

void PlayListModel::SetContentHeight(float c) {
    if (c == c_) return;
    c_ = c;
    ContentResize(false);
}

void PlayListModel::SetContentWidth(int w) {
    w = std::max(w, 0);
    if (w == w_) return;
    w_ = w;
    ContentResize(true);
}

void PlayListModel::ContentResize(bool widthChanged) {
    // the drop marker and the separator lines take their widths from W when drawn; a new height
    // changes no row's place, so only a new width repaints the rows
    StripLayout();
    if (widthChanged) Poravnaj();
}

void PlayListModel::SetPart(Place& part, const Place& value) {
    if (part == value) return;
    part = value;
    ViewScrollParts();
}

void PlayListModel::StripLayout() {
    const float V = static_cast<float>(v_);
    Place strip = parts_.picScroll;
    if (V >= c_ && !AShowScroller) {
        SetContentWidth(wc_);
        strip.Visible = false;
    } else {
        SetContentWidth(wc_ - static_cast<int>(strip.Width));
        strip = parts_.picScroll;
        strip.Left = static_cast<float>(w_);
        strip.Height = V;
        strip.Top = 0;
        strip.Visible = true;
    }
    SetPart(parts_.picScroll, strip);
}

float PlayListModel::ThumbHeight() const { return static_cast<float>(PartSize(ScorllBarHeight)); }

void PlayListModel::SetThumbTop(float t) {
    Place thumb = parts_.PicDrsnik;
    thumb.Top = std::max(t, 0.0f);
    SetPart(parts_.PicDrsnik, thumb);
}

void PlayListModel::ContentFollowsThumb(float thumbTop) {
    // the content is tied to the thumb only while it is taller than the control and the thumb can
    // travel; otherwise there is nothing to scroll and no ratio to take
    const float V = static_cast<float>(v_), R = Travel();
    if (c_ <= V || R <= 0) return;
    if (thumbTop <= 0)
        SetTop(0);
    else if (thumbTop >= R)
        SetTop(V - c_);
    else
        SetTop((V - c_) * thumbTop / R);
}

void PlayListModel::LegaDrsnika() {
    const float V = static_cast<float>(v_), B = TrackHeight();
    const float s = c_ == 0 ? 0.0f : static_cast<float>(runtime::Round(static_cast<double>(V * B / c_)));
    Place thumb = parts_.PicDrsnik;
    thumb.Visible = B > s;
    thumb.Height = ThumbHeight();
    if (thumb.Visible && V != c_) {
        const float R = std::max(Travel(), 0.0f);
        thumb.Top = std::clamp(R * t_ / (V - c_), 0.0f, R);
    }
    SetPart(parts_.PicDrsnik, thumb);
}

void PlayListModel::SetScroller(int sWidth, bool bUP, bool bDown, bool bScaleScroller, int bUPWidth, int bUPHeight,
                                int bDownWidth, int bDownHeight, int ScrollerHeight) {
    const float S = static_cast<float>(PartSize(sWidth));
    const float V = static_cast<float>(v_);
    // 1. the strip
    Place strip = parts_.picScroll;
    strip.Width = S;
    strip.Left = static_cast<float>(wc_) - S;
    strip.Height = V;
    strip.Top = 0;
    SetPart(parts_.picScroll, strip);
    // 2. - 3. the arrows
    Place up = parts_.PicGor, down = parts_.PicDol;
    float trackTop = 0, arrows = 0;
    up.Visible = bUP;
    if (bUP) {
        up = Place{0, 0, static_cast<float>(PartSize(bUPWidth)), static_cast<float>(PartSize(bUPHeight)), true};
        trackTop = up.Height;
        arrows += up.Height;
    }
    down.Visible = bDown;
    if (bDown) {
        const float h = static_cast<float>(PartSize(bDownHeight));
        down = Place{0, V - h, static_cast<float>(PartSize(bDownWidth)), h, true};
        arrows += h;
    }
    SetPart(parts_.PicGor, up);
    SetPart(parts_.PicDol, down);
    // 4. - 5. the track between them, the thumb as wide as the strip
    SetPart(parts_.PicScorllBG, Place{0, trackTop, S, std::max(V - arrows, 0.0f), true});
    Place thumb = parts_.PicDrsnik;
    thumb.Width = S;
    SetPart(parts_.PicDrsnik, thumb);
    // 6. - 7.
    bDrsnikMiniVina = ScrollerHeight;
    DrsnikScale = bScaleScroller;
    LegaDrsnika();
}

void PlayListModel::SizePartsToImages() {
    Place track = parts_.PicScorllBG, thumb = parts_.PicDrsnik, down = parts_.PicDol, up = parts_.PicGor;
    track.Width = static_cast<float>(PartSize(ScorllBGWidht));
    track.Height = kTrackImageHeight;
    thumb.Width = static_cast<float>(PartSize(ScorllBarWidth));
    thumb.Height = static_cast<float>(PartSize(ScorllBarHeight));
    down.Width = static_cast<float>(PartSize(ScorllDownWidht));
    down.Height = static_cast<float>(PartSize(ScorllDownHeight));
    up.Width = static_cast<float>(PartSize(ScorllUpWidht));
    up.Height = static_cast<float>(PartSize(ScorllUpHeight));
    SetPart(parts_.PicScorllBG, track);
    SetPart(parts_.PicDrsnik, thumb);
    SetPart(parts_.PicDol, down);
    SetPart(parts_.PicGor, up);
}

void PlayListModel::AlwaysShowScroller(bool vrednost) {
    AShowScroller = vrednost;
    StripLayout();
    Poravnaj();
    LegaDrsnika();
}

void PlayListModel::Value(std::int32_t vVal) {
    const float V = static_cast<float>(v_);
    if (V >= c_) return;
    if (vVal == value_) return;
    const float R = std::max(Travel(), 0.0f);
    value_ = std::clamp(vVal, 0, static_cast<std::int32_t>(R));
    const float v = static_cast<float>(value_);
    SetThumbTop(v);
    ContentFollowsThumb(v);
}

void PlayListModel::ControlResized(int width, int height) {
    wc_ = std::max(width, 0);
    v_ = std::max(height, 0);
    // 1. - 2.
    SetContentWidth(wc_);
    if (t_ > 0) SetTop(0);
    contentVisible_ = ListCount != 0;
    // 3. - 4.
    StripLayout();
    Poravnaj();
    // 5. a list that no longer fills the control slides down
    const float V = static_cast<float>(v_);
    if (V > t_ + c_) SetTop(V - c_ >= 0 ? 0 : V - c_);
    ViewContent();
}

void PlayListModel::Timer(bool on) {
    if (timerOn_ == on) return;
    timerOn_ = on;
    ViewTimer(on);
}

void PlayListModel::Arrow_MouseDown(Arrow which, int Button, int Shift, float x, float y) {
    if (Button != vbLeftButton) return;
    ViewArrow(which, true);
    scrollMode_ = which == Arrow::Up ? L"GOR" : L"DOL";
    Timer(true);
}

void PlayListModel::Arrow_MouseMove(Arrow which, int Button, int Shift, float x, float y) {
    if (Button == vbLeftButton) {
        const Place& p = which == Arrow::Up ? parts_.PicGor : parts_.PicDol;
        const bool inside = x >= 0 && x <= p.Width && y >= 0 && y <= p.Height;
        ViewArrow(which, inside);
        Timer(inside);
    }
    if (onMouseMove) Raise(L"MouseMove", [&] { onMouseMove(Button, Shift, x, y); });
}

void PlayListModel::Arrow_MouseUp(Arrow which, int Button, int Shift, float x, float y) {
    if (Button != vbLeftButton) return;
    ViewArrow(which, false);
    Timer(false);
}

void PlayListModel::PicScorllBG_MouseDown(int Button, int Shift, float x, float y) {
    if (Button != vbLeftButton) return;
    scrollMode_ = y >= ThumbTop() ? L"MDOL" : L"MGOR";
    Timer(true);
    trackPress_ = y;
    if (!parts_.PicDrsnikD) {
        parts_.PicDrsnikD = true;
        ViewScrollParts();
    }
}

void PlayListModel::PicScorllBG_MouseMove(int Button, int Shift, float x, float y) {
    if (onMouseMove) Raise(L"MouseMove", [&] { onMouseMove(Button, Shift, x, y); });
}

void PlayListModel::PicScorllBG_MouseUp(int Button, int Shift, float x, float y) {
    Timer(false);
    scrollMode_.clear();
    trackPress_ = 0;
    if (parts_.PicDrsnikD) {
        parts_.PicDrsnikD = false;
        ViewScrollParts();
    }
}

void PlayListModel::PicDrsnik_MouseDown(int Button, int Shift, float x, float y) {
    if (Button != vbLeftButton) return;
    grab_ = static_cast<int>(runtime::Round(y));
    if (!parts_.PicDrsnikD) {
        parts_.PicDrsnikD = true;
        ViewScrollParts();
    }
    value_ = static_cast<std::int32_t>(runtime::Round(ThumbTop()));
}

void PlayListModel::PicDrsnik_MouseMove(int Button, int Shift, float x, float y) {
    if (Button == vbLeftButton) {
        const float newTop = ThumbTop() + y - static_cast<float>(grab_);
        const float R = std::max(Travel(), 0.0f);
        const float t = newTop <= 0 ? 0 : (newTop <= R ? newTop : R);
        SetThumbTop(t);
        ContentFollowsThumb(t);
    }
    value_ = static_cast<std::int32_t>(runtime::Round(ThumbTop()));
    if (onMouseMove) Raise(L"MouseMove", [&] { onMouseMove(Button, Shift, x, y); });
}

void PlayListModel::PicDrsnik_MouseUp(int Button, int Shift, float x, float y) {
    if (parts_.PicDrsnikD) {
        parts_.PicDrsnikD = false;
        ViewScrollParts();
    }
    value_ = static_cast<std::int32_t>(runtime::Round(ThumbTop()));
}

void PlayListModel::picScroll_MouseMove(int Button, int Shift, float x, float y) {
    if (onMouseMove) Raise(L"MouseMove", [&] { onMouseMove(Button, Shift, x, y); });
}

void PlayListModel::tmrScroll_Timer() {
    const float V = static_cast<float>(v_);
    if (V >= c_) return;
    const float R = Travel();
    // guarded divisions: no rows or no travel moves nothing
    if (ListCount <= 0 || R <= 0) return;
    const float p =
        static_cast<float>(runtime::Round(static_cast<double>(R / ((c_ - V) / static_cast<float>(ListCount)) / 2)));
    const float q = trackPress_, D = ThumbHeight();
    float t = ThumbTop();
    if (scrollMode_ == L"DOL") {
        t = t + p <= R ? t + p : R;
    } else if (scrollMode_ == L"GOR") {
        t = p <= t ? t - p : 0;
    } else if (scrollMode_ == L"MGOR") {
        if (t + D / 2 > q) {
            if (p <= t)
                t = q - D / 2 > t - p ? q - D / 2 : t - p;
            else
                t = 0;
        } else {
            Timer(false);
        }
    } else if (scrollMode_ == L"MDOL") {
        if (t + D / 2 >= q) {
            Timer(false);
        } else if (t + p <= R) {
            t = q - D / 2 >= t + p ? t + p : q - D / 2;
        } else {
            t = R;
        }
    } else {
        return;
    }
    SetThumbTop(t);
    if (t != 0)
        SetTop(t != R ? (V - c_) * t / R : V - c_);
    else
        SetTop(0);
}

// ---------------------------------------------------------------- keyboard and mouse

void PlayListModel::OnKeyDown(int& keyCode, int shift) {
    switch (keyCode) {
    case 40:  // Down
        if (ListCount > 0) {
            if (Selected == 0)
                SelectIndex(1);
            else if (Selected < ListCount)
                SelectIndex(Selected + 1);
        }
        break;
    case 38:  // Up
        if (ListCount > 0) {
            if (Selected == 0)
                SelectIndex(1);
            else if (Selected > 1)
                SelectIndex(Selected - 1);
        }
        break;
    case 13:  // Enter
        if (ZatMS) NoMS();
        NePredvajaj = false;
        if (Selected == 0) break;
        // the playing row asked for again is PlayAgain: the host knows whether it plays or stopped
        Play(Selected);
        break;
    case 46:  // Delete
        if (ZatMS)
            MultiIzbris();
        else
            Remove(Selected);
        break;
    default:
        break;
    }
    if (shift == 1 || shift == 2) {
        MultiSelect = true;
        NanMultiSelect = shift;
    } else {
        MultiSelect = false;
        NanMultiSelect = 0;
    }
    if (keyCode == 17) ctrlDown_ = true;
    if (keyCode == 65 && ctrlDown_) {
        const std::int32_t n = ListCount;
        for (std::int32_t i = 1; i <= n && i <= RowCount(); ++i) ms(i);
    }
}

void PlayListModel::OnKeyUp(int& keyCode, int shift) {
    MultiSelect = false;
    NanMultiSelect = 0;
    if (keyCode == 17) ctrlDown_ = false;
}

void PlayListModel::lblIzbor_MouseDown(std::int32_t Index, int Button, int Shift, float x, float y) {
    CheckRow(Index);
    if (Button == vbLeftButton) {
        if (MultiSelect)
            ms(Index);
        else
            SelectIndex(Index);
        return;
    }
    if (!Look(Index).Marked) {
        if (MultiSelect)
            ms(Index);
        else
            SelectIndex(Index);
    }
    Selected = Index;  // a marked row of a multi-selection becomes the selected one; every mark stays
    Rows(Index, Index);
    if (onShowMenu) Raise(L"ShowMenu", [&] { onShowMenu(); });
}

void PlayListModel::lblIzbor_DblClick(std::int32_t Index) {
    if (MultiSelect) return;
    CheckRow(Index);
    NePredvajaj = false;
    // as Enter: the playing row asked for again is PlayAgain
    Play(Index);
}

int PlayListModel::RowOfPointer(std::int32_t pressed, float y) const {
    const float h = static_cast<float>(Pitch());
    const auto k = static_cast<std::int64_t>(std::floor((static_cast<float>(pressed - 1) * h + y) / h));
    return static_cast<int>(std::clamp<std::int64_t>(k, 0, std::max(ListCount - 1, 0)));
}

void PlayListModel::ShowMarker(bool shown, float top) {
    if (shown == markerShown_ && (!shown || top == markerTop_)) return;
    if (markerShown_) ViewBand(markerTop_, markerTop_ + 3);
    markerShown_ = shown;
    markerTop_ = top;
    if (shown) ViewBand(top, top + 3);
}

void PlayListModel::lblIzbor_MouseMove(std::int32_t Index, int Button, int Shift, float x, float y) {
    if (Button == vbLeftButton) {
        if (MultiSelect || ListCount <= 0) return;
        const int k = RowOfPointer(Index, y);
        ShowMarker(true, static_cast<float>(k * Pitch() - 1));
        return;
    }
    if (Button == vbRightButton) return;
    std::wstring tip = RowTip(Index);
    if (tip != tip_) {
        tip_ = tip;
        ViewTip(tip_);
    }
}

void PlayListModel::lblIzbor_MouseUp(std::int32_t Index, int Button, int Shift, float x, float y) {
    if (Button != vbLeftButton || !markerShown_) return;
    NePredvajaj = true;
    ShowMarker(false, 0);
    const std::int32_t i = Index;
    const std::int32_t d = RowOfPointer(i, y) + 1;
    if (d != i && i >= 1 && i <= RowCount() && d <= RowCount()) {
        // the dragged item takes row d; the items between move one row toward i
        auto first = data_.begin();
        if (d < i)
            std::rotate(first + (d - 1), first + (i - 1), first + i);
        else
            std::rotate(first + (i - 1), first + i, first + d);
        Rows(std::min(i, d), std::max(i, d));
        SelectIndex(d);
        // the playing item stays the playing one wherever it went
        if (Playing > 0 && Playing == i)
            Play(d);
        else if (d < i && Playing >= d && Playing <= i - 1)
            Play(Playing + 1);
        else if (d > i && Playing >= i && Playing <= d)
            Play(Playing - 1);
    }
    NePredvajaj = false;
}

void PlayListModel::CancelDrag() { ShowMarker(false, 0); }

void PlayListModel::Surface_MouseDown(int Button, int Shift, float x, float y) {
    if (Button == vbRightButton && onShowMenu) Raise(L"ShowMenu", [&] { onShowMenu(); });
}

void PlayListModel::Surface_MouseMove(int Button, int Shift, float x, float y) {
    if (!tip_.empty()) {
        tip_.clear();
        ViewTip(tip_);
    }
    if (onMouseMove) Raise(L"MouseMove", [&] { onMouseMove(Button, Shift, x, y); });
}

void PlayListModel::PicOzadje_MouseMove(int Button, int Shift, float x, float y) { Surface_MouseMove(Button, Shift, x, y); }

}  // namespace playlist
