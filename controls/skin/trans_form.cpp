#include "controls/skin/trans_form.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "controls/skin/mask_runs.h"
#include "runtime/dialogs/msg_box.h"
#include "runtime/forms/app.h"
#include "runtime/forms/form.h"
#include "runtime/forms/picture.h"
#include "runtime/forms/pump.h"

namespace controls {

namespace {

// A point as mouse messages carry it: 16 bits each, so a point left of or above the window keeps
// its sign.
LPARAM PackPoint(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y)));
}

// The form's background picture as a bitmap (null: none).
HBITMAP FormBitmap(runtime::Form& form) { return form.Picture().Bitmap(); }

// Rows of pixels as 32-bit 0x00RRGGBB values or as 24-bit B, G, R triples: a DIB section in place,
// any other bitmap copied by GetDIBits into the caller's buffer (kept between applies: a fresh
// picture-sized allocation costs more than reading the picture).
class Pixels {
public:
    Pixels(HBITMAP bitmap, std::vector<std::uint32_t>& buffer) : bitmap_(bitmap), buffer_(buffer) {}

    bool Open() {
        DIBSECTION ds{};
        int got = GetObjectW(bitmap_, sizeof ds, &ds);
        if (got < static_cast<int>(sizeof(BITMAP))) return false;
        width_ = ds.dsBm.bmWidth;
        height_ = std::abs(ds.dsBm.bmHeight);
        if (width_ <= 0 || height_ <= 0) return false;
        if (got == sizeof(DIBSECTION) && ds.dsBm.bmBits && ds.dsBmih.biCompression == BI_RGB &&
            (ds.dsBmih.biBitCount == 24 || ds.dsBmih.biBitCount == 32)) {
            GdiFlush();
            bpp_ = ds.dsBmih.biBitCount;
            stride_ = ds.dsBm.bmWidthBytes;
            base_ = static_cast<const std::uint8_t*>(ds.dsBm.bmBits);
            if (ds.dsBmih.biHeight > 0) {  // bottom-up
                base_ += static_cast<std::ptrdiff_t>(height_ - 1) * stride_;
                stride_ = -stride_;
            }
            return true;
        }
        BITMAPINFO bi = runtime::TopDownInfo32(width_, height_);
        std::size_t pixels = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
        if (buffer_.size() < pixels) buffer_.resize(pixels);
        HDC screen = GetDC(nullptr);
        int lines = GetDIBits(screen, bitmap_, 0, static_cast<UINT>(height_), buffer_.data(), &bi, DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
        if (lines != height_) return false;
        bpp_ = 32;
        stride_ = static_cast<std::ptrdiff_t>(width_) * 4;
        base_ = reinterpret_cast<const std::uint8_t*>(buffer_.data());
        return true;
    }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // The runs of row y whose pixels are not `rgb` (0x00RRGGBB).
    void RowRuns(int y, std::uint32_t rgb, std::vector<maskruns::Run>& runs) const {
        const std::uint8_t* row = base_ + static_cast<std::ptrdiff_t>(y) * stride_;
        if (bpp_ == 32)
            maskruns::RowRuns32(reinterpret_cast<const std::uint32_t*>(row), width_, rgb, runs);
        else
            maskruns::RowRuns24(row, width_, rgb, runs);
    }

private:
    HBITMAP bitmap_;
    std::vector<std::uint32_t>& buffer_;
    int width_ = 0, height_ = 0, bpp_ = 0;
    std::ptrdiff_t stride_ = 0;
    const std::uint8_t* base_ = nullptr;
};

}  // namespace

TransForm::TransForm(runtime::Form& form, runtime::Control* container) : UserControl(form, container) {}

TransForm::~TransForm() { Unsite(); }

// ---------------------------------------------------------------- properties

void TransForm::MaskColor(runtime::OleColor color) { SetProperty(maskColor_, color, L"MaskColor"); }

void TransForm::Transparent(bool on) { SetProperty(transparent_, on, L"Transparent", [this] { ApplyFormShape(); }); }

