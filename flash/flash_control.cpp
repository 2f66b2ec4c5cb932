#include "flash/flash_control.h"

#include <algorithm>

#include "runtime/core/error.h"
#include "runtime/core/text.h"
#include "runtime/forms/message_window.h"
#include "runtime/forms/picture.h"
#include "flash/device_text.h"
#include "flash/picture_decoder.h"
#include "flash/stage.h"
#include "flash/swf/movie_clock.h"
#include "flash/win_media.h"

namespace flash {

namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr long kStateLoading = 0, kStateComplete = 4;

std::vector<uint8_t> ReadFilePrefix(const std::wstring& path, size_t limit) {
    std::vector<uint8_t> bytes;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) return bytes;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(h, &size) && size.QuadPart > 0) {
        bytes.resize(static_cast<size_t>(std::min<int64_t>(size.QuadPart, static_cast<int64_t>(limit))));
        DWORD got = 0;
        size_t done = 0;
        while (done < bytes.size() &&
               ReadFile(h, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr) && got)
            done += got;
        bytes.resize(done);
    }
    CloseHandle(h);
    return bytes;
}

}  // namespace

FlashControl::FlashControl(runtime::Form& form, runtime::Control* container) : runtime::Control(form, container) {}

FlashControl::~FlashControl() {
    Unload();
    DropBackImage();
}

void FlashControl::CreateWindows(HWND containerWindow) {
    static ATOM atom = runtime::RegisterWindowClass(kFlashWindowClass, &Control::OwnWndProc, 0);
    (void)atom;
    RECT r = PixelRect();
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (Visible() ? WS_VISIBLE : 0) | (Enabled() ? 0 : WS_DISABLED);
    CreateWindowExW(0, kFlashWindowClass, L"", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                    containerWindow, nullptr, GetModuleHandleW(nullptr), this);
    timerArmed_ = false;
    if (HasMovie() || download_ || !readyChanges_.empty()) Arm(0);
}

void FlashControl::DestroyWindows() {
    timerArmed_ = false;
    DropBackImage();
    Control::DestroyWindows();
}

