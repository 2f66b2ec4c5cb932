// The Flash control drawing a plain SWF movie on its stage under Wine: frames move what is drawn,
// the scale modes place the stage ("show all" letterboxes), the pointer moves buttons through their
// states, and painting leaves no drawing object behind. The drawings are saved as BMP under the build folder (flash-swf-shots) to look at.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "flash/device_text.h"
#include "flash/flash_control.h"
#include "flash/picture_decoder.h"
#include "flash/swf/swf_button.h"
#include "flash/swf/swf_file.h"
#include "flash/swf/swf_movie.h"
#include "flash/win_media.h"
#include "flash/swf/swf_writer.h"
#include "runtime/core/error.h"
#include "runtime/forms/forms.h"
#include "testsupport/gdicount.h"
#include "testsupport/memory_use.h"
#include "testsupport/read_file.h"
#include "testsupport/test_window.h"
#include "testsupport/testsupport.h"
#include "testsupport/watchdog.h"

namespace {

using namespace runtime;
namespace w = flash::swf::writer;

[[maybe_unused]] const bool g_watchdog = (testsupport::InstallWatchdog(60), true);

class FrmSwf : public FormOf<FrmSwf> {
public:
    FrmSwf() {
        testsupport::TestWindow(*this, L"swf", 500, 400);
        SWF.Move(0, 0, 400, 240);
    }
    flash::FlashControl SWF{*this};
};

// A 200 x 200 stage on grey: frame 1 a red square on its left half, frame 2 on its right half
// and a "stop" action; frame 3 empty.
std::wstring WriteMovie() {
    w::Bytes tags;
    w::Tag(tags, flash::swf::kSetBackgroundColor, {0x80, 0x80, 0x80});
    w::Bytes shape;
    w::U16(shape, 1);
    w::Rect(shape, 0, 2000, 0, 4000);
    w::U8(shape, 1), w::U8(shape, 0), w::Rgba(shape, 0xFF0000FF, true), w::U8(shape, 0);
    {
        w::Records r(shape, 1, 0);
        r.Move(0, 0, 0, 1), r.Line(2000, 0), r.Line(2000, 4000), r.Line(0, 4000), r.Line(0, 0);
        r.End();
    }
    w::Tag(tags, flash::swf::kDefineShape3, shape);
    auto place = [&](bool move, int tx) {
        w::Bytes b;
        w::U8(b, move ? 0x05 : 0x06);
        w::U16(b, 1);
        if (!move) w::U16(b, 1);
        w::Matrix(b, 1, 0, 0, 1, tx, 0);
        w::Tag(tags, flash::swf::kPlaceObject2, b);
    };
    place(false, 0);
    w::Tag(tags, flash::swf::kShowFrame, {});
    place(true, 2000);
    w::Tag(tags, flash::swf::kDoAction, {0x07, 0x00});
    w::Tag(tags, flash::swf::kShowFrame, {});
    w::Tag(tags, flash::swf::kRemoveObject2, {1, 0});
    w::Tag(tags, flash::swf::kShowFrame, {});
    w::Bytes file = w::Movie(tags, 8, true, 4000, 4000, 20, 3);
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    std::wstring path = std::wstring(dir) + L"swf-测试-" + std::to_wstring(GetCurrentProcessId()) + L".swf";
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD wrote = 0;
    WriteFile(h, file.data(), static_cast<DWORD>(file.size()), &wrote, nullptr);
    CloseHandle(h);
    return path;
}

std::wstring SaveMovie(const w::Bytes& file, const std::wstring& name) {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    std::wstring path = std::wstring(dir) + name + L"-" + std::to_wstring(GetCurrentProcessId()) + L".swf";
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD wrote = 0;
    WriteFile(h, file.data(), static_cast<DWORD>(file.size()), &wrote, nullptr);
    CloseHandle(h);
    return path;
}

w::Bytes SquareShape(int id, int x, int y, int side, uint32_t rgba) {
    w::Bytes shape;
    w::U16(shape, static_cast<unsigned>(id));
    w::Rect(shape, 0, 4000, 0, 4000);
    w::U8(shape, 1), w::U8(shape, 0), w::Rgba(shape, rgba, true), w::U8(shape, 0);
    {
        w::Records r(shape, 1, 0);
        r.Move(x * 20, y * 20, 0, 1), r.Line((x + side) * 20, y * 20), r.Line((x + side) * 20, (y + side) * 20);
        r.Line(x * 20, (y + side) * 20), r.Line(x * 20, y * 20);
        r.End();
    }
    w::Bytes tag;
    w::Tag(tag, flash::swf::kDefineShape3, shape);
    return tag;
}

// A 200 x 200 stage on grey holding a button 100 x 100 at (50, 50): up red, over green, down blue;
// a "stop" in frame 1; the button's release goes to frame 2, which adds a yellow square at (0, 0).
std::wstring WriteButtonMovie() {
    w::Bytes tags;
    w::Tag(tags, flash::swf::kSetBackgroundColor, {0x80, 0x80, 0x80});
    const uint32_t colours[] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0x000000FF};
    for (int i = 0; i < 4; ++i) {
        w::Bytes t = SquareShape(i + 1, 50, 50, 100, colours[i]);
        tags.insert(tags.end(), t.begin(), t.end());
    }
    w::Bytes yellow = SquareShape(5, 0, 0, 20, 0xFFFF00FF);
    tags.insert(tags.end(), yellow.begin(), yellow.end());
    w::Bytes b;
    w::U16(b, 10), w::U8(b, 0);
    w::Bytes recs;
    for (int i = 0; i < 4; ++i) {
        w::U8(recs, 1u << i), w::U16(recs, static_cast<unsigned>(i + 1)), w::U16(recs, static_cast<unsigned>(i + 1));
        w::Matrix(recs, 1, 0, 0, 1, 0, 0);
        w::U8(recs, 0);
    }
    w::U8(recs, 0);
    w::U16(b, static_cast<unsigned>(2 + recs.size()));
    b.insert(b.end(), recs.begin(), recs.end());
    w::U16(b, 0), w::U8(b, flash::swf::kOverDownToOverUp), w::U8(b, 0);
    b.insert(b.end(), {0x81, 2, 0, 1, 0, 0});  // go to frame 2
    w::Tag(tags, flash::swf::kDefineButton2, b);
    w::Tag(tags, flash::swf::kPlaceObject2, {0x02, 2, 0, 10, 0});
    w::Tag(tags, flash::swf::kDoAction, {0x07, 0x00});
    w::Tag(tags, flash::swf::kShowFrame, {});
    w::Tag(tags, flash::swf::kPlaceObject2, {0x02, 1, 0, 5, 0});
    w::Tag(tags, flash::swf::kShowFrame, {});
    return SaveMovie(w::Movie(tags, 8, false, 4000, 4000, 20, 2), L"swf-按钮");
}

