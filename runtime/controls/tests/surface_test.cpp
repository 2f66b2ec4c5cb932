// The user-control base, picture boxes, windowless controls and control arrays, on real windows.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/controls/controls.h"
#include "runtime/controls/tests/test_util.h"
#include "runtime/forms/forms.h"
#include "testsupport/error_of.h"
#include "testsupport/gdicount.h"
#include "testsupport/test_window.h"

using namespace runtime;

namespace {

std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// A small user control: stored properties, lifecycle, drawing in its Resize.
class Gauge : public UserControl {
public:
    Gauge(Form& form, Control* container = nullptr) : UserControl(form, container) {
        Log().push_back("Initialize");
        ScaleMode(vbPixels);
    }
    ~Gauge() override { Log().push_back("destroyed"); }

    std::function<void(long& value)> onChanged;

    OleColor BarColor() const { return barColor_; }
    void BarColor(OleColor c) {
        barColor_ = c;
        PropertyChanged(L"BarColor");
        Redraw();
    }
    long Value() const { return value_; }
    void Value(long v) {
        value_ = v;
        long reported = v;
        if (onChanged) RaiseEvent(L"Changed", [&] { onChanged(reported); });
        value_ = reported;  // the host may change what it was given
        PropertyChanged(L"Value");
        Redraw();
    }
    void Redraw() {
        AutoRedraw(true);
        Cls();
        float w = ScaleWidth() * value_ / 100;
        if (w > 0) Box(0, 0, w - 1, ScaleHeight() - 1, barColor_, true);
        AutoRedraw(false);
    }
    int resizes = 0;
    std::vector<std::string> mouse;
    int accessKeys = 0;

protected:
    void UserControl_InitProperties() override { Log().push_back("InitProperties"); }
    void UserControl_ReadProperties(PropertyBag& bag) override {
        Log().push_back("ReadProperties");
        barColor_ = bag.ReadProperty(L"BarColor", 0xFF0000u);
        value_ = bag.ReadProperty(L"Value", 0L);
    }
    void UserControl_WriteProperties(PropertyBag& bag) override {
        bag.WriteProperty(L"BarColor", barColor_, 0xFF0000u);
        bag.WriteProperty(L"Value", value_, 0L);
    }
    void UserControl_Resize() override {
        ++resizes;
        Log().push_back("Resize");
        Redraw();
    }
    void UserControl_Terminate() override { Log().push_back("Terminate"); }
    void UserControl_MouseDown(int b, int s, float x, float y) override {
        mouse.push_back("down " + std::to_string(b) + " " + std::to_string(static_cast<int>(x)));
    }
    void UserControl_MouseUp(int b, int, float, float) override { mouse.push_back("up " + std::to_string(b)); }
    void UserControl_Click() override { mouse.push_back("click"); }
    void UserControl_DblClick() override { mouse.push_back("dblclick"); }
    void UserControl_AccessKeyPress(int key) override {
        ++accessKeys;
        Log().push_back("AccessKey " + std::to_string(key));
    }

private:
    OleColor barColor_ = 0xFF0000u;
    long value_ = 0;
};

class FrmSurface : public FormOf<FrmSurface> {
public:
    FrmSurface() {
        testsupport::TestWindow(*this, L"surface", 400, 300);
        Gauge1.Name(L"Gauge1");
        Gauge1.Move(10, 10, 100, 20);
        PropertyBag stored;
        stored.WriteProperty(L"barcolor", 0x00FF00u, 0xFF0000u);
        stored.WriteProperty(L"Value", 50L, 0L);
        Gauge1.DesignValues(stored);
        Gauge2.Name(L"Gauge2");
        Gauge2.Move(10, 40, 100, 20);

        Pic.Move(150, 10, 200, 150);
        Pic.ScaleMode(vbPixels);
        Pic.BorderStyle(0);
        Pic.BackColor(0xFFFFFF);
        Back.Move(10, 10, 60, 30);
        Back.BackColor(0x0000FF);
        Back.Caption(L"back");
        Front.Move(40, 20, 60, 30);
        Front.BackColor(0xFF0000);
        Front.Caption(L"front");
        Cover.Move(0, 100, 200, 50);  // a shape over a label: the mouse goes through it
        Cover.FillStyle(vbFSSolid);
        Cover.FillColor(0x00FFFF);
        Under.Move(10, 110, 50, 20);
        Under.ZOrder(1);
        Under.BackStyle(vbTransparent);
        Edge.Points(0, 0, 199, 0);
        Edge.BorderColor(0x123456);

        FormLabel.Move(5, 200, 80, 20);
        FormLabel.Caption(L"form label");
    }
    Gauge Gauge1{*this};
    Gauge Gauge2{*this};
    PictureBox Pic{*this};
    Label Back{*this, &Pic};
    Label Front{*this, &Pic};
    Shape Cover{*this, &Pic};
    Label Under{*this, &Pic};
    runtime::Line Edge{*this, &Pic};
    Label FormLabel{*this};
};

class Surface : public ctltest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        Log().clear();
    }
};

void Click(HWND h, int x, int y) {
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

}  // namespace

