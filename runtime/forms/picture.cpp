#include "runtime/forms/picture.h"

#include <ole2.h>
#include <olectl.h>

#include <cmath>
#include <cstring>

#include "runtime/core/bitmap_file.h"
#include "runtime/core/error.h"

namespace runtime {

namespace {


struct IconSize {
    int w = 0, h = 0;
};

IconSize SizeOfIcon(HICON icon) {
    IconSize s;
    ICONINFO ii{};
    if (!GetIconInfo(icon, &ii)) return s;
    BITMAP bm{};
    if (ii.hbmColor && GetObjectW(ii.hbmColor, sizeof bm, &bm)) {
        s = {bm.bmWidth, bm.bmHeight};
    } else if (ii.hbmMask && GetObjectW(ii.hbmMask, sizeof bm, &bm)) {
        s = {bm.bmWidth, bm.bmHeight / 2};  // monochrome icon: AND and XOR masks stacked
    }
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
    if (ii.hbmMask) DeleteObject(ii.hbmMask);
    return s;
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
bool GetU32(const std::uint8_t*& p, const std::uint8_t* end, std::uint32_t& v) {
    if (end - p < 4) return false;
    v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    p += 4;
    return true;
}

// OLE must be initialised on this thread for the picture loader.
void EnsureOle() {
    static thread_local bool done = false;
    if (!done) {
        done = true;
        OleInitialize(nullptr);  // a second initialisation in another mode is harmless here
    }
}

}  // namespace

long PixelsToHimetric(int pixels) { return MulDiv(pixels, 2540, 96); }
int HimetricToPixels(long himetric) { return MulDiv(static_cast<int>(himetric), 96, 2540); }

struct Picture::Data {
    int type = vbPicTypeNone;
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    HICON icon = nullptr;
    bool own = true;
    int w = 0, h = 0;
    // An icon's size is read when first asked for: reading it copies the icon's bitmaps, several
    // round trips to the server under Wine, and most icons are only ever drawn.
    bool sizeKnown = true;
    void KnowSize() {
        if (sizeKnown) return;
        sizeKnown = true;
        IconSize s = SizeOfIcon(icon);
        w = s.w;
        h = s.h;
    }
    ~Data() {
        if (!own) return;
        if (bitmap) DeleteObject(bitmap);
        if (palette) DeleteObject(palette);
        if (icon) DestroyIcon(icon);
    }
};

Picture Picture::FromBitmap(HBITMAP bitmap, HPALETTE palette, bool own) {
    Picture p;
    p.data_ = std::make_shared<Data>();
    p.data_->own = own;
    p.data_->palette = palette;
    if (bitmap) {
        p.data_->type = vbPicTypeBitmap;
        p.data_->bitmap = bitmap;
        BITMAP bm{};
        if (GetObjectW(bitmap, sizeof bm, &bm)) {
            p.data_->w = bm.bmWidth;
            p.data_->h = std::abs(bm.bmHeight);
        }
    }
    return p;
}

Picture Picture::FromIcon(HICON icon, bool own) {
    Picture p;
    p.data_ = std::make_shared<Data>();
    p.data_->own = own;
    if (icon) {
        p.data_->type = vbPicTypeIcon;
        p.data_->icon = icon;
        p.data_->sizeKnown = false;
    }
    return p;
}

Picture Picture::Empty() {
    Picture p;
    p.data_ = std::make_shared<Data>();
    return p;
}

Picture Picture::Capture(HDC dc, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return Empty();
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, width, height, dc, x, y, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    return FromBitmap(bmp);
}

int Picture::Type() const { return data_ ? data_->type : vbPicTypeNone; }
HANDLE Picture::Handle() const {
    if (!data_) return nullptr;
    return data_->type == vbPicTypeIcon ? static_cast<HANDLE>(data_->icon) : static_cast<HANDLE>(data_->bitmap);
}
HBITMAP Picture::Bitmap() const { return data_ ? data_->bitmap : nullptr; }
HICON Picture::Icon() const { return data_ ? data_->icon : nullptr; }
HPALETTE Picture::hPal() const { return data_ ? data_->palette : nullptr; }
int Picture::PixelWidth() const {
    if (!data_) return 0;
    data_->KnowSize();
    return data_->w;
}
int Picture::PixelHeight() const {
    if (!data_) return 0;
    data_->KnowSize();
    return data_->h;
}
long Picture::Width() const { return PixelsToHimetric(PixelWidth()); }
long Picture::Height() const { return PixelsToHimetric(PixelHeight()); }

void Picture::Draw(HDC dc, int x, int y, int cx, int cy, int srcX, int srcY, int srcW, int srcH, DWORD rop) const {
    if (!data_ || !dc) return;
    if (data_->type == vbPicTypeIcon) {
        DrawIconEx(dc, x, y, data_->icon, cx, cy, 0, nullptr, DI_NORMAL);
        return;
    }
    if (data_->type != vbPicTypeBitmap) return;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, data_->bitmap);
    HPALETTE oldPal = nullptr;
    if (data_->palette) {
        oldPal = SelectPalette(dc, data_->palette, TRUE);
        RealizePalette(dc);
    }
    if (cx == srcW && cy == srcH) {
        BitBlt(dc, x, y, cx, cy, mem, srcX, srcY, rop);
    } else {
        int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, x, y, cx, cy, mem, srcX, srcY, srcW, srcH, rop);
        SetStretchBltMode(dc, oldMode);
    }
    if (oldPal) SelectPalette(dc, oldPal, TRUE);
    SelectObject(mem, old);
    DeleteDC(mem);
}

