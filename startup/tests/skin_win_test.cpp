// Skins under Windows: the skin file routines and LoadSkin's fallbacks on real files, the layout
// fill through the XML reader, the picture helpers against ImageMagick, the default skin against its
// rendered art, the other authored resources, and the skin preview (skin-preview.png).
#include <windows.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "resources/resource_ids.h"
#include "runtime/controls/hand_cursor.h"
#include "runtime/core/encoding.h"
#include "runtime/dialogs/msg_box.h"
#include "runtime/forms/picture.h"
#include "startup/img_blt.h"
#include "startup/pub_model.h"
#include "startup/skin_carrier.h"
#include "startup/skin_layout.h"
#include "startup/sub_load_skin.h"
#include "startup/sub_skin_file.h"
#include "startup/tests/temp_folder.h"
#include "testsupport/gdicount.h"
#include "testsupport/responder.h"
#include "testsupport/testsupport.h"

using startup_test::ReadBytes;
using startup_test::TempFolder;
using startup_test::WriteBytes;

namespace {

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
std::wstring FixturePath(const std::string& name) {
    return Wide(testsupport::HostPath(testsupport::Env("ZAVFLV_SKIN_FIXTURES") + "/" + name));
}
std::string DescriptionText() {
    return ReadBytes(Wide(testsupport::SourceDir() + "\\resources\\skin\\vista.xml"));
}

std::string ResourceBytes(int id, const wchar_t* type) {
    HRSRC res = FindResourceW(nullptr, MAKEINTRESOURCEW(id), type);
    if (!res) return {};
    auto* data = static_cast<const char*>(LockResource(LoadResource(nullptr, res)));
    return std::string(data, SizeofResource(nullptr, res));
}

// A 32-bit top-down DIB in a memory context, with its pixels readable.
class Surface {
public:
    Surface(int w, int h) : w_(w), h_(h) {
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
        void* bits = nullptr;
        bmp_ = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<std::uint32_t*>(bits);
        dc_ = CreateCompatibleDC(nullptr);
        old_ = SelectObject(dc_, bmp_);
    }
    explicit Surface(const runtime::Picture& p) : Surface(p.PixelWidth(), p.PixelHeight()) { p.Draw(dc_, 0, 0); }
    static Surface FromBmpFile(const std::wstring& path) {
        std::string bytes = ReadBytes(path);
        HBITMAP b = runtime::BitmapFromFileBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        EXPECT_NE(b, nullptr) << testing::PrintToString(path);
        return Surface(runtime::Picture::FromBitmap(b));
    }
    ~Surface() {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bmp_);
    }
    Surface(const Surface&) = delete;
    Surface(Surface&& o) noexcept : w_(o.w_), h_(o.h_), bmp_(o.bmp_), dc_(o.dc_), old_(o.old_), bits_(o.bits_) {
        o.bmp_ = nullptr;
        o.dc_ = nullptr;
        o.old_ = nullptr;
    }
    HDC dc() const { return dc_; }
    int w() const { return w_; }
    int h() const { return h_; }
    std::uint32_t At(int x, int y) const {
        GdiFlush();
        return bits_[static_cast<size_t>(y) * w_ + x] & 0xFFFFFF;
    }
    // Pixels that differ from another surface (ImageMagick's AE).
    long Differences(const Surface& o) const {
        if (o.w_ != w_ || o.h_ != h_) return -1;
        long n = 0;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) n += At(x, y) != o.At(x, y);
        return n;
    }
    // Writes a PNG through the system's imaging codecs.
    bool SavePng(const std::wstring& path) const;

private:
    int w_, h_;
    HBITMAP bmp_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
    std::uint32_t* bits_ = nullptr;
};

bool Surface::SavePng(const std::wstring& path) const {
    GdiFlush();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    bool ok = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) &&
              SUCCEEDED(factory->CreateStream(&stream)) &&
              SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
              SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
              SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
              SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
              SUCCEEDED(frame->SetSize(w_, h_));
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
    ok = ok && SUCCEEDED(frame->SetPixelFormat(&format)) &&
         SUCCEEDED(frame->WritePixels(h_, w_ * 4, w_ * h_ * 4, reinterpret_cast<BYTE*>(bits_))) &&
         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
    if (frame) frame->Release();
    if (encoder) encoder->Release();
    if (stream) stream->Release();
    if (factory) factory->Release();
    return ok;
}

// ------------------------------------------------------------------ picture helpers

