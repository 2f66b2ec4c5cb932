// The slider under Wine: its drawing against the bars ImageMagick composes from the same strip,
// mouse input through real window messages, the stored set, colour bands and caption, outside
// strip numbers, drawing objects, and the four sliders of the default skin (screenshots).
#include <windows.h>
#include <windowsx.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "playlist/progress.h"
#include "playlist/tests/slider_test_util.h"
#include "resources/resource_ids.h"
#include "runtime/controls/tests/test_util.h"
#include "runtime/forms/forms.h"
#include "startup/img_blt.h"
#include "startup/skin_carrier.h"
#include "testsupport/gdicount.h"
#include "testsupport/testsupport.h"

using playlist::Progress;
using runtime::Picture;

namespace {

constexpr runtime::OleColor kBackground = 0x403020;  // #203040

class FrmSlider : public runtime::FormOf<FrmSlider> {
public:
    FrmSlider() {
        BorderStyle(runtime::vbBSNone);
        ScaleMode(runtime::vbPixels);
        Move(40 * 15.0f, 40 * 15.0f, 420 * 15.0f, 60 * 15.0f);
        Progress1.Move(10, 10, 100, 14);
    }
    Progress Progress1{*this};
};

// The control's persistent image, as it drew it.
slidertest::Pixels Drawn(Progress& p) {
    Picture image = p.Image();
    return slidertest::Read(image.Bitmap());
}

LPARAM At(float xPixels, int y = 5) { return MAKELPARAM(static_cast<short>(xPixels), y); }

// The default skin's volume bar look on a control `width` pixels wide: margins of 2 pixels, the
// strip of the fixtures.
void Dress(Progress& p, const Picture& strip, int width, int hcLeft, short middle = 8) {
    p.Width(static_cast<float>(width));
    p.Height(14);
    p.Max(100);
    p.Style(2);
    p.CanMove(true);
    p.Bite_LP(2);
    p.Bite_RP(2);
    p.setPicture(strip, 4, 4, middle, middle, 12, 0, 0, static_cast<short>(hcLeft));
}

Picture FixturePicture(const std::string& name) {
    return runtime::LoadPicture(slidertest::EnvFile("ZAVFLV_SLIDER_FIXTURES", name));
}

// A slider whose host keeps a stored set for it.
class FrmStored : public runtime::FormOf<FrmStored> {
public:
    FrmStored() {
        ScaleMode(runtime::vbPixels);
        P.DesignValues(stored);
        P.Move(0, 0, 100, 14);
    }
    inline static runtime::PropertyBag stored;
    Progress P{*this};
};

class ProgressTest : public ctltest::Fixture {};

}  // namespace

// Every case of cases.txt drawn by the control equals ImageMagick's bar pixel for pixel; the
// drawn bars are saved beside the expected ones (the compare step after the tests reads them).
TEST_F(ProgressTest, DrawingEqualsTheBarImageMagickComposes) {
    std::ifstream list(std::filesystem::path(slidertest::EnvFile("ZAVFLV_SLIDER_FIXTURES", "cases.txt")));
    ASSERT_TRUE(list) << "no cases.txt";
    std::string line;
    int cases = 0;
    while (std::getline(list, line)) {
        std::istringstream in(line);
        std::string name, strip, kind;
        long style, width, value, max, hc, x, show;
        if (!(in >> name >> strip >> style >> width >> value >> max >> hc >> kind >> x >> show)) continue;
        SCOPED_TRACE(line);
        ++cases;
        FrmSlider& f = FrmSlider::Get();
        Progress& p = f.Progress1;
        p.BackColor(kBackground);
        bool wide = strip == "wide";  // middles of 120 columns, no buffer column
        Dress(p, FixturePicture(strip + ".bmp"), static_cast<int>(width), wide ? 0 : 72, wide ? 120 : 8);
        p.Style(style);
        p.IsShowCmd(show != 0);
        p.Max(max);
        p.Value(value);
        p.HCValue(hc);
        if (kind == "hover") {
            SendMessageW(p.hWnd(), WM_MOUSEMOVE, 0, At(static_cast<float>(x)));
            EXPECT_TRUE(p.Hover());
        } else if (kind == "press") {
            SendMessageW(p.hWnd(), WM_LBUTTONDOWN, MK_LBUTTON, At(static_cast<float>(x)));
            EXPECT_TRUE(p.Pressed());
        } else if (kind == "disabled") {
            p.Enabled(false);
            p.Redraw();
        }
        slidertest::Pixels drawn = Drawn(p);
        slidertest::Pixels want = slidertest::Read(FixturePicture("expected_" + name + ".bmp").Bitmap());
        ASSERT_EQ(drawn.height, 14) << "the control is as high as the strip";
        EXPECT_EQ(slidertest::DifferentPixels(drawn, want), 0);
        slidertest::WriteBmp(drawn, slidertest::EnvFile("ZAVFLV_SLIDER_FIXTURES", "actual_" + name + ".bmp"));
        if (kind == "press") SendMessageW(p.hWnd(), WM_LBUTTONUP, 0, At(static_cast<float>(x)));
        f.Unload();
        runtime::DoEvents();
    }
    EXPECT_GE(cases, 10);
}