void Picture::Render(HDC dc, int x, int y, int cx, int cy, double xSrc, double ySrc, double cxSrc,
                     double cySrc) const {
    if (!data_) return;
    auto px = [](double hm) { return static_cast<int>(std::lround(hm * 96.0 / 2540.0)); };
    int sx = px(xSrc), sw = px(cxSrc);
    int top = px(static_cast<double>(Height()) - ySrc);
    int sh = px(-cySrc);
    if (data_->type == vbPicTypeIcon) {
        DrawIconEx(dc, x, y, data_->icon, cx, cy, 0, nullptr, DI_NORMAL);
        return;
    }
    if (sh >= 0) {
        Draw(dc, x, y, cx, cy, sx, top, sw, sh);
    } else {
        // a positive source height turns the picture upside down
        Draw(dc, x, y + cy - 1, cx, -cy, sx, top + sh, sw, -sh);
    }
}

// ---------------------------------------------------------------- BMP bytes

std::vector<std::uint8_t> BitmapFileBytes(HBITMAP bitmap) {
    std::vector<std::uint8_t> out;
    BITMAP bm{};
    if (!bitmap || !GetObjectW(bitmap, sizeof bm, &bm)) return out;
    int bits = bm.bmBitsPixel == 32 ? 32 : bm.bmBitsPixel <= 8 ? bm.bmBitsPixel : 24;
    int colors = bits <= 8 ? (1 << bits) : 0;
    int height = std::abs(bm.bmHeight);
    size_t stride = ((static_cast<size_t>(bm.bmWidth) * bits + 31) / 32) * 4;
    size_t infoSize = sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD);
    std::vector<std::uint8_t> info(infoSize);
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi->bmiHeader.biWidth = bm.bmWidth;
    bi->bmiHeader.biHeight = height;
    bi->bmiHeader.biPlanes = 1;
    bi->bmiHeader.biBitCount = static_cast<WORD>(bits);
    bi->bmiHeader.biCompression = BI_RGB;
    bi->bmiHeader.biSizeImage = static_cast<DWORD>(stride * height);
    bi->bmiHeader.biClrUsed = colors;
    std::vector<std::uint8_t> pixels(stride * height);
    HDC screen = GetDC(nullptr);
    int got = GetDIBits(screen, bitmap, 0, height, pixels.data(), bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (got == 0) return out;
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = static_cast<DWORD>(sizeof fh + infoSize);
    fh.bfSize = static_cast<DWORD>(fh.bfOffBits + pixels.size());
    out.resize(sizeof fh);
    std::memcpy(out.data(), &fh, sizeof fh);
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

HBITMAP BitmapFromFileBytes(const std::uint8_t* data, size_t size) {
    BitmapFileLayout l;
    if (CheckBitmapFile(data, size, &l) != 0) Raise(err::InvalidPicture, L"Picture");
    // The header GDI sees is always a plain 3.x one with the masks and table after it, whatever the
    // file had: the larger headers can point at profile data elsewhere in memory.
    std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + 3 * sizeof(DWORD) + l.colorCount * sizeof(RGBQUAD));
    BITMAPINFOHEADER ih{};
    ih.biSize = sizeof ih;
    ih.biWidth = l.width;
    ih.biHeight = l.height;
    ih.biPlanes = 1;
    ih.biBitCount = l.bitCount;
    ih.biCompression = l.compression;
    ih.biClrUsed = l.colorCount;
    std::memcpy(info.data(), &ih, sizeof ih);
    size_t tableAt = sizeof ih;
    if (l.compression == BI_BITFIELDS) {
        std::memcpy(info.data() + tableAt, l.masks, sizeof l.masks);
        tableAt += sizeof l.masks;
    }
    std::memcpy(info.data() + tableAt, data + l.colorTableOffset, l.colorCount * sizeof(RGBQUAD));
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bmp || !bits) {
        if (bmp) DeleteObject(bmp);
        Raise(err::OutOfMemory, L"Picture");
    }
    std::memcpy(bits, data + l.pixelOffset, l.imageBytes);
    GdiFlush();
    return bmp;
}

