// Pictures, fonts and stored property sets.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "runtime/controls/font.h"
#include "runtime/controls/property_bag.h"
#include "runtime/controls/tests/test_util.h"
#include "runtime/core/error.h"
#include "runtime/forms/picture.h"
#include "testsupport/error_of.h"

using namespace runtime;

namespace {

using ctltest::MakeBitmap;

COLORREF PixelOf(const Picture& p, int x, int y) {
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, p.PixelWidth(), p.PixelHeight());
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    p.Draw(mem, 0, 0);
    COLORREF c = GetPixel(mem, x, y);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    return c;
}

using testsupport::ErrorOf;

}  // namespace

// ------------------------------------------------------------------ Picture

TEST(Picture, TheBitmapDiesWithTheLastReference) {
    HBITMAP bmp = MakeBitmap(4, 4, RGB(1, 2, 3), RGB(4, 5, 6));
    {
        Picture a = Picture::FromBitmap(bmp);
        EXPECT_EQ(a.UseCount(), 1);
        Picture button = a;   // a button shows it
        Picture twin = a;     // and its full-screen twin too
        EXPECT_EQ(a.UseCount(), 3);
        EXPECT_TRUE(button.SameAs(twin));
        a = Picture();
        button = Picture();
        EXPECT_EQ(twin.UseCount(), 1);
        EXPECT_EQ(GetObjectType(bmp), static_cast<DWORD>(OBJ_BITMAP)) << "alive while one reference is left";
    }
    EXPECT_EQ(GetObjectType(bmp), 0u) << "deleted with the last reference";

    HBITMAP kept = MakeBitmap(2, 2, 0, 0);
    { Picture borrowed = Picture::FromBitmap(kept, nullptr, false); }
    EXPECT_EQ(GetObjectType(kept), static_cast<DWORD>(OBJ_BITMAP)) << "a picture that does not own its bitmap";
    DeleteObject(kept);
}

TEST(Picture, SizesInHimetricAndPixels) {
    struct Case {
        int px;
        long himetric;
    } cases[] = {{16, 423}, {96, 2540}, {1, 26}, {32, 847}, {0, 0}};
    for (auto& c : cases) {
        EXPECT_EQ(PixelsToHimetric(c.px), c.himetric) << c.px;
        EXPECT_EQ(HimetricToPixels(c.himetric), c.px) << c.px;
    }
    Picture p = Picture::FromBitmap(MakeBitmap(40, 10, 0, 0));
    EXPECT_EQ(p.Type(), vbPicTypeBitmap);
    EXPECT_EQ(p.PixelWidth(), 40);
    EXPECT_EQ(p.PixelHeight(), 10);
    EXPECT_EQ(p.Width(), 1058);
    EXPECT_EQ(p.Height(), 265);
    EXPECT_NE(p.Handle(), nullptr);

    Picture none;
    EXPECT_TRUE(none.IsNothing());
    EXPECT_EQ(none.Type(), vbPicTypeNone);
    EXPECT_EQ(none.Width(), 0);
    Picture empty = Picture::Empty();
    EXPECT_FALSE(empty.IsNothing());
    EXPECT_EQ(empty.Type(), vbPicTypeNone);
    EXPECT_EQ(empty.Handle(), nullptr);
}

TEST(Picture, RenderDrawsUprightFromTheHimetricRectangle) {
    Picture p = Picture::FromBitmap(MakeBitmap(8, 8, RGB(0, 0, 200), RGB(255, 0, 0)));
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 20, 20);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT r{0, 0, 20, 20};
    FillRect(mem, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    p.Render(mem, 2, 3, 8, 8, 0, p.Height(), p.Width(), -p.Height());
    EXPECT_EQ(GetPixel(mem, 3, 3), RGB(255, 0, 0)) << "the marker stays in the top row";
    EXPECT_EQ(GetPixel(mem, 2, 10), RGB(0, 0, 200));
    EXPECT_EQ(GetPixel(mem, 1, 3), RGB(255, 255, 255));
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
}

