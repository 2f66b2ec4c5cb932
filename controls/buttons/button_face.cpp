#include "controls/buttons/button_face.h"

#include <algorithm>
#include <cmath>

namespace controls {

std::uint32_t ShiftColor(std::uint32_t c, int d) {
    int r = static_cast<int>(c & 0xFF) + d;
    int g = static_cast<int>((c >> 8) & 0xFF) + d;
    int b0 = static_cast<int>((c >> 16) & 0xFF);
    int b = b0 + (b0 * d) / 192;
    auto clamp = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return clamp(r) | (clamp(g) << 8) | (clamp(b) << 16);
}

int GradientShift(int step, int H, int i) {
    float k = static_cast<float>(step) / static_cast<float>(H);
    float v = -k * static_cast<float>(i);
    return static_cast<int>(std::nearbyint(v));
}

void LayoutButton(int W, int H, bool hasPicture, bool hasCaption, int pos, int pw, int ph,
                  const std::function<void(int& tw, int& th)>& measure, ButtonRects& io) {
    const int L = 4, T = 4, R = W - 4, B = H - 4;
    const int CW = R - L, CH = B - T;
    io.Content = {L, T, R, B};
    int tw = 0, th = 0;
    auto caption = [&](int left, int top) { io.Caption = {left, top, left + tw, top + th}; };
    auto picture = [&](int left, int top) { io.Picture = {left, top, left + pw, top + ph}; };
    if (hasPicture && !hasCaption) {
        picture(L + (CW - pw) / 2, T + (CH - ph) / 2);
        return;
    }
    measure(tw, th);
    caption(L + (CW - tw) / 2, T + (CH - th) / 2);
    if (!hasPicture) return;
    switch (pos) {
    case 0:
        picture(L + (CW - pw) / 2, T + (CH - (ph + 4 + th)) / 2);
        caption(L + (CW - tw) / 2, io.Picture.Top + ph + 4);
        break;
    case 1:
        picture(L + (CW - (pw + 4 + tw)) / 2, T + (CH - ph) / 2);
        caption(io.Picture.Left + pw + 4, T + (CH - th) / 2);
        break;
    case 2:
        caption(L + (CW - (pw + 4 + tw)) / 2, T + (CH - th) / 2);
        picture(io.Caption.Left + tw + 4, T + (CH - ph) / 2);
        break;
    case 3:
        caption(L + (CW - tw) / 2, T + (CH - (ph + 4 + th)) / 2);
        picture(L + (CW - pw) / 2, io.Caption.Top + th + 4);
        break;
    default:
        break;  // the caption stays centred, the picture where the last layout put it
    }
}

std::size_t AnsiPrefixLength(std::wstring_view caption,
                             const std::function<std::size_t(std::wstring_view)>& ansiBytes) {
    const std::size_t limit = caption.size();
    std::size_t n = caption.size();
    while (n > 0 && ansiBytes(caption.substr(0, n)) > limit) --n;
    // never split a surrogate pair
    if (n > 0 && n < caption.size() && caption[n - 1] >= 0xD800 && caption[n - 1] <= 0xDBFF) --n;
    return n;
}

}  // namespace controls