// ---------------------------------------------------------------- stored form

std::vector<std::uint8_t> Picture::ToBytes() const {
    std::vector<std::uint8_t> out;
    if (!data_) return out;
    out.push_back(static_cast<std::uint8_t>(data_->type));
    if (data_->type == vbPicTypeBitmap) {
        auto bmp = BitmapFileBytes(data_->bitmap);
        out.insert(out.end(), bmp.begin(), bmp.end());
    } else if (data_->type == vbPicTypeIcon) {
        ICONINFO ii{};
        if (!GetIconInfo(data_->icon, &ii)) return {static_cast<std::uint8_t>(vbPicTypeNone)};
        auto color = ii.hbmColor ? BitmapFileBytes(ii.hbmColor) : std::vector<std::uint8_t>{};
        auto mask = BitmapFileBytes(ii.hbmMask);
        if (ii.hbmColor) DeleteObject(ii.hbmColor);
        if (ii.hbmMask) DeleteObject(ii.hbmMask);
        out.push_back(ii.fIcon ? 1 : 0);
        PutU32(out, ii.xHotspot);
        PutU32(out, ii.yHotspot);
        PutU32(out, static_cast<std::uint32_t>(color.size()));
        out.insert(out.end(), color.begin(), color.end());
        PutU32(out, static_cast<std::uint32_t>(mask.size()));
        out.insert(out.end(), mask.begin(), mask.end());
    }
    return out;
}

Picture Picture::FromBytes(const std::uint8_t* data, size_t size) {
    if (size == 0) return Picture();
    const std::uint8_t* p = data + 1;
    const std::uint8_t* end = data + size;
    switch (data[0]) {
    case vbPicTypeNone:
        return Empty();
    case vbPicTypeBitmap:
        return FromBitmap(BitmapFromFileBytes(p, static_cast<size_t>(end - p)));
    case vbPicTypeIcon: {
        if (end - p < 1) break;
        bool isIcon = *p++ != 0;
        std::uint32_t hx, hy, n;
        if (!GetU32(p, end, hx) || !GetU32(p, end, hy) || !GetU32(p, end, n) || static_cast<size_t>(end - p) < n) break;
        // the colour bitmap is optional (monochrome icons); owned here until the icon is made
        Picture color = n ? FromBitmap(BitmapFromFileBytes(p, n)) : Picture();
        p += n;
        std::uint32_t m;
        if (!GetU32(p, end, m) || static_cast<size_t>(end - p) < m) break;
        Picture mask = FromBitmap(BitmapFromFileBytes(p, m));
        ICONINFO ii{isIcon ? TRUE : FALSE, hx, hy, mask.Bitmap(), color.Bitmap()};
        if (HICON icon = CreateIconIndirect(&ii)) return FromIcon(icon);
        break;
    }
    default:
        break;
    }
    Raise(err::InvalidPicture, L"Picture");
}

// ---------------------------------------------------------------- files

