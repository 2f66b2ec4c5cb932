// ctxSkinMenu: the menu-skinning control. A form carries one (it shows nothing at run time) and
// calls `init` with its window; from then on every menu the window shows is owner-drawn in the
// control's look (icon column, framed selection boxes, optional gradients, item icons), and every
// popup menu window gets the control's own frame instead of its border.
//
// The host window is subclassed (winkit::cSubclassingThunk); popup menu windows (class "#32768")
// are found by one thread hook of the process (cMenuHook on cHookingThunk), installed when the first
// control is given its host window and kept for the life of the process, and handed to the control
// that converted a menu last, which subclasses them while they show. Every message of the thread
// passes that hook, so a host whose menus cannot show yet leaves `init` for later.
//
// Items are converted just before their menu shows: each gets a record (menu, text, type, top
// level, command id) under a stable number kept in the item data. One record exists per (menu,
// command id); it is replaced when the item's text or type changed and dropped when its menu is
// restored, rebuilt by the forms runtime (onMenuBuilt) or gone. Item data that is not a record
// number of ours is not ours: such items go to the window's own procedure.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "menuskin/mem_dc.h"
#include "runtime/controls/user_control.h"
#include "runtime/forms/menu.h"
#include "winkit/subclassing_thunk.h"

// The thirteen user colours of the menus, in their stored order.
#define MENUSKIN_COLOUR_KEYS(X)                                                                                    \
    X(UserSelectedMenuBackColour) X(UserSelectedMenuBorderColour) X(UserTopMenuBackColour)                         \
    X(UserTopMenuSelectedColour) X(UserTopMenuHotColour) X(UserTopMenuHotBorderColour) X(UserMenuBorderColour)     \
    X(UserCheckBackColour) X(UserCheckBorderColour) X(UserGradientOne) X(UserGradientTwo)                          \
    X(UserSelectedItemForeColour) X(UserSideBarColour)

namespace menuskin {

static_assert(sizeof(void*) != 4 || sizeof(MENUITEMINFOW) == 48);
static_assert(sizeof(void*) != 4 || sizeof(DRAWITEMSTRUCT) == 48);
static_assert(sizeof(void*) != 4 || sizeof(MEASUREITEMSTRUCT) == 24);
static_assert(sizeof(void*) != 4 || sizeof(CWPSTRUCT) == 16);
static_assert(sizeof(void*) != 4 || sizeof(HIGHCONTRASTW) == 12);

// One icon of the list: picture, mask colour (drawn transparent in a bitmap) and key ("#" and the
// menu item's key).
struct BitmapEntry {
    runtime::Picture Pic;
    long MaskColor = 0;
    std::wstring Key;
};

// The icon list: entries in the order added, each key (compared without case) at most once.
class BitmapCollection {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    const BitmapEntry* Find(const std::wstring& key) const;
    bool Add(BitmapEntry entry);  // false when the key is taken
    bool Remove(const std::wstring& key);
    void Clear() { items_.clear(); }
    const std::vector<BitmapEntry>& Items() const { return items_; }

private:
    std::vector<BitmapEntry> items_;
};

// A picture as the stored settings keep it: an icon as a nested set of its colour ("c") and mask
// ("m") bitmaps, any other picture as it is. Hosts use it to write their design values.
runtime::PropertyValue StoredPicture(const runtime::Picture& pic);

class ctxSkinMenu : public runtime::UserControl {
public:
    explicit ctxSkinMenu(runtime::Form& form, runtime::Control* container = nullptr);
    ~ctxSkinMenu() override;

    // ---- events (arguments by reference) ----
    std::function<void(std::wstring& strMenuCaption)> onHighlight;
    std::function<void(runtime::Font& Font, std::wstring& Caption, long& ForeColour)> onCustomDrawItemFont;
    std::function<void(runtime::Font& SelectedFont, std::wstring& Caption, long& SelectedForeColour,
                       long& SelectedBackColour, long& SelectedBorderColour)>
        onCustomDrawItemHoverFont;

    // ---- methods ----
    // Hooks `hwnd` (the host); the first host of the process also installs the popup watch.
    void init(HWND hwnd);
    void SetBitmap(const runtime::MenuItem& Menu, const runtime::Picture& Pic, long MaskColor);
    void SetBitmapByCaption(const std::wstring& sCtlName, const runtime::Picture& Pic, long MaskColor);
    void SetCustomAttributes(long TopMenuBackColour, long TopMenuSelectedColour, long ExpandedMenuSelectedBackColour,
                             long TopMenuHotColour, long SelectedItemBorderColour, long MenuBorderColour,
                             long SideBarColour, long CheckBoxColour, long CheckBorderColour, long GradientColourOne,
                             long GradientColourTwo, long TopMenuHotBorder, long SelectedForeColour,
                             bool blnUseGradient, bool blnUseHeaderGradient);

