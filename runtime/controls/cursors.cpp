#include "runtime/controls/cursors.h"

#include "runtime/forms/constants.h"

namespace runtime {

HCURSOR CursorFor(int pointer, const Picture& icon) {
    const wchar_t* id = nullptr;
    switch (pointer) {
    case vbArrow: id = IDC_ARROW; break;
    case vbCrosshair: id = IDC_CROSS; break;
    case vbIbeam: id = IDC_IBEAM; break;
    case vbSizeNESW: id = IDC_SIZENESW; break;
    case vbSizeNS: id = IDC_SIZENS; break;
    case vbSizeNWSE: id = IDC_SIZENWSE; break;
    case vbSizeWE: id = IDC_SIZEWE; break;
    case vbUpArrow: id = IDC_UPARROW; break;
    case vbHourglass: id = IDC_WAIT; break;
    case vbNoDrop: id = IDC_NO; break;
    case vbArrowHourglass: id = IDC_APPSTARTING; break;
    case vbArrowQuestion: id = IDC_HELP; break;
    case vbSizeAll: id = IDC_SIZEALL; break;
    case vbCustom: return icon.Icon();  // an icon picture serves as a cursor
    default: return nullptr;
    }
    return LoadCursorW(nullptr, id);
}

}  // namespace runtime
