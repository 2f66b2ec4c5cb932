// SubLoad.ApplySkin: the main window's pictures, sizes, first places and colours from the skin.
// A value that is missing or not a number leaves its step out; every later step still runs.
#include <cmath>
#include <optional>
#include <vector>

#include "player/frm_main.h"
#include "runtime/core/convert.h"
#include "startup/img_blt.h"
#include "startup/pub_model.h"
#include "player/apply_skin.h"

namespace SubLoad {

namespace {

// The sprite sheet and the description that cuts it.
struct Source {
    HDC dc;
    const std::wstring& description;
};

// One element of the description.
class Element {
public:
    Element(const Source& source, const wchar_t* name) : file_(source.description), name_(name) {}
    std::wstring Attr(const wchar_t* attribute) const {
        return PubModel::ReadXmlChildAttr(file_, L"player_window", name_, attribute);
    }
    // Field n (from 1) of the attribute as a number.
    static std::optional<double> Field(const std::wstring& list, long n) {
        double v = 0;
        if (!runtime::TryParseNumber(PubModel::GetCommaField(list, n), v)) return std::nullopt;
        return v;
    }

private:
    const std::wstring& file_;
    std::wstring name_;
};

long Whole(double v) { return static_cast<long>(std::nearbyint(v)); }

std::optional<runtime::OleColor> ColourOf(const std::wstring& list) {
    auto r = Element::Field(list, 1), g = Element::Field(list, 2), b = Element::Field(list, 3);
    if (!r || !g || !b) return std::nullopt;
    return static_cast<runtime::OleColor>(Whole(*r) + 256 * Whole(*g) + 65536 * Whole(*b));
}

// The picture cut at fields 1-4 of `list` (nothing when one is missing).
runtime::Picture Strip(HDC dc, const std::wstring& list, bool withPalette = false) {
    auto x = Element::Field(list, 1), y = Element::Field(list, 2), w = Element::Field(list, 3),
         h = Element::Field(list, 4);
    if (!x || !y || !w || !h) return {};
    if (withPalette) return ImgBlt::CapturePicture(dc, Whole(*x), Whole(*y), Whole(*w), Whole(*h));
    return PubModel::CropPicture(dc, Whole(*x), Whole(*y), Whole(*w), Whole(*h));
}

void Step(const std::function<void()>& f) { runtime::Step(f); }

// The strip, a frame's size, the place; the twin shares the picture.
void DressButton(const Source& sheet, const wchar_t* element, controls::Command& button, bool place,
                 controls::Command* twin = nullptr, double leftExtra = 0) {
    const std::wstring pos = Element(sheet, element).Attr(L"pos");
    runtime::Picture strip = Strip(sheet.dc, pos);
    if (strip) Step([&] { button.Picture(strip); });
    player::rules::Place size;
    if (auto w = Element::Field(pos, 3)) size.width = *w / 4;
    size.height = Element::Field(pos, 4);
    player::rules::Place at = size;
    if (place) {
        if (auto x = Element::Field(pos, 5)) at.left = *x + leftExtra;
        at.top = Element::Field(pos, 6);
    }
    player::PlaceControl(button, at);
    if (twin) {
        if (strip) Step([&] { twin->Picture(strip); });
        player::PlaceControl(*twin, size);
    }
}

void DressSlider(const Source& sheet, const wchar_t* element, playlist::Progress& slider, bool onWindow, bool seek) {
    const std::wstring pos = Element(sheet, element).Attr(L"pos");
    auto f = [&](long n) { return Element::Field(pos, n); };
    // each set redraws the slider: one that changes nothing is left out
    if (slider.Max() != 100) Step([&] { slider.Max(100); });
    if (seek) Step([&] { slider.Value(0); });
    player::rules::Place at;
    if (onWindow) {
        at.left = f(5);
        at.top = f(6);
    }
    at.height = f(7);
    if (!seek) at.width = f(8);
    player::PlaceControl(slider, at);
    if (slider.Style() != 2) Step([&] { slider.Style(2); });
    if (!slider.CanMove()) Step([&] { slider.CanMove(true); });
    Step([&] { slider.Bite_LP(2); });
    Step([&] { slider.Bite_RP(2); });
    runtime::Picture strip = Strip(sheet.dc, pos);
    auto s = [&](long n) { return runtime::CInt(*f(n)); };
    if (!strip) return;
    for (long n = 10; n <= (seek ? 15 : 14); ++n)
        if (!f(n)) return;
    if (seek)
        Step([&] { slider.setPicture(strip, s(10), s(11), s(12), s(13), s(14), 0, 0, s(15)); });
    else
        Step([&] { slider.setPicture(strip, s(10), s(11), s(12), s(13), s(14)); });
}

// The window background and the colour outside the shape.
void DressBackground(player::Frmmain& f, const Source& sheet) {
    runtime::Picture source = Strip(sheet.dc, PubModel::ReadXmlAttr(sheet.description, L"player_window", L"source"));
    if (source) Step([&] { f.PicSkin.Picture(source); });
    if (auto mask = ColourOf(PubModel::ReadXmlAttr(sheet.description, L"player_window", L"transparent_color")))
        Step([&] { f.Skin.MaskColor(*mask); });
}

// The buttons on the window and their twins on the full-screen bar.
void DressWindowButtons(player::Frmmain& f, const Source& sheet) {
    DressButton(sheet, L"mini", f.bMini, true);
    DressButton(sheet, L"max", f.bMax, true);
    DressButton(sheet, L"close", f.bExit, true);
    DressButton(sheet, L"prev", f.bPrev, true, &f.bPrev2);
    DressButton(sheet, L"play", f.bPlay, true, &f.bPlay2);
    DressButton(sheet, L"pause", f.bPause, false, &f.bPause2);
    DressButton(sheet, L"open", f.bOpen, true, &f.bOpen2);
    DressButton(sheet, L"search", f.bSearch, true);
    DressButton(sheet, L"stop", f.bStop, true, &f.bStop2);
    DressButton(sheet, L"next", f.bNext, true, &f.bNext2);
    DressButton(sheet, L"mfile", f.mFile, true);
    DressButton(sheet, L"mcontrol", f.mControl, true);
    DressButton(sheet, L"mview", f.mView, true);
    DressButton(sheet, L"mhelp", f.mHelp, true);
    DressButton(sheet, L"mtools", f.mTools, true);
    DressButton(sheet, L"closepl", f.bClosePL, true);
}

// The splitter and the title strips of the list pane.
void DressSplitterAndTitles(player::Frmmain& f, const Source& sheet) {
    Element other(sheet, L"other");
    runtime::Picture split = Strip(sheet.dc, other.Attr(L"split"));
    if (split) Step([&] { f.imgSplitter.Picture(split); });
    if (auto bg = ColourOf(other.Attr(L"pltitlebg"))) {
        Step([&] { f.PicPLT.BackColor(*bg); });
        Step([&] { f.PListTitle.BackColor(*bg); });
        Step([&] { f.PNetTitle.BackColor(*bg); });
    }
    double h = 0;
    if (runtime::TryParseNumber(other.Attr(L"pltitleheight"), h))
        Step([&] { f.PicPLT.Height(static_cast<float>(h)); });
}

// The list pane's buttons.
void DressListPaneButtons(player::Frmmain& f, const Source& sheet) {
    DressButton(sheet, L"plbtn", f.bPLList, true);
    DressButton(sheet, L"blocal", f.bLocal, true);
    DressButton(sheet, L"bnet", f.bNet, true, nullptr, 2);
    DressButton(sheet, L"bsearch", f.bSearch2, true);
    DressButton(sheet, L"pladd", f.bAdd, true);
    DressButton(sheet, L"plremove", f.bReMove, true);
}

// The status strip and its texts.
void ColourStatusStrip(player::Frmmain& f, const Source& sheet) {
    if (auto bg = ColourOf(Element(sheet, L"other").Attr(L"infobg"))) {
        Step([&] { f.PicInfo.BackColor(*bg); });
        Step([&] { f.GIFPlay1.BackColor(*bg); });
    }
    if (auto fore = ColourOf(Element(sheet, L"time").Attr(L"color"))) {
        Step([&] { f.LabTime.ForeColor(*fore); });
        Step([&] { f.LabStatus.ForeColor(*fore); });
    }
}

// The playlist scroll bar's geometry: five columns W wide.
void SizeScrollBar(player::Frmmain& f, const std::wstring& scroll) {
    auto W = Element::Field(scroll, 5), H = Element::Field(scroll, 6), U = Element::Field(scroll, 7);
    auto p = &f.PlayList;
    auto i16 = [](std::optional<double> v, int times = 1) { return v ? runtime::CInt(*v * times) : 0; };
    if (W) {
        p->ScorllBGWidht = i16(W);
        p->ScorllBGLeft = i16(W, 2);
        p->ScorllBGLeftD = i16(W, 2);
        p->ScorllBarWidth = i16(W);
        p->ScorllBarLeft = i16(W, 3);
        p->ScorllBarLeftD = i16(W, 4);
        p->ScorllUpWidht = i16(W);
        p->ScorllUpLeftD = i16(W);
        p->ScorllDownWidht = i16(W);
        p->ScorllDownLeftD = i16(W);
    }
    if (H) {
        p->ScorllBGHeight = i16(H);
        p->ScorllBarHeight = i16(H);
    }
    if (U) {
        p->ScorllUpHeight = i16(U);
        p->ScorllDownHeight = i16(U);
        p->ScorllDownTop = i16(U);
        p->ScorllDownTopD = i16(U);
    }
    p->ScorllBGTop = p->ScorllBGTopD = p->ScorllBarTop = p->ScorllBarTopD = 0;
    p->ScorllUpLeft = p->GUI_ScorllUpTop = p->GUI_ScorllUpTopD = p->ScorllDownLeft = 0;
    if (H) p->GUI_SSDrsnikMiniVina = i16(H);
    p->GUI_SSDrsnikScale = false;
    p->GUI_SSVednoKa = true;
}

// The playlist's colours.
void ColourPlayList(player::Frmmain& f, const Source& sheet) {
    Element config(sheet, L"playlistconfig");
    struct Entry {
        const wchar_t* attribute;
        void (playlist::PlayListModel::*set)(playlist::Color);
    };
    static const Entry kColours[] = {
        {L"color_bg", &playlist::PlayListModel::BackgroundColor},
        {L"color_timebg", &playlist::PlayListModel::BackgroundTimeColor},
        {L"color_time", &playlist::PlayListModel::TimeTextColor},
        {L"color_ctime", &playlist::PlayListModel::SelectedTimeTextColor},
        {L"color_ctimebg", &playlist::PlayListModel::SelectedTimeBackColor},
        {L"color_ctextbg", &playlist::PlayListModel::SelectedTitleBackColor},
        {L"color_ctext", &playlist::PlayListModel::SelectedTitleTextColor},
        {L"color_text", &playlist::PlayListModel::TitleTextColor},
        {L"color_cborder", &playlist::PlayListModel::SelectedBorderColor},
        {L"color_ptext", &playlist::PlayListModel::PlayedTitleTextColor},
        {L"color_ptime", &playlist::PlayListModel::PlayedTimeTextColor},
    };
    for (const Entry& e : kColours)
        if (auto c = ColourOf(config.Attr(e.attribute))) Step([&] { (f.PlayList.*e.set)(*c); });
}

// The scroll bar's picture (with the palette of a palette screen) and the scroll bar.
void DressScrollBar(player::Frmmain& f, const Source& sheet, const std::wstring& scroll) {
    runtime::Picture bar = Strip(sheet.dc, scroll, true);
    if (bar) Step([&] { f.PlayList.Picture(bar); });
    playlist::PlayList& p = f.PlayList;
    Step([&] { p.AlwaysShowScroller(false); });
    Step([&] { p.GUI(); });
    Step([&] {
        p.SetScroller(p.ScorllBGWidht, true, true, true, p.ScorllUpWidht, p.ScorllUpHeight, p.ScorllDownWidht,
                      p.ScorllDownHeight, p.GUI_SSDrsnikMiniVina);
    });
}

// The sliders, each with a strip of its own.
void DressSliders(player::Frmmain& f, const Source& sheet) {
    DressSlider(sheet, L"volume", f.Volume, true, false);
    DressSlider(sheet, L"progress", f.Progress, true, true);
    DressSlider(sheet, L"volume", f.Volume2, false, false);
    DressSlider(sheet, L"progress", f.Progress2, false, true);
}

}  // namespace

void ApplySkinButtons(player::Frmmain& f, const std::wstring& descriptionFile) {
    // the sheet itself: the menu form, whose PicAll keeps it too, loads after the first paint
    const ImgBlt::MemSurface cut(nullptr, f.skin.sheet.Bitmap(), false);
    const Source sheet{cut.Ok() ? cut.Dc() : nullptr, descriptionFile};
    DressWindowButtons(f, sheet);
    DressListPaneButtons(f, sheet);
}

void ApplySkin(const std::wstring& descriptionFile) {
    player::Frmmain& f = player::Frmmain::Get();
    // the sheet itself: the menu form, whose PicAll keeps it too, loads after the first paint
    const ImgBlt::MemSurface cut(nullptr, f.skin.sheet.Bitmap(), false);
    const Source sheet{cut.Ok() ? cut.Dc() : nullptr, descriptionFile};
    const std::wstring scroll = Element(sheet, L"scrollbar").Attr(L"pos");
    DressBackground(f, sheet);
    DressSplitterAndTitles(f, sheet);
    ColourStatusStrip(f, sheet);
    SizeScrollBar(f, scroll);
    ColourPlayList(f, sheet);
    DressScrollBar(f, sheet, scroll);
    DressSliders(f, sheet);
}

}  // namespace SubLoad