TEST_F(Surface, LifecycleReadsTheHostsDesignValuesOrInitialisesANewControl) {
    FrmSurface& f = FrmSurface::Get();
    // Gauge1 has stored values, Gauge2 none: a new control
    std::vector<std::string> expected{"Initialize", "Initialize", "ReadProperties", "Resize", "InitProperties", "Resize"};
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(f.Gauge1.BarColor(), 0x00FF00u) << "keys are read without regard to case";
    EXPECT_EQ(f.Gauge1.Value(), 50);
    EXPECT_EQ(f.Gauge2.BarColor(), 0xFF0000u);

    PropertyBag saved = f.Gauge1.SaveProperties();
    EXPECT_EQ(saved.Keys(), (std::vector<std::wstring>{L"BarColor", L"Value"}));
    f.Gauge1.BarColor(0xFF0000u);
    f.Gauge1.Value(0);
    EXPECT_EQ(f.Gauge1.ChangedProperties(), (std::vector<std::wstring>{L"BarColor", L"Value"}));
    EXPECT_EQ(f.Gauge1.SaveProperties().Count(), 0u) << "defaults are not stored";

    AmbientProperties a = f.Gauge1.Ambient();
    EXPECT_TRUE(a.UserMode);
    EXPECT_EQ(a.DisplayName, L"Gauge1");
    EXPECT_EQ(a.BackColor, f.BackColor());

    Log().clear();
    f.Unload();
    EXPECT_EQ(Log(), (std::vector<std::string>{"Terminate", "Terminate"}));
    DoEvents();
    EXPECT_EQ(Log().back(), "destroyed");
}

TEST_F(Surface, EventsToTheHostAreSynchronousAndTakeReferences) {
    FrmSurface& f = FrmSurface::Get();
    std::vector<long> seen;
    f.Gauge2.onChanged = [&](long& v) {
        seen.push_back(v);
        EXPECT_EQ(f.Gauge2.Value(), v) << "the host may call back into the control";
        v = 75;
    };
    f.Gauge2.Value(30);
    EXPECT_EQ(seen, std::vector<long>{30});
    EXPECT_EQ(f.Gauge2.Value(), 75);
}

