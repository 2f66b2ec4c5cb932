// The numeric constants of the forms runtime, under the names and values the forms code uses.
#pragma once

namespace runtime {

// Show
constexpr int vbModeless = 0;
constexpr int vbModal = 1;

// ScaleMode (what the inside of a form or control is measured in)
constexpr int vbTwips = 1;
constexpr int vbPixels = 3;

// BorderStyle
constexpr int vbBSNone = 0;
constexpr int vbFixedSingle = 1;
constexpr int vbSizable = 2;
constexpr int vbFixedDialog = 3;

// StartUpPosition
constexpr int vbStartUpManual = 0;
constexpr int vbStartUpOwner = 1;  // centred on the screen here: forms have no owner when first shown
constexpr int vbStartUpScreen = 2;
constexpr int vbStartUpWindowsDefault = 3;

// WindowState
constexpr int vbNormal = 0;
constexpr int vbMinimized = 1;
constexpr int vbMaximized = 2;

// UnloadMode of QueryUnload
constexpr int vbFormControlMenu = 0;  // the close box, Alt+F4, WM_CLOSE
constexpr int vbFormCode = 1;         // Unload called by code
constexpr int vbAppWindows = 2;       // Windows session ends
constexpr int vbAppTaskManager = 3;

// Mouse buttons and shift state of mouse and key events
constexpr int vbLeftButton = 1;
constexpr int vbRightButton = 2;
constexpr int vbMiddleButton = 4;
constexpr int vbShiftMask = 1;
constexpr int vbCtrlMask = 2;
constexpr int vbAltMask = 4;

// MousePointer
constexpr int vbDefault = 0;
constexpr int vbArrow = 1;
constexpr int vbCrosshair = 2;
constexpr int vbIbeam = 3;
constexpr int vbSizeNESW = 6;
constexpr int vbSizeNS = 7;
constexpr int vbSizeNWSE = 8;
constexpr int vbSizeWE = 9;
constexpr int vbUpArrow = 10;
constexpr int vbHourglass = 11;
constexpr int vbNoDrop = 12;
constexpr int vbArrowHourglass = 13;
constexpr int vbArrowQuestion = 14;
constexpr int vbSizeAll = 15;
constexpr int vbCustom = 99;  // the MouseIcon

// OLEDropMode
constexpr int vbOLEDropNone = 0;
constexpr int vbOLEDropManual = 1;
// OLEDragDrop effect
constexpr int vbDropEffectNone = 0;
constexpr int vbDropEffectCopy = 1;
// DataObject formats
constexpr int vbCFFiles = 15;

// PopupMenu flags (the same bits as TrackPopupMenu's)
constexpr int vbPopupMenuLeftAlign = 0;
constexpr int vbPopupMenuLeftButton = 0;
constexpr int vbPopupMenuRightButton = 2;
constexpr int vbPopupMenuCenterAlign = 4;
constexpr int vbPopupMenuRightAlign = 8;

// Colour values and their names (vbButtonFace, ...) are runtime/core/color.h's.

}  // namespace runtime