// A slider dressed while its form is hidden shows the bar once the form shows, and a value set
// afterwards redraws at once: the screen equals ImageMagick's bar both times.
TEST_F(ProgressTest, DressedWhileHiddenShowsTheBarWhenShown) {
    FrmSlider& f = FrmSlider::Get();
    ASSERT_FALSE(IsWindowVisible(f.hWnd()));
    Progress& p = f.Progress1;
    p.BackColor(kBackground);
    Dress(p, FixturePicture("strip.bmp"), 100, 72);
    p.Value(37);
    p.HCValue(60);
    EXPECT_EQ(p.Value(), 37);
    f.Show();
    SetWindowPos(f.hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    auto screen = [&] {
        RECT r;
        GetWindowRect(p.hWnd(), &r);
        HDC dc = GetDC(nullptr);
        runtime::Picture shown = runtime::Picture::Capture(dc, r.left, r.top, r.right - r.left, r.bottom - r.top);
        ReleaseDC(nullptr, dc);
        return slidertest::Read(shown.Bitmap());
    };
    auto shows = [&](const char* name) {
        slidertest::Pixels want = slidertest::Read(FixturePicture(std::string("expected_") + name + ".bmp").Bitmap());
        long diff = -1;
        runtime::PumpUntil([&] { return (diff = slidertest::DifferentPixels(screen(), want)) == 0; }, 5000);
        return diff;
    };
    EXPECT_EQ(shows("s2_v37_hc60"), 0);
    p.Value(80);
    p.HCValue(50);
    EXPECT_EQ(shows("s2_v80_hc50"), 0);
    f.Unload();
    runtime::DoEvents();
}

TEST_F(ProgressTest, MouseInputThroughWindowMessages) {
    FrmSlider& f = FrmSlider::Get();
    Progress& p = f.Progress1;
    Dress(p, FixturePicture("strip.bmp"), 100, 72);
    HWND h = p.hWnd();
    std::vector<std::string> log;
    p.onMouseDown = [&](int b, int, float x, float) { log.push_back("MouseDown " + std::to_string(b)); };
    p.onMouseMove = [&](int b, int, float, float) { log.push_back("MouseMove " + std::to_string(b)); };
    p.onMouseUp = [&](int b, int, float, float) { log.push_back("MouseUp " + std::to_string(b)); };
    p.onChanged = [&](long& v, long& m) { log.push_back("Changed " + std::to_string(v) + "/" + std::to_string(m)); };
    p.onClick = [&] { log.push_back("Click"); };

    // track 1260 twips from x 120: pixel 50 = 750 twips gives 630 * 100 / 1260 = 50
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, At(50));
    EXPECT_EQ(log, (std::vector<std::string>{"MouseDown 1", "MouseMove 1", "Changed 50/100"}));
    EXPECT_TRUE(p.Pressed());
    EXPECT_EQ(p.Value(), 50);

    // while pressed the host's values are ignored: not stored, not drawn, not raised
    log.clear();
    slidertest::Pixels before = Drawn(p);
    p.Value(10);
    EXPECT_EQ(p.Value(), 50);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(slidertest::DifferentPixels(Drawn(p), before), 0);

    // a drag beyond either end gives exactly Max or 0
    SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, At(-40));
    EXPECT_EQ(p.Value(), 0);
    SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, At(900));
    EXPECT_EQ(p.Value(), 100);
    EXPECT_EQ(log, (std::vector<std::string>{"MouseMove 1", "Changed 0/100", "MouseMove 1", "Changed 100/100"}));

    log.clear();
    SendMessageW(h, WM_LBUTTONUP, 0, At(900));
    EXPECT_FALSE(p.Pressed());
    EXPECT_EQ(log.front(), "MouseUp 1");
    log.clear();
    p.Value(10);
    EXPECT_EQ(p.Value(), 10);
    EXPECT_EQ(log, (std::vector<std::string>{"Changed 10/100"}));

    // a right press changes nothing and presses nothing
    log.clear();
    SendMessageW(h, WM_RBUTTONDOWN, MK_RBUTTON, At(80));
    EXPECT_EQ(log, (std::vector<std::string>{"MouseDown 2"}));
    EXPECT_FALSE(p.Pressed());
    EXPECT_EQ(p.Value(), 10);
    SendMessageW(h, WM_RBUTTONUP, 0, At(80));

    // not draggable: moves are raised but change and draw nothing, the thumb is normal without events
    p.CanMove(false);
    int overs = 0, outs = 0;
    p.onMouseOverCmd = [&] { ++overs; };
    p.onMouseOutCmd = [&] { ++outs; };
    before = Drawn(p);
    log.clear();
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, At(70));
    SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, At(90));
    EXPECT_EQ(log, (std::vector<std::string>{"MouseDown 1", "MouseMove 1", "MouseMove 1"}));
    EXPECT_EQ(p.Value(), 10);
    EXPECT_EQ(slidertest::DifferentPixels(Drawn(p), before), 0);
    EXPECT_EQ(p.GetMouseState(), 0);
    EXPECT_EQ(overs + outs, 0);
    SendMessageW(h, WM_LBUTTONUP, 0, At(90));

    // the thumb events come with every redraw that draws the thumb
    p.CanMove(true);
    overs = outs = 0;
    p.Redraw();
    p.Redraw();
    EXPECT_EQ(outs, 2);
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, At(30));
    EXPECT_GE(overs, 1) << "pressed is state 2";
    SendMessageW(h, WM_LBUTTONUP, 0, At(30));

    // without the thumb its width counts 0 in dragging: track 1440 twips from x 30
    p.IsShowCmd(false);
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, At(50));  // (750 - 30) * 100 / 1440 = 50
    EXPECT_EQ(p.Value(), 50);
    SendMessageW(h, WM_LBUTTONUP, 0, At(50));

    // a track of length 0: a drag changes nothing
    p.IsShowCmd(true);
    p.Width(16);  // 240 twips - 180 - 120 + 60 = 0
    log.clear();
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, At(8));
    EXPECT_EQ(p.Value(), 50);
    EXPECT_EQ(log, (std::vector<std::string>{"MouseDown 1", "MouseMove 1"}));
    SendMessageW(h, WM_LBUTTONUP, 0, At(8));

    // a disabled control is drawn with its fourth frame, without events
    p.Width(100);
    p.Enabled(false);
    overs = outs = 0;
    EXPECT_EQ(p.GetMouseState(), 3);
    EXPECT_EQ(overs + outs, 0);
}

