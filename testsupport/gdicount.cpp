#include "testsupport/gdicount.h"

#include <windows.h>
#include <imm.h>
#include <winternl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>

#include "runtime/dialogs/under_wine.h"

namespace testsupport {

namespace {

// The PEB's GdiSharedHandleTable field.
const unsigned char* SharedHandleTable() {
    PROCESS_BASIC_INFORMATION info{};
    if (NtQueryInformationProcess(GetCurrentProcess(), ProcessBasicInformation, &info, sizeof info, nullptr) != 0)
        return nullptr;
    constexpr std::size_t kOffset = sizeof(void*) == 8 ? 0xF8 : 0x94;
    auto* peb = reinterpret_cast<const unsigned char*>(info.PebBaseAddress);
    return *reinterpret_cast<const unsigned char* const*>(peb + kOffset);
}

// Wine's table: 64K entries of 24 bytes (object, owner, unique word, type byte, flags, user
// pointer), the same on 32- and 64-bit builds; a freed entry has its type byte cleared. An
// entry's handle is its index with the unique word above it.
constexpr std::size_t kEntries = 0x10000, kEntrySize = 24, kUniqueOffset = 12, kTypeOffset = 14;

long CountWineTable(const unsigned char* table) {
    long live = 0;
    for (std::size_t i = 0; i < kEntries; ++i)
        if (table[i * kEntrySize + kTypeOffset] != 0) ++live;
    return live;
}

std::vector<void*> WineHandles(const unsigned char* table) {
    std::vector<void*> out;
    for (std::size_t i = 0; i < kEntries; ++i) {
        const unsigned char* e = table + i * kEntrySize;
        if (e[kTypeOffset] == 0) continue;
        const std::uintptr_t unique = e[kUniqueOffset] | (e[kUniqueOffset + 1] << 8);
        out.push_back(reinterpret_cast<void*>(static_cast<std::uintptr_t>(i) | (unique << 16)));
    }
    return out;
}

// A display device context nobody holds: one of the window manager's cache, which a released
// context goes back to disabled (every query on it fails until it is handed out again).
bool IsFreeCacheDc(HDC dc) { return GetObjectType(dc) == OBJ_DC && GetMapMode(dc) == 0; }

}  // namespace

long LiveGdiObjects() {
    if (!runtime::UnderWine()) {
        DWORD n = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
        return n ? static_cast<long>(n) : -1;
    }
    const unsigned char* table = SharedHandleTable();
    return table ? CountWineTable(table) : -1;
}

std::vector<void*> GdiObjects::Handles() {
    const unsigned char* table = runtime::UnderWine() ? SharedHandleTable() : nullptr;
    return table ? WineHandles(table) : std::vector<void*>{};
}

// Kind of the display DCs nobody holds, beside GetObjectType's kinds.
constexpr unsigned kFreeCacheDc = 0x100;

std::vector<GdiObjects::Object> GdiObjects::Snapshot() {
    std::vector<Object> out;
    for (void* h : Handles()) {
        DWORD kind = GetObjectType(static_cast<HGDIOBJ>(h));
        if (kind == 0) continue;
        if (kind == OBJ_DC && IsFreeCacheDc(static_cast<HDC>(h))) kind = kFreeCacheDc;
        out.push_back({h, static_cast<unsigned>(kind)});
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Objects Wine makes once, on first use, and keeps for the life of the process: the system colour
// brushes, and the input method's window icons made when a window of the process first takes the
// focus (which another test's window closing can cause at any time on a loaded display). Made
// before the first snapshot, they are never counted as a test's.
static void MakeLazySystemObjects() {
    static bool made = false;
    if (made) return;
    made = true;
    for (int i = 0; i <= COLOR_MENUBAR; ++i) GetSysColorBrush(i);
    // a shared system cursor gets its bitmaps when first loaded (the pointer over a window, a hand
    // over a button) and keeps them for the life of the process
    for (LPCWSTR id : {IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_UPARROW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE,
                       IDC_SIZENS, IDC_SIZEALL, IDC_NO, IDC_HAND, IDC_APPSTARTING, IDC_HELP})
        LoadCursorW(nullptr, id);
    if (HWND ime = ImmGetDefaultIMEWnd(nullptr)) {
        SendMessageW(ime, WM_IME_SETCONTEXT, TRUE, ISC_SHOWUIALL);
        SendMessageW(ime, WM_IME_SETCONTEXT, FALSE, ISC_SHOWUIALL);
    }
}

GdiObjects::GdiObjects() : objects_((MakeLazySystemObjects(), Snapshot())) {
    if (objects_.empty()) count_ = LiveGdiObjects();
}

std::string GdiObjects::Describe(void* handle) {
    HGDIOBJ h = static_cast<HGDIOBJ>(handle);
    char text[160];
    switch (GetObjectType(h)) {
    case OBJ_BITMAP: {
        BITMAP b{};
        GetObjectW(h, sizeof b, &b);
        std::snprintf(text, sizeof text, "bitmap %ldx%ld %u bpp%s", b.bmWidth, b.bmHeight, b.bmBitsPixel,
                      b.bmBits ? " (DIB section)" : "");
        return text;
    }
    case OBJ_BRUSH: {
        LOGBRUSH b{};
        GetObjectW(h, sizeof b, &b);
        std::snprintf(text, sizeof text, "brush style %u colour %06lx", b.lbStyle, static_cast<unsigned long>(b.lbColor));
        return text;
    }
    case OBJ_PEN:
    case OBJ_EXTPEN: {
        LOGPEN p{};
        GetObjectW(h, sizeof p, &p);
        std::snprintf(text, sizeof text, "pen style %u colour %06lx", p.lopnStyle, static_cast<unsigned long>(p.lopnColor));
        return text;
    }
    case OBJ_FONT: {
        LOGFONTW f{};
        GetObjectW(h, sizeof f, &f);
        char face[LF_FACESIZE * 3] = {};
        WideCharToMultiByte(CP_UTF8, 0, f.lfFaceName, -1, face, sizeof face, nullptr, nullptr);
        std::snprintf(text, sizeof text, "font \"%s\" height %ld weight %ld", face, f.lfHeight, f.lfWeight);
        return text;
    }
    case OBJ_REGION: {
        RECT r{};
        GetRgnBox(static_cast<HRGN>(h), &r);
        std::snprintf(text, sizeof text, "region (%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
        return text;
    }
    case OBJ_DC:
        return IsFreeCacheDc(static_cast<HDC>(h)) ? "display DC, free in the cache" : "display DC, held";
    case OBJ_MEMDC: return "memory DC";
    case OBJ_PAL: return "palette";
    case 0: return "gone";
    default:
        std::snprintf(text, sizeof text, "object of type %lu", static_cast<unsigned long>(GetObjectType(h)));
        return text;
    }
}

std::vector<std::string> GdiObjects::Kept() const {
    if (count_ >= 0) {
        const long now = LiveGdiObjects();
        if (now <= count_) return {};
        return {std::to_string(now - count_) + " more objects"};
    }
    const std::vector<Object> now = Snapshot();
    std::map<unsigned, long> grown;
    for (const Object& o : now) ++grown[o.kind];
    for (const Object& o : objects_) --grown[o.kind];
    // every display DC carries its visible region as a region object of its own
    grown[OBJ_REGION] -= grown[OBJ_DC] + grown[kFreeCacheDc];
    grown[kFreeCacheDc] = 0;
    std::vector<std::string> out;
    for (const Object& o : now) {
        if (grown[o.kind] <= 0) continue;
        const bool isNew = !std::binary_search(objects_.begin(), objects_.end(), o);
        if (isNew) out.push_back(Describe(o.handle));
    }
    return out;
}

GdiExhaustion::GdiExhaustion() {
    // Windows stops at the process quota (10,000 by default), Wine at its 64K-entry table.
    held_.reserve(0x10000);
    while (held_.size() < 0x20000) {
        HBITMAP b = CreateBitmap(1, 1, 1, 1, nullptr);
        if (!b) break;
        held_.push_back(b);
    }
}

void GdiExhaustion::Release() {
    for (void* b : held_) DeleteObject(static_cast<HGDIOBJ>(b));
    held_.clear();
}

}  // namespace testsupport
