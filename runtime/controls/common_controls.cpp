#include "runtime/controls/common_controls.h"

#include <algorithm>

#include "runtime/core/error.h"

namespace runtime {

// ---------------------------------------------------------------- ImageList

ImageList::~ImageList() {
    if (list_) ImageList_Destroy(list_);
}

void ImageList::ImageWidth(int pixels) {
    if (list_ && Count() > 0) Raise(err::InvalidPropertyValue, L"ImageList", L"Property is read-only if image list contains images");
    width_ = pixels;
    if (list_) {
        ImageList_Destroy(list_);
        list_ = nullptr;
    }
}

void ImageList::ImageHeight(int pixels) {
    if (list_ && Count() > 0) Raise(err::InvalidPropertyValue, L"ImageList", L"Property is read-only if image list contains images");
    height_ = pixels;
    if (list_) {
        ImageList_Destroy(list_);
        list_ = nullptr;
    }
}

HIMAGELIST ImageList::Handle() {
    if (!list_) {
        if (width_ <= 0) width_ = 16;
        if (height_ <= 0) height_ = 16;
        list_ = ImageList_Create(width_, height_, ILC_COLOR32 | ILC_MASK, 8, 8);
    }
    return list_;
}

int ImageList::Add(const Picture& picture, const std::wstring& key) {
    if (!picture || picture.Type() == vbPicTypeNone) Raise(err::InvalidPropertyValue, L"ImageList", L"Invalid picture");
    if (!key.empty()) {
        for (auto& k : keys_)
            if (CompareStringOrdinal(k.c_str(), -1, key.c_str(), -1, TRUE) == CSTR_EQUAL)
                Raise(kErrKeyNotUnique, L"ImageList", L"Key is not unique in collection");
    }
    if (!list_ && Count() == 0) {
        if (width_ <= 0) width_ = picture.PixelWidth();
        if (height_ <= 0) height_ = picture.PixelHeight();
    }
    HIMAGELIST list = Handle();
    int added = -1;
    if (picture.Type() == vbPicTypeIcon) {
        added = ImageList_AddIcon(list, picture.Icon());
    } else {
        // a bitmap of another size is drawn to the list's size first (a wider one would count as
        // several images)
        HDC screen = GetDC(nullptr);
        HDC mem = CreateCompatibleDC(screen);
        HBITMAP bmp = CreateCompatibleBitmap(screen, width_, height_);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(mem, bmp);
        picture.Draw(mem, 0, 0, width_, height_, 0, 0, picture.PixelWidth(), picture.PixelHeight());
        SelectObject(mem, old);
        DeleteDC(mem);
        added = useMaskColor_ ? ImageList_AddMasked(list, bmp, ColorRef(maskColor_)) : ImageList_Add(list, bmp, nullptr);
        DeleteObject(bmp);
    }
    if (added < 0) Raise(err::InvalidPropertyValue, L"ImageList", L"Invalid picture");
    keys_.push_back(key);
    return Count();
}

void ImageList::CheckIndex(int index) const {
    if (index < 1 || index > Count()) Raise(kErrIndexOutOfBounds, L"ImageList", L"Index out of bounds");
}

void ImageList::Remove(int index) {
    CheckIndex(index);
    ImageList_Remove(list_, index - 1);
    keys_.erase(keys_.begin() + (index - 1));
}

void ImageList::Clear() {
    if (list_) ImageList_Remove(list_, -1);
    keys_.clear();
}

int ImageList::IndexOf(const std::wstring& key) const {
    for (size_t i = 0; i < keys_.size(); ++i)
        if (!key.empty() && CompareStringOrdinal(keys_[i].c_str(), -1, key.c_str(), -1, TRUE) == CSTR_EQUAL)
            return static_cast<int>(i) + 1;
    Raise(kErrElementNotFound, L"ImageList", L"Element not found");
}

const std::wstring& ImageList::Key(int index) const {
    CheckIndex(index);
    return keys_[static_cast<size_t>(index - 1)];
}

Picture ImageList::ExtractIcon(int index) const {
    CheckIndex(index);
    return Picture::FromIcon(ImageList_GetIcon(list_, index - 1, ILD_NORMAL));
}

void ImageList::Draw(HDC dc, int index, int x, int y) const {
    CheckIndex(index);
    ImageList_Draw(list_, index - 1, dc, x, y, ILD_NORMAL);
}

// ---------------------------------------------------------------- ProgressBar

ProgressBar::ProgressBar(Form& form, Control* container) : NativeControl(form, container) { TabStop(false); }

void ProgressBar::CreateWindows(HWND containerWindow) {
    DWORD style = (scrolling_ == 1 ? PBS_SMOOTH : 0) | (orientation_ == 1 ? PBS_VERTICAL : 0);
    if (CreateNative(containerWindow, PROGRESS_CLASSW, style)) Sync();
}

void ProgressBar::Sync() {
    if (!hWnd()) return;
    SendMessageW(hWnd(), PBM_SETRANGE32, static_cast<WPARAM>(min_), static_cast<LPARAM>(max_));
    SendMessageW(hWnd(), PBM_SETPOS, static_cast<WPARAM>(value_), 0);
}

void ProgressBar::Min(long v) {
    if (v >= max_) Raise(err::InvalidPropertyValue, L"ProgressBar");
    min_ = v;
    value_ = std::max(value_, min_);
    Sync();
}

void ProgressBar::Max(long v) {
    if (v <= min_) Raise(err::InvalidPropertyValue, L"ProgressBar");
    max_ = v;
    value_ = std::min(value_, max_);
    Sync();
}

void ProgressBar::Value(long v) {
    if (v < min_ || v > max_) Raise(err::InvalidPropertyValue, L"ProgressBar");
    value_ = v;
    Sync();
}

// ---------------------------------------------------------------- DTPicker

namespace {

SYSTEMTIME ToSystemTime(const DateTime& d) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(d.Year);
    st.wMonth = static_cast<WORD>(d.Month);
    st.wDay = static_cast<WORD>(d.Day);
    st.wDayOfWeek = static_cast<WORD>(d.Weekday() - 1);
    st.wHour = static_cast<WORD>(d.Hour);
    st.wMinute = static_cast<WORD>(d.Minute);
    st.wSecond = static_cast<WORD>(d.Second);
    return st;
}

DateTime FromSystemTime(const SYSTEMTIME& st) {
    return DateSerialTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

}  // namespace

DTPicker::DTPicker(Form& form, Control* container) : NativeControl(form, container) { value_ = Now(); }

void DTPicker::CreateWindows(HWND containerWindow) {
    DWORD style = 0;
    if (format_ == dtpTime) style |= DTS_TIMEFORMAT;
    else if (format_ == dtpLongDate) style |= DTS_LONGDATEFORMAT;
    else style |= DTS_SHORTDATEFORMAT;
    if (upDown_ || format_ == dtpTime) style |= DTS_UPDOWN;
    HWND h = CreateNative(containerWindow, DATETIMEPICK_CLASSW, style, 0);
    if (!h) return;
    ApplyFormat();
    SYSTEMTIME st = ToSystemTime(value_);
    SendMessageW(h, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
}

void DTPicker::ApplyFormat() {
    if (!hWnd()) return;
    const wchar_t* f = nullptr;
    if (format_ == dtpCustom && !customFormat_.empty()) f = customFormat_.c_str();
    else if (format_ == dtpTime) f = L"HH:mm:ss";
    SendMessageW(hWnd(), DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(f));
}

void DTPicker::Format(int format) {
    format_ = format;
    ApplyFormat();
}

void DTPicker::CustomFormat(const std::wstring& format) {
    customFormat_ = format;
    ApplyFormat();
}

DateTime DTPicker::Value() const {
    if (hWnd()) {
        SYSTEMTIME st{};
        if (SendMessageW(hWnd(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) == GDT_VALID)
            value_ = FromSystemTime(st);
    }
    return value_;
}

void DTPicker::Value(const DateTime& value) {
    value_ = value;
    if (hWnd()) {
        SYSTEMTIME st = ToSystemTime(value);
        SendMessageW(hWnd(), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
    }
    if (onChange) RaiseEvent(L"Change", [&] { onChange(); });
}

void DTPicker::Hour(int h) {
    if (h < 0 || h > 23) Raise(err::InvalidPropertyValue, L"DTPicker");
    DateTime v = Value();
    v.Hour = h;
    Value(v);
}

void DTPicker::Minute(int m) {
    if (m < 0 || m > 59) Raise(err::InvalidPropertyValue, L"DTPicker");
    DateTime v = Value();
    v.Minute = m;
    Value(v);
}

void DTPicker::Second(int s) {
    if (s < 0 || s > 59) Raise(err::InvalidPropertyValue, L"DTPicker");
    DateTime v = Value();
    v.Second = s;
    Value(v);
}

bool DTPicker::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == DTN_DATETIMECHANGE) {
        auto* change = reinterpret_cast<NMDATETIMECHANGE*>(lp);
        if (change->dwFlags == GDT_VALID) value_ = FromSystemTime(change->st);
        if (onChange) RaiseEvent(L"Change", [&] { onChange(); });
        result = 0;
        return true;
    }
    return NativeControl::Reflect(msg, wp, lp, result);
}

}  // namespace runtime