TEST_F(ProgressTest, StoredSetAndNumbers) {
    FrmSlider& f = FrmSlider::Get();
    Progress& p = f.Progress1;
    // a new slider
    EXPECT_EQ(p.Max(), 100);
    EXPECT_EQ(p.Value(), 1);
    EXPECT_EQ(p.Style(), 2);
    EXPECT_TRUE(p.IsShowCmd());
    EXPECT_FALSE(p.CanMove());
    EXPECT_EQ(p.HCValue(), 0);
    EXPECT_EQ(p.BackColor(), runtime::vbWindowBackground);
    EXPECT_TRUE(p.AutoRedraw());
    EXPECT_EQ(p.DrawMode(), runtime::vbNotXorPen);
    EXPECT_EQ(p.cMousePointer(), runtime::vbCustom);
    EXPECT_EQ(p.cMouseIcon().Type(), runtime::vbPicTypeIcon);
    EXPECT_FALSE(p.OverTimer.Enabled());
    EXPECT_EQ(p.OverTimer.Interval(), 10u);

    p.Bite_LP(2);
    EXPECT_EQ(p.Bite_LP(), 2);
    p.GotBottomColor(0x123456);
    EXPECT_EQ(p.GotBottomColor(), 0x123456u);
    EXPECT_EQ(p.GetPictureWidth(Picture()), 0);
    Picture four = FixturePicture("strip.bmp");
    EXPECT_EQ(p.GetPictureWidth(four), 73);
    EXPECT_EQ(p.GetPictureHeight(four), 14);

    // every property but the margins' pixels stored under its key, in order, defaults left out
    p.Style(3);
    p.Value(7);
    p.HCValue(1);  // the default: not stored
    p.Max(9);
    p.BkPicture(four);
    p.Appearance(0);
    p.BorderStyle(1);
    p.Bite_RP(3);
    p.IsShowCmd(false);
    p.TopColor(0x10);
    p.BottomColor(0x20);
    p.GotTopColor(0x30);
    p.Caption(L"音量");
    p.CanMove(true);  // the default
    runtime::PropertyBag bag = p.SaveProperties();
    EXPECT_EQ(bag.Keys(), (std::vector<std::wstring>{L"Style", L"Value", L"Max", L"BKPicture", L"BorderStyle",
                                                     L"Bite_LP", L"Bite_RP", L"IsShowCmd", L"TopColor", L"BottomColor",
                                                     L"GotTopColor", L"GotBottomColor", L"Caption"}));
    EXPECT_EQ(bag.ReadProperty(L"Bite_LP", 0), 30) << "the margins are stored as twips";
    EXPECT_EQ(bag.ReadProperty(L"Bite_RP", 0), 45);

    // the whole set, restored by another instance
    p.HCValue(0);
    p.Appearance(1);
    p.CanMove(false);
    bag = p.SaveProperties();
    EXPECT_EQ(bag.Count(), 16u);
    EXPECT_EQ(bag.Keys().front(), L"Style");
    EXPECT_EQ(bag.Keys().back(), L"CanMove");
    f.Unload();
    runtime::DoEvents();

    FrmStored::stored = bag;
    Progress& q = FrmStored::Get().P;
    EXPECT_EQ(q.Style(), 3);
    EXPECT_EQ(q.Value(), 7);
    EXPECT_EQ(q.HCValue(), 0);
    EXPECT_EQ(q.Max(), 9);
    EXPECT_TRUE(q.BkPicture().SameAs(four));
    EXPECT_EQ(q.Appearance(), 1);
    EXPECT_EQ(q.BorderStyle(), 1);
    EXPECT_EQ(q.Bite_LP(), 2);
    EXPECT_EQ(q.Bite_RP(), 3);
    EXPECT_FALSE(q.IsShowCmd());
    EXPECT_EQ(q.TopColor(), 0x10u);
    EXPECT_EQ(q.BottomColor(), 0x20u);
    EXPECT_EQ(q.GotTopColor(), 0x30u);
    EXPECT_EQ(q.GotBottomColor(), 0x123456u);
    EXPECT_EQ(q.Caption(), L"音量");
    EXPECT_FALSE(q.CanMove());

    // an empty set: the stored defaults (HCValue 1, colours of the background, blue, draggable)
    FrmStored::Get().Unload();
    runtime::DoEvents();
    FrmStored::stored = runtime::PropertyBag();
    Progress& r = FrmStored::Get().P;
    EXPECT_EQ(r.HCValue(), 1);
    EXPECT_EQ(r.TopColor(), runtime::vbWindowBackground);
    EXPECT_EQ(r.GotTopColor(), 0xFF0000u);
    EXPECT_TRUE(r.CanMove());
    EXPECT_EQ(r.Bite_LP(), 0);

    // HCValue is the one setter that does not report a change
    r.SaveProperties();
    r.HCValue(40);
    EXPECT_TRUE(r.ChangedProperties().empty());
    r.Max(-4);
    EXPECT_EQ(r.Max(), 1) << "a negative Max becomes 1 at the redraw";
    r.Value(300);
    EXPECT_EQ(r.Value(), 300) << "kept unclamped";
}