TEST(ImgBlt, TransparentDrawEqualsImageMagick) {
    auto round = [](const char* name) {
        std::string base = std::string("blit_") + name;
        Surface src = Surface::FromBmpFile(FixturePath(base + "_src.bmp"));
        Surface dst = Surface::FromBmpFile(FixturePath(base + "_dst.bmp"));
        Surface expected = Surface::FromBmpFile(FixturePath(base + "_expected.bmp"));
        SetBkColor(src.dc(), RGB(0x12, 0x34, 0x56));
        ImgBlt::MaskBlitTransparent(dst.dc(), src.dc(), 0, 0, src.w(), src.h(), 5, 3, 0xFF00FF);
        EXPECT_EQ(dst.Differences(expected), 0) << name;
        EXPECT_EQ(GetBkColor(src.dc()), RGB(0x12, 0x34, 0x56)) << name;

        // the same through a picture
        std::string bytes = ReadBytes(FixturePath(base + "_src.bmp"));
        runtime::Picture pic = runtime::Picture::FromBitmap(
            runtime::BitmapFromFileBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        Surface dst2 = Surface::FromBmpFile(FixturePath(base + "_dst.bmp"));
        ImgBlt::DrawPictureTransparent(pic, dst2.dc(), 0, 0, src.w(), src.h(), 5, 3, 0xFF00FF);
        EXPECT_EQ(dst2.Differences(expected), 0) << name;
        Surface dst3 = Surface::FromBmpFile(FixturePath(base + "_dst.bmp"));
        Surface untouched = Surface::FromBmpFile(FixturePath(base + "_dst.bmp"));
        ImgBlt::DrawPictureTransparent(runtime::Picture(), dst3.dc(), 0, 0, 24, 16, 5, 3, 0xFF00FF);
        EXPECT_EQ(dst3.Differences(untouched), 0) << name;
    };
    for (const char* name : {"mixed", "all", "none"}) round(name);
    // every context and bitmap is given back
    const testsupport::GdiObjects start;
    for (int i = 0; i < 20; ++i) round("mixed");
    EXPECT_EQ(start.Kept(), std::vector<std::string>{});
}

TEST(ImgBlt, CropAndCaptureCopyTheRectangle) {
    Surface src(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) SetPixelV(src.dc(), x, y, RGB(x * 4, y * 5, (x ^ y) & 0xFF));
    auto check = [&](const char* what, runtime::Picture p, int left, int top, int w, int h) {
        ASSERT_EQ(p.PixelWidth(), w) << what;
        ASSERT_EQ(p.PixelHeight(), h) << what;
        Surface got(p);
        long wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sx = left + x, sy = top + y;
                bool inside = sx >= 0 && sy >= 0 && sx < 64 && sy < 48;
                wrong += got.At(x, y) != (inside ? src.At(sx, sy) : 0u);
            }
        EXPECT_EQ(wrong, 0) << what;
    };
    auto round = [&] {
        check("crop 40x10", PubModel::CropPicture(src.dc(), 7, 5, 40, 10), 7, 5, 40, 10);
        check("crop over the edge", PubModel::CropPicture(src.dc(), 50, 40, 30, 20), 50, 40, 30, 20);
        check("crop before the origin", PubModel::CropPicture(src.dc(), -3, -2, 10, 6), -3, -2, 10, 6);
        runtime::Picture cap = ImgBlt::CapturePicture(src.dc(), 7, 5, 40, 10);
        EXPECT_EQ(cap.hPal(), nullptr);  // true colour: no palette
        check("capture", cap, 7, 5, 40, 10);
        for (long bad : {0L, -1L, 16385L}) {
            for (runtime::Picture p : {PubModel::CropPicture(src.dc(), 0, 0, bad, 5),
                                       PubModel::CropPicture(src.dc(), 0, 0, 5, bad),
                                       ImgBlt::CapturePicture(src.dc(), 0, 0, bad, 5)}) {
                EXPECT_FALSE(p.IsNothing()) << bad;
                EXPECT_EQ(p.Type(), runtime::vbPicTypeNone) << bad;
            }
        }
    };
    round();
    const testsupport::GdiObjects start;
    for (int i = 0; i < 10; ++i) round();
    EXPECT_EQ(start.Kept(), std::vector<std::string>{});
}

// ------------------------------------------------------------------ skin file and loading

std::string DefaultSkinBytes() { return ResourceBytes(IDR_DEFAULT_SKIN, L"CUSTOM"); }

