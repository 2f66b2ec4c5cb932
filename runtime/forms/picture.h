// Picture: a reference-counted owner of a bitmap (with an optional palette) or an icon.
//
// A Picture value is a reference, like an object variable: copies share one picture object, and the
// handles it owns are deleted when the last reference goes. A default-constructed Picture is
// nothing (no object); Picture::Empty() is an object without an image (type none), which some
// controls keep apart from nothing.
// Sizes are in HIMETRIC (hundredths of a millimetre; 2540 per inch, so 26.4583 per pixel at the
// 96 dots per inch of this DPI-unaware program) and in pixels.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace runtime {

constexpr int vbPicTypeNone = 0;
constexpr int vbPicTypeBitmap = 1;
constexpr int vbPicTypeMetafile = 2;
constexpr int vbPicTypeIcon = 3;

// HIMETRIC <-> pixels at 96 dpi, rounded to the nearest.
long PixelsToHimetric(int pixels);
int HimetricToPixels(long himetric);

class Picture {
public:
    Picture() = default;  // nothing
    // A picture that owns the bitmap and the palette (own = false: the caller keeps them).
    static Picture FromBitmap(HBITMAP bitmap, HPALETTE palette = nullptr, bool own = true);
    static Picture FromIcon(HICON icon, bool own = true);
    static Picture Empty();
    // A new bitmap picture holding a copy of the rectangle of `dc`.
    static Picture Capture(HDC dc, int x, int y, int width, int height);

    bool IsNothing() const { return !data_; }
    explicit operator bool() const { return data_ != nullptr; }
    int Type() const;  // vbPicType*; none for nothing
    // The bitmap or icon handle (0 for none), as the old Handle property gives it.
    HANDLE Handle() const;
    HBITMAP Bitmap() const;  // null unless a bitmap picture
    HICON Icon() const;      // null unless an icon picture
    HPALETTE hPal() const;
    long Width() const;   // HIMETRIC
    long Height() const;  // HIMETRIC
    int PixelWidth() const;
    int PixelHeight() const;

    // Draws the picture into `dc` at (x, y) sized cx x cy pixels from the source rectangle given in
    // HIMETRIC, as the old Render does: the source y runs upwards from the bottom edge, so the whole
    // picture upright is Render(dc, x, y, cx, cy, 0, Height(), Width(), -Height()).
    void Render(HDC dc, int x, int y, int cx, int cy, double xSrc, double ySrc, double cxSrc, double cySrc) const;
    // Draws the pixel rectangle (srcX, srcY, srcW, srcH) stretched to (x, y, cx, cy); icons are drawn
    // whole with their transparency.
    void Draw(HDC dc, int x, int y, int cx, int cy, int srcX, int srcY, int srcW, int srcH, DWORD rop = SRCCOPY) const;
    void Draw(HDC dc, int x, int y) const { Draw(dc, x, y, PixelWidth(), PixelHeight(), 0, 0, PixelWidth(), PixelHeight()); }

    // References to this picture object (0 for nothing); for tests and diagnostics.
    long UseCount() const { return data_ ? data_.use_count() : 0; }
    // The same picture object (both nothing counts as the same).
    bool SameAs(const Picture& other) const { return data_ == other.data_; }
    friend bool operator==(const Picture& a, const Picture& b) { return a.SameAs(b); }

    // Bytes that rebuild the picture with FromBytes (for stored property sets): bitmaps as a BMP
    // file, icons as their colour and mask bitmaps. Nothing gives no bytes.
    std::vector<std::uint8_t> ToBytes() const;
    static Picture FromBytes(const std::uint8_t* data, size_t size);  // error 481 when unreadable

private:
    struct Data;
    std::shared_ptr<Data> data_;
};

// Loads a .bmp, .ico, .cur, .gif or .jpg file; an empty name gives nothing. Error 53 when the file
// is missing, 481 when it is not a picture.
Picture LoadPicture(const std::wstring& fileName);
// The same from the bytes of such a file.
Picture LoadPictureFromMemory(const void* data, size_t size);
// Writes a bitmap picture as a .bmp file (error 380 for nothing, 5 for other types, 75 when the
// file cannot be written).
void SavePicture(const Picture& picture, const std::wstring& fileName);

// The bytes of a BMP file of `bitmap` (24 bits per pixel, or the bitmap's own depth when it has a
// colour table).
std::vector<std::uint8_t> BitmapFileBytes(HBITMAP bitmap);
// A DIB section (owned by the caller) made from the bytes of a BMP file, outside data included:
// only what runtime::CheckBitmapFile (runtime/core/bitmap_file.h) accepts is read. Error 481 for
// anything else (damaged, run-length coded, OS/2 headers, above kMaxBitmapPixels), 7 when the
// system cannot make the bitmap.
HBITMAP BitmapFromFileBytes(const std::uint8_t* data, size_t size);

// A top-down 32-bit DIB section of w x h (its pixels at *bits): Wine makes one without asking the
// display driver about its devices, as a bitmap made for the screen does. Null when it cannot.
HBITMAP TopDownDib32(int w, int h, void** bits);
// The header of a top-down 32-bit picture of w x h, for the calls that read or draw raw rows.
BITMAPINFO TopDownInfo32(int w, int h);

}  // namespace runtime
