// The smaller common controls: image list, progress bar and date-time picker. List and tree views
// have their own headers.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/controls/standard.h"
#include "runtime/core/format.h"
#include "runtime/forms/picture.h"

namespace runtime {

// Errors of the common controls.
constexpr long kErrIndexOutOfBounds = 35600;  // "Index out of bounds"
constexpr long kErrElementNotFound = 35601;   // "Element not found"
constexpr long kErrKeyNotUnique = 35602;      // "Key is not unique in collection"
constexpr long kErrImageListNotInitialized = 35613;

// A list of equally sized images, numbered from 1 and optionally keyed. It has no window: list
// and tree views draw from its handle, so it must be declared before them on its form.
class ImageList {
public:
    ImageList() = default;
    ~ImageList();
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    // The size of every image; fixed by the first image added when not set before.
    int ImageWidth() const { return width_; }
    void ImageWidth(int pixels);
    int ImageHeight() const { return height_; }
    void ImageHeight(int pixels);
    // Bitmaps are added with this colour transparent (default light grey) when UseMaskColor.
    OleColor MaskColor() const { return maskColor_; }
    void MaskColor(OleColor color) { maskColor_ = color; }
    bool UseMaskColor() const { return useMaskColor_; }
    void UseMaskColor(bool on) { useMaskColor_ = on; }

    // Adds a bitmap or icon picture (drawn to the list's size); returns its number.
    int Add(const Picture& picture, const std::wstring& key = {});
    int Count() const { return static_cast<int>(keys_.size()); }
    void Remove(int index);
    void Clear();
    // The number of the image with this key (error 35601 when none).
    int IndexOf(const std::wstring& key) const;
    const std::wstring& Key(int index) const;
    // An icon of image `index` (error 35600 outside the list).
    Picture ExtractIcon(int index) const;
    void Draw(HDC dc, int index, int x, int y) const;

    // The list's handle (made on first use).
    HIMAGELIST Handle();

private:
    void CheckIndex(int index) const;
    HIMAGELIST list_ = nullptr;
    int width_ = 0, height_ = 0;
    OleColor maskColor_ = 0xC0C0C0;
    bool useMaskColor_ = true;
    std::vector<std::wstring> keys_;
};

// The system progress bar.
class ProgressBar : public NativeControl {
public:
    ProgressBar(Form& form, Control* container = nullptr);

    long Min() const { return min_; }
    void Min(long v);
    long Max() const { return max_; }
    void Max(long v);
    long Value() const { return value_; }
    void Value(long v);  // error 380 outside Min .. Max
    int Scrolling() const { return scrolling_; }
    void Scrolling(int mode) { scrolling_ = mode; }  // 0 blocks, 1 smooth; before the form loads
    int Orientation() const { return orientation_; }
    void Orientation(int o) { orientation_ = o; }  // 0 horizontal, 1 vertical; before the form loads

protected:
    void CreateWindows(HWND containerWindow) override;

private:
    void Sync();
    long min_ = 0, max_ = 100, value_ = 0;
    int scrolling_ = 0, orientation_ = 0;
};

constexpr int dtpLongDate = 0;
constexpr int dtpShortDate = 1;
constexpr int dtpTime = 2;
constexpr int dtpCustom = 3;

// The system date-time picker.
class DTPicker : public NativeControl {
public:
    DTPicker(Form& form, Control* container = nullptr);

    std::function<void()> onChange;

    int Format() const { return format_; }
    void Format(int format);
    const std::wstring& CustomFormat() const { return customFormat_; }
    void CustomFormat(const std::wstring& format);  // "HH:mm:ss"
    bool UpDown() const { return upDown_; }
    void UpDown(bool on) { upDown_ = on; }  // before the form loads; time formats always use it
    DateTime Value() const;
    void Value(const DateTime& value);
    int Hour() const { return Value().Hour; }
    void Hour(int h);
    int Minute() const { return Value().Minute; }
    void Minute(int m);
    int Second() const { return Value().Second; }
    void Second(int s);

protected:
    void CreateWindows(HWND containerWindow) override;
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    void ApplyFormat();
    int format_ = dtpShortDate;
    std::wstring customFormat_;
    bool upDown_ = false;
    mutable DateTime value_;
};

}  // namespace runtime
