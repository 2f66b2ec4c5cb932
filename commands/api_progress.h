// modAPI, its window half (the MP3 output is flvextract/api_mp3_output.h). The native progress
// bars of the extraction dialog: a table of entries 1 to 255, each a bar's
// window, range, last position sent, parent and place. Messages are posted: a call returns before
// the bar has changed.
#pragma once
#include <windows.h>

#include <cstdint>

namespace modAPI {

struct ProgressBarInfo {
    std::int32_t hWnd;
    std::int32_t Min;
    std::int32_t Max;
    std::int32_t Value;
    std::int32_t hWndParent;
    std::int32_t Left;
    std::int32_t Top;
    std::int32_t Width;
    std::int32_t Height;
};
static_assert(sizeof(ProgressBarInfo) == 36);

constexpr int kProgressBarCount = 255;

// The entry, or null outside 1..255.
ProgressBarInfo* ProgressBarEntry(int index);
// The bar's window (the table keeps a 32-bit handle, as every window handle fits in one).
HWND ProgressBarWindow(int index);

void CreateProgressBar(int index, HWND parent, int left, int top, int width, int height);
void SetProgressRange(int index, int min, int max);
void SetProgressValue(int index, int value);

}  // namespace modAPI