LRESULT FlashControl::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: Paint(reinterpret_cast<HDC>(wp)); return 0;
    case WM_SIZE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_TIMER:
        if (wp == kTimerId) OnTimer();
        return 0;
    case WM_MOUSEMOVE:
        if (swfPlayer_ && !trackingLeave_) {
            TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, hwnd, 0};
            trackingLeave_ = TrackMouseEvent(&t);
        }
        PointerToMovie(lp, wp & MK_LBUTTON);
        return 0;
    case WM_MOUSELEAVE:
        trackingLeave_ = false;
        if (swfPlayer_ && GetCapture() != hwnd) {
            swfPlayer_->PointerLeft();
            RedrawIfChanged();
        }
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lp) == HTCLIENT && swfPlayer_ && swfPlayer_->player().PointerOnButton()) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    case WM_LBUTTONDOWN:
        pressed_ = true;
        SetCapture(hwnd);
        PointerToMovie(lp, true);
        return 0;
    case WM_LBUTTONUP: {
        PointerToMovie(lp, false);
        if (!pressed_) return 0;
        pressed_ = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        POINT pt{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        RECT rc;
        GetClientRect(hwnd, &rc);
        if (PtInRect(&rc, pt) && player_) {
            player_->Release();
            Arm(0);
        }
        return 0;
    }
    case WM_CAPTURECHANGED: pressed_ = false; return 0;
    case WM_RBUTTONUP:
    case WM_CONTEXTMENU: return 0;  // no menu of its own
    default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

void FlashControl::Unload() {
    if (HWND h = hWnd()) KillTimer(h, kTimerId);
    timerArmed_ = false;
    player_.reset();
    swfPlayer_.reset();
    swfMovie_.reset();
    trackingLeave_ = false;
    canvas_ = {};
    download_.reset();
    pendingFile_.clear();
    if (sound_) sound_->Close();
    info_ = {};
}

void FlashControl::Movie(const std::wstring& url) {
    Unload();
    movie_ = url;
    if (url.empty()) {
        Refresh();
        return;
    }
    if (runtime::IsHttpAddress(url)) {
        download_ = OpenByteSource(url);
        // no more of a movie is read than a file's would be
        if (download_) download_->Want(static_cast<int64_t>(kMaxMovieBytes));
        SetReadyState(kStateLoading);
        Arm(0);
        return;
    }
    LoadBytes(ReadFilePrefix(url, kMaxMovieBytes));
    SetReadyState(kStateComplete);
}

void FlashControl::LoadMovie(int layer, const std::wstring& url) {
    if (layer != 0) return;  // only the base layer exists here
    if (runtime::IsHttpAddress(url) || url.empty()) {
        Movie(url);
        return;
    }
    // a file loads in the background too: on the control's next tick
    Unload();
    movie_ = url;
    pendingFile_ = url;
    SetReadyState(kStateLoading);
    Arm(0);
}

void FlashControl::LoadBytes(const std::vector<uint8_t>& bytes) {
    info_ = ReadSwfHeader(bytes.data(), bytes.size());
    if (!info_.valid) {
        Refresh();
        return;
    }
    if (IsPlayerMovie(info_)) {
        if (!sound_) sound_ = MakeWaveOutSink();
        NetStreamDeps deps;
        deps.clock = &SystemClock();
        deps.sound = sound_.get();
        deps.sources = &OpenByteSource;
        deps.audioDecoders = &MakePlatformAudioDecoder;
        player_ = std::make_unique<PlayerMovie>(deps);
        player_->onReport = [this](const std::wstring& c, const std::wstring& a) {
            std::wstring command = c, args = a;
            RaiseEvent(L"FSCommand", [&] {
                if (auto handler = onFSCommand) handler(command, args);
            });
        };
    } else {
        swfMovie_ = std::make_unique<swf::Movie>(bytes.data(), bytes.size(), DecodeJpeg);
        if (swfMovie_->valid()) {
            // the device opens when the movie's sound first plays
            if (!sound_) sound_ = MakeWaveOutSink();
            swfPlayer_ = std::make_unique<swf::MovieClock>(
                *swfMovie_, [] { return SystemClock().NowMicros(); }, sound_.get(), [](const AudioTagFormat& f) {
                    std::unique_ptr<AudioDecoder> d = MakePcmDecoder(f);
                    return d ? std::move(d) : MakeAcmDecoder(f);
                });
            swfPlayer_->player().SetDeviceText(DrawDeviceText);
        } else {
            swfMovie_.reset();
            info_ = {};
        }
    }
    shown_ = {};
    Refresh();
    Arm(0);
}

void FlashControl::SetReadyState(long state) {
    if (state == readyState_) return;
    readyState_ = state;
    readyChanges_.push_back(state);
    Arm(0);
}

void FlashControl::SetVariable(const std::wstring& name, const std::wstring& value) {
    if (player_) player_->SetVariable(name, value);
}

std::wstring FlashControl::GetVariable(const std::wstring& name) {
    return player_ ? player_->GetVariable(name) : std::wstring();
}

std::wstring FlashControl::CallFunction(const std::wstring& request) {
    if (!player_) return {};  // a plain movie registers no callback
    std::wstring reply = player_->CallFunction(request);
    RedrawIfChanged();
    Arm(0);
    return reply;
}

long FlashControl::TotalFrames() {
    if (player_) return 1;
    if (swfPlayer_) return swfPlayer_->TotalFrames();
    runtime::Raise(runtime::err::InvalidProcedureCall, L"ShockwaveFlash", L"No movie is loaded.");
}

long FlashControl::FrameNum() {
    if (player_) return 1;
    if (swfPlayer_) return swfPlayer_->FrameNum();
    runtime::Raise(runtime::err::InvalidProcedureCall, L"ShockwaveFlash", L"No movie is loaded.");
}

void FlashControl::GotoFrame(long frame) {
    if (!swfPlayer_) return;
    swfPlayer_->GotoFrame(frame);
    RedrawIfChanged();
}

void FlashControl::Play() {
    if (!swfPlayer_) return;
    swfPlayer_->Play();
    RedrawIfChanged();
    Arm(swfPlayer_->NextDue());
}

void FlashControl::Stop() {
    if (swfPlayer_) swfPlayer_->Stop();
}

bool FlashControl::Playing() { return player_ || (swfPlayer_ && swfPlayer_->Playing()); }

void FlashControl::ScaleMode(int mode) {
    scaleMode_ = std::clamp(mode, 0, 3);
    canvas_.px.clear();  // the movie is drawn again where the stage now lies
    Refresh();
}

void FlashControl::BackgroundColor(long color) {
    backgroundColor_ = color;
    Refresh();
}

void FlashControl::Quality(int quality) {
    quality_ = quality;
    Refresh();
}

void FlashControl::Arm(int64_t dueMicros) {
    HWND h = hWnd();
    if (!h) return;
    const int64_t now = SystemClock().NowMicros();
    dueMicros = std::max(dueMicros, now);  // a time gone by is due at the next tick
    int64_t wait = dueMicros - now;
    UINT ms = static_cast<UINT>(std::clamp<int64_t>((wait + 999) / 1000, 1, 1000));
    // A running timer keeps the rhythm it was set with: no call is needed when its next tick falls
    // on the time (or less than a millisecond after it). Later ticks of the same period come a
    // little early, by what handling the last one took, and would wake once more for nothing.
    if (timerArmed_ && ms == armedMs_) {
        const int64_t period = int64_t{armedMs_} * 1000;
        const int64_t next = armedAt_ + std::max<int64_t>(1, (now - armedAt_ + period - 1) / period) * period;
        if (next >= dueMicros && next - dueMicros < 1000) return;
    }
    SetTimer(h, kTimerId, ms, nullptr);
    timerArmed_ = true;
    armedMs_ = ms;
    armedAt_ = now;
}

void FlashControl::OnTimer() {
    std::vector<long> changes;
    changes.swap(readyChanges_);
    for (long state : changes)
        RaiseEvent(L"OnReadyStateChange", [&] {
            if (auto handler = onReadyStateChange) handler(state);
        });
    if (!pendingFile_.empty()) {
        std::wstring path;
        path.swap(pendingFile_);
        LoadBytes(ReadFilePrefix(path, kMaxMovieBytes));
        SetReadyState(kStateComplete);
    }
    if (download_ && (download_->Complete() || download_->Available() >= static_cast<int64_t>(kMaxMovieBytes))) {
        std::vector<uint8_t> bytes(static_cast<size_t>(std::min<int64_t>(download_->Available(), kMaxMovieBytes)));
        bytes.resize(download_->Read(0, bytes.data(), bytes.size()));
        download_.reset();
        LoadBytes(bytes);
        SetReadyState(kStateComplete);
    }
    if (player_) player_->Tick();  // may load another movie into this control
    if (swfPlayer_) swfPlayer_->CatchUp();
    RedrawIfChanged();
    if (!readyChanges_.empty()) Arm(0);
    else if (player_) Arm(player_->NextWakeMicros());
    else if (swfPlayer_) Arm(swfPlayer_->NextDue());  // sprites move on while the root is stopped
    else if (download_) Arm(SystemClock().NowMicros() + 50000);
    else if (HWND h = hWnd(); h && timerArmed_) {
        KillTimer(h, kTimerId);  // nothing left to wait for
        timerArmed_ = false;
    }
}

void FlashControl::RedrawIfChanged() {
    if (swfPlayer_ && hWnd() && swfPlayer_->player().Serial() != shownSerial_) {
        shownSerial_ = swfPlayer_->player().Serial();
        // drawn now, so that only what changed goes to the window (a hidden control draws when shown)
        if (IsWindowVisible(hWnd())) {
            RECT rc;
            GetClientRect(hWnd(), &rc);
            const swf::PixelBox box = UpdateCanvas(rc.right, rc.bottom);
            if (!box.Empty()) {
                const RECT r{box.x0, box.y0, box.x1, box.y1};
                InvalidateRect(hWnd(), &r, FALSE);
            }
        } else {
            InvalidateRect(hWnd(), nullptr, FALSE);
        }
    }
    if (!player_ || !hWnd()) return;
    Shown now;
    now.frameSerial = player_->Stream().FrameSerial();
    now.overlay = player_->OverlayVisible();
    now.overlayFrame = now.overlay ? player_->OverlayFrame() : 0;
    now.video = player_->VideoRect();
    if (now == shown_) return;
    Shown was = shown_;
    shown_ = now;
    was.frameSerial = now.frameSerial;
    RECT rc, r;
    GetClientRect(hWnd(), &rc);
    if (was == now && player_->Stream().Frame()) {
        // only the picture changed: only its place is drawn again, at once, as a video window
        // draws its frames (through a paint message each frame costs several more round trips to
        // the window server under Wine)
        r = VideoPlace(rc.right, rc.bottom, now.video);
        if (HDC dc = GetDC(hWnd())) {
            IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
            RECT shows;
            if (GetClipBox(dc, &shows) != NULLREGION) Paint(dc);  // nothing of a hidden or covered window
            ReleaseDC(hWnd(), dc);
            return;
        }
        InvalidateRect(hWnd(), &r, FALSE);
        return;
    }
    InvalidateRect(hWnd(), nullptr, FALSE);
}

void FlashControl::Paint(HDC dc) {
    RECT rc;
    GetClientRect(hWnd(), &rc);
    int w = rc.right, h = rc.bottom;
    if (w <= 0 || h <= 0) return;
    StageView v;
    v.scaleMode = scaleMode_;
    v.smooth = quality_ != 0;
    if (player_) {
        v.playerMovie = true;
        v.video = player_->VideoRect();
        const RECT place = VideoPlace(w, h, v.video);
        player_->Stream().FitVideo(place.right - place.left, place.bottom - place.top);
        shown_.frameSerial = player_->Stream().FrameSerial();  // a picture made again here is drawn now
        v.frame = player_->Stream().Frame();
        v.overlay = player_->OverlayVisible();
        v.overlayFrame = player_->OverlayFrame();
    } else if (info_.valid && info_.StageWidthPixels() > 0 && info_.StageHeightPixels() > 0) {
        v.stageW = info_.StageWidthPixels();
        v.stageH = info_.StageHeightPixels();
    }
    v.backgroundRgb = BackgroundRgb();
    if (PaintMovie(dc, w, h)) return;
    if (!v.overlay) {
        // the picture and the bands beside it do not overlap: straight to the window (through an
        // off-screen image a full-screen picture cost two more full-screen copies each frame)
        DropBackImage();
        DrawStage(dc, w, h, v);
        return;
    }
    // drawn off-screen first, into an image kept while the size stays: the overlay blends over
    // the picture without flicker
    if (!back_.dc || back_.w != w || back_.h != h) {
        DropBackImage();
        back_.dc = CreateCompatibleDC(dc);
        back_.bitmap = CreateCompatibleBitmap(dc, w, h);
        if (!back_.dc || !back_.bitmap) {
            DropBackImage();
            return;
        }
        back_.old = SelectObject(back_.dc, back_.bitmap);
        back_.w = w;
        back_.h = h;
    }
    DrawStage(back_.dc, w, h, v);
    BitBlt(dc, 0, 0, w, h, back_.dc, 0, 0, SRCCOPY);
}

void FlashControl::DropBackImage() {
    if (back_.dc) {
        SelectObject(back_.dc, back_.old);
        DeleteDC(back_.dc);
    }
    if (back_.bitmap) DeleteObject(back_.bitmap);
    back_ = {};
}

uint32_t FlashControl::BackgroundRgb() const {
    const uint32_t movieBackground = info_.valid ? info_.backgroundRgb.value_or(0xFFFFFF) : 0;
    return backgroundColor_ >= 0 ? static_cast<uint32_t>(backgroundColor_) & 0xFFFFFF : movieBackground;
}

// A plain movie's frame in canvas_ at the control's size where the scale mode puts the stage, drawn
// again only where it changed; returns that area.
swf::PixelBox FlashControl::UpdateCanvas(int w, int h) {
    double sx, sy, ox, oy;
    if (!swfPlayer_ || w <= 0 || h <= 0 || !MovieStage(w, h, sx, sy, ox, oy)) return {};
    return swfPlayer_->player().Update(canvas_, w, h, swf::StageMatrix(*swfMovie_, sx, sy, ox, oy),
                                       0xFF000000u | BackgroundRgb());
}

// A plain movie's frame straight from its canvas to the window, the part to paint only: the canvas
// is the off-screen image.
bool FlashControl::PaintMovie(HDC dc, int w, int h) {
    if (!swfPlayer_) return false;
    UpdateCanvas(w, h);
    RECT r;
    if (GetClipBox(dc, &r) == ERROR || r.right <= r.left || r.bottom <= r.top) r = {0, 0, w, h};
    r.left = std::max(0L, r.left), r.top = std::max(0L, r.top);
    r.right = std::min<LONG>(w, r.right), r.bottom = std::min<LONG>(h, r.bottom);
    if (r.right <= r.left || r.bottom <= r.top || canvas_.width != w || canvas_.height != h) return true;
    // the rows of the part as a DIB of their own: no bottom-up or top-down origin to get wrong
    BITMAPINFO bi = runtime::TopDownInfo32(w, r.bottom - r.top);
    SetDIBitsToDevice(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, r.left, 0, 0, r.bottom - r.top,
                      canvas_.px.data() + static_cast<size_t>(r.top) * w, &bi, DIB_RGB_COLORS);
    return true;
}

// Where a plain movie's stage lies in a client area of w x h pixels.
bool FlashControl::MovieStage(int w, int h, double& sx, double& sy, double& ox, double& oy) const {
    if (!swfMovie_) return false;
    const int sw = std::max(1, swfMovie_->StageWidthTwips() / 20), sh = std::max(1, swfMovie_->StageHeightTwips() / 20);
    StageMap m = MapStage(w, h, sw, sh, scaleMode_);
    sx = m.sx, sy = m.sy, ox = m.ox, oy = m.oy;
    return true;
}

// The pointer at a client point, passed to a plain movie in its own twips (its buttons).
void FlashControl::PointerToMovie(LPARAM lp, bool down) {
    if (!swfPlayer_ || !hWnd()) return;
    RECT rc;
    GetClientRect(hWnd(), &rc);
    double sx, sy, ox, oy;
    swf::Matrix inv;
    if (!MovieStage(rc.right, rc.bottom, sx, sy, ox, oy) || !swf::StageMatrix(*swfMovie_, sx, sy, ox, oy).Invert(inv)) return;
    const double x = static_cast<short>(LOWORD(lp)) + 0.5, y = static_cast<short>(HIWORD(lp)) + 0.5;  // the pixel's centre
    swfPlayer_->Pointer(inv.X(x, y), inv.Y(x, y), down);
    RedrawIfChanged();
    Arm(swfPlayer_->NextDue());
}

}  // namespace flash