// A 200 x 200 stage on white with a text field in a device font at (10, 10)-(190, 110): Chinese
// and Latin text, 24 px, dark blue, centred, on two lines; framed by its border.
std::wstring WriteTextMovie() {
    w::Bytes tags;
    w::Tag(tags, flash::swf::kSetBackgroundColor, {0xFF, 0xFF, 0xFF});
    w::Tag(tags, flash::swf::kDefineFont2, w::Font(4, "_sans", {}, {}));
    w::EditTextFields f;
    f.id = 5, f.x0 = 200, f.x1 = 3800, f.y0 = 200, f.y1 = 2200, f.font = 4, f.height = 480, f.rgba = 0x102080FF;
    f.align = 2, f.multiline = f.wordWrap = true, f.border = true;
    f.text = "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE5\xB9\x95 Flash\r\xE6\x92\xAD\xE6\x94\xBE\xE5\x99\xA8";  // 中文字幕 Flash / 播放器
    w::Tag(tags, flash::swf::kDefineEditText, w::EditText(f));
    w::Tag(tags, flash::swf::kPlaceObject2, {0x02, 1, 0, 5, 0});
    w::Tag(tags, flash::swf::kShowFrame, {});
    return SaveMovie(w::Movie(tags, 8, false, 4000, 4000, 20, 1), L"swf-文字");
}

// The control's drawing, read back as 0xRRGGBB pixels; saved as a BMP named `name`.
struct Drawing {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * w + x] & 0xFFFFFF; }
};