// Style 0 paints gradients with the not-xor pen on the cleared background; a system colour
// against another colour paints nothing; the caption stands in the middle.
TEST_F(ProgressTest, ColourBandsAndCaption) {
    FrmSlider& f = FrmSlider::Get();
    Progress& p = f.Progress1;
    p.Width(200);
    p.Height(30);  // 450 twips: bands 45 twips (3 pixels) high
    p.Style(0);
    p.IsShowCmd(false);
    p.Max(100);
    p.Value(50);  // W 3000 twips: the filled part ends at 1500.1, pixel 100
    for (runtime::OleColor background : {0xFFFFFFu, 0x336699u}) {
        SCOPED_TRACE(background);
        p.BackColor(background);
        p.GotTopColor(0x0000FF);
        p.GotBottomColor(0xC80000);
        p.TopColor(0x00FF00);
        p.BottomColor(0x00FF00);
        slidertest::Pixels px = Drawn(p);
        auto shown = [&](runtime::OleColor c) {
            // not-xor: NOT (background XOR colour); the pixels read as 0x00RRGGBB
            std::uint32_t bgr = ~(background ^ c) & 0xFFFFFF;
            return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
        };
        // the middle row of each band (the bands' edge rows are drawn by both neighbours)
        auto bands = playlist::PaintBands(0x0000FF, 0xC80000, 0, 1500.1f, 450);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(px.At(50, 3 * i + 1), shown(bands[i].colour)) << "band " << i;
        EXPECT_EQ(px.At(150, 15), shown(0x00FF00));
    }
    // a system colour cannot be split: the filled part stays the background
    p.BackColor(0xFFFFFF);
    p.GotTopColor(runtime::vbButtonFace);
    slidertest::Pixels px = Drawn(p);
    EXPECT_EQ(px.At(50, 15), 0xFFFFFFu);
    EXPECT_EQ(px.At(150, 15), 0x00FF00u);

    p.TopColor(0xFFFFFF);
    p.BottomColor(0xFFFFFF);
    p.Caption(L"50%");
    px = Drawn(p);
    int left = px.width, right = -1, top = px.height, bottom = -1;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x)
            if (px.At(x, y) != 0xFFFFFF) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0) << "no caption drawn";
    EXPECT_LE(std::abs(left - (px.width - 1 - right)), 2) << left << ".." << right;
    EXPECT_LE(std::abs(top - (px.height - 1 - bottom)), 4) << top << ".." << bottom;
}