void Put32(std::string& b, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

TEST(SkinFile, CheckAndExtractOnFiles) {
    TempFolder dir;
    const std::wstring description = dir / L"ZavFLVPlayer.xml";
    const std::string skin = DefaultSkinBytes();
    const std::string text = DescriptionText();
    ASSERT_FALSE(skin.empty());
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        bool isSkin;
        std::string description;
    };
    const std::vector<Case> cases = {
        {"as made", [](std::string&) {}, true, text},
        {"reserved words 0", [](std::string& b) { Put32(b, 6, 0); }, false, ""},
        {"type byte 23", [](std::string& b) { b[9] = 23; }, false, ""},
        {"marker zavLL", [](std::string& b) { b[58] = 'z'; }, false, ""},
        {"marker length 4", [](std::string& b) { b[57] = 4; }, false, ""},
        {"marker length 6", [](std::string& b) { b[57] = 6; }, false, ""},
        {"N 0", [](std::string& b) { Put32(b, 6, 24u << 24); }, true, ""},
        {"N 6: two groups", [](std::string& b) { Put32(b, 6, 6 | 24u << 24); }, true, text.substr(0, 6)},
        {"N 7: three groups", [](std::string& b) { Put32(b, 6, 7 | 24u << 24); }, true, text.substr(0, 7)},
        {"N past the end", [](std::string& b) { Put32(b, 6, 0xFFFFFF | 24u << 24); }, false, ""},
        {"OFF past the end", [](std::string& b) { Put32(b, 10, static_cast<std::uint32_t>(b.size()) + 1); }, false, ""},
        {"40-byte file", [](std::string& b) { b.resize(40); }, false, ""},
    };
    for (const Case& c : cases) {
        std::string b = skin;
        c.damage(b);
        std::wstring path = dir / L"case.skn";
        WriteBytes(path, b);
        // a longer description left from before is replaced
        WriteBytes(description, std::string(20000, 'o'));
        EXPECT_EQ(SubSkinFile::IsSkinFile(path), c.isSkin) << c.name;
        EXPECT_EQ(SubSkinFile::LastTestedSkin(), path);
        if (c.isSkin) {
            SubSkinFile::ExtractSkinXml(description);
            EXPECT_EQ(ReadBytes(description), c.description) << c.name;
        }
    }
    EXPECT_FALSE(SubSkinFile::IsSkinFile(dir / L"missing.skn"));
    EXPECT_EQ(SubSkinFile::LastTestedSkin(), dir / L"missing.skn");

    // the old description cannot be deleted (held open): the new one still starts empty
    WriteBytes(dir / L"case.skn", skin);
    WriteBytes(description, std::string(20000, 'o'));
    HANDLE held = CreateFileW(description.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(DeleteFileW(description.c_str()));
    ASSERT_TRUE(SubSkinFile::IsSkinFile(dir / L"case.skn"));
    SubSkinFile::ExtractSkinXml(description);
    CloseHandle(held);
    EXPECT_EQ(ReadBytes(description), text);

    // the file shrinks between the check and the extraction: a message, what was written stays
    std::wstring cut = dir / L"cut.skn";
    WriteBytes(cut, skin);
    ASSERT_TRUE(SubSkinFile::IsSkinFile(cut));
    WriteBytes(cut, skin.substr(0, 54 + 12 + 12 * 10));
    {
        testsupport::TestResponder answers;
        answers.MsgBox(runtime::vbOK);
        SubSkinFile::ExtractSkinXml(description);
        ASSERT_EQ(answers.Requests().size(), 1u);
        EXPECT_EQ(answers.Requests()[0].prompt, L"发生了异常错误！");
        EXPECT_EQ(answers.Requests()[0].title, L"提示");
        EXPECT_EQ(answers.Requests()[0].flags, runtime::vbCritical);
    }
}

// Sheet sizes LoadSkin handed on, and the skin folder of this test program's own folder.
struct LoadResult {
    bool message = false;
    std::wstring name;
    std::string description;
    int sheetW = 0, sheetH = 0;
};

void RemoveSkinFolder() {
    std::wstring folder = PubModel::GetAppPath() + L"Skin";
    for (const wchar_t* f : {L"\\Vista.skn", L"\\Custom.skn"}) {
        SetFileAttributesW((folder + f).c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW((folder + f).c_str());
    }
    RemoveDirectoryW(folder.c_str());
    DeleteFileW(folder.c_str());
}

TEST(SkinLoad, FallsBackToTheDefaultSkin) {
    TempFolder dir;
    const std::wstring description = dir / L"ZavFLVPlayer.xml";
    const std::string skin = DefaultSkinBytes();
    const std::string text = DescriptionText();
    std::string damaged = skin;
    damaged[9] = 23;
    std::wstring folder = PubModel::GetAppPath() + L"Skin\\";

    auto load = [&](const std::wstring& name, const testsupport::TestResponder& answers) {
        LoadResult r;
        WriteBytes(description, std::string(9000, 'o'));
        const SubLoad::Skin loaded = SubLoad::LoadSkin(name, description, [&](const runtime::Picture& p) {
            r.sheetW = p.PixelWidth();
            r.sheetH = p.PixelHeight();
        });
        EXPECT_EQ(loaded.descriptionFile, description);
        // every box LoadSkin shows is the fallback's
        for (const auto& q : answers.Requests()) {
            r.message = true;
            EXPECT_EQ(q.prompt, L"加载皮肤文件失败,可能是皮肤文件已经被损坏,Lolo将使用默认皮肤！");
            EXPECT_EQ(q.title, L"提示");
            EXPECT_EQ(q.flags, runtime::vbCritical);
        }
        r.name = loaded.name;
        r.description = ReadBytes(description);
        return r;
    };
    auto loadAfterMessage = [&] {
        testsupport::TestResponder answers;
        answers.MsgBox(runtime::vbOK);
        return load(L"Custom", answers);
    };
    auto expectDefault = [&](const LoadResult& r, const char* what) {
        EXPECT_TRUE(r.message) << what;
        EXPECT_EQ(r.name, L"Vista") << what;
        EXPECT_EQ(r.description, text) << what;
        EXPECT_EQ(r.sheetW, 640) << what;
        EXPECT_EQ(r.sheetH, 430) << what;
    };

    // a valid skin of its own: no message, its name
    RemoveSkinFolder();
    CreateDirectoryW(folder.c_str(), nullptr);
    WriteBytes(folder + L"Custom.skn", skin);
    LoadResult r;
    {
        testsupport::TestResponder none;
        r = load(L"Custom", none);
    }
    EXPECT_FALSE(r.message);
    EXPECT_EQ(r.name, L"Custom");
    EXPECT_EQ(r.description, text);
    EXPECT_EQ(r.sheetW, 640);

    // damaged, Vista.skn missing: written from the resources
    WriteBytes(folder + L"Custom.skn", damaged);
    r = loadAfterMessage();
    expectDefault(r, "Vista.skn missing");
    EXPECT_EQ(ReadBytes(folder + L"Vista.skn"), skin);

    // damaged, Vista.skn damaged too: left alone, the skin comes from the program itself
    WriteBytes(folder + L"Vista.skn", damaged);
    r = loadAfterMessage();
    expectDefault(r, "Vista.skn damaged");
    EXPECT_EQ(ReadBytes(folder + L"Vista.skn"), damaged);

    // a whole skin file whose description is no skin: the same message, then the default skin
    auto withPayload = [&](const std::string& payload) {
        std::vector<std::uint8_t> file(skin.begin(), skin.end());
        EXPECT_TRUE(SubSkinFile::EmbedPayload(file, {reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size()}));
        return std::string(file.begin(), file.end());
    };
    auto replaced = [&](std::string from, const std::string& what, const std::string& with) {
        size_t at = from.find(what);
        EXPECT_NE(at, std::string::npos) << what;
        return from.replace(at, what.size(), with);
    };
    std::vector<std::pair<std::string, std::string>> descriptions;
    for (unsigned seed : {1u, 2u, 3u, 77u}) {
        std::string random(500 + 97 * seed, '\0');
        unsigned x = seed;
        for (char& c : random) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
        descriptions.emplace_back("random payload, seed " + std::to_string(seed), random);
    }
    descriptions.emplace_back("XML that is no skin", "<?xml version=\"1.0\"?><playlist><item name=\"a\"/></playlist>");
    descriptions.emplace_back("a window of size 0", replaced(text, "source=\"0,0,400,300\"", "source=\"0,0,0,0\""));
    descriptions.emplace_back("a window off the sheet", replaced(text, "source=\"0,0,400,300\"", "source=\"600,0,400,300\""));
    descriptions.emplace_back("no window place", replaced(text, "source=\"0,0,400,300\"", ""));
    for (const auto& [what, payload] : descriptions) {
        WriteBytes(folder + L"Custom.skn", withPayload(payload));
        r = loadAfterMessage();
        expectDefault(r, what.c_str());
    }
    // sizes past what a skin may take: a sheet that claims 65,535 x 65,535 pixels, and a whole skin
    // followed by 64 MB (read whole, it would be taken as it is)
    auto sized = [&](std::uint32_t width, std::uint32_t height) {
        std::string b = skin;
        for (int i = 0; i < 4; ++i) b[18 + i] = static_cast<char>(width >> (8 * i)), b[22 + i] = static_cast<char>(height >> (8 * i));
        return b;
    };
    for (const auto& [what, bytes] : {std::pair{"a sheet of 65,535 x 65,535", sized(65535, 65535)},
                                       std::pair{"a skin of 64 MB and more", skin + std::string(64u << 20, '\0')}}) {
        WriteBytes(folder + L"Custom.skn", bytes);
        r = loadAfterMessage();
        expectDefault(r, what);
    }
    DeleteFileW((folder + L"Custom.skn").c_str());
    // the same kinds as Vista.skn as well: the default skin comes from the program itself
    WriteBytes(folder + L"Vista.skn", withPayload(descriptions[0].second));
    r = loadAfterMessage();
    expectDefault(r, "Vista.skn with a random payload");

    // no skin folder can exist: a file named "Skin"
    RemoveSkinFolder();
    WriteBytes(PubModel::GetAppPath() + L"Skin", "not a folder");
    r = loadAfterMessage();
    expectDefault(r, "Skin is a file");
    EXPECT_EQ(ReadBytes(PubModel::GetAppPath() + L"Skin"), "not a folder");
    RemoveSkinFolder();
}

// ------------------------------------------------------------------ layout fill from the description file

TEST(SkinLayout, FillReadsTheDescriptionFile) {
    TempFolder dir;
    const std::wstring description = dir / L"ZavFLVPlayer.xml";
    const std::wstring config = dir / L"Config.xml";
    struct Case {
        const char* name;
        std::string skin, config;
        std::function<void(const SubLoad::SkinLayout& l)> check;
    };
    const std::vector<Case> cases = {
        {"root of any name",
         "<anything><player_window resize_rect=\"1, 2,3.5,2.5\" minsize=\"520,360\"><mini pos=\"1,2,3,4,90,6\" "
         "align=\"RiGhT\"/><center pos=\"6&#9;34&#10;6&#160;80\"/><playlist width=\"240\" align=\"Right\"/>"
         "</player_window></anything>",
         "<config><player/></config>",
         [](const SubLoad::SkinLayout& l) {
             EXPECT_EQ(l.ResizeLeft, 1);
             EXPECT_EQ(l.ResizeTop, 2);
             EXPECT_EQ(l.ResizeRight, 4);
             EXPECT_EQ(l.ResizeBottom, 2);
             EXPECT_EQ(l.MiniAlign, L"right");
             EXPECT_EQ(l.MiniX, L"90");
             EXPECT_EQ(l.CenterLeft, 6);
             EXPECT_EQ(l.CenterTop, 34);
             EXPECT_EQ(l.CenterRight, 6);
             EXPECT_EQ(l.CenterBottom, 80);
             EXPECT_EQ(l.PlayListWidth, 240);
             EXPECT_EQ(l.PlayListAlign, L"right");
             EXPECT_EQ(l.MinWidth, 520);
         }},
        {"player_window deeper than the root's child",
         "<skin><x><player_window minsize=\"520,360\"/></x></skin>", "<config><player/></config>",
         [](const SubLoad::SkinLayout& l) { EXPECT_EQ(l.MinWidth, 0); }},
        {"configured width 0 wins", "<skin><player_window><playlist width=\"240\"/></player_window></skin>",
         "<config><player playlistwidth=\"0\"/></config>", [](const SubLoad::SkinLayout& l) { EXPECT_EQ(l.PlayListWidth, 0); }},
        {"no files", "", "", [](const SubLoad::SkinLayout& l) { EXPECT_EQ(l.PlayListWidth, 0); }},
    };
    for (const Case& c : cases) {
        DeleteFileW(description.c_str());
        DeleteFileW(config.c_str());
        if (!c.skin.empty()) WriteBytes(description, c.skin);
        if (!c.config.empty()) WriteBytes(config, c.config);
        const SubLoad::SkinLayout l = SubLoad::ReadSkinLayout(description, startup::Settings(config));
        SCOPED_TRACE(c.name);
        c.check(l);
    }
}

// ------------------------------------------------------------------ the default skin and resources

struct Sheet {
    runtime::Picture picture;
    Surface surface;
};

Sheet LoadDefaultSheet() {
    std::string skin = DefaultSkinBytes();
    HBITMAP b = runtime::BitmapFromFileBytes(reinterpret_cast<const std::uint8_t*>(skin.data()), skin.size());
    runtime::Picture p = runtime::Picture::FromBitmap(b);
    return {p, Surface(p)};
}

TEST(DefaultSkin, CropsEqualTheRenderedArt) {
    Sheet sheet = LoadDefaultSheet();
    ASSERT_EQ(sheet.surface.w(), 640);
    std::istringstream list(ReadBytes(FixturePath("crops.txt")));
    std::string name;
    long x, y, w, h;
    int count = 0;
    while (list >> name >> x >> y >> w >> h) {
        Surface got(PubModel::CropPicture(sheet.surface.dc(), x, y, w, h));
        Surface want = Surface::FromBmpFile(FixturePath("crop_" + name + ".bmp"));
        EXPECT_EQ(got.Differences(want), 0) << name;
        ++count;
    }
    EXPECT_GE(count, 24);
}

TEST(DefaultSkin, ResourcesAndTheHandPointerLoad) {
    HINSTANCE self = GetModuleHandleW(nullptr);
    for (int id = IDI_CHANNEL_MUSIC; id <= IDI_CHANNEL_ITEM; ++id) {
        auto icon = static_cast<HICON>(LoadImageW(self, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0));
        ASSERT_NE(icon, nullptr) << id;
        EXPECT_EQ(runtime::Picture::FromIcon(icon).PixelWidth(), 16) << id;
    }
    for (int size : {16, 32, 48}) {
        auto icon = static_cast<HICON>(LoadImageW(self, MAKEINTRESOURCEW(IDI_PROGRAM), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << size;
        EXPECT_EQ(runtime::Picture::FromIcon(icon).PixelWidth(), size);
    }
    TempFolder dir;
    PubModel::ExtractResourceFile(L"9062", dir / L"FileIcon.ico", L"CUSTOM", IDR_FILE_ICON);
    for (int size : {16, 32, 48}) {
        auto icon = static_cast<HICON>(
            LoadImageW(nullptr, (dir / L"FileIcon.ico").c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE));
        ASSERT_NE(icon, nullptr) << size;
        EXPECT_EQ(runtime::Picture::FromIcon(icon).PixelWidth(), size);
    }
    // the hand pointer: the system's shared cursor, which dropping the pictures leaves alive
    HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    for (int i = 0; i < 3; ++i) {
        runtime::Picture p = runtime::HandCursorPicture();
        EXPECT_EQ(p.Type(), runtime::vbPicTypeIcon);
        EXPECT_EQ(p.Icon(), hand);
        EXPECT_GT(p.PixelWidth(), 0);
    }
    ICONINFO ii{};
    ASSERT_TRUE(GetIconInfo(hand, &ii));
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
    if (ii.hbmMask) DeleteObject(ii.hbmMask);

    EXPECT_EQ(ResourceBytes(IDR_BUSY_GIF, L"CUSTOM").substr(0, 6), "GIF89a");
    EXPECT_EQ(ResourceBytes(IDR_SEARCH_GIF, L"CUSTOM").substr(0, 6), "GIF89a");
    EXPECT_EQ(ResourceBytes(IDR_PLAYER_MOVIE, L"CUSTOM").substr(0, 4), std::string("CWS\x08", 4));
}

// ------------------------------------------------------------------ the preview

// The main window's parts at their default places, cut and drawn with the picture helpers.
TEST(DefaultSkin, PreviewShowsTheWindow) {
    Sheet sheet = LoadDefaultSheet();
    HDC sdc = sheet.surface.dc();
    const int W = 760, H = 500, margin = 24;
    Surface win(W, H);
    // nine slices of the window picture: cut lines 40,34 / 260,218 of a 400x300 picture
    const int SW = 400, SH = 300, L = 40, T = 34, R = 260, B = 218;
    runtime::Picture source = PubModel::CropPicture(sdc, 0, 0, SW, SH);
    auto slice = [&](int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
        source.Draw(win.dc(), dx, dy, dw, dh, sx, sy, sw, sh);
    };
    slice(0, 0, L, T, 0, 0, L, T);
    slice(L, 0, W - L - (SW - R), T, L, 0, R - L, T);
    slice(W - (SW - R), 0, SW - R, T, R, 0, SW - R, T);
    slice(0, T, L, H - T - (SH - B), 0, T, L, B - T);
    slice(L, T, W - L - (SW - R), H - T - (SH - B), L, T, R - L, B - T);
    slice(W - (SW - R), T, SW - R, H - T - (SH - B), R, T, SW - R, B - T);
    slice(0, H - (SH - B), L, SH - B, 0, B, L, SH - B);
    slice(L, H - (SH - B), W - L - (SW - R), SH - B, L, B, R - L, SH - B);
    slice(W - (SW - R), H - (SH - B), SW - R, SH - B, R, B, SW - R, SH - B);

    auto strip = [&](int x, int y, int w, int h) { return PubModel::CropPicture(sdc, x, y, w, h); };
    auto button = [&](int sx, int sy, int sw, int sh, int left, int top, int frame, HDC dc) {
        strip(sx, sy, sw, sh).Draw(dc, left, top, sw / 4, sh, frame * sw / 4, 0, sw / 4, sh);
    };
    HDC dc = win.dc();
    // window buttons (right-aligned), menu buttons and search (fixed), playback (bottom-aligned)
    button(404, 0, 112, 22, W - 90, 6, 0, dc);
    button(404, 24, 112, 22, W - 62, 6, 0, dc);
    button(404, 48, 112, 22, W - 34, 6, 1, dc);
    button(404, 72, 160, 22, 36, 6, 0, dc);
    button(404, 96, 160, 22, 78, 6, 1, dc);
    button(404, 120, 160, 22, 120, 6, 0, dc);
    button(404, 168, 160, 22, 162, 6, 0, dc);
    button(404, 144, 160, 22, 204, 6, 0, dc);
    button(404, 192, 128, 22, 252, 6, 0, dc);
    button(328, 330, 128, 32, 10, H - 48, 0, dc);
    button(0, 330, 160, 40, 46, H - 52, 3, dc);
    button(460, 330, 128, 32, 90, H - 48, 0, dc);
    button(0, 372, 128, 32, 126, H - 48, 1, dc);
    button(132, 372, 128, 32, 168, H - 48, 0, dc);

    // sliders: caps, unfilled, buffer, filled, thumb with magenta left out
    auto slider = [&](int sx, int sy, int sw, int sh, int left, int top, int width, int l, int r, int f, int u,
                      int t, int bufferX, double value, double buffered, int state) {
        runtime::Picture s = strip(sx, sy, sw, sh);
        int pos = static_cast<int>(l + (width - l - r - t + 4) * value + t / 2.0 - 2);
        s.Draw(dc, left, top, l, sh, 0, 0, l, sh);
        s.Draw(dc, left + width - r, top, r, sh, l, 0, r, sh);
        s.Draw(dc, left + pos, top, width - pos - r, sh, l + r + f, 0, u, sh);
        int extent = static_cast<int>(width * buffered);
        if (bufferX && extent > pos) s.Draw(dc, left + l, top, extent, sh, bufferX, 0, 1, sh);
        s.Draw(dc, left + l, top, pos - l, sh, l + r, 0, f, sh);
        ImgBlt::DrawPictureTransparent(s, dc, l + r + f + u + state * t, 0, t, sh, left + pos - t / 2, top, 0xFF00FF);
    };
    slider(340, 372, 81, 14, 12, H - 72, W - 24, 4, 4, 8, 8, 14, 80, 0.35, 0.62, 1);
    slider(264, 372, 72, 14, W - 104, H - 40, 90, 4, 4, 8, 8, 12, 0, 0.7, 0, 0);

    // pane area: video on the left, splitter, list pane (240) on the right, status strip below
    const int px = 6, py = 34, pw = W - 12, ph = H - 34 - 80, infoH = 22, listW = 240;
    const int listX = px + pw - listW, paneH = ph - infoH;
    HBRUSH info = CreateSolidBrush(RGB(24, 26, 31));
    RECT ri{px, py + paneH, px + pw, py + ph};
    FillRect(dc, &ri, info);
    DeleteObject(info);
    strip(548, 260, 2, 32).Draw(dc, listX - 2, py, 2, paneH, 0, 0, 2, 32);
    HBRUSH title = CreateSolidBrush(RGB(35, 38, 45));
    RECT rt{listX, py, listX + listW, py + 28};
    FillRect(dc, &rt, title);
    RECT rl{listX, py + 28, listX + listW, py + 52};
    FillRect(dc, &rl, title);
    DeleteObject(title);
    button(0, 304, 288, 24, listX + 4, py + 2, 3, dc);
    button(292, 304, 288, 24, listX + 78, py + 2, 0, dc);
    button(404, 260, 72, 18, listX + listW - 6 - 18, py + 5, 0, dc);
    button(404, 216, 160, 20, listX + 4, py + 28 + 2, 0, dc);
    button(404, 238, 96, 20, listX + 48, py + 28 + 2, 0, dc);
    button(504, 238, 96, 20, listX + 74, py + 28 + 2, 0, dc);
    HBRUSH listBg = CreateSolidBrush(RGB(21, 23, 27));
    RECT rb{listX, py + 52, listX + listW, py + paneH};
    FillRect(dc, &rb, listBg);
    DeleteObject(listBg);

    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0,
                             L"WenQuanYi Micro Hei");
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    const wchar_t* rows[][2] = {{L"新闻联播 2008-08-08", L"29:41"}, {L"周杰伦 - 青花瓷 MV", L"03:58"},
                                {L"功夫熊猫 预告片", L"02:31"}, {L"网络课程：线性代数 第一讲", L"45:10"},
                                {L"家庭录像.flv", L"12:07"}};
    for (int i = 0; i < 5; ++i) {
        int top = py + 56 + i * 22;
        COLORREF text = RGB(201, 206, 214), time = RGB(125, 133, 144);
        if (i == 1) {  // selected
            HBRUSH sel = CreateSolidBrush(RGB(42, 59, 82));
            RECT rs{listX + 2, top, listX + listW - 14, top + 20};
            FillRect(dc, &rs, sel);
            DeleteObject(sel);
            HBRUSH border = CreateSolidBrush(RGB(61, 156, 240));
            FrameRect(dc, &rs, border);
            DeleteObject(border);
            text = time = RGB(255, 255, 255);
        } else if (i == 0) {  // played
            text = time = RGB(111, 179, 242);
        }
        SetTextColor(dc, text);
        RECT tr{listX + 8, top, listX + listW - 60, top + 20};
        DrawTextW(dc, rows[i][0], -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        SetTextColor(dc, time);
        RECT tt{listX + listW - 60, top, listX + listW - 18, top + 20};
        DrawTextW(dc, rows[i][1], -1, &tt, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    }
    // scroll bar: up arrow, track, thumb, down arrow (five columns 12 wide)
    runtime::Picture sb = strip(556, 260, 60, 30);
    int sbx = listX + listW - 12, sbTop = py + 52, sbBottom = py + paneH;
    sb.Draw(dc, sbx, sbTop, 12, 14, 0, 0, 12, 14);
    sb.Draw(dc, sbx, sbTop + 14, 12, sbBottom - sbTop - 28, 24, 0, 12, 30);
    sb.Draw(dc, sbx, sbTop + 20, 12, 60, 36, 0, 12, 30);
    sb.Draw(dc, sbx, sbBottom - 14, 12, 14, 0, 14, 12, 14);
    SetTextColor(dc, RGB(143, 152, 165));
    RECT st{px + 48, py + paneH, px + pw - listW, py + ph};
    DrawTextW(dc, L"正在播放：周杰伦 - 青花瓷 MV", -1, &st, DT_SINGLELINE | DT_VCENTER);
    RECT tm{px + pw - listW - 120, py + paneH, px + pw - listW - 8, py + ph};
    DrawTextW(dc, L"01:23 / 03:58", -1, &tm, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    SelectObject(dc, oldFont);
    DeleteObject(font);

    // the window on a desktop, its key colour left out: the shape the user sees
    Surface shot(W + 2 * margin, H + 2 * margin);
    HBRUSH desk = CreateSolidBrush(RGB(0x5b, 0x6b, 0x80));
    RECT all{0, 0, shot.w(), shot.h()};
    FillRect(shot.dc(), &all, desk);
    DeleteObject(desk);
    ImgBlt::MaskBlitTransparent(shot.dc(), win.dc(), 0, 0, W, H, margin, margin, 0xFF00FF);
    EXPECT_EQ(shot.At(margin, margin), shot.At(0, 0));  // the corner is cut away
    std::wstring out = Wide(testsupport::BinaryDir()) + L"\\skin-preview.png";
    EXPECT_TRUE(shot.SavePng(out));
}

}  // namespace