    // ---- properties ----
    short AutoColumn() const { return autoColumn_; }
    void AutoColumn(short iAutoColumn);
    long BitmapSize() const { return bitmapSize_; }
    void BitmapSize(long lValue);
    bool DisplayShadow() const { return displayShadow_; }
    void DisplayShadow(bool New_DisplayShadow);
    long DrawStyle() const { return drawStyle_; }
    void DrawStyle(long New_DrawStyle);
    // The control's own font object: changing it refreshes item heights. Setting copies attributes.
    runtime::Font Font() const { return m_oFont; }
    void Font(const runtime::Font& oSrc);
    long MenuDrawStyle() const { return menuDrawStyle_; }
    void MenuDrawStyle(long v);
    bool RightToLeft() const { return rightToLeft_; }
    void RightToLeft(bool v);
    bool SelectDisabled() const { return selectDisabled_; }
    void SelectDisabled(bool bValue);
    bool UseSystemFont() const { return useSystemFont_; }
    void UseSystemFont(bool bValue);
#define MENUSKIN_COLOUR(name)            \
    long name() const { return name##_; } \
    void name(long v);
    MENUSKIN_COLOUR_KEYS(MENUSKIN_COLOUR)
#undef MENUSKIN_COLOUR
    bool UserUseGradient() const { return userUseGradient_; }
    void UserUseGradient(bool v);
    bool UserUseTopMenuGradient() const { return userUseTopMenuGradient_; }
    void UserUseTopMenuGradient(bool v);

    // ---- for the property pages ----
    // A copy of the icon list (entries share their pictures); setting makes the list that list.
    BitmapCollection Bitmaps() const { return m_colBitmaps; }
    void Bitmaps(BitmapCollection list);
    // The host form's menu items, depth-first in declaration order.
    std::vector<runtime::MenuItem*> MenuControls() const;
    // The key of a menu item: its name, with ":" and its index inside a control array.
    static std::wstring pvMenuKey(const runtime::MenuItem& Menu);

    // ---- for cMenuHook ----
    void HookMenuWindow(HWND hwnd);

    // ---- state tests and the frame read ----
    HWND hWndHost() const { return m_hWnd; }
    int PopupCount() const { return static_cast<int>(m_colPopups.size()); }
    int FrameCount() const { return static_cast<int>(m_colFrames.size()); }
    int RecordCount() const { return static_cast<int>(m_colItems.size()); }
    bool InMenu() const { return m_bInMenu; }
    winkit::cSubclassingThunk* HostHook() const { return m_oSubclass.get(); }
    // Seams for the system version (major * 256 + minor) and the colour depth; 0: ask the system.
    void SystemSeams(long osVersion, long colourDepth);
    // Pure decisions, exposed for tests: the palette entry of a name after a refresh.
    long PaletteSideBar() const { return m_clrSideBar; }
    long PaletteSelBack() const { return m_clrSelBack; }
    long ItemHeight() const { return m_lItemHeight; }
    long TextRowHeight() const { return m_lTextRowHeight; }
    bool SystemColours() const { return m_bSystemColours; }
    // Paints one owner-drawn item as WM_DRAWITEM would (tests); false when the item is not ours.
    bool DrawItem(DRAWITEMSTRUCT& dis) { return pvDrawItem(&dis); }
    bool MeasureItem(MEASUREITEMSTRUCT& mis) { return pvMeasureItem(&mis); }
    // Converts a menu as WM_INITMENUPOPUP would (tests).
    void ConvertMenu(HMENU menu, bool top) { pvInitMenu(menu, top); }
    void RestoreMenus(HMENU menu) { pvRestoreMenus(menu); }
    bool HandleMenuChar(HMENU menu, wchar_t c, LRESULT& result) { return pvHandleMenuChar(menu, c, result); }

    static ctxSkinMenu* ActiveMenuControl();
    // Whether the thread hook that finds popup menu windows is installed (from the first host on).
    static bool WatchingPopups();

protected:
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(runtime::PropertyBag& bag) override;
    void UserControl_WriteProperties(runtime::PropertyBag& bag) override;
    void UserControl_Terminate() override;

private:
    struct Sink;
    friend struct Sink;
    struct ItemRecord {
        HMENU menu = nullptr;
        std::wstring text;
        UINT type = 0;
        bool top = false;
        UINT id = 0;
    };

    void After(HWND hwnd, UINT uMsg);
    bool Before(bool& bHandled, LRESULT& lReturn, HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void HostMessage(bool& bHandled, LRESULT& lReturn, HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void PopupMessage(bool& bHandled, LRESULT& lReturn, HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void CopyFrameEdges(HWND hwnd, HDC dc, cMemDC& img);
    void ClosePopup(bool& bHandled, LRESULT& lReturn, HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void MenuSelect(bool& bHandled, LRESULT& lReturn, HWND hwnd, WPARAM wParam, LPARAM lParam);
    void PlacePopupWindow(HWND hwnd, LPARAM lParam);
    void CopyScreenBeneath(HWND hwnd, const WINDOWPOS& wp);
    void Teardown();
    void RaiseHighlight(std::wstring text);
    void SetInMenu(bool on);
    void TakePendingPopups();
    static void EnsurePopupWatch();

    void pvInitMenu(HMENU hMenu, bool bTop);
    ULONG_PTR pvAddItemRecord(HMENU hMenu, const std::wstring& text, UINT type, bool top, UINT id);
    const ItemRecord* pvGetItemRecord(ULONG_PTR number) const;
    void pvRestoreMenus(HMENU hMenu);
    void DropRecords(HMENU hMenu);
    bool pvMeasureItem(MEASUREITEMSTRUCT* mis);
    bool pvHandleMenuChar(HMENU hMenu, wchar_t c, LRESULT& result);
    bool pvDrawItem(DRAWITEMSTRUCT* dis);
    void DrawBarItem(cMemDC& dc, const ItemRecord& rec, const DRAWITEMSTRUCT& d, bool custom, UINT state);
    void DrawPopupItem(cMemDC& dc, const ItemRecord& rec, const DRAWITEMSTRUCT& d, bool custom, UINT state,
                       const std::vector<std::wstring>& cols, runtime::Font& font, bool& fontChanged);
    const BitmapEntry* pvFindBitmap(const std::wstring& Caption) const;
    cMemDC* pvGetFrameImage(HWND hwnd);
    void pvDrawJunction(cMemDC& img, const RECT& B, const RECT& F, const RECT& L, long W, long Hh, long& S, long& E);
    void pvRefreshColours();
    long pvBlendColour(long a, long b, long w) const;
    long pvLuminance(long c) const;
    long pvColourDepth() const;
    long pvOSVersion() const;
    HWND pvActiveMdiChild();
    bool pvIsHighContrast() const;
    bool pvIsFlatMenu() const;
    std::unique_ptr<cMemDC> pvRenderIcon(const runtime::Picture& pic, long mask, int kind, long threshold);
    UINT pvRegisteredMsg();
    void RedrawMenuBar();
    runtime::Font ItemFont() const;
    static runtime::Font DefaultFont();

    Sink* sink_ = nullptr;  // counted; the hooks hold references of their own
    HWND m_hWnd = nullptr;
    HMENU m_hMenu = nullptr;
    HWND m_hWndFrame = nullptr;
    std::unique_ptr<winkit::cSubclassingThunk> m_oSubclass, m_oSubclassMdi;
    struct PopupEntry {
        std::unique_ptr<winkit::cSubclassingThunk> hook;
        LONG_PTR style = 0, exStyle = 0;
    };
    std::vector<std::pair<HWND, PopupEntry>> m_colPopups;  // in the order taken over
    std::map<HWND, std::unique_ptr<cMemDC>> m_colFrames;
    // The screen beneath each popup, copied just before the popup is shown: once it is mapped, the
    // screen there holds the popup itself (black under Wine until it paints).
    std::map<HWND, std::unique_ptr<cMemDC>> m_colScreens;
    BitmapCollection m_colBitmaps;
    std::map<ULONG_PTR, ItemRecord> m_colItems;
    ULONG_PTR nextRecord_ = 0;
    bool m_bInMenu = false;
    HMENU m_hMenuParent = nullptr, m_hMenuPopup = nullptr;
    RECT m_rcItem{};
    bool m_bRightJustify = false;
    long m_lPopupX = 0, m_lPopupY = 0, m_lJunctionOffset = 0;
    bool m_bBarPopup = false, m_bPopupLeftOfItem = false, m_bColumnsAbove = false;
    bool m_bPrinting = false, m_bSelectReposted = false;
    UINT m_lInitMenuMsg = 0;
    long osSeam_ = 0, depthSeam_ = 0;
    mutable long osVersion_ = 0;

    // settings
    short autoColumn_ = 0;
    long bitmapSize_ = 16;
    bool displayShadow_ = true;
    long drawStyle_ = 1;
    runtime::Font m_oFont;
    runtime::FontWatch fontWatch_;
    long menuDrawStyle_ = 1;
    bool rightToLeft_ = false, selectDisabled_ = true, useSystemFont_ = true;
#define MENUSKIN_COLOUR(name) long name##_ = 0;
    MENUSKIN_COLOUR_KEYS(MENUSKIN_COLOUR)
#undef MENUSKIN_COLOUR
    bool userUseGradient_ = false, userUseTopMenuGradient_ = false;

    // palette
    long m_clrSelBorder = 0, m_clrSelBack = 0, m_clrSelFore = 0, m_clrCheckSelBack = 0, m_clrMenuBorder = 0,
         m_clrSideBar = 0, m_clrItemFore = 0, m_clrCheckBack = 0, m_clrCheckMark = 0, m_clrDisabledBorder = 0,
         m_clrDisabledBack = 0, m_clrGrayText = 0, m_clrMenuBarBack = 0, m_clrMenuBack = 0;
    bool m_bSystemColours = false;
    long m_lEdgeWidth = 0, m_lFrameWidth = 0, m_lTextRowHeight = 0, m_lItemHeight = 0;
    std::function<void(HMENU, bool)> chainedMenuBuilt_;
};

}  // namespace menuskin