TEST_F(Surface, ExtenderGeometryRoundTripsInTwipsAndPixels) {
    FrmSurface& f = FrmSurface::Get();
    struct Case {
        int formScale;
        float left, top, width, height;  // set
        float rl, rt, rw, rh;            // read back
        RECT px;
    } cases[] = {
        {vbPixels, 12, 34, 56, 78, 12, 34, 56, 78, {12, 34, 68, 112}},
        {vbTwips, 1500, 300, 3000, 450, 1500, 300, 3000, 450, {100, 20, 300, 50}},
        // the extender keeps the units it was given; the window lies on the nearest pixel
        {vbTwips, 1507, 292, 3000, 450, 1507, 292, 3000, 450, {100, 19, 300, 49}},
    };
    for (auto& c : cases) {
        f.ScaleMode(c.formScale);
        f.Gauge2.Move(c.left, c.top, c.width, c.height);
        EXPECT_EQ(f.Gauge2.Left(), c.rl);
        EXPECT_EQ(f.Gauge2.Top(), c.rt);
        EXPECT_EQ(f.Gauge2.Width(), c.rw);
        EXPECT_EQ(f.Gauge2.Height(), c.rh);
        RECT r;
        GetWindowRect(f.Gauge2.hWnd(), &r);
        MapWindowPoints(nullptr, f.hWnd(), reinterpret_cast<POINT*>(&r), 2);
        EXPECT_TRUE(EqualRect(&r, &c.px)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    // the inside of the control in its own units, and the control resizing itself
    f.ScaleMode(vbPixels);
    f.Gauge2.Move(0, 0, 100, 20);
    EXPECT_EQ(f.Gauge2.ScaleWidth(), 100);
    f.Gauge2.ScaleMode(vbTwips);
    EXPECT_EQ(f.Gauge2.ScaleWidth(), 1500);
    EXPECT_EQ(f.Gauge2.ScaleHeight(), 300);
    int before = f.Gauge2.resizes;
    f.Gauge2.Width(120);
    EXPECT_EQ(f.Gauge2.resizes, before + 1) << "a new size raises Resize";
    EXPECT_EQ(f.Gauge2.ScaleWidth(), 1800);
}

TEST_F(Surface, PixelsReadBackFromADrawnControl) {
    FrmSurface& f = FrmSurface::Get();
    f.Show();
    // Gauge1: 100 x 20 pixels, half filled with its stored colour
    ctltest::Snapshot s(f.Gauge1.hWnd());
    EXPECT_EQ(s.At(10, 10), RGB(0, 255, 0));
    EXPECT_EQ(s.At(49, 19), RGB(0, 255, 0));
    EXPECT_EQ(s.At(50, 10), ColorRef(vbButtonFace));
    EXPECT_EQ(f.Gauge1.Point(10, 10), static_cast<long>(RGB(0, 255, 0)));
    EXPECT_EQ(f.Gauge1.Point(-1, 0), -1);
    // Print, text size and lines on a picture box
    f.Pic.AutoRedraw(true);
    f.Pic.Cls();
    f.Pic.ForeColor(0x000000);
    f.Pic.CurrentX(0);
    f.Pic.CurrentY(60);
    float h = f.Pic.TextHeight(L"Ag");
    EXPECT_GT(h, 8);
    EXPECT_EQ(f.Pic.TextHeight(L"a\r\nb"), 2 * h);
    f.Pic.Print(L"WWW");
    EXPECT_EQ(f.Pic.CurrentX(), 0);
    EXPECT_EQ(f.Pic.CurrentY(), 60 + h);
    f.Pic.Line(0, 90, 50, 90, 0x00FF00);
    EXPECT_EQ(f.Pic.CurrentX(), 50);
    ctltest::Snapshot p(f.Pic.hWnd());
    int inked = 0;
    for (int x = 0; x < f.Pic.TextWidth(L"WWW"); ++x)
        for (int y = 60; y < 60 + h; ++y) inked += p.At(x, y) != RGB(255, 255, 255);
    EXPECT_GT(inked, 10) << "the text was printed";
    EXPECT_EQ(p.At(0, 90), RGB(0, 255, 0));
    EXPECT_EQ(p.At(49, 90), RGB(0, 255, 0));
    EXPECT_EQ(p.At(50, 90), RGB(255, 255, 255)) << "a line leaves out its end point";
    EXPECT_EQ(p.At(5, 0), RGB(0x56, 0x34, 0x12)) << "the line control above the graphics";
}

TEST_F(Surface, PersistentImageKeepsWhatWasDrawnWhileHidden) {
    FrmSurface& f = FrmSurface::Get();
    f.Show();
    f.Gauge2.Visible(false);
    f.Gauge2.BarColor(0x0000FF);
    f.Gauge2.Value(100);  // draws into the image while the control is hidden
    f.Gauge2.AutoRedraw(true);
    HDC dc = f.Gauge2.hDC();
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 0, 0)) << "the DC of the hidden control holds the drawing";
    f.Gauge2.Visible(true);
    DoEvents();
    ctltest::Snapshot s(f.Gauge2.hWnd());
    EXPECT_EQ(s.At(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(s.At(99, 19), RGB(255, 0, 0));

    // with AutoRedraw off, drawing goes to the window and Cls brings the image back
    f.Gauge2.AutoRedraw(false);
    f.Gauge2.Box(0, 0, 9, 9, 0x00FF00, true);
    f.Gauge2.Cls();
    ctltest::Snapshot after(f.Gauge2.hWnd());
    EXPECT_EQ(after.At(5, 5), RGB(255, 0, 0));
}

// A surface whose image the system cannot make (no GDI handle left) raises 480 and stays as it
// was: no image, or the old image with its drawing and its size; nothing leaks.
TEST_F(Surface, AnImageThatCannotBeMadeLeavesTheSurfaceAsItWas) {
    FrmSurface& f = FrmSurface::Get();
    f.Show();
    DoEvents();
    auto errorOf = [](const std::function<void()>& fn) -> long {
        try {
            fn();
        } catch (const Error& e) {
            return e.number;
        }
        return 0;
    };
    const testsupport::GdiObjects start;
    {
        testsupport::GdiExhaustion full;
        EXPECT_EQ(errorOf([&] { f.Pic.AutoRedraw(true); }), 480);
    }
    EXPECT_FALSE(f.Pic.AutoRedraw());
    EXPECT_EQ(start.Kept(), std::vector<std::string>{});

    f.Pic.AutoRedraw(true);
    f.Pic.PSet(5, 5, 0x0000FF);
    const testsupport::GdiObjects withImage;
    {
        testsupport::GdiExhaustion full;
        f.Pic.Move(150, 10, 300, 200);  // its Resize cannot grow the image
    }
    ASSERT_EQ(unhandled.size(), 1u);
    EXPECT_NE(unhandled[0].find(L"480"), std::wstring::npos);
    unhandled.clear();
    EXPECT_EQ(withImage.Kept(), std::vector<std::string>{});
    EXPECT_EQ(f.Pic.Point(5, 5), 0x0000FF);
    EXPECT_EQ(f.Pic.Image().PixelWidth(), 200) << "the image keeps the size it has";
    f.Pic.Move(150, 10, 310, 210);
    EXPECT_EQ(f.Pic.Image().PixelWidth(), 310);
    EXPECT_EQ(f.Pic.Point(5, 5), 0x0000FF);
}

TEST_F(Surface, NotXorPenDrawsAndUndraws) {
    FrmSurface& f = FrmSurface::Get();
    f.Pic.AutoRedraw(true);
    f.Pic.Cls();
    f.Pic.DrawMode(vbNotXorPen);
    f.Pic.Box(10, 10, 19, 19, 0x000000, true);  // not-xor with black inverts white
    EXPECT_EQ(f.Pic.Point(10, 10), 0x000000);
    EXPECT_EQ(f.Pic.Point(19, 19), 0x000000) << "both corners belong to the box";
    EXPECT_EQ(f.Pic.Point(20, 19), 0xFFFFFF);
    f.Pic.Box(10, 10, 19, 19, 0x000000, true);
    EXPECT_EQ(f.Pic.Point(15, 15), 0xFFFFFF) << "the second pass restores";
    f.Pic.DrawMode(vbCopyPen);
    f.Pic.Box(30, 30, 39, 39, 0x0000FF);
    EXPECT_EQ(f.Pic.Point(30, 35), 0x0000FF);
    EXPECT_EQ(f.Pic.Point(35, 35), 0xFFFFFF) << "a framed box is not filled";
    // PaintPicture and the Image snapshot
    Picture img = f.Pic.Image();
    EXPECT_EQ(img.PixelWidth(), 200);
    f.Pic.Cls();
    f.Pic.PaintPicture(img, 0, 0);
    EXPECT_EQ(f.Pic.Point(30, 35), 0x0000FF);
    f.Pic.PaintPicture(img, 100, 0, 20, 20, 30, 30, 10, 10);  // the framed box, twice its size
    EXPECT_EQ(f.Pic.Point(100, 5), 0x0000FF);
    EXPECT_EQ(f.Pic.Point(101, 5), 0x0000FF);
    EXPECT_EQ(f.Pic.Point(105, 5), 0xFFFFFF);
    EXPECT_EQ(f.Pic.Point(105, 18), 0x0000FF);
}

TEST_F(Surface, WindowlessLabelsAreHitAndPaintedInZOrder) {
    FrmSurface& f = FrmSurface::Get();
    f.Show();
    std::vector<std::string> clicks;
    f.Back.onClick = [&] { clicks.push_back("back"); };
    f.Front.onClick = [&] { clicks.push_back("front"); };
    f.Under.onClick = [&] { clicks.push_back("under"); };
    f.Pic.onClick = [&] { clicks.push_back("pic"); };
    HWND pic = f.Pic.hWnd();
    // overlap at (50, 30): Front was added later and lies on top
    Click(pic, 50, 30);
    Click(pic, 15, 15);
    Click(pic, 150, 30);
    // the shape lies over Under but lets the mouse through
    Click(pic, 20, 115);
    EXPECT_EQ(clicks, (std::vector<std::string>{"front", "back", "pic", "under"}));
    EXPECT_EQ(f.Pic.WindowlessAt(POINT{50, 30}), &f.Front);
    {
        ctltest::Snapshot s(pic);
        EXPECT_EQ(s.At(50, 38), RGB(0, 0, 255)) << "Front painted over Back";
        EXPECT_EQ(s.At(15, 38), RGB(255, 0, 0)) << "Back where Front does not cover it";
        EXPECT_EQ(s.At(100, 140), RGB(255, 255, 0)) << "the shape's fill";
    }

    f.Back.ZOrder(0);
    clicks.clear();
    Click(pic, 50, 30);
    EXPECT_EQ(clicks, std::vector<std::string>{"back"});
    {
        ctltest::Snapshot s(pic);
        EXPECT_EQ(s.At(50, 38), RGB(255, 0, 0)) << "Back now painted over Front";
    }
    f.Back.ZOrder(1);
    f.Front.Visible(false);
    clicks.clear();
    Click(pic, 50, 30);
    EXPECT_EQ(clicks, std::vector<std::string>{"back"}) << "a hidden label takes no mouse";

    // labels placed on the form itself go through the form
    std::vector<std::string> formClicks;
    f.FormLabel.onClick = [&] { formClicks.push_back("label"); };
    f.onClick = [&] { formClicks.push_back("form"); };
    Click(f.hWnd(), 10, 205);
    Click(f.hWnd(), 10, 250);
    EXPECT_EQ(formClicks, (std::vector<std::string>{"label", "form"}));
}

TEST_F(Surface, LabelAutoSizeAndMouseEventsInContainerUnits) {
    FrmSurface& f = FrmSurface::Get();
    f.Front.AutoSize(true);
    f.Front.Caption(L"");
    float emptyHeight = f.Front.Height();
    EXPECT_GT(emptyHeight, 0);
    f.Front.Caption(L"WWWW");
    float w4 = f.Front.Width();
    f.Front.Caption(L"WWWWWWWW");
    EXPECT_GT(f.Front.Width(), w4 * 1.5f);
    EXPECT_EQ(f.Front.Height(), emptyHeight);

    f.Pic.ScaleMode(vbTwips);
    f.Show();
    std::vector<float> xs;
    f.Front.onMouseDown = [&](int b, int, float x, float y) { xs.push_back(x); };
    std::vector<std::string> order;
    f.Front.onMouseUp = [&](int, int, float, float) { order.push_back("up"); };
    f.Front.onClick = [&] { order.push_back("click"); };
    f.Front.onDblClick = [&] { order.push_back("dbl"); };
    RECT r = f.Front.PixelRect();
    HWND pic = f.Pic.hWnd();
    SendMessageW(pic, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 3, r.top + 2));
    SendMessageW(pic, WM_LBUTTONUP, 0, MAKELPARAM(r.left + 3, r.top + 2));
    SendMessageW(pic, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(r.left + 3, r.top + 2));
    SendMessageW(pic, WM_LBUTTONUP, 0, MAKELPARAM(r.left + 3, r.top + 2));
    ASSERT_EQ(xs.size(), 1u) << "the second press of a double click is no press";
    EXPECT_EQ(xs[0], 45) << "3 pixels in the picture box's twips";
    EXPECT_EQ(order, (std::vector<std::string>{"up", "click", "dbl", "up"}));
}

namespace {

// What the shell hands over for files dropped at `pt` (client pixels of the target window).
HDROP MakeDrop(const std::vector<std::wstring>& files, POINT pt) {
    size_t chars = 1;
    for (auto& f : files) chars += f.size() + 1;
    HGLOBAL mem = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* df = static_cast<DROPFILES*>(GlobalLock(mem));
    df->pFiles = sizeof(DROPFILES);
    df->pt = pt;
    df->fWide = TRUE;
    auto* p = reinterpret_cast<wchar_t*>(df + 1);
    for (auto& f : files) {
        wcscpy(p, f.c_str());
        p += f.size() + 1;
    }
    GlobalUnlock(mem);
    return static_cast<HDROP>(mem);
}

}  // namespace

TEST_F(Surface, DroppedFilesReachTheLabelUnderThePointOrTheBox) {
    FrmSurface& f = FrmSurface::Get();
    std::vector<std::wstring> onLabel, onBox;
    float dropX = -1;
    f.Back.OLEDropMode(vbOLEDropManual);
    f.Back.onOLEDragDrop = [&](DataObject& d, int& effect, int, int, float x, float) {
        EXPECT_TRUE(d.GetFormat(vbCFFiles));
        onLabel = d.Files;
        dropX = x;
    };
    f.Pic.onOLEDragDrop = [&](DataObject& d, int&, int, int, float, float) { onBox = d.Files; };
    HWND pic = f.Pic.hWnd();
    EXPECT_TRUE(GetWindowLongW(pic, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    SendMessageW(pic, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({L"C:\\a.flv", L"C:\\b.swf"}, {15, 15})), 0);
    EXPECT_EQ(onLabel, (std::vector<std::wstring>{L"C:\\a.flv", L"C:\\b.swf"}));
    EXPECT_EQ(dropX, 5) << "relative to the label";
    SendMessageW(pic, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({L"C:\\c.flv"}, {150, 60})), 0);
    EXPECT_TRUE(onBox.empty()) << "the box itself takes no drops unless asked";
    f.Pic.OLEDropMode(vbOLEDropManual);
    SendMessageW(pic, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({L"C:\\c.flv"}, {150, 60})), 0);
    EXPECT_EQ(onBox, std::vector<std::wstring>{L"C:\\c.flv"});
}

