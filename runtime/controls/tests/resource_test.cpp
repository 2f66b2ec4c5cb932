// Drawing objects made and dropped hundreds of times leave the process's GDI object count where it
// started: pictures, fonts, canvases with AutoRedraw images, forms with controls.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <memory>

#include "runtime/controls/controls.h"
#include "runtime/controls/tests/test_util.h"
#include "runtime/forms/forms.h"
#include "testsupport/gdicount.h"
#include "testsupport/watchdog.h"

using namespace runtime;

namespace {

class FrmResources : public FormOf<FrmResources> {
public:
    FrmResources() {
        ScaleMode(vbPixels);
        Move(0, 0, 300 * 15, 200 * 15);
        Box.Move(10, 10, 120, 80);
        Box.AutoRedraw(true);
        Caption1.Move(10, 100, 80, 20);
        Caption1.Caption(L"标签");
        Text1.Move(10, 130, 80, 20);
        List1.Move(150, 10, 100, 100);
        Picture(runtime::Picture::FromBitmap(CreateBitmap(8, 8, 1, 32, nullptr)));
    }
    PictureBox Box{*this};
    Label Caption1{*this};
    TextBox Text1{*this};
    ListView List1{*this};
};

// One kind of object a test program: each runs a thousand rounds of window work.
class Resources : public ctltest::Fixture, public ::testing::WithParamInterface<int> {};

// Paints done, so no figure is taken halfway through one.
void Settle() {
    DoEvents();
    RedrawWindow(nullptr, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    DoEvents();
}

// Runs `once` `rounds` times after 50 rounds that let the system fill its caches, and says which
// objects the rounds kept.
std::vector<std::string> Kept(const std::function<void()>& once, int rounds) {
    for (int i = 0; i < 50; ++i) once();
    Settle();
    const testsupport::GdiObjects start;
    for (int i = 0; i < rounds; ++i) once();
    Settle();
    return start.Kept();
}

}  // namespace

TEST_P(Resources, AThousandLeaveNoGdiObjectBehind) {
    testsupport::ExtendWatchdog(240);  // a thousand rounds, on a machine that may be busy
    FrmResources& host = FrmResources::Get();
    host.Show();
    HDC screen = GetDC(nullptr);
    struct Kind {
        const char* what;
        std::function<void()> once;
        // a form round costs Wine a tenth of a second, several on a loaded machine: forms run a
        // quarter of the rounds, still far more than the allowed drift
        int rounds = 1000;
    } kinds[] = {
        {"pictures: bitmaps, icons, copies, stored bytes, drawing",
         [&] {
             Picture p = Picture::FromBitmap(CreateCompatibleBitmap(screen, 16, 16));
             Picture copy = p;
             const std::vector<std::uint8_t> bytes = p.ToBytes();
             Picture back = Picture::FromBytes(bytes.data(), bytes.size());
             Picture icon = Picture::FromIcon(CopyIcon(LoadIconW(nullptr, IDI_APPLICATION)));
             const std::vector<std::uint8_t> iconBytes = icon.ToBytes();
             Picture iconBack = Picture::FromBytes(iconBytes.data(), iconBytes.size());
             HDC mem = CreateCompatibleDC(screen);
             HGDIOBJ old = SelectObject(mem, back.Bitmap());
             iconBack.Draw(mem, 0, 0);
             copy.Draw(mem, 0, 0, 8, 8, 0, 0, 16, 16);
             SelectObject(mem, old);
             DeleteDC(mem);
         }},
        {"fonts: handles, clones, changes",
         [&] {
             Font f(L"宋体", 12, true);
             f.Handle();
             Font c = f.Clone();
             c.Size(14);
             c.Handle();
             f.Italic(true);
             f.Handle();
         }},
        {"canvases with AutoRedraw images",
         [&] {
             auto box = std::make_unique<PictureBox>(host);
             box->Move(20, 20, 64, 48);
             box->Realize();
             box->AutoRedraw(true);
             box->Line(0, 0, 60, 40, 0x0000FF);
             box->Print(L"字");
             box->Move(20, 20, 96, 64);  // the image grows
             Picture image = box->Image();
             box->PaintPicture(image, 0, 0);
             box->AutoRedraw(false);  // the window's own DC takes the font
             box->Print(L"字");
         }},
        {"forms with controls",
         [&] {
             FrmResources& f = FrmResources::Get();
             f.Show();
             f.Box.Cls();
             f.Box.Box(0, 0, 30, 20, 0x00FF00, true);
             f.List1.ListItems().Add(L"", L"项目");
             f.Unload();
             DoEvents();
         },
         250},
    };
    const Kind& k = kinds[GetParam()];
    SCOPED_TRACE(k.what);
    // A leak of one object a round shows as hundreds; the system may still make a few of its own
    // lazily (fonts) while the rounds run, which show once.
    const std::vector<std::string> kept = Kept(k.once, k.rounds);
    EXPECT_LE(kept.size(), 5u) << testing::PrintToString(kept);
    ReleaseDC(nullptr, screen);
}

std::string KindName(const ::testing::TestParamInfo<int>& info) {
    static const char* const names[] = {"Pictures", "Fonts", "Canvases", "Forms"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Kinds, Resources, ::testing::Values(0, 1, 2, 3), KindName);