void TransForm::AutoDrag(int mode) { SetProperty(autoDrag_, mode, L"AutoDrag"); }

void TransForm::Refresh() { ApplyFormShape(); }

// ---------------------------------------------------------------- stored properties and siting

void TransForm::UserControl_InitProperties() { Site(); }

void TransForm::UserControl_ReadProperties(runtime::PropertyBag& bag) {
    autoDrag_ = bag.ReadProperty(L"AutoDrag", 2);
    transparent_ = bag.ReadProperty(L"Transparent", true);
    maskColor_ = bag.ReadProperty(L"MaskColor", kSilver);
    Site();
}

void TransForm::UserControl_WriteProperties(runtime::PropertyBag& bag) {
    bag.WriteProperty(L"AutoDrag", autoDrag_, 2);
    bag.WriteProperty(L"Transparent", transparent_, true);
    bag.WriteProperty(L"MaskColor", maskColor_, kSilver);
}

void TransForm::UserControl_Resize() {
    // in a designer the control is a fixed 32 x 32 icon
    if (Ambient().UserMode) return;
    RECT r = PixelRect();
    if (r.right - r.left != 32 || r.bottom - r.top != 32) SetPixelRect({r.left, r.top, r.left + 32, r.top + 32});
}

void TransForm::UserControl_Terminate() { Unsite(); }

void TransForm::Site() {
    if (!Ambient().UserMode) return;
    Visible(false);
    mParent = &Parent();
    Unsite();
    activateListener_ = mParent->AddActivateListener([this] { ApplyFormShape(); });
    mouseListener_ = mParent->AddMouseDownListener(
        [this](int button, int shift, float x, float y) { FormMouseDown(button, shift, x, y); });
    int count = 0;
    for (runtime::Control* c : mParent->Controls()) {
        if (!dynamic_cast<TransForm*>(c)) continue;
        if (++count == 2) {
            runtime::MsgBox(L"Only one TransForm control is allowed or "
                            L"needed on a single form."
                            L"\r\n\r\n"
                            L"All TransForm functionality will be disabled "
                            L"for this form.",
                            runtime::vbExclamation, L"Multiple TransForm Controls");
            disabled_ = true;
            break;
        }
    }
    ApplyFormShape();
}

void TransForm::Unsite() {
    if (!mParent) return;
    if (activateListener_) mParent->RemoveListener(activateListener_);
    if (mouseListener_) mParent->RemoveListener(mouseListener_);
    activateListener_ = mouseListener_ = 0;
}

// ---------------------------------------------------------------- the shape

HRGN TransForm::BuildRegion(HBITMAP bitmap, COLORREF maskRgb, SIZE* size, std::vector<std::uint32_t>* buffer) {
    if (size) *size = {0, 0};
    if (!bitmap) return nullptr;
    std::vector<std::uint32_t> local;
    Pixels pixels(bitmap, buffer ? *buffer : local);
    if (!pixels.Open()) return nullptr;
    const int w = pixels.Width(), h = pixels.Height();
    if (size) *size = {w, h};
    const std::uint32_t key = ((maskRgb & 0xFF) << 16) | (maskRgb & 0xFF00) | ((maskRgb >> 16) & 0xFF);

    // one rectangle per run of each row; a row with the same runs as the row above extends them
    std::vector<RECT> rects;
    std::vector<maskruns::Run> runs, above;
    std::size_t bandStart = 0;
    for (int y = 0; y < h; ++y) {
        pixels.RowRuns(y, key, runs);
        if (y > 0 && runs == above) {
            for (std::size_t i = bandStart; i < rects.size(); ++i) rects[i].bottom = y + 1;
            continue;
        }
        bandStart = rects.size();
        for (const maskruns::Run& r : runs) rects.push_back({r.left, y, r.right, y + 1});
        std::swap(runs, above);
    }
    if (rects.empty()) return CreateRectRgn(0, 0, 0, 0);

    std::vector<std::uint8_t> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    auto* rd = reinterpret_cast<RGNDATA*>(data.data());
    rd->rdh.dwSize = sizeof(RGNDATAHEADER);
    rd->rdh.iType = RDH_RECTANGLES;
    rd->rdh.nCount = static_cast<DWORD>(rects.size());
    rd->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
    rd->rdh.rcBound = {0, 0, w, h};
    std::memcpy(rd->Buffer, rects.data(), rects.size() * sizeof(RECT));
    return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), rd);
}

