#include "player/frm_main_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "runtime/core/convert.h"
#include "runtime/core/text.h"
#include "startup/pub_model_text.h"
#include "startup/skin_layout.h"

namespace player::rules {

std::array<Slice, 9> FrameSlices(long W, long H, long SW, long SH, long L, long T, long R, long B) {
    const long right = SW - R;   // width of the right column
    const long bottom = SH - B;  // height of the bottom row
    const long midW = W - L - right;
    const long midH = H - bottom - T;
    return {{
        {0, 0, L, T, 0, 0, L, T},
        {L, 0, midW, T, L, 0, R - L, T},
        {W - right, 0, right, T, R, 0, right, T},
        {0, T, L, midH, 0, T, L, B - T},
        {L, T, midW, midH, L, T, R - L, B - T},
        {W - right, T, right, midH, R, T, right, B - T},
        {0, H - bottom, L, bottom, 0, B, L, bottom},
        {L, H - bottom, midW, bottom, L, B, R - L, bottom},
        {W - right, H - bottom, right, bottom, R, B, right, bottom},
    }};
}

std::optional<double> AlignedLeft(std::wstring_view align, double X, double W) {
    if (align == L"right") return W - X;
    if (align == L"left") return X;
    return std::nullopt;
}

double AlignedTop(std::wstring_view align2, double Y, double H) { return align2 == L"top" ? Y : H - Y; }

namespace {

// A button with both alignments (the playback buttons and the volume slider).
Place Aligned2(const std::wstring& align, double X, const std::wstring& align2, double Y, const LayoutInput& in) {
    Place p;
    p.left = AlignedLeft(align, X, in.W);
    p.top = AlignedTop(align2, Y, in.H);
    return p;
}

// A window button: its top goes with its left, only when the alignment is "left" or "right". An
// offset kept as text that is not a number leaves the button where it is.
Place WindowButton(const std::wstring& align, std::optional<double> X, double Y, const LayoutInput& in) {
    Place p;
    if (!X) return p;
    p.left = AlignedLeft(align, *X, in.W);
    if (p.left) p.top = Y;
    return p;
}

std::optional<double> TextNumber(const std::wstring& text) {
    double v = 0;
    if (!runtime::TryParseNumber(text, v)) return std::nullopt;
    return v;
}

}  // namespace

Layout ComputeLayout(const LayoutInput& in, const SubLoad::SkinLayout& skin) {
    Layout o;
    const double W = in.W, H = in.H;
    // the frame canvases and the caption strip
    o.P1 = {0.0, 0.0, W, H};
    o.P2 = {0.0, H - skin.ToolsboxHeight, W, static_cast<double>(skin.ToolsboxHeight)};
    o.Image1.width = W;

    // the list pane's close button, measured in its strip as it is now
    if (skin.ClosePLAlign == L"right") {
        o.bClosePL = {in.PicPLTWidth - skin.ClosePLX - in.bClosePLWidth, static_cast<double>(skin.ClosePLY), {}, {}};
    } else if (skin.ClosePLAlign == L"left") {
        o.bClosePL = {static_cast<double>(skin.ClosePLX), static_cast<double>(skin.ClosePLY), {}, {}};
    }
    o.bMini = WindowButton(skin.MiniAlign, TextNumber(skin.MiniX), skin.MiniY, in);
    o.bMax = WindowButton(skin.MaxAlign, static_cast<double>(skin.MaxX), skin.MaxY, in);
    o.bExit = WindowButton(skin.CloseAlign, TextNumber(skin.CloseX), skin.CloseY, in);
    o.Volume = Aligned2(skin.VolumeAlign, skin.VolumeX, skin.VolumeAlign2, skin.VolumeY, in);
    o.bPrev = Aligned2(skin.PrevAlign, skin.PrevX, skin.PrevAlign2, skin.PrevY, in);
    o.bSearch2 = {in.PNetTitleWidth - 20, 3.0, {}, {}};
    o.bPlay = Aligned2(skin.PlayAlign, skin.PlayX, skin.PlayAlign2, skin.PlayY, in);
    o.bStop = Aligned2(skin.StopAlign, skin.StopX, skin.StopAlign2, skin.StopY, in);
    o.bOpen = Aligned2(skin.OpenAlign, skin.OpenX, skin.OpenAlign2, skin.OpenY, in);
    o.bNext = Aligned2(skin.NextAlign, skin.NextX, skin.NextAlign2, skin.NextY, in);
    // the seek sliders
    {
        double left = skin.ProgressX;
        o.Progress = {left, AlignedTop(skin.ProgressAlign, skin.ProgressY, H), W - left - skin.ProgressRight, {}};
        o.Progress2.width = W - skin.ProgressRight;
    }
    // the pane area, the status strip, the list pane
    const double boxW = W - skin.CenterRight - skin.CenterLeft;
    const double boxH = H - skin.CenterTop - skin.CenterBottom;
    o.PicBox = {static_cast<double>(skin.CenterLeft), static_cast<double>(skin.CenterTop), boxW, boxH};
    o.PicInfo = {{}, boxH - in.PicInfoHeight, boxW, {}};
    const double listW = static_cast<double>(skin.PlayListWidth);
    const double listH = boxH - in.PicInfoHeight;
    o.PicList = {{}, 0.0, listW, listH};
    if (skin.PlayListAlign == L"right")
        o.PicList.left = boxW - listW;
    else if (skin.PlayListAlign == L"left")
        o.PicList.left = 0.0;
    // the title strips and the search field
    o.PicPLT = {{}, 0.0, listW, {}};
    o.PListTitle.width = listW;
    o.PNetTitle.width = listW;
    o.Label2.top = 6.0;
    // the row's height of 6 left a search box no text fits in: it keeps its design height of 16
    o.TxtSearch = {in.Label2Left + in.Label2Width + 5, 6.0, listW - in.Label2Width - in.bSearch2Width - 23, 16.0};
    // the pages of the list pane
    const double pageH = listH - in.PicPLTHeight;
    // the list sits below the page's title strip, so it ends where the page ends: as tall as the
    // page it would lose its last rows and its scroll bar's down arrow under the page's edge
    o.PlayListTop = {0.0, in.PicPLTHeight, {}, pageH - in.PicPLTHeight};
    o.PList = {0.0, in.PicPLTHeight, listW, pageH};
    o.PicNet = o.PList;
    o.NetTree = {0.0, in.PNetTitleHeight, listW, pageH - in.PNetTitleHeight};
    o.PlayListWidth.width = listW;
    // the video pane and the splitter
    {
        Place show;
        if (skin.VideoAlign == L"right")
            show.left = boxW - in.PicShowWidth;
        else if (skin.VideoAlign == L"left")
            show.left = 0.0;
        show.top = 0.0;
        show.height = listH;
        show.width = in.PicListVisible ? boxW - listW - 2 : boxW;
        o.PicShow = show;
        o.imgSplitter = {*show.width, 0.0, {}, boxH};
        o.picSplitter = {{}, 0.0, {}, listH};
    }
    o.Picture1.width = boxW + 50;
    {
        const double paneW = *o.PicShow.width, paneH = *o.PicShow.height;
        o.Logo.left = paneW >= in.LogoWidth ? (paneW - in.LogoWidth) / 2 : 0.0;
        o.Logo.top = paneH >= in.LogoHeight ? (paneH - in.LogoHeight) / 2 : 0.0;
        o.SWF = {0.0, 0.0, paneW, paneH};
    }
    o.Label1Shown = skin.HomePlaced;
    if (o.Label1Shown) {
        o.Label1.left = W - in.Label1Width - skin.HomeX;
        o.Label1.top = AlignedTop(skin.HomeAlign2, skin.HomeY, H);
    } else {
        o.Label1.left = W - in.Label1Width - 30;
    }
    return o;
}

double ClampSplitter(double x, double picBoxWidth) {
    if (x < 100) x = 100;
    if (x > picBoxWidth - 100) x = picBoxWidth - 100;
    return x;
}

double ClampSplitterDrag(double x, double picBoxWidth) {
    if (x < 150) return 150;
    if (x > picBoxWidth - 150) return picBoxWidth - 150;
    return x;
}

SplitterLayout SplitterPanes(double x, double picBoxWidth) {
    SplitterLayout s{};
    s.PicShowWidth = x;
    s.imgSplitterLeft = x;
    s.PicListLeft = x + 2;
    s.PicListWidth = picBoxWidth - x - 2;
    s.PlayListWidth = static_cast<long>(std::nearbyint(s.PicListWidth));
    return s;
}

int BorderHitCode(double x, double y, double W, double H) {
    int code = 0;
    if (0 < x && x < 7) code = 10;
    if (W - 7 < x && x < W) code = 11;
    if (0 < y && y < 7) code = 12;
    if (H - 8 < y && y < H) code = 15;
    if (0 < x && x < 8 && 0 < y && y < 8) code = 13;
    if (W - 8 < x && x < W && 0 < y && y < 8) code = 14;
    if (0 < x && x < 8 && H - 8 < y && y < H) code = 16;
    if (W - 8 < x && x < W && H - 8 < y && y < H) code = 17;
    return code;
}

BorderCursor BorderCursorAt(double x, double y, double W, double H) {
    if (8 < x && x < W - 8 && 8 < y && y < H - 8) return BorderCursor::Default;
    BorderCursor c = BorderCursor::Unchanged;
    if ((0 < x && x < 7) || (W - 7 < x && x < W)) c = BorderCursor::SizeWE;
    if ((0 < y && y < 7) || (H - 7 < y && y < H)) c = BorderCursor::SizeNS;
    if (0 < x && x < 8 && 0 < y && y < 8) c = BorderCursor::SizeNWSE;
    if (W - 8 < x && x < W && 0 < y && y < 8) c = BorderCursor::SizeNESW;
    if (0 < x && x < 8 && H - 8 < y && y < H) c = BorderCursor::SizeNESW;
    if (W - 8 < x && x < W && H - 8 < y && y < H) c = BorderCursor::SizeNWSE;
    return c;
}

BarWatch WatchBar(bool barUp, long pointerY, long insideTop, double insideHeight, double barTop) {
    const double y = static_cast<double>(pointerY) - insideTop;
    if (!barUp) return y >= insideHeight - 1 ? BarWatch::Raise : BarWatch::Hold;
    return barTop > y ? BarWatch::Lower : BarWatch::Hold;
}

namespace {
bool IsPrimary(const Monitor& m) { return m.whole.left == 0 && m.whole.top == 0; }
}  // namespace

const Monitor& PrimaryMonitor(const std::vector<Monitor>& monitors) {
    for (const Monitor& m : monitors)
        if (IsPrimary(m)) return m;
    return monitors.front();
}

const Monitor& MonitorOf(const WinRect& r, const std::vector<Monitor>& monitors) {
    // in wide numbers: a hand-edited place may lie near the ends of a long
    const long long left = r.left, top = r.top, right = left + r.width, bottom = top + r.height;
    const Monitor* primary = &PrimaryMonitor(monitors);
    const Monitor* best = nullptr;
    long long bestArea = 0, bestGap = 0;
    for (const Monitor& m : monitors) {
        const long long ml = m.whole.left * 15LL, mt = m.whole.top * 15LL, mr = m.whole.right * 15LL,
                        mb = m.whole.bottom * 15LL;
        const long long w = std::min(right, mr) - std::max(left, ml), h = std::min(bottom, mb) - std::max(top, mt);
        const long long area = w > 0 && h > 0 ? w * h : 0;
        // apart from it: the gaps between the two rectangles, across and down
        const long long gap = std::max({ml - right, left - mr, 0LL}) + std::max({mt - bottom, top - mb, 0LL});
        const bool better = !best || area > bestArea || (area == bestArea && (gap < bestGap || (gap == bestGap && &m == primary)));
        if (better) best = &m, bestArea = area, bestGap = gap;
    }
    return *best;
}

WinRect MaximisedPlace(const Monitor& m) {
    return {m.work.left * 15, m.work.top * 15, (m.work.right - m.work.left) * 15, (m.work.bottom - m.work.top) * 15};
}

WinRect WholeMonitor(const Monitor& m) {
    return {m.whole.left * 15, m.whole.top * 15, (m.whole.right - m.whole.left) * 15,
            (m.whole.bottom - m.whole.top) * 15};
}

WinRect CentredOn(const Monitor& m, long widthTw, long heightTw) {
    const WinRect whole = WholeMonitor(m);
    return {whole.left + (whole.width - widthTw) / 2, whole.top + (whole.height - heightTw) / 2, widthTw, heightTw};
}

WinRect ToggleMaximised(bool& maximised, WinRect& restore, const WinRect& current,
                        const std::vector<Monitor>& monitors) {
    if (maximised) {
        maximised = false;
        return restore;
    }
    restore = current;
    maximised = true;
    return MaximisedPlace(MonitorOf(current, monitors));
}

std::optional<WinRect> StoredPlacement(std::wstring_view playerWnd) {
    long v[4];
    for (int i = 0; i < 4; ++i) {
        std::wstring field = PubModel::GetCommaField(playerWnd, i + 1);
        double d = 0;
        if (!runtime::TryParseNumber(field, d)) return std::nullopt;
        d *= 15;
        if (!(std::fabs(d) < 2147483647.0)) return std::nullopt;
        v[i] = static_cast<long>(std::nearbyint(d));
    }
    return WinRect{v[0], v[1], v[2], v[3]};
}

bool ShownOnAMonitor(const WinRect& r, const std::vector<ScreenArea>& workAreas) {
    constexpr long kSeen = 40 * 15;
    // (in wide numbers: a hand-edited place may lie near the ends of a long)
    const long long right = static_cast<long long>(r.left) + r.width, bottom = static_cast<long long>(r.top) + r.height;
    for (const ScreenArea& a : workAreas) {
        const long long w = std::min<long long>(right, a.right * 15LL) - std::max<long long>(r.left, a.left * 15LL);
        const long long h = std::min<long long>(bottom, a.bottom * 15LL) - std::max<long long>(r.top, a.top * 15LL);
        if (w >= kSeen && h >= kSeen) return true;
    }
    return false;
}

StartPlacement StartPlacementOf(std::wstring_view maxText, std::wstring_view playerWnd, long minWidthPx,
                                long minHeightPx, const std::vector<Monitor>& monitors) {
    StartPlacement s;
    std::optional<WinRect> stored = StoredPlacement(playerWnd);
    std::vector<ScreenArea> workAreas;
    for (const Monitor& m : monitors) workAreas.push_back(m.work);
    // a window no monitor shows could be neither seen nor reached, and its restore would bring it back there
    if (stored && !ShownOnAMonitor(*stored, workAreas)) stored.reset();
    const WinRect centred = CentredOn(PrimaryMonitor(monitors), minWidthPx * 15, minHeightPx * 15);
    if (maxText == L"true") {
        s.restore = stored ? *stored : centred;
        s.rect = MaximisedPlace(MonitorOf(s.restore, monitors));
        s.maximised = true;
    } else {
        s.rect = stored ? *stored : centred;
    }
    return s;
}

std::wstring PlacementText(const WinRect& r) {
    auto px = [](long tw) { return std::to_wstring(static_cast<long>(std::nearbyint(tw / 15.0))); };
    return px(r.left) + L"," + px(r.top) + L"," + px(r.width) + L"," + px(r.height);
}

std::wstring CommandLineName(std::wstring_view commandLine) {
    std::wstring out;
    for (wchar_t c : commandLine)
        if (c != L'"') out += c;
    return out;
}

bool EndsWithFlv(std::wstring_view name) { return runtime::EndsWithNoCase(name, L".flv"); }

std::wstring HandleText(std::uintptr_t handle) {
    return std::to_wstring(static_cast<std::int32_t>(static_cast<std::uint32_t>(handle)));
}

std::uintptr_t HandleFromText(std::wstring_view text) {
    if (text.empty() || text.size() > 11) return 0;
    size_t i = 0;
    bool negative = false;
    if (text[0] == L'-') {
        negative = true;
        i = 1;
    }
    if (i == text.size()) return 0;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9') return 0;
        v = v * 10 + (text[i] - L'0');
    }
    if (negative) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return 0;
    // handles are sign-extended from their 32 significant bits
    return static_cast<std::uintptr_t>(static_cast<std::intptr_t>(static_cast<std::int32_t>(v)));
}

}  // namespace player::rules
