#include "menuskin/menu_layout.h"

#include <cwctype>
#include <optional>

namespace menuskin {

std::uint32_t BlendRgb(std::uint32_t a, std::uint32_t b, int weight) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int c1 = static_cast<int>((a >> shift) & 0xFF), c2 = static_cast<int>((b >> shift) & 0xFF);
        const int num = c1 * weight + c2 * (255 - weight);
        int q = num / 255;
        if (2 * (num % 255) > 255) ++q;  // 255 is odd: no exact halves
        out |= static_cast<std::uint32_t>(q & 0xFF) << shift;
    }
    return out;
}

int LuminanceRgb(std::uint32_t rgb) {
    const int r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    return (r * 76 + g * 150 + b * 29) / 255;
}

ItemHeights ComputeItemHeights(long textHeight, long bitmapSize) {
    ItemHeights h{textHeight + 7, textHeight + 7};
    if (h.item < bitmapSize + 7) h.item = bitmapSize + 7;
    return h;
}

static wchar_t LowerAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c; }

wchar_t MnemonicOf(const std::wstring& caption) {
    wchar_t found = 0;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != L'&') continue;
        if (i + 1 < caption.size() && caption[i + 1] == L'&') {
            ++i;  // a literal ampersand
            continue;
        }
        found = i + 1 < caption.size() ? LowerAscii(caption[i + 1]) : 0;
    }
    return found;
}

bool MnemonicMatches(const std::wstring& caption, wchar_t typed) {
    const wchar_t m = MnemonicOf(caption);
    return m != 0 && m == LowerAscii(typed);
}

std::vector<std::wstring> CaptionColumns(const std::wstring& caption) {
    std::vector<std::wstring> cols;
    if (caption.empty()) return cols;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = caption.find(L'\t', start);
        cols.push_back(caption.substr(start, tab == std::wstring::npos ? std::wstring::npos : tab - start));
        if (tab == std::wstring::npos) break;
        start = tab + 1;
    }
    return cols;
}

std::wstring CleanCaption(const std::wstring& caption) {
    std::wstring s = caption.substr(0, caption.find(L'\t'));
    if (!s.empty() && s[0] == L'&') s.erase(0, 1);
    std::wstring out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        out += s[i];
        if (s[i] == L'&' && i + 1 < s.size() && s[i + 1] == L'&') ++i;
    }
    return out;
}

std::vector<bool> AutoColumnBreaks(const std::vector<bool>& isSeparator, int perColumn) {
    std::vector<bool> breaks(isSeparator.size(), false);
    if (perColumn <= 0) return breaks;
    int counter = 0;
    for (std::size_t i = 0; i < isSeparator.size(); ++i) {
        if (isSeparator[i]) continue;
        if (counter == perColumn) {
            breaks[i] = true;
            counter = 0;
        }
        ++counter;
    }
    return breaks;
}

namespace {

// One axis of a rectangle moved into [low, high): `away` is where it goes when it does not fit
// beyond its start (the other side of its item), used when that fits.
long FitAxis(long at, long size, long low, long high, std::optional<long> away) {
    if (at + size > high && away && *away >= low) at = *away;
    if (at + size > high) at = high - size;
    if (at < low) at = low;
    return at;
}

}  // namespace

PlacementOut PlacePopup(const PlacementIn& in) {
    PlacementOut o;
    o.x = in.x;
    o.y = in.y;
    if (in.noMove) return o;
    long x = in.x, y = in.y;
    const long height = in.height;
    const bool submenu = in.hasParent && !in.barPopup;
    if (in.hasParent) {
        if (in.displayShadow) x += 4;
        if (in.barPopup) {
            if (in.displayShadow) x -= 4;
            if (x < in.itemLeft - 5) {
                o.popupLeftOfItem = true;
                o.junctionOffset = in.itemLeft - x;
            } else if (in.itemLeft < in.monitorLeft) {
                x = in.itemLeft;
                o.junctionOffset = 0;
            } else if (x > in.winLeft + in.itemLeft - 1) {
                o.junctionOffset = in.itemLeft + in.winLeft - x;
            } else {
                o.junctionOffset = 0;
            }
            if (in.monitorRight < in.itemRight) o.junctionOffset = in.itemLeft - x;
            o.junctionSet = true;
            o.barPopup = true;
            if (y > in.itemBottom - 1) {
                y = in.itemBottom - 1;
            } else {
                o.columnsAbove = in.autoColumn > 0;
                y = in.itemTop - (height - 4);
            }
            if (in.rightJustify) x += 5;
        } else {
            y = in.itemTop;
            if (in.rightJustify) x += 3;
        }
    }
    // a submenu without room on the right opens on its item's left
    const long fitX = FitAxis(x, in.width, in.workLeft, in.workRight,
                              submenu ? std::optional<long>(in.itemLeft - in.width) : std::nullopt);
    const long fitY = FitAxis(y, height, in.workTop, in.workBottom, std::nullopt);
    if (o.junctionSet && fitX != x) {
        // the bar item stands as far inside the popup as the popup moved
        o.junctionOffset += x - fitX;
        o.popupLeftOfItem = o.popupLeftOfItem || fitX < x;
    }
    o.x = fitX;
    o.y = fitY;
    o.write = in.hasParent || fitX != in.x || fitY != in.y;
    return o;
}

}  // namespace menuskin