TEST_F(Surface, MouseOfTheUserControlWithCaptureAndDoubleClick) {
    FrmSurface& f = FrmSurface::Get();
    f.Show();
    HWND g = f.Gauge2.hWnd();
    SendMessageW(g, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(GetCapture(), g) << "a pressed control keeps the mouse";
    SendMessageW(g, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(GetCapture(), nullptr);
    SendMessageW(g, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(g, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    SendMessageW(g, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(7, 5));
    SendMessageW(g, WM_RBUTTONUP, 0, MAKELPARAM(500, 5));  // released outside: no click
    EXPECT_EQ(f.Gauge2.mouse,
              (std::vector<std::string>{"down 1 5", "up 1", "click", "dblclick", "up 1", "down 2 7", "up 2"}));
}

TEST_F(Surface, EnterAndEscReachTheDefaultAndCancelControls) {
    FrmSurface& f = FrmSurface::Get();
    f.Show();
    f.Gauge1.Default(true);
    f.Gauge2.Cancel(true);
    Log().clear();
    SetFocus(f.Pic.hWnd());
    PostMessageW(f.Pic.hWnd(), WM_KEYDOWN, VK_RETURN, 0);
    PostMessageW(f.Pic.hWnd(), WM_KEYDOWN, VK_ESCAPE, 0);
    std::vector<int> keys;
    f.Pic.onKeyDown = [&](int& k, int) { keys.push_back(k); };
    PostMessageW(f.Pic.hWnd(), WM_KEYDOWN, 'A', 0);
    DoEvents();
    EXPECT_EQ(f.Gauge1.accessKeys, 1);
    EXPECT_EQ(f.Gauge2.accessKeys, 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"AccessKey 13", "AccessKey 27"}));
    EXPECT_EQ(keys, std::vector<int>{'A'}) << "the focused control sees neither Enter nor Esc";
    f.Gauge1.Enabled(false);
    PostMessageW(f.Pic.hWnd(), WM_KEYDOWN, VK_RETURN, 0);
    DoEvents();
    EXPECT_EQ(f.Gauge1.accessKeys, 1) << "a disabled default control takes no Enter";
    EXPECT_EQ(keys, (std::vector<int>{'A', VK_RETURN}));
    // the watch of the thread's messages is installed only while a control has a role
    EXPECT_TRUE(runtime::AccessKeyWatch::Watching());
    f.Gauge1.Enabled(true);
    f.Gauge1.Default(false);
    EXPECT_TRUE(runtime::AccessKeyWatch::Watching());
    f.Gauge2.Cancel(false);
    EXPECT_FALSE(runtime::AccessKeyWatch::Watching());
    PostMessageW(f.Pic.hWnd(), WM_KEYDOWN, VK_ESCAPE, 0);
    DoEvents();
    EXPECT_EQ(f.Gauge2.accessKeys, 1);
    EXPECT_EQ(keys, (std::vector<int>{'A', VK_RETURN, VK_ESCAPE}));
    f.Gauge1.Default(true);
    EXPECT_TRUE(runtime::AccessKeyWatch::Watching());
    f.Gauge1.Default(false);
}

// ------------------------------------------------------------------ frames and images

namespace {

class FrmFrame : public FormOf<FrmFrame> {
public:
    FrmFrame() {
        ScaleMode(vbPixels);
        Frame1.Move(8, 40, 200, 120);
        Frame1.Caption(L"搜索结果");
        Frame1.ForeColor(0x0000FF);
        Frame1.BackColor(0xFFFFFF);
        Label2.Move(150, 100, 30, 14);
        Label2.Caption(L"全选");
        Label2.MousePointer(vbCustom);
        Logo.Move(10, 30, 1, 1);
    }
    Frame Frame1{*this};
    Label Label2{*this, &Frame1};
    Image Logo{*this, &Frame1};
};

}  // namespace

TEST_F(Surface, FramesHoldControlsAndImagesShowPictures) {
    FrmFrame& f = FrmFrame::Get();
    EXPECT_EQ(f.Frame1.ScaleMode(), vbPixels) << "a frame measures in its form's units";
    int clicks = 0;
    f.Label2.onClick = [&] { ++clicks; };
    Click(f.Frame1.hWnd(), 155, 105);
    EXPECT_EQ(clicks, 1);

    // an image takes its picture's size unless it stretches it
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 4, 3);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT all{0, 0, 4, 3};
    HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
    FillRect(mem, &all, green);
    DeleteObject(green);
    SelectObject(mem, old);
    DeleteDC(mem);
    Picture pic = Picture::FromBitmap(bmp);
    f.Logo.Picture(pic);
    EXPECT_EQ(f.Logo.Width(), 4);
    EXPECT_EQ(f.Logo.Height(), 3);
    f.Logo.Stretch(true);
    f.Logo.Move(10, 30, 40, 30);
    EXPECT_EQ(pic.UseCount(), 2) << "the image holds a reference";

    ctltest::Snapshot s(f.Frame1.hWnd());
    EXPECT_EQ(s.At(45, 55), RGB(0, 200, 0)) << "the picture stretched to the image's size";
    EXPECT_EQ(s.At(51, 55), RGB(255, 255, 255));
    int red = 0, edge = 0;
    for (int x = 0; x < 80; ++x)
        for (int y = 0; y < 16; ++y) red += s.At(x, y) == RGB(255, 0, 0);
    for (int y = 10; y < 110; ++y) edge += s.At(0, y) != RGB(255, 255, 255);
    EXPECT_GT(red, 5) << "the caption in the frame's colour";
    EXPECT_GT(edge, 50) << "the frame's border";
    f.Unload();
    DoEvents();
    EXPECT_EQ(pic.UseCount(), 1) << "the image let go of the picture";
}

// ------------------------------------------------------------------ key preview

namespace {

// A user control that sees every key of its parts first and keeps the Delete key for itself.
class Lister : public UserControl {
public:
    Lister(Form& form) : UserControl(form) {
        KeyPreview(true);
        Part.Move(0, 0, 50, 50);
        Edit.Move(60, 0, 50, 20);
    }
    PictureBox Part{Parent(), this};
    TextBox Edit{Parent(), this};
    std::vector<int> seen;

protected:
    void UserControl_KeyDown(int& key, int) override {
        seen.push_back(key);
        if (key == VK_DELETE) key = 0;
    }
};

class FrmKeys : public FormOf<FrmKeys> {
public:
    FrmKeys() {
        ScaleMode(vbPixels);
        List.Move(0, 0, 200, 100);
        List.ScaleMode(vbPixels);
    }
    Lister List{*this};
};

}  // namespace

TEST_F(Surface, KeyPreviewShowsTheKeysOfThePartsFirst) {
    FrmKeys& f = FrmKeys::Get();
    std::vector<int> partKeys, editKeys;
    f.List.Part.onKeyDown = [&](int& k, int) { partKeys.push_back(k); };
    f.List.Edit.onKeyDown = [&](int& k, int) { editKeys.push_back(k); };
    for (HWND h : {f.List.Part.hWnd(), f.List.Edit.hWnd()}) {
        SendMessageW(h, WM_KEYDOWN, 'A', 0);
        SendMessageW(h, WM_KEYDOWN, VK_DELETE, 0);
    }
    EXPECT_EQ(f.List.seen, (std::vector<int>{'A', VK_DELETE, 'A', VK_DELETE}));
    EXPECT_EQ(partKeys, std::vector<int>{'A'});
    EXPECT_EQ(editKeys, std::vector<int>{'A'});
}

// ------------------------------------------------------------------ control arrays

namespace {

class FrmArrays : public FormOf<FrmArrays> {
public:
    FrmArrays() {
        ScaleMode(vbPixels);
        Box.ScaleMode(vbPixels);
        Box.Move(0, 0, 300, 200);
        Rows.First().Move(2, 1, 50, 12);
        Rows.First().Caption(L"template");
        Rows.First().ForeColor(0xA76D46);
        Rows.First().Visible(false);
        Rows.Wire([this](Label& l, int i) { l.onClick = [this, i] { clicked.push_back(i); }; });
        Cells.First().Move(0, 0, 20, 14);
        Cells.First().FillStyle(vbFSSolid);
        Cells.First().FillColor(0xFAE2B7);
        Panes.First().Move(0, 0, 40, 40);
        Panes.First().BackColor(0x112233);
    }
    PictureBox Box{*this};
    ControlArray<Label> Rows{*this, &Box, L"lblIme"};
    ControlArray<Shape> Cells{*this, &Box, L"shps"};
    ControlArray<PictureBox> Panes{*this, nullptr, L"P1"};
    std::vector<int> clicked;
};

using testsupport::ErrorOf;

}  // namespace

TEST_F(Surface, LoadCopiesElementZeroHiddenAndUnloadRemovesIt) {
    FrmArrays& f = FrmArrays::Get();
    f.Show();
    Label& row = f.Rows.Load(3);
    EXPECT_EQ(row.Index(), 3);
    EXPECT_EQ(row.Name(), L"lblIme");
    EXPECT_FALSE(row.Visible());
    EXPECT_EQ(row.Caption(), L"template");
    EXPECT_EQ(row.ForeColor(), 0xA76D46u);
    EXPECT_EQ(row.Left(), 2);
    EXPECT_EQ(row.Width(), 50);
    EXPECT_EQ(row.Container(), &f.Box);
    EXPECT_EQ(f.Rows.Count(), 2);
    EXPECT_EQ(f.Rows.UBound(), 3);
    EXPECT_EQ(ErrorOf([&] { f.Rows.Load(3); }), 360);
    EXPECT_EQ(ErrorOf([&] { f.Rows[2]; }), 340);
    EXPECT_EQ(ErrorOf([&] { f.Rows.Unload(0); }), 362);

    row.Move(0, 30);
    row.Caption(L"row 3");
    row.Visible(true);
    Click(f.Box.hWnd(), 5, 33);
    EXPECT_EQ(f.clicked, std::vector<int>{3}) << "each element is wired with its index";

    Shape& cell = f.Cells.Load(1);
    EXPECT_EQ(cell.FillColor(), 0xFAE2B7u);
    PictureBox& pane = f.Panes.Load(1);
    EXPECT_NE(pane.hWnd(), nullptr) << "a windowed element loaded after the form gets its window";
    EXPECT_FALSE(IsWindowVisible(pane.hWnd()));
    EXPECT_EQ(pane.BackColor(), 0x112233u);

    // an element may unload itself from its own event
    row.onClick = [&] { f.Rows.Unload(3); };
    Click(f.Box.hWnd(), 5, 33);
    EXPECT_FALSE(f.Rows.Exists(3));
    DoEvents();
    f.clicked.clear();
    Click(f.Box.hWnd(), 5, 33);
    EXPECT_TRUE(f.clicked.empty());
    EXPECT_EQ(f.Rows.Count(), 1);
}

namespace {

// Forms and canvases hand the mouse and drops to their windowless controls alike: each has a label
// under a shape (the mouse goes through shapes), and which window takes the focus on a press is
// decided per kind of window.
class FrmInput : public FormOf<FrmInput> {
public:
    FrmInput() {
        testsupport::TestWindow(*this, L"input", 400, 300);
        Text1.Move(10, 250, 100, 20);
        Pic.Move(150, 10, 200, 150);
        Pic.ScaleMode(vbPixels);
        NoFocus.Move(10, 200, 100, 20);
        NoFocus.CanGetFocus(false);
        for (Label* l : {&FormLabel, &PicLabel}) {
            l->Move(10, 10, 60, 30);
            l->OLEDropMode(vbOLEDropManual);
        }
        for (Shape* sh : {&FormCover, &PicCover}) sh->Move(0, 0, 100, 100);
    }
    TextBox Text1{*this};
    PictureBox Pic{*this};
    Gauge NoFocus{*this};
    Label FormLabel{*this};
    Shape FormCover{*this};
    Label PicLabel{*this, &Pic};
    Shape PicCover{*this, &Pic};
};

}  // namespace

TEST_F(Surface, FocusOnAPressIsDecidedPerKindOfWindow) {
    FrmInput& f = FrmInput::Get();
    f.Show();
    struct Case {
        const char* what;
        HWND pressed;
        HWND focused;  // after the press, the focus starting on the text box
    } cases[] = {
        {"the form keeps the focus where it was", f.hWnd(), f.Text1.hWnd()},
        {"a picture box takes it", f.Pic.hWnd(), f.Pic.hWnd()},
        {"a user control that cannot have it leaves it", f.NoFocus.hWnd(), f.Text1.hWnd()},
        {"a text box takes it as the system's control does", f.Text1.hWnd(), f.Text1.hWnd()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetFocus(f.Text1.hWnd());
        ASSERT_EQ(GetFocus(), f.Text1.hWnd());
        Click(c.pressed, 150, 150);
        EXPECT_EQ(GetFocus(), c.focused);
    }
}

TEST_F(Surface, FormsAndCanvasesHandMouseAndDropsToTheirWindowlessControlsAlike) {
    FrmInput& f = FrmInput::Get();
    f.Show();
    struct Host {
        const char* what;
        HWND window;
        Label& label;
    } hosts[] = {{"form", f.hWnd(), f.FormLabel}, {"picture box", f.Pic.hWnd(), f.PicLabel}};
    for (Host& h : hosts) {
        SCOPED_TRACE(h.what);
        std::vector<std::string> seen;
        h.label.onMouseDown = [&](int, int, float x, float y) { seen.push_back("down " + std::to_string(int(x))); };
        h.label.onClick = [&] { seen.push_back("click"); };
        h.label.onOLEDragDrop = [&](DataObject& d, int&, int, int, float x, float) {
            seen.push_back("drop " + std::to_string(d.Files.size()) + " " + std::to_string(int(x)));
        };
        Click(h.window, 15, 20);  // on the label, under the shape
        SendMessageW(h.window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({L"C:\\a.flv"}, POINT{17, 20})), 0);
        EXPECT_EQ(seen, (std::vector<std::string>{"down 5", "click", "drop 1 7"}));
    }
}

namespace {

// A picture box whose window is made hidden, drawn on directly (no AutoRedraw) once shown.
class FrmLate : public FormOf<FrmLate> {
public:
    FrmLate() {
        testsupport::TestWindow(*this, L"late", 300, 200);
        Pic.Move(10, 10, 240, 120);
        Pic.ScaleMode(vbPixels);
        Pic.BorderStyle(0);
        Pic.BackColor(0xFFFFFF);
        Pic.Visible(false);
    }
    PictureBox Pic{*this};
};

// Inked pixels of a colour in the rows [top, bottom) of the window.
int CountInRows(PictureBox& pic, COLORREF color, int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < 240; ++x) n += pic.Point(static_cast<float>(x), static_cast<float>(y)) == static_cast<long>(color);
    return n;
}

}  // namespace