// Strip numbers are outside input: whatever they are, the pieces lie inside the strip; a strip of
// height 0 or none changes nothing; drawing and cutting leave no drawing objects behind.
TEST_F(ProgressTest, StripNumbersAndDrawingObjects) {
    FrmSlider& f = FrmSlider::Get();
    f.Show();
    Progress& p = f.Progress1;
    Picture strip = FixturePicture("strip.bmp");
    Dress(p, strip, 100, 72);
    auto round = [&](int i) {
        p.setPicture(strip, 4, 4, 8, 8, 12, 0, 0, 72);
        p.Value(i % 101);
        p.HCValue(i % 90);
        p.Style(i % 3 == 0 ? 0 : 2);
        p.Caption(i % 2 ? L"" : L"x");
        SendMessageW(p.hWnd(), WM_LBUTTONDOWN, MK_LBUTTON, At(static_cast<float>(i % 100)));
        SendMessageW(p.hWnd(), WM_LBUTTONUP, 0, At(static_cast<float>(i % 100)));
        runtime::DoEvents();
    };
    round(0);
    const testsupport::GdiObjects start;
    for (int i = 1; i < 60; ++i) round(i);
    EXPECT_EQ(start.Kept(), std::vector<std::string>{});

    struct Case {
        const char* name;
        short lP, rP, lmP, rmP, cP, cmpH, cmpTop, hcLeft;
    };
    const Case cases[] = {
        {"negative widths", -4, -4, 8, -8, -12, 0, 0, 0},
        {"past the strip", 70, 30, 500, 500, 3000, 0, 0, 5000},
        {"largest numbers", 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767},
        {"smallest numbers", -32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.setPicture(strip, c.lP, c.rP, c.lmP, c.rmP, c.cP, c.cmpH, c.cmpTop, c.hcLeft);
        const Progress::Pieces& pc = p.CutPieces();
        for (const Picture* piece : {&pc.leftCap, &pc.rightCap, &pc.filledMiddle, &pc.unfilledMiddle, &pc.thumbStrip,
                                     &pc.bufferColumn}) {
            if (!*piece) continue;
            EXPECT_GT(piece->PixelWidth(), 0);
            EXPECT_LE(piece->PixelWidth(), 73);
            EXPECT_EQ(piece->PixelHeight(), 14);
        }
        EXPECT_LE(pc.thumbHeight, 14);
        EXPECT_GE(pc.thumbHeight, 0);
        for (int x : {0, 50, 99}) {
            SendMessageW(p.hWnd(), WM_LBUTTONDOWN, MK_LBUTTON, At(static_cast<float>(x)));
            SendMessageW(p.hWnd(), WM_LBUTTONUP, 0, At(static_cast<float>(x)));
        }
    }
    p.setPicture(strip, 4, 4, 8, 8, 12);
    const Picture thumb = p.CutPieces().thumbStrip;
    p.setPicture(Picture(), 1, 1, 1, 1, 1);
    p.setPicture(Picture::Empty(), 1, 1, 1, 1, 1);
    EXPECT_TRUE(p.CutPieces().thumbStrip.SameAs(thumb)) << "a strip of height 0 changed the pieces";
    EXPECT_EQ(p.CutPieces().T, 180);
    EXPECT_FALSE(p.CutPieces().bufferColumn) << "no hcLeft: no buffer column";
}

namespace {

// The default skin as the program carries it (resource 102): its sheet and its description.
struct DefaultSkin {
    Picture sheet;
    std::string description;
};

DefaultSkin LoadDefaultSkin() {
    DefaultSkin s;
    HRSRC res = FindResourceW(nullptr, MAKEINTRESOURCEW(IDR_DEFAULT_SKIN), L"CUSTOM");
    if (!res) return s;
    auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, res)));
    DWORD size = SizeofResource(nullptr, res);
    s.sheet = runtime::LoadPictureFromMemory(data, size);
    if (auto payload = SubSkinFile::ExtractPayload(std::span<const std::uint8_t>(data, size)))
        s.description.assign(payload->begin(), payload->end());
    return s;
}