TEST(Picture, SaveAndLoadABitmapFile) {
    std::wstring dir = ctltest::TempFolder(L"zavflv-pic");
    std::wstring file = dir + L"\\shot.bmp";
    Picture p = Picture::FromBitmap(MakeBitmap(40, 10, RGB(10, 20, 30), RGB(200, 100, 50)));
    SavePicture(p, file);
    Picture back = LoadPicture(file);
    EXPECT_EQ(back.Type(), vbPicTypeBitmap);
    EXPECT_EQ(back.PixelWidth(), 40);
    EXPECT_EQ(back.PixelHeight(), 10);
    EXPECT_EQ(PixelOf(back, 0, 0), RGB(10, 20, 30));
    EXPECT_EQ(PixelOf(back, 1, 0), RGB(200, 100, 50));
    DeleteFileW(file.c_str());

    EXPECT_EQ(ErrorOf([&] { LoadPicture(dir + L"\\missing.bmp"); }), 53);
    std::wstring junk = dir + L"\\junk.bmp";
    HANDLE f = CreateFileW(junk.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n;
    WriteFile(f, "not a picture", 13, &n, nullptr);
    CloseHandle(f);
    EXPECT_EQ(ErrorOf([&] { LoadPicture(junk); }), 481);
    DeleteFileW(junk.c_str());
    EXPECT_TRUE(LoadPicture(L"").IsNothing());
    EXPECT_EQ(ErrorOf([&] { SavePicture(Picture(), file); }), 380);
}

TEST(Picture, LoadsGifJpegAndIconFiles) {
    struct Case {
        const char* file;
        int type, w, h;
        COLORREF color;
    } cases[] = {
        {"sample.gif", vbPicTypeBitmap, 5, 3, RGB(0, 255, 0)},
        {"sample.jpg", vbPicTypeBitmap, 8, 6, RGB(254, 0, 0)},
        {"sample.ico", vbPicTypeIcon, 16, 16, RGB(0, 0, 255)},
    };
    for (auto& c : cases) {
        Picture p = LoadPicture(ctltest::DataFile(c.file));
        EXPECT_EQ(p.Type(), c.type) << c.file;
        EXPECT_EQ(p.PixelWidth(), c.w) << c.file;
        EXPECT_EQ(p.PixelHeight(), c.h) << c.file;
        COLORREF got = PixelOf(p, c.w / 2, c.h / 2);
        // JPEG is lossy: near enough
        EXPECT_LE(std::abs(GetRValue(got) - GetRValue(c.color)) + std::abs(GetGValue(got) - GetGValue(c.color)) +
                      std::abs(GetBValue(got) - GetBValue(c.color)),
                  12)
            << c.file;
    }
}

TEST(Picture, BytesRebuildBitmapsAndIcons) {
    Picture bmp = Picture::FromBitmap(MakeBitmap(7, 5, RGB(9, 8, 7), RGB(1, 2, 3)));
    auto bytes = bmp.ToBytes();
    Picture back = Picture::FromBytes(bytes.data(), bytes.size());
    EXPECT_EQ(back.Type(), vbPicTypeBitmap);
    EXPECT_EQ(back.PixelWidth(), 7);
    EXPECT_EQ(PixelOf(back, 1, 0), RGB(1, 2, 3));

    Picture icon = LoadPicture(ctltest::DataFile("sample.ico"));
    bytes = icon.ToBytes();
    back = Picture::FromBytes(bytes.data(), bytes.size());
    EXPECT_EQ(back.Type(), vbPicTypeIcon);
    EXPECT_EQ(back.PixelWidth(), 16);
    EXPECT_EQ(PixelOf(back, 8, 8), RGB(0, 0, 255));

    std::uint8_t junk[] = {1, 2, 3};
    EXPECT_EQ(ErrorOf([&] { Picture::FromBytes(junk, sizeof junk); }), 481);
}

// Bitmap files written by ImageMagick (tests/data/bmp_*.bmp: 4x3 white with red at (0, 0), lime at
// (1, 0) and blue at (3, 2); the 8-bit one is 20 wide; the 1-bit one 9x2, black at (0, 0)).
TEST(Picture, BitmapFileBytesReadEveryDepthAndRefuseDamage) {
    auto read = [](const char* name) {
        std::vector<std::uint8_t> b;
        HANDLE f = CreateFileW(ctltest::DataFile(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(f, INVALID_HANDLE_VALUE) << name;
        b.resize(GetFileSize(f, nullptr));
        DWORD got = 0;
        ReadFile(f, b.data(), static_cast<DWORD>(b.size()), &got, nullptr);
        CloseHandle(f);
        return b;
    };
    auto load = [](const std::vector<std::uint8_t>& b) { return Picture::FromBitmap(BitmapFromFileBytes(b.data(), b.size())); };
    for (const char* name : {"bmp_4bit.bmp", "bmp_8bit.bmp", "bmp_24bit.bmp", "bmp_32bit_v5.bmp"}) {
        SCOPED_TRACE(name);
        Picture p = load(read(name));
        EXPECT_EQ(p.PixelHeight(), 3);
        EXPECT_EQ(PixelOf(p, 0, 0), RGB(255, 0, 0));
        EXPECT_EQ(PixelOf(p, 1, 0), RGB(0, 255, 0));
        EXPECT_EQ(PixelOf(p, 3, 2), RGB(0, 0, 255));
        EXPECT_EQ(PixelOf(p, 2, 1), RGB(255, 255, 255));
    }
    Picture mono = load(read("bmp_1bit.bmp"));
    EXPECT_EQ(mono.PixelWidth(), 9);
    EXPECT_EQ(PixelOf(mono, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(PixelOf(mono, 8, 1), RGB(255, 255, 255));
    EXPECT_EQ(PixelOf(load(read("bmp_8bit.bmp")), 5, 1), RGB(0x12, 0x34, 0x56));

    // Damage that once read outside the bytes or made a bitmap the file does not hold.
    auto put32 = [](std::vector<std::uint8_t>& b, size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
    struct Damage {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> apply;
    };
    const Damage damages[] = {
        {"pixel offset inside the file header", [&](auto& b) { put32(b, 10, 6); }},
        {"height INT_MIN", [&](auto& b) { put32(b, 22, 0x80000000u); }},
        {"depth 2", [&](auto& b) { b[28] = 2; }},
        {"colour table past the pixel offset", [&](auto& b) { put32(b, 10, 54 + 8 * 4); }},
        {"pixels cut short", [&](auto& b) { b.resize(b.size() - 1); }},
        {"more pixels than the cap", [&](auto& b) { put32(b, 18, 8192); put32(b, 22, 4097); b.resize(54 + 8 + 1024 * 4097); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        auto b = read("bmp_4bit.bmp");
        if (d.what == std::string("more pixels than the cap")) b = read("bmp_1bit.bmp");
        d.apply(b);
        EXPECT_EQ(ErrorOf([&] { BitmapFromFileBytes(b.data(), b.size()); }), 481);
        b.insert(b.begin(), static_cast<std::uint8_t>(vbPicTypeBitmap));
        EXPECT_EQ(ErrorOf([&] { Picture::FromBytes(b.data(), b.size()); }), 481);
    }
}

// ------------------------------------------------------------------ Font

TEST(Font, CopiesShareOneObjectAndCloneDoesNot) {
    Font a;
    EXPECT_EQ(a.Name(), L"宋体");
    EXPECT_EQ(a.Size(), 9);
    EXPECT_EQ(a.Charset(), 134);
    Font shared = a;
    Font copy = a.Clone();
    std::vector<std::wstring> seen;
    FontWatch watch;
    watch.Watch(a, [&](const std::wstring& what) { seen.push_back(what); });
    shared.Bold(true);
    EXPECT_TRUE(a.Bold());
    EXPECT_FALSE(copy.Bold());
    copy.Italic(true);
    EXPECT_FALSE(a.Italic());
    ASSERT_EQ(seen.size(), 1u) << "a change through any reference is told to the holders";
    EXPECT_EQ(seen[0], L"Weight");
    a.CopyFrom(copy);
    EXPECT_TRUE(a.Italic());
    EXPECT_FALSE(a.Bold());
    EXPECT_EQ(seen.size(), 2u);
    watch.Reset();
    a.Underline(true);
    EXPECT_EQ(seen.size(), 2u) << "no news after the holder let go";
}

TEST(Font, HandleFollowsTheAttributes) {
    Font f(L"Tahoma", 8);
    f.Strikethrough(true);
    f.Charset(GB2312_CHARSET_ID);
    HFONT h1 = f.Handle();
    ASSERT_NE(h1, nullptr);
    EXPECT_EQ(f.Handle(), h1) << "kept until a change";
    LOGFONTW lf{};
    GetObjectW(h1, sizeof lf, &lf);
    EXPECT_STREQ(lf.lfFaceName, L"Tahoma");
    EXPECT_EQ(lf.lfHeight, -11);
    EXPECT_EQ(lf.lfCharSet, 134);
    EXPECT_TRUE(lf.lfStrikeOut);
    f.Size(9);
    GetObjectW(f.Handle(), sizeof lf, &lf);
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_TRUE(Font(L"tahoma", 9, false, false, 134).EqualAttributes(Font(L"Tahoma", 9)));
    EXPECT_FALSE(Font(L"Tahoma", 9, true).EqualAttributes(Font(L"Tahoma", 9)));
}

// ------------------------------------------------------------------ PropertyBag

TEST(PropertyBag, ValuesEqualToTheirDefaultsAreNotWritten) {
    PropertyBag bag;
    bag.WriteProperty(L"BackgroundColor", 0xFEF5E9u, 0xFEF5E9u);
    bag.WriteProperty(L"Caption", std::wstring(), L"");
    bag.WriteProperty(L"CanMove", true, true);
    bag.WriteProperty(L"Picture", Picture(), Picture());
    bag.WriteProperty(L"Font", Font(L"Tahoma", 8), Font(L"Tahoma", 8));
    EXPECT_EQ(bag.Count(), 0u);

    bag.WriteProperty(L"TimeTextColor", 0x123456u, 0xA76D46u);
    bag.WriteProperty(L"Max", 200, 100);
    bag.WriteProperty(L"Color", 0x8000000Du, 0u);  // a system colour keeps its high bit
    EXPECT_EQ(bag.Keys(), (std::vector<std::wstring>{L"TimeTextColor", L"Max", L"Color"}));
    EXPECT_EQ(bag.ReadProperty(L"Color", 0u), 0x8000000Du);
    // writing the default again takes the key out
    bag.WriteProperty(L"Max", 100, 100);
    EXPECT_FALSE(bag.Contains(L"Max"));
    EXPECT_EQ(bag.ReadProperty(L"Max", 100), 100);
}

TEST(PropertyBag, KeysIgnoreCaseAndMissingKeysReadTheirDefault) {
    PropertyBag bag;
    bag.WriteProperty(L"Caption", L"确定  ", L"");
    bag.WriteProperty(L"picturesize", 2, 1);
    EXPECT_EQ(bag.ReadProperty(L"CAPTION", L""), L"确定  ");
    EXPECT_EQ(bag.ReadProperty(L"PictureSize", 1), 2);
    bag.WriteProperty(L"CAPTION", L"取消", L"");
    EXPECT_EQ(bag.Count(), 2u) << "one key whatever its case";
    EXPECT_EQ(bag.ReadProperty(L"caption", L""), L"取消");
    EXPECT_EQ(bag.ReadProperty(L"Missing", 0x40C0), 0x40C0);
    EXPECT_EQ(bag.ReadProperty(L"Missing", std::wstring(L"x")), L"x");
    EXPECT_TRUE(bag.ReadProperty(L"Missing", Picture()).IsNothing());
}

TEST(PropertyBag, ReadingConvertsBetweenNumbersAndTexts) {
    PropertyBag bag;
    bag.WriteProperty(L"Flag", true, false);
    bag.WriteProperty(L"Half", 2.5, 0.0);
    bag.WriteProperty(L"Text", L"42", L"");
    bag.WriteProperty(L"Word", L"abc", L"");
    EXPECT_EQ(bag.ReadProperty(L"Flag", 0), -1) << "True reads as -1";
    EXPECT_EQ(bag.ReadProperty(L"Half", 0), 2) << "halves go to the even neighbour";
    EXPECT_EQ(bag.ReadProperty(L"Text", 0L), 42L);
    EXPECT_EQ(bag.ReadProperty(L"Flag", std::wstring()), L"True");
    EXPECT_EQ(ErrorOf([&] { bag.ReadProperty(L"Word", 0); }), 13);
    EXPECT_EQ(ErrorOf([&] { bag.ReadProperty(L"Word", Font()); }), 13);
}

TEST(PropertyBag, NestedSetsTravelAsBytes) {
    // an icon kept as a colour bitmap and a mask bitmap in a set of its own, inside the control's set
    Picture color = Picture::FromBitmap(MakeBitmap(16, 16, RGB(0, 0, 255), RGB(255, 255, 0)));
    Picture mask = Picture::FromBitmap(MakeBitmap(16, 16, RGB(0, 0, 0), RGB(0, 0, 0)));
    PropertyBag icon;
    icon.WriteProperty(L"c", color);
    icon.WriteProperty(L"m", mask);
    PropertyBag control;
    control.WriteProperty(L"BmpCount", 1);
    control.WriteProperty(L"Bmp:1", icon);
    control.WriteProperty(L"Key:1", L"#mSetHomePage", L"#1");
    control.WriteProperty(L"Font", Font(L"Tahoma", 8.25), Font(L"Tahoma", 8));
    control.WriteProperty(L"Ratio", 0.45, 0.0);

    // the whole set survives its byte form (what the host form keeps)
    PropertyBag stored(control.Contents());
    EXPECT_EQ(stored.Keys(), control.Keys());
    EXPECT_EQ(stored.ReadProperty(L"bmpcount", 0), 1);
    EXPECT_EQ(stored.ReadProperty(L"Key:1", L"#1"), L"#mSetHomePage");
    EXPECT_EQ(stored.ReadProperty(L"Ratio", 0.0), 0.45);
    Font f = stored.ReadProperty(L"Font", Font());
    EXPECT_EQ(f.Name(), L"Tahoma");
    EXPECT_EQ(f.Size(), 8.25);
    PropertyBag inner = stored.ReadProperty(L"Bmp:1", PropertyBag());
    Picture c = inner.ReadProperty(L"C", Picture());
    EXPECT_EQ(c.PixelWidth(), 16);
    EXPECT_EQ(PixelOf(c, 1, 0), RGB(255, 255, 0));
    EXPECT_EQ(PixelOf(c, 5, 5), RGB(0, 0, 255));
    EXPECT_FALSE(inner.ReadProperty(L"m", Picture()).IsNothing());

    PropertyBag junk;
    EXPECT_EQ(ErrorOf([&] { junk.Contents(Bytes{1, 2, 3, 4, 5, 6, 7, 8}); }), 13);
    PropertyBag truncated;
    Bytes cut = control.Contents();
    cut.resize(cut.size() / 2);
    EXPECT_EQ(ErrorOf([&] { truncated.Contents(cut); }), 13);
    EXPECT_EQ(truncated.Count(), 0u) << "a failed read leaves the set as it was";
}

TEST(PropertyBag, AFontReadBackIsTheHoldersOwn) {
    Font mine(L"Tahoma", 8);
    PropertyBag bag;
    bag.WriteProperty(L"Font", mine, Font());
    mine.Bold(true);  // the set keeps the font as it was written
    Font a = bag.ReadProperty(L"Font", Font());
    Font b = bag.ReadProperty(L"Font", Font());
    EXPECT_FALSE(a.Bold());
    EXPECT_FALSE(a.SameAs(b));
}