TEST_F(Surface, AWindowMadeHiddenPaintsAndDrawsWithTheFontAndColoursItWasGiven) {
    FrmLate& f = FrmLate::Get();
    f.Show();
    ASSERT_TRUE(f.Pic.hWnd());
    // given after the window was made, before anything was drawn on it
    f.Pic.Font(Font(L"Tahoma", 36, true, false, ANSI_CHARSET));
    f.Pic.ForeColor(0x0000FF);
    f.Pic.FontTransparent(false);
    f.Pic.Visible(true);
    f.Pic.Refresh();
    EXPECT_EQ(f.Pic.Point(200, 100), static_cast<long>(RGB(255, 255, 255))) << "the shown window painted";
    f.Pic.BackColor(0x00FF00);  // the window paints it later; the text cell takes it now
    const float h = f.Pic.TextHeight(L"W");
    EXPECT_GT(h, 30) << "the large font is measured";
    f.Pic.CurrentX(0);
    f.Pic.CurrentY(0);
    f.Pic.Print(L"WW");
    const int w = static_cast<int>(f.Pic.TextWidth(L"WW"));
    EXPECT_GT(CountInRows(f.Pic, RGB(255, 0, 0), 0, static_cast<int>(h)), 50) << "ForeColor";
    EXPECT_GT(CountInRows(f.Pic, RGB(255, 0, 0), 20, static_cast<int>(h)), 20) << "the text is as tall as its font";
    EXPECT_EQ(f.Pic.Point(static_cast<float>(w - 1), 0), static_cast<long>(RGB(0, 255, 0)))
        << "the opaque text cell is filled with BackColor";
    EXPECT_EQ(f.Pic.Point(static_cast<float>(w + 3), 0), static_cast<long>(RGB(255, 255, 255)));

    // a change once the window's DC is in use reaches it too
    f.Pic.ForeColor(0xFF0000);
    f.Pic.Cls();
    f.Pic.Print(L"WW");
    EXPECT_EQ(CountInRows(f.Pic, RGB(255, 0, 0), 0, static_cast<int>(h)), 0);
    EXPECT_GT(CountInRows(f.Pic, RGB(0, 0, 255), 0, static_cast<int>(h)), 50);
    EXPECT_EQ(f.Pic.Point(static_cast<float>(w + 3), 0), static_cast<long>(RGB(0, 255, 0)));
    f.Unload();
    DoEvents();
}