// The numbers of an element's pos attribute.
std::vector<int> PosFields(const std::string& description, const std::string& element) {
    std::smatch m;
    std::vector<int> fields;
    if (!std::regex_search(description, m, std::regex("<" + element + "\\s+pos=\"([^\"]*)\""))) return fields;
    std::stringstream in(m[1].str());
    std::string field;
    while (std::getline(in, field, ',')) fields.push_back(std::stoi(field));
    return fields;
}

class FrmFour : public runtime::FormOf<FrmFour> {
public:
    FrmFour() {
        BorderStyle(runtime::vbBSNone);
        ScaleMode(runtime::vbPixels);
        BackColor(0x1F1A18);
        Move(0, 0, 420 * 15.0f, 80 * 15.0f);
        Progress.Move(10, 10, 300, 14);
        Volume.Move(10, 40, 90, 14);
        Progress2.Move(210, 40, 200, 14);
        Volume2.Move(10, 62, 90, 14);
    }
    playlist::Progress Progress{*this};
    playlist::Progress Volume{*this};
    playlist::Progress Progress2{*this};
    playlist::Progress Volume2{*this};
};

}  // namespace

// The four sliders as the skin application sets them up from the default skin, in a few states;
// saved as screenshots. The thumb drawn is the strip's frame of its state (magenta left out).
TEST_F(ProgressTest, FourSlidersOfTheDefaultSkin) {
    DefaultSkin skin = LoadDefaultSkin();
    ASSERT_TRUE(skin.sheet) << "resource 102";
    std::vector<int> volume = PosFields(skin.description, "volume");
    std::vector<int> progress = PosFields(skin.description, "progress");
    ASSERT_GE(volume.size(), 14u);
    ASSERT_GE(progress.size(), 15u);

    FrmFour& f = FrmFour::Get();
    HDC sheetDC = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(sheetDC, skin.sheet.Bitmap());
    auto strip = [&](const std::vector<int>& pos) { return PubModel::CropPicture(sheetDC, pos[0], pos[1], pos[2], pos[3]); };
    auto dress = [&](Progress& p, const std::vector<int>& pos, bool seek) {
        p.Max(100);
        if (seek) p.Value(0);
        p.Height(static_cast<float>(pos[6]));
        if (!seek) p.Width(static_cast<float>(pos[7]));
        p.Style(2);
        p.CanMove(true);
        p.Bite_LP(2);
        p.Bite_RP(2);
        if (seek)
            p.setPicture(strip(pos), pos[9], pos[10], pos[11], pos[12], pos[13], 0, 0, pos[14]);
        else
            p.setPicture(strip(pos), pos[9], pos[10], pos[11], pos[12], pos[13]);
    };
    dress(f.Volume, volume, false);
    dress(f.Progress, progress, true);
    dress(f.Volume2, volume, false);
    dress(f.Progress2, progress, true);
    SelectObject(sheetDC, old);
    DeleteDC(sheetDC);
    f.Volume.Left(static_cast<float>(volume[4]));
    f.Volume.Top(static_cast<float>(volume[5]));

    f.Show();
    SetWindowPos(f.hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // the window as it shows: its background, and each slider's persistent image at its place (read
    // from the controls, not the shared test display, where other tests' windows come and go)
    auto shoot = [&](const std::string& name) {
        RECT client;
        GetClientRect(f.hWnd(), &client);
        HDC screen = GetDC(nullptr);
        HDC mem = CreateCompatibleDC(screen);
        HBITMAP bmp = CreateCompatibleBitmap(screen, client.right, client.bottom);
        ReleaseDC(nullptr, screen);
        HGDIOBJ o = SelectObject(mem, bmp);
        HBRUSH back = CreateSolidBrush(runtime::ColorRef(f.BackColor()));
        FillRect(mem, &client, back);
        DeleteObject(back);
        for (Progress* p : {&f.Progress, &f.Volume, &f.Progress2, &f.Volume2}) {
            RECT r = p->PixelRect();
            p->Image().Draw(mem, r.left, r.top);
        }
        SelectObject(mem, o);
        DeleteDC(mem);
        slidertest::Pixels px = slidertest::Read(bmp);
        DeleteObject(bmp);
        slidertest::WriteBmp(px, slidertest::EnvFile("ZAVFLV_SLIDER_SHOTS", "sliders-" + name + ".bmp"));
        return px;
    };
    runtime::PumpUntil([&] { return IsWindowVisible(f.hWnd()) != FALSE; }, 2000);
    runtime::DoEvents();
    // as set up: the seek bars at 0, the volume bars at their design value 1
    shoot("as-set-up");
    f.Volume.Value(56);
    f.Volume2.Value(56);
    f.Progress.Value(40);
    f.Progress.HCValue(70);
    f.Progress2.Value(75);
    f.Progress2.HCValue(100);
    shoot("playing");
    SendMessageW(f.Progress.hWnd(), WM_LBUTTONDOWN, MK_LBUTTON, At(200));
    SendMessageW(f.Volume.hWnd(), WM_MOUSEMOVE, 0, At(f.Volume.ThumbLeft() / 15 + 6));
    f.Volume.OverTimer.Enabled(false);  // the real pointer is elsewhere: keep the hovered look
    EXPECT_EQ(f.Volume.GetMouseState(), 1);
    f.Volume2.Enabled(false);
    f.Volume2.Redraw();
    slidertest::Pixels px = shoot("pressed-hovered-disabled");
    SendMessageW(f.Progress.hWnd(), WM_LBUTTONUP, 0, At(200));
    EXPECT_EQ(f.Progress.GetMouseState(), 1) << "released over the thumb: hovered until the watch sees the pointer";
    // the thumb of each state is the strip's frame: its middle pixel
    const Progress::Pieces& pc = f.Volume.CutPieces();
    EXPECT_EQ(pc.T, volume[13] * 4 * 15 / 4);
    EXPECT_EQ(pc.thumbHeight, volume[3]);
    EXPECT_EQ(px.height, 80);
}