void TransForm::ApplyFormShape() {
    if (!Ambient().UserMode || !mParent || !mParent->Loaded()) return;
    runtime::Form& form = *mParent;
    HRGN region = nullptr;
    SIZE picture{0, 0};
    HBITMAP bitmap = FormBitmap(form);
    const unsigned apply = ++applies_;
    if (!disabled_ && transparent_ && bitmap) {
        region = BuildRegion(bitmap, runtime::ColorRef(maskColor_), &picture, &pixels_);
        runtime::DoEvents();
        // A shape applied meanwhile (the window was resized again, say restored while its maximised
        // shape was built) is the one that holds: this one's picture and size are stale.
        if (apply != applies_) {
            if (region) DeleteObject(region);
            return;
        }
        if (region) {
            RECT box;
            int kind = GetRgnBox(region, &box);
            if (kind != SIMPLEREGION && kind != COMPLEXREGION) {
                DeleteObject(region);
                region = nullptr;
            }
        }
    }
    HWND hwnd = form.Loaded() && !form.Closing() ? form.hWnd() : nullptr;
    if (!hwnd) {
        if (region) DeleteObject(region);
        return;
    }
    if (!region) {
        SetWindowRgn(hwnd, nullptr, TRUE);
        return;
    }
    RECT window, client;
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    int width = (window.right - window.left) - client.right + picture.cx;
    int height = (window.bottom - window.top) - client.bottom + picture.cy;
    if (width != window.right - window.left || height != window.bottom - window.top)
        form.Move(form.Left(), form.Top(), static_cast<float>(width * runtime::TwipsPerPixel),
                  static_cast<float>(height * runtime::TwipsPerPixel));
    GetWindowRect(hwnd, &window);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    OffsetRgn(region, origin.x - window.left, origin.y - window.top);
    // the window owns the region from here on
    if (!SetWindowRgn(hwnd, region, TRUE)) DeleteObject(region);
}

// ---------------------------------------------------------------- drag and system menu

void TransForm::FormMouseDown(int button, int shift, float x, float y) {
    if (button != runtime::vbLeftButton || disabled_ || !mParent) return;
    if (!(autoDrag_ == 1 || (autoDrag_ == 2 && transparent_))) return;
    HWND hwnd = mParent->hWnd();
    if (!hwnd) return;
    ReleaseCapture();
    // The system's move loop runs until the button is released. It is given the pointer's place:
    // some systems measure the travel from the point the message carries.
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    SendMessageW(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, PackPoint(cursor.x, cursor.y));
    if (!IsWindow(hwnd)) return;
    SetCapture(hwnd);
    PostMessageW(hwnd, WM_LBUTTONUP, MK_LBUTTON, PackPoint(mParent->ToPixels(x), mParent->ToPixels(y)));
}

void TransForm::PopupSysMenu(int eFlags, std::optional<float> x, std::optional<float> y) {
    if (disabled_ || !mParent) return;
    HWND hwnd = mParent->hWnd();
    if (!hwnd) return;
    POINT pt{0, 0};
    if (!x && !y) {
        GetCursorPos(&pt);
    } else {
        pt = {mParent->ToPixels(x.value_or(0)), mParent->ToPixels(y.value_or(0))};
        ClientToScreen(hwnd, &pt);
    }
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    if (!menu) return;
    int cmd = TrackPopupMenu(menu, static_cast<UINT>(eFlags) | TPM_RETURNCMD, pt.x, pt.y, 0, hwnd, nullptr);
    if (cmd) PostMessageW(hwnd, WM_SYSCOMMAND, static_cast<WPARAM>(cmd), 0);
}

}  // namespace controls