// 32-bit pixels, rows top-down, as a BMP file.
void SaveBmp(const std::wstring& path, int w, int h, const uint32_t* px) {
    BITMAPINFOHEADER bh{sizeof bh, w, -h, 1, 32, BI_RGB};
    const size_t bytes = static_cast<size_t>(w) * h * 4;
    BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(sizeof fh + sizeof bh + bytes), 0, 0, sizeof fh + sizeof bh};
    std::ofstream f(path.c_str(), std::ios::binary);
    f.write(reinterpret_cast<const char*>(&fh), sizeof fh);
    f.write(reinterpret_cast<const char*>(&bh), sizeof bh);
    f.write(reinterpret_cast<const char*>(px), static_cast<std::streamsize>(bytes));
}

Drawing Capture(flash::FlashControl& swf, const std::string& name) {
    RECT rc;
    GetClientRect(swf.hWnd(), &rc);
    Drawing d;
    d.w = rc.right, d.h = rc.bottom;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), d.w, -d.h, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    SendMessageW(swf.hWnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
    GdiFlush();
    d.px.assign(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + d.w * d.h);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bmp);
    std::string dir = testsupport::BinaryDir() + "\\flash-swf-shots";
    CreateDirectoryA(dir.c_str(), nullptr);
    SaveBmp(std::wstring(dir.begin(), dir.end()) + L"\\" + std::wstring(name.begin(), name.end()) + L".bmp", d.w, d.h,
            d.px.data());
    return d;
}

class FlashSwf : public ::testing::Test {
protected:
    void TearDown() override {
        UnloadAllForms();
        DoEvents();
    }
    // The movie drawn once first (what the system makes once, on first use, is not ours: its own
    // brushes, the hand cursor), then loaded in a fresh form, the drawing objects counted from there.
    FrmSwf& Open(const std::wstring& path, const std::string& warm) {
        FrmSwf::Get().Show();
        FrmSwf::Get().SWF.Movie(path);
        Capture(FrmSwf::Get().SWF, warm);
        LoadCursorW(nullptr, IDC_HAND);
        UnloadAllForms();
        DoEvents();
        before_.emplace();
        FrmSwf& f = FrmSwf::Get();
        f.Show();
        f.SWF.Movie(path);
        DeleteFileW(path.c_str());
        return f;
    }
    void ExpectNothingKept() {
        UnloadAllForms();
        DoEvents();
        EXPECT_EQ(before_->Kept(), std::vector<std::string>{}) << "the form and the control are gone";
    }
    std::optional<testsupport::GdiObjects> before_;
};

TEST_F(FlashSwf, FramesAreDrawnOnTheStageAsTheScaleModeSays) {
    FrmSwf& f = Open(WriteMovie(), "warm");
    ASSERT_TRUE(f.SWF.HasMovie());
    EXPECT_EQ(f.SWF.TotalFrames(), 3);
    f.SWF.Stop();
    f.SWF.GotoFrame(1);
    // show all: the 200 x 200 stage becomes 240 x 240 at x = 80, grey letterboxes at both sides
    Drawing d = Capture(f.SWF, "frame1_showall");
    EXPECT_EQ(d.At(40, 120), 0x808080u) << "letterbox";
    EXPECT_EQ(d.At(80 + 60, 120), 0xFF0000u);
    EXPECT_EQ(d.At(80 + 180, 120), 0x808080u);
    EXPECT_EQ(d.At(360, 120), 0x808080u);
    f.SWF.GotoFrame(2);
    EXPECT_FALSE(f.SWF.Playing()) << "the frame's stop action";
    d = Capture(f.SWF, "frame2_showall");
    EXPECT_EQ(d.At(80 + 60, 120), 0x808080u);
    EXPECT_EQ(d.At(80 + 180, 120), 0xFF0000u);
    // exact fit: the stage fills the control, the square the right half
    f.SWF.ScaleMode(flash::kScaleExactFit);
    d = Capture(f.SWF, "frame2_exactfit");
    EXPECT_EQ(d.At(190, 120), 0x808080u);
    EXPECT_EQ(d.At(210, 120), 0xFF0000u);
    EXPECT_EQ(d.At(395, 5), 0xFF0000u);
    // no border: scaled to fill, the stage's middle shown (400 x 400 from y = -80)
    f.SWF.ScaleMode(flash::kScaleNoBorder);
    d = Capture(f.SWF, "frame2_noborder");
    EXPECT_EQ(d.At(190, 120), 0x808080u);
    EXPECT_EQ(d.At(210, 120), 0xFF0000u);
    f.SWF.BackgroundColor(0x0000FF);
    f.SWF.GotoFrame(3);
    d = Capture(f.SWF, "frame3_blue");
    EXPECT_EQ(d.At(210, 120), 0x0000FFu) << "the control's background colour, nothing placed";
    // playing from the first frame: the movie's own stop holds it on frame 2
    f.SWF.GotoFrame(1);
    f.SWF.Play();
    EXPECT_TRUE(PumpUntil([&] { return !f.SWF.Playing(); }, 5000));
    EXPECT_EQ(f.SWF.FrameNum(), 2);
    ExpectNothingKept();
}