namespace {

// A user control that fits itself (24 x 12) and draws on its image alone: sited and fitted before
// its window is made.
class Chip : public UserControl {
public:
    Chip(Form& form) : UserControl(form) { ScaleMode(vbPixels); }
    bool windowWhenSited = true;
    bool windowWhenFitted = true;
    int resizes = 0;
    SIZE createdAt{-1, -1};

protected:
    bool SitesWithoutWindow() const override { return true; }
    void UserControl_InitProperties() override { windowWhenSited = hWnd() != nullptr; }
    void UserControl_Resize() override {
        ++resizes;
        windowWhenFitted = hWnd() != nullptr;
        RECT r = PixelRect();
        if (r.right - r.left != 24 || r.bottom - r.top != 12) SetPixelRect({r.left, r.top, r.left + 24, r.top + 12});
        AutoRedraw(true);
        Cls();
        Box(0, 0, 23, 11, 0x0000FF, true);
        AutoRedraw(false);
    }
    LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_CREATE) {
            const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
            createdAt = {cs->cx, cs->cy};
        }
        return UserControl::WindowProc(hwnd, msg, wp, lp);
    }
};

class FrmChip : public FormOf<FrmChip> {
public:
    FrmChip() {
        ScaleMode(vbPixels);
        Move(0, 0, 200 * 15, 100 * 15);
        Chip1.Move(10, 10, 100, 30);
        Hidden.Move(10, 40, 100, 30);
        Hidden.Visible(false);
    }
    Chip Chip1{*this};
    Chip Hidden{*this};
};

}  // namespace

TEST_F(Surface, AControlThatNeedsNoWindowToSiteIsMadeAtTheSizeItFitsItselfTo) {
    FrmChip& f = FrmChip::Get();
    f.Show();
    for (Chip* c : {&f.Chip1, &f.Hidden}) {
        EXPECT_FALSE(c->windowWhenSited);
        EXPECT_FALSE(c->windowWhenFitted);
        EXPECT_EQ(c->resizes, 1);
        EXPECT_EQ(c->createdAt.cx, 24);
        EXPECT_EQ(c->createdAt.cy, 12);
        EXPECT_EQ(c->Width(), 24);
    }
    // what the first Resize drew shows, at once and once a hidden one shows
    f.Hidden.Visible(true);
    for (Chip* c : {&f.Chip1, &f.Hidden}) {
        ctltest::Snapshot s(c->hWnd());
        EXPECT_EQ(s.Width(), 24);
        EXPECT_EQ(s.At(5, 5), RGB(255, 0, 0));
        EXPECT_EQ(s.At(23, 11), RGB(255, 0, 0));
    }
    f.Unload();
    DoEvents();
}