Picture LoadPictureFromMemory(const void* data, size_t size) {
    if (!data || size == 0) Raise(err::InvalidPicture, L"LoadPicture");
    EnsureOle();
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!mem) Raise(err::OutOfMemory, L"LoadPicture");
    void* locked = GlobalLock(mem);
    if (!locked) {
        GlobalFree(mem);
        Raise(err::OutOfMemory, L"LoadPicture");
    }
    std::memcpy(locked, data, size);
    GlobalUnlock(mem);
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(mem, TRUE, &stream))) {
        GlobalFree(mem);
        Raise(err::OutOfMemory, L"LoadPicture");
    }
    IPicture* ipic = nullptr;
    HRESULT hr = OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture, reinterpret_cast<void**>(&ipic));
    stream->Release();
    if (FAILED(hr) || !ipic) Raise(err::InvalidPicture, L"LoadPicture");
    // Take copies of the handles: the loader's object keeps its own and frees them on release.
    short type = PICTYPE_NONE;
    OLE_HANDLE handle = 0;
    ipic->get_Type(&type);
    ipic->get_Handle(&handle);
    Picture result;
    if (type == PICTYPE_BITMAP) {
        auto bmp = static_cast<HBITMAP>(CopyImage(reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(handle)), IMAGE_BITMAP,
                                                  0, 0, LR_CREATEDIBSECTION));
        if (bmp) result = Picture::FromBitmap(bmp);
    } else if (type == PICTYPE_ICON) {
        HICON icon = CopyIcon(reinterpret_cast<HICON>(static_cast<UINT_PTR>(handle)));
        if (icon) result = Picture::FromIcon(icon);
    }
    ipic->Release();
    if (!result) Raise(err::InvalidPicture, L"LoadPicture");
    return result;
}

Picture LoadPicture(const std::wstring& fileName) {
    if (fileName.empty()) return Picture();
    HANDLE f = CreateFileW(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) Raise(err::FileNotFound, L"LoadPicture");
    LARGE_INTEGER len{};
    GetFileSizeEx(f, &len);
    std::vector<std::uint8_t> bytes(static_cast<size_t>(len.QuadPart));
    DWORD got = 0;
    BOOL ok = bytes.empty() || ReadFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(f);
    if (!ok || got != bytes.size()) Raise(err::FileAccess, L"LoadPicture");
    try {
        return LoadPictureFromMemory(bytes.data(), bytes.size());
    } catch (const Error&) {
        // cursors are not pictures to the loader; take them as icons
        size_t dot = fileName.find_last_of(L'.');
        std::wstring ext = dot == std::wstring::npos ? L"" : fileName.substr(dot);
        if (_wcsicmp(ext.c_str(), L".cur") == 0 || _wcsicmp(ext.c_str(), L".ico") == 0) {
            auto icon = static_cast<HICON>(LoadImageW(nullptr, fileName.c_str(),
                                                      _wcsicmp(ext.c_str(), L".cur") == 0 ? IMAGE_CURSOR : IMAGE_ICON,
                                                      0, 0, LR_LOADFROMFILE));
            if (icon) return Picture::FromIcon(icon);
        }
        throw;
    }
}

void SavePicture(const Picture& picture, const std::wstring& fileName) {
    if (picture.IsNothing()) Raise(err::InvalidPropertyValue, L"SavePicture");
    if (picture.Type() != vbPicTypeBitmap) Raise(err::InvalidProcedureCall, L"SavePicture");
    auto bytes = BitmapFileBytes(picture.Bitmap());
    if (bytes.empty()) Raise(err::InvalidProcedureCall, L"SavePicture");
    HANDLE f = CreateFileW(fileName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) Raise(err::FileAccess, L"SavePicture");
    DWORD put = 0;
    BOOL ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
    CloseHandle(f);
    if (!ok || put != bytes.size()) Raise(err::FileAccess, L"SavePicture");
}

BITMAPINFO TopDownInfo32(int w, int h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

HBITMAP TopDownDib32(int w, int h, void** bits) {
    BITMAPINFO bi = TopDownInfo32(w, h);
    void* ignored = nullptr;
    return CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, bits ? bits : &ignored, nullptr, 0);
}

}  // namespace runtime