// A megabyte that inflates to a gigabyte of frames gives the control no movie (its frame count is
// an error, which the main window shows as a failed item), whether its header says so (refused
// before anything is inflated) or says just the limit (inflated, then refused for its half a
// billion frames); the process's memory stays far below the gigabyte. A real movie after it plays.
TEST_F(FlashSwf, AMovieThatInflatesToAGigabyteGivesNoMovieAndTheMemoryStaysLow) {
    const w::Bytes gigabyte = w::ManyFramesMovie(uint64_t{1} << 29);
    w::Bytes atLimit = gigabyte;
    const uint32_t limit = static_cast<uint32_t>(8 + flash::swf::kMaxExpandedBytes);
    for (int i = 0; i < 4; ++i) atLimit[4 + i] = static_cast<uint8_t>(limit >> (8 * i));
    const std::wstring paths[] = {SaveMovie(gigabyte, L"swf-炸弹"), SaveMovie(atLimit, L"swf-炸弹-64")};
    FrmSwf& f = FrmSwf::Get();
    f.Show();
    const size_t before = testsupport::WorkingSet().now;
    for (const std::wstring& path : paths) {
        f.SWF.Movie(path);
        DoEvents();
        EXPECT_FALSE(f.SWF.HasMovie());
        EXPECT_THROW(f.SWF.TotalFrames(), runtime::Error);
        DeleteFileW(path.c_str());
    }
    const testsupport::WorkingSetBytes after = testsupport::WorkingSet();
    ASSERT_GT(after.peak, 0u);
    EXPECT_LT(after.peak - std::min(after.peak, before), size_t{256} << 20);
    const std::wstring movie = WriteMovie();
    f.SWF.Movie(movie);
    DeleteFileW(movie.c_str());
    EXPECT_EQ(f.SWF.TotalFrames(), 3);
}

// What the window itself shows (its device context), as 0xRRGGBB pixels.
uint32_t OnScreen(HWND hwnd, int x, int y) {
    HDC dc = GetDC(hwnd);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return static_cast<uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c);
}

TEST_F(FlashSwf, AFrameIsPaintedOnTheWindowWhereItChangedOnly) {
    FrmSwf& f = Open(WriteMovie(), "warm_changes");
    f.SWF.Stop();
    f.SWF.GotoFrame(1);
    UpdateWindow(f.SWF.hWnd());
    EXPECT_EQ(OnScreen(f.SWF.hWnd(), 80 + 60, 120), 0xFF0000u);
    EXPECT_EQ(OnScreen(f.SWF.hWnd(), 80 + 180, 120), 0x808080u);
    // the square moves to the stage's right half: the stage is painted again, the letterboxes not
    f.SWF.GotoFrame(2);
    RECT r{};
    ASSERT_TRUE(GetUpdateRect(f.SWF.hWnd(), &r, FALSE));
    EXPECT_GE(r.left, 70);
    EXPECT_LE(r.right, 330);
    EXPECT_LE(r.left, 80);
    EXPECT_GE(r.right, 320);
    UpdateWindow(f.SWF.hWnd());
    EXPECT_EQ(OnScreen(f.SWF.hWnd(), 80 + 60, 120), 0x808080u);
    EXPECT_EQ(OnScreen(f.SWF.hWnd(), 80 + 180, 120), 0xFF0000u);
    EXPECT_EQ(OnScreen(f.SWF.hWnd(), 40, 120), 0x808080u) << "letterbox";
    // back to the first frame and on to the second: each painted where it changed
    f.SWF.GotoFrame(1);
    UpdateWindow(f.SWF.hWnd());
    EXPECT_EQ(OnScreen(f.SWF.hWnd(), 80 + 60, 120), 0xFF0000u);
    EXPECT_EQ(OnScreen(f.SWF.hWnd(), 80 + 180, 120), 0x808080u);
    f.SWF.GotoFrame(2);
    UpdateWindow(f.SWF.hWnd());
    EXPECT_EQ(OnScreen(f.SWF.hWnd(), 80 + 60, 120), 0x808080u);
    EXPECT_EQ(OnScreen(f.SWF.hWnd(), 80 + 180, 120), 0xFF0000u);
    Capture(f.SWF, "frame2_again");
    ExpectNothingKept();
}

TEST_F(FlashSwf, ThePointerMovesButtonsThroughTheirStatesAndAClickRunsTheirActions) {
    FrmSwf& f = Open(WriteButtonMovie(), "warm_button");
    ASSERT_TRUE(f.SWF.HasMovie());
    HWND h = f.SWF.hWnd();
    // show all: the stage is 240 x 240 at x = 80; the button's middle at (200, 120)
    auto send = [&](UINT msg, WPARAM keys, int x, int y) { SendMessageW(h, msg, keys, MAKELPARAM(x, y)); };
    Drawing d = Capture(f.SWF, "button_up");
    EXPECT_EQ(d.At(200, 120), 0xFF0000u);
    EXPECT_EQ(d.At(104, 216), 0x808080u);
    send(WM_MOUSEMOVE, 0, 200, 120);
    d = Capture(f.SWF, "button_over");
    EXPECT_EQ(d.At(200, 120), 0x00FF00u);
    EXPECT_EQ(SendMessageW(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), TRUE);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND)) << "a hand over a button";
    send(WM_LBUTTONDOWN, MK_LBUTTON, 200, 120);
    d = Capture(f.SWF, "button_down");
    EXPECT_EQ(d.At(200, 120), 0x0000FFu);
    send(WM_MOUSEMOVE, MK_LBUTTON, 104, 216);
    d = Capture(f.SWF, "button_held_outside");
    EXPECT_EQ(d.At(200, 120), 0x00FF00u) << "held and dragged out: over";
    send(WM_MOUSEMOVE, MK_LBUTTON, 150, 80);
    EXPECT_EQ(Capture(f.SWF, "button_down_again").At(200, 120), 0x0000FFu);
    EXPECT_EQ(f.SWF.FrameNum(), 1);
    send(WM_LBUTTONUP, 0, 150, 80);
    EXPECT_EQ(f.SWF.FrameNum(), 2) << "the click went to frame 2";
    d = Capture(f.SWF, "button_clicked");
    EXPECT_EQ(d.At(200, 120), 0x00FF00u);
    EXPECT_EQ(d.At(90, 10), 0xFFFF00u) << "frame 2's square";
    send(WM_MOUSEMOVE, 0, 104, 216);
    EXPECT_EQ(Capture(f.SWF, "button_left").At(200, 120), 0xFF0000u);
    ExpectNothingKept();
}

TEST_F(FlashSwf, TextFieldsInDeviceFontsShowChineseText) {
    // each character its own glyph: a font without them would draw the same empty box for both
    auto draw = [](const char* utf8) {
        flash::swf::DeviceText t;
        t.text = utf8, t.size = 24, t.width = 40, t.height = 32;
        std::vector<uint8_t> cov;
        EXPECT_TRUE(flash::DrawDeviceText(t, cov));
        return cov;
    };
    std::vector<uint8_t> zhong = draw("\xE4\xB8\xAD"), wen = draw("\xE6\x96\x87");
    EXPECT_NE(zhong, wen);
    EXPECT_NE(std::count(zhong.begin(), zhong.end(), 0), static_cast<ptrdiff_t>(zhong.size())) << "something drawn";

    FrmSwf& f = Open(WriteTextMovie(), "warm_text");
    // show all: the stage is 240 x 240 at x = 80; the field's box (92, 12)-(308, 132)
    Drawing d = Capture(f.SWF, "text_chinese");
    EXPECT_EQ(d.At(92, 60), 0x000000u) << "the border";
    EXPECT_EQ(d.At(95, 128), 0xFFFFFFu) << "inside the field";
    int ink = 0;
    for (int y = 14; y < 130; ++y)
        for (int x = 94; x < 306; ++x) ink += (d.At(x, y) & 0xFF) > 0x60 && (d.At(x, y) >> 16) < 0x60;
    EXPECT_GT(ink, 400) << "the text in its colour";
    f.SWF.ScaleMode(flash::kScaleExactFit);
    Capture(f.SWF, "text_chinese_exactfit");
    ExpectNothingKept();
}

// The pictures oracle (jpeg_oracle.py) runs this with a folder of movies and JPEG files: each movie's
// first frame, its JPEG pictures decoded by the platform, is saved beside it as NAME_ours.bmp.
TEST(FlashSwfOracle, MoviesInTheOracleFolderAreDrawnWithThePlatformsDecoder) {
    wchar_t dir[MAX_PATH];
    if (!GetEnvironmentVariableW(L"ZAVFLV_SWF_ORACLE_DIR", dir, MAX_PATH)) GTEST_SKIP() << "run by jpeg_oracle.py";
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((std::wstring(dir) + L"\\*.swf").c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    int drawn = 0;
    do {
        const std::wstring path = std::wstring(dir) + L"\\" + found.cFileName;
        std::vector<uint8_t> bytes = testsupport::ReadBytes(path);
        flash::swf::Movie movie(bytes.data(), bytes.size(), flash::DecodeJpeg);
        ASSERT_TRUE(movie.valid()) << movie.error();
        flash::swf::Player player(movie);
        flash::swf::Canvas canvas;
        canvas.Reset(movie.StageWidthTwips() / 20, movie.StageHeightTwips() / 20, 0xFF000000u | movie.BackgroundRgb());
        player.Render(canvas, flash::swf::StageMatrix(movie, 1, 1, 0, 0));
        SaveBmp(path.substr(0, path.size() - 4) + L"_ours.bmp", canvas.width, canvas.height, canvas.px.data());
        ++drawn;
    } while (FindNextFileW(find, &found));
    FindClose(find);
    EXPECT_GT(drawn, 0);
    // and each JPEG file as the platform's decoder gives it, as NAME_wic.bmp
    find = FindFirstFileW((std::wstring(dir) + L"\\*.jpg").c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    do {
        const std::wstring path = std::wstring(dir) + L"\\" + found.cFileName;
        std::vector<uint8_t> bytes = testsupport::ReadBytes(path);
        flash::swf::Bitmap picture;
        ASSERT_TRUE(flash::DecodeJpeg(bytes.data(), bytes.size(), picture));
        SaveBmp(path.substr(0, path.size() - 4) + L"_wic.bmp", picture.width, picture.height, picture.px.data());
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

// Video embedded in a movie, as the control draws it: a frame of ffmpeg's movie (make_fixtures.py)
// equals ffmpeg's decoding of it where the stage lies, "show all" centring the 320 x 240 stage.
TEST_F(FlashSwf, EmbeddedVideoIsDrawnOnTheStage) {
    const std::string dir = testsupport::BinaryDir() + "\\flash-swf-fixtures\\";
    std::vector<uint8_t> ref = testsupport::ReadBytes(dir + "video_qvga.bgra");
    const size_t bytes = 320 * 240 * 4;
    ASSERT_GE(ref.size(), bytes * 50);
    FrmSwf& f = FrmSwf::Get();
    f.Show();
    f.SWF.Movie(std::wstring(dir.begin(), dir.end()) + L"video_qvga.swf");
    ASSERT_TRUE(f.SWF.HasMovie());
    EXPECT_EQ(f.SWF.TotalFrames(), 50);
    for (int frame : {10, 37, 4}) {
        f.SWF.Stop();
        f.SWF.GotoFrame(frame);
        Drawing d = Capture(f.SWF, "video_frame" + std::to_string(frame));
        ASSERT_EQ(d.w, 400);
        ASSERT_EQ(d.h, 240);
        const uint8_t* r = ref.data() + bytes * static_cast<size_t>(frame - 1);
        double se = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                uint32_t got = d.At(40 + x, y);
                const uint8_t* p = r + (static_cast<size_t>(y) * 320 + x) * 4;
                double ly = 0.299 * (got >> 16) + 0.587 * ((got >> 8) & 0xFF) + 0.114 * (got & 0xFF);
                double lr = 0.299 * p[2] + 0.587 * p[1] + 0.114 * p[0];
                se += (ly - lr) * (ly - lr);
            }
        double psnr = se == 0 ? 99 : 10 * std::log10(255.0 * 255 * 320 * 240 / se);
        EXPECT_GE(psnr, 45) << "frame " << frame;
        EXPECT_EQ(d.At(20, 120), 0xFFFFFFu) << "the movie's white background beside the stage";
    }
}

std::vector<int16_t> ReadSamples(const std::string& path) {
    std::vector<uint8_t> b = testsupport::ReadBytes(path);
    std::vector<int16_t> out(b.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int16_t>(b[2 * i] | b[2 * i + 1] << 8);
    return out;
}

// MP3 stream sound through the system's codec against ffmpeg's decoding of the same movies.
TEST(FlashSwfSound, Mp3StreamSoundEqualsFfmpegDecoding) {
    const std::string dir = testsupport::BinaryDir() + "\\flash-swf-fixtures\\";
    for (const char* name : {"video_qvga", "video_vga"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> file = testsupport::ReadBytes(dir + name + ".swf");
        std::vector<int16_t> ref = ReadSamples(dir + name + ".s16");
        ASSERT_GT(ref.size(), 20000u);
        flash::swf::Movie m(file.data(), file.size());
        ASSERT_TRUE(m.StreamSound().present);
        flash::swf::StreamDecoder d(m.StreamSound(), &flash::MakeAcmDecoder);
        ASSERT_TRUE(d.CanDecode());
        std::vector<int16_t> out;
        for (int f = 0; f < static_cast<int>(m.Root().frames.size()); ++f)
            if (const flash::swf::Tag* block = flash::swf::StreamBlockOf(m.Root(), f)) d.Decode(*block, out);
        const long ch = d.Format().channels;
        ASSERT_GT(ch, 0);
        // align over the decoders' delays (whole frames of sound): the least difference
        double least = 1e300;
        long shift = 0;
        for (long s = -1200; s <= 1200; ++s) {
            double err = 0;
            for (size_t i = 4000; i < 4000 + 8000 && i < ref.size(); ++i) {
                long j = static_cast<long>(i) + s * ch;
                double e = j >= 0 && static_cast<size_t>(j) < out.size() ? ref[i] - out[static_cast<size_t>(j)] : 65536.0;
                err += e * e;
            }
            if (err < least) least = err, shift = s;
        }
        double signal = 0, noise = 0;
        for (size_t i = 0; i < ref.size(); ++i) {
            long j = static_cast<long>(i) + shift * ch;
            if (j < 0 || static_cast<size_t>(j) >= out.size()) continue;
            signal += static_cast<double>(ref[i]) * ref[i];
            double e = static_cast<double>(ref[i]) - out[static_cast<size_t>(j)];
            noise += e * e;
        }
        const double snr = 10 * std::log10(signal / std::max(noise, 1.0));
        std::printf("%s: %zu samples, ffmpeg %zu, SNR %.1f dB, delay difference %ld\n", name, out.size(), ref.size(), snr, shift);
        RecordProperty(std::string(name) + "_snr_db", std::to_string(snr));
        EXPECT_GE(snr, 60);
        EXPECT_GE(out.size() + 2304u * ch, ref.size()) << "the whole stream";
    }
}

// A movie with stream sound plays through in the control at its frame rate: Wine's sound device
// swallows sound at once, and the movie must not run ahead of its clock for it.
TEST_F(FlashSwf, MoviesWithSoundPlayAtTheirFrameRate) {
    const std::string dir = testsupport::BinaryDir() + "\\flash-swf-fixtures\\";
    FrmSwf& f = FrmSwf::Get();
    f.Show();
    struct Case {
        const char* name;
        int frames;
        double seconds;
    };
    for (const Case& c : {Case{"pcm_stereo.swf", 30, 1.5}, Case{"video_qvga.swf", 50, 2.0}}) {
        SCOPED_TRACE(c.name);
        f.SWF.Movie(std::wstring(dir.begin(), dir.end()) + std::wstring(c.name, c.name + strlen(c.name)));
        ASSERT_TRUE(f.SWF.HasMovie());
        LARGE_INTEGER q0, q1, hz;
        QueryPerformanceFrequency(&hz);
        QueryPerformanceCounter(&q0);
        f.SWF.GotoFrame(1);
        f.SWF.Play();
        EXPECT_TRUE(PumpUntil([&] { return f.SWF.FrameNum() == c.frames; }, 20000));
        QueryPerformanceCounter(&q1);
        const double took = static_cast<double>(q1.QuadPart - q0.QuadPart) / static_cast<double>(hz.QuadPart);
        std::printf("%s: %d frames in %.2f s\n", c.name, c.frames, took);
        EXPECT_GE(took, c.seconds * 0.9) << "not faster than its frame rate";
    }
    f.SWF.Movie(L"");
}

}  // namespace
