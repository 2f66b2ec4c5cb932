#include "designtime/pag_bitmaps.h"

#include <vector>

#include "designtime/page_rules.h"
#include "menuskin/mem_dc.h"
#include "runtime/controls/hand_cursor.h"
#include "runtime/core/error.h"
#include "runtime/dialogs/msg_box.h"
#include "startup/img_blt.h"

namespace designtime {

namespace {

constexpr runtime::OleColor kGreen = 0x008000;

std::vector<std::wstring> Split(const std::wstring& text, wchar_t sep) {
    std::vector<std::wstring> out;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(sep, start)) != std::wstring::npos; start = at + 1)
        out.push_back(text.substr(start, at - start));
    out.push_back(text.substr(start));
    return out;
}

std::wstring ShownCaption(std::wstring caption) {
    for (std::size_t at; (at = caption.find(L'\t')) != std::wstring::npos;) caption.replace(at, 1, L"\\t");
    return caption;
}

// Rebuilds the list with `entry` at 1-based `position` (or at the end when the list is shorter).
menuskin::BitmapCollection PutAt(const menuskin::BitmapCollection& list, menuskin::BitmapEntry entry, int position) {
    std::vector<menuskin::BitmapEntry> items = list.Items();
    if (position >= 1 && position <= static_cast<int>(items.size()) + 1)
        items.insert(items.begin() + (position - 1), std::move(entry));
    else
        items.push_back(std::move(entry));
    menuskin::BitmapCollection out;
    for (auto& e : items) out.Add(std::move(e));
    return out;
}

void Place(runtime::Control& c, float x, float y, float w = -1, float h = -1) {
    c.Move(x, y, w < 0 ? c.Width() : w, h < 0 ? c.Height() : h);
}

void PictureButton(runtime::CommandButton& b, const wchar_t* glyph) {
    b.Style(1);
    b.Picture(ButtonGlyph(glyph));
}

}  // namespace

pagBitmaps::pagBitmaps(runtime::Form& form, runtime::Control* container) : PropertyPage(form, container) {
    Caption(L"菜单图标");
    for (runtime::Frame* f : {&Frame1, &fraControls, &fraCommon, &fraCustom}) f->ScaleMode(runtime::vbPixels);
    Place(Frame1, 8, 0, 321, 284);
    labMenu.Caption(L"菜单项目：");
    Place(labMenu, 8, 16, 64, 14);
    Place(labNum, 72, 16, 110, 18);
    PictureButton(cmdAdd, L"add");
    PictureButton(cmdRemove, L"remove");
    PictureButton(cmdClear, L"clear");
    Place(cmdAdd, 240, 16, 22, 22);
    Place(cmdRemove, 264, 16, 22, 22);
    Place(cmdClear, 288, 16, 22, 22);
    runtime::PropertyBag listValues;
    listValues.WriteProperty(L"itemheight", 12);
    listValues.WriteProperty(L"Font", runtime::Font(L"宋体", 9, false, false, runtime::GB2312_CHARSET_ID));
    lstMenu.DesignValues(listValues);
    Place(lstMenu, 8, 40, 305, 232);

    fraControls.Caption(L"菜单图标");
    fraControls.ForeColor(kGreen);
    Place(fraControls, 338, 0, 136, 161);
    Label4.Caption(L"菜单项目：");
    Place(Label4, 16, 16, 100, 14);
    Place(cobMenus, 16, 32, 108, 20);
    Label2.Caption(L"图标：");
    Place(Label2, 16, 64, 40, 14);
    picBmp.ScaleMode(runtime::vbPixels);
    Place(picBmp, 56, 64, 69, 43);
    imgBmp.MousePointer(15);  // size all
    PictureButton(cmdOpen, L"open");
    Place(cmdOpen, 24, 80, 22, 22);
    Label3.Caption(L"透明颜色：");
    Place(Label3, 16, 112, 100, 14);
    Place(cobMaskColor, 16, 128, 108, 20);

    fraCommon.Caption(L"一般设置");
    fraCommon.ForeColor(kGreen);
    Place(fraCommon, 338, 163, 135, 121);
    chkDisabled.Caption(L"允许选择禁止项");
    Place(chkDisabled, 16, 16, 113, 20);
    chkSystemFont.Caption(L"使用系统字体");
    Place(chkSystemFont, 16, 48, 113, 20);
    Label5.Caption(L"图标尺寸：");
    Place(Label5, 16, 72, 100, 14);
    Label6.Caption(L"象素");
    Place(Label6, 104, 88, 28, 14);
    Place(cobSize, 11, 88, 90, 20);

    fraCustom.Caption(L"自定义样式");
    Place(fraCustom, 8, 288, 465, 49);
    lblMenuStyle.Caption(L"菜单显示风格：");
    Place(lblMenuStyle, 8, 20, 88, 14);
    cboMenuStyle.Style(runtime::vbComboDropdownList);
    Place(cboMenuStyle, 96, 16, 80, 20);
    Label1.Caption(L"显示风格：");
    Place(Label1, 187, 20, 60, 14);
    cboDraw.Style(runtime::vbComboDropdownList);
    Place(cboDraw, 248, 16, 80, 20);
    Label7.Caption(L"菜单分栏：");
    Place(Label7, 344, 20, 64, 14);
    cboAutoColumn.Style(runtime::vbComboDropdownList);
    Place(cboAutoColumn, 408, 16, 50, 20);
    comDlg.Filter = L"Icons And Graphics (*.ico;*.bmp;*.gif;*.jpg)|*.ico;*.bmp;*.gif;*.jpg|All files (*.*)|*.*";

    for (runtime::ComboBox* c : {&cobMenus, &cobMaskColor, &cobSize, &cboMenuStyle, &cboDraw, &cboAutoColumn}) {
        c->onChange = [this] { Touched(); };
        c->onClick = [this] { Touched(); };
    }
    chkDisabled.onClick = [this] { Touched(); };
    chkSystemFont.onClick = [this] { Touched(); };
    cmdAdd.onClick = [this] { Add(); };
    cmdRemove.onClick = [this] { Remove(); };
    cmdClear.onClick = [this] { ClearAll(); };
    cmdOpen.onClick = [this] { OpenPicture(); };
    lstMenu.onClick = [this] { RowChosen(); };
    lstMenu.onDblClick = [this] {
        if (lstMenu.ListIndex() >= 0 && !lstMenu.ItemSeperator(lstMenu.ListIndex())) Add();
    };
    imgBmp.onMouseDown = [this](int, int, float x, float y) {
        dragging_ = true;
        dragX_ = x;
        dragY_ = y;
    };
    imgBmp.onMouseMove = [this](int, int, float x, float y) {
        if (dragging_) imgBmp.Move(imgBmp.Left() + x - dragX_, imgBmp.Top() + y - dragY_);
    };
    imgBmp.onMouseUp = [this](int, int, float x, float y) { DropPicture(x, y); };
}

void pagBitmaps::Touched() {
    if (!loading_) Modified(true);
}

void pagBitmaps::Modified(bool on) {
    accumulated_ = accumulated_ || on;
    modified_ = on;
    Changed(accumulated_);
}

std::wstring pagBitmaps::RowField(long row, int field) const {
    auto fields = Split(lstMenu.ItemText(row), L'\t');
    return field < static_cast<int>(fields.size()) ? fields[field] : std::wstring();
}

void pagBitmaps::PropertyPage_Initialize() {
    for (int i = 0; i <= 999; ++i) cboAutoColumn.AddItem(std::to_wstring(i));
    cobMaskColor.AddItem(L"#FF00FF - 洋红色");
    cobMaskColor.AddItem(L"#C0C0C0 - 灰色");
    for (const wchar_t* s : {L"16", L"20", L"24", L"28", L"32"}) cobSize.AddItem(s);
    cboMenuStyle.AddItem(L"默认值");
    cboMenuStyle.AddItem(L"XP风格");
    cboDraw.AddItem(L"默认值");
    cboDraw.AddItem(L"自定义");
    lstMenu.SetTabs(L"30, 150");
    lstMenu.DrawStyle(2);
}

void pagBitmaps::PropertyPage_SelectionChanged() {
    auto* first = SelectedControls().empty() ? nullptr : dynamic_cast<menuskin::ctxSkinMenu*>(SelectedControls()[0]);
    if (edited_ && edited_ == first) {
        Changed(accumulated_);
        return;
    }
    accumulated_ = false;
    current_ = 0;
    edited_ = first;
    Changed(false);  // a control just selected has no edits yet
    if (!edited_) return;
    working_ = edited_->Bitmaps();
    Fill();
    RowChosen();
}

void pagBitmaps::Fill() {
    if (!edited_) return;
    loading_ = true;
    const long index = lstMenu.ListIndex(), top = lstMenu.TopIndex();
    lstMenu.Clear();
    const auto menus = edited_->MenuControls();
    for (runtime::MenuItem* m : menus) {
        try {
            // Entries are compared with the item's key, so control-array members find theirs too.
            const std::wstring key = menuskin::ctxSkinMenu::pvMenuKey(*m);
            std::wstring marker;
            long position = 0;
            runtime::Picture pic;
            const auto& items = working_.Items();
            for (std::size_t n = 0; n < items.size(); ++n) {
                if (_wcsicmp(items[n].Key.c_str(), (L"#" + key).c_str()) == 0) {
                    marker = L"+";
                    pic = items[n].Pic;
                    position = static_cast<long>(n + 1);
                }
            }
            lstMenu.AddItem(marker + L"\t" + ShownCaption(m->Caption()) + L"\t" + key, 0, 0, position, pic);
        } catch (const runtime::Error&) {
        }
    }
    lstMenu.Visible(true);
    try {
        lstMenu.ListIndex(index < lstMenu.ListCount() ? index : lstMenu.ListCount() - 1);
        lstMenu.TopIndex(top);
    } catch (const runtime::Error&) {
    }
    cobMenus.Clear();
    for (runtime::MenuItem* m : menus)
        if (m->Caption().rfind(L"-", 0) != 0)
            cobMenus.AddItem(menuskin::ctxSkinMenu::pvMenuKey(*m) + L" (" + m->Caption() + L")");
    chkDisabled.Value(edited_->SelectDisabled() ? runtime::vbChecked : runtime::vbUnchecked);
    chkSystemFont.Value(edited_->UseSystemFont() ? runtime::vbChecked : runtime::vbUnchecked);
    cobSize.Text(std::to_wstring(edited_->BitmapSize()));
    cboDraw.ListIndex(edited_->DrawStyle() == 2 ? 1 : 0);
    cboMenuStyle.ListIndex(edited_->MenuDrawStyle() == 1 ? 0 : 1);
    try {
        cboAutoColumn.ListIndex(edited_->AutoColumn());
    } catch (const runtime::Error&) {
    }
    loading_ = false;
    labNum.Caption(L"共设置了" + std::to_wstring(working_.Count()) + L"个图标");
}

void pagBitmaps::Save() {
    if (!edited_) return;
    bool stored = false;
    if (modified_ && current_ > 0 && current_ <= working_.Count()) {
        menuskin::BitmapEntry entry = working_.Items()[current_ - 1];
        const std::wstring oldKey = entry.Key;
        working_.Remove(oldKey);
        entry.Pic = imgBmp.Picture();
        entry.MaskColor = static_cast<long>(ReadMaskColour(cobMaskColor.Text()));
        std::wstring name = Split(cobMenus.Text(), L' ')[0];
        std::wstring newKey = L"#" + name;
        // A taken key or an empty name would lose the entry: it stays under its old key.
        if (name.empty() || working_.Find(newKey)) {
            runtime::MsgBox(L"菜单项目 \"" + name + L"\" 无效或已有图标，图标仍保留在 \"" + oldKey.substr(1) + L"\"。",
                            runtime::vbExclamation, L"菜单图标");
            newKey = oldKey;
        }
        entry.Key = newKey;
        working_ = PutAt(working_, std::move(entry), current_);
        stored = true;
    }
    auto general = [&] {
        edited_->SelectDisabled(chkDisabled.Value() == runtime::vbChecked);
        edited_->UseSystemFont(chkSystemFont.Value() == runtime::vbChecked);
        edited_->BitmapSize(LeadingNumber(cobSize.Text()));
        edited_->DrawStyle(cboDraw.ListIndex() + 1);
        edited_->MenuDrawStyle(cboMenuStyle.ListIndex() + 1);
        edited_->AutoColumn(static_cast<short>(LeadingNumber(cboAutoColumn.Text())));
    };
    if (stored) {
        try {
            general();
        } catch (const runtime::Error&) {
        }
    } else {
        general();
    }
    if (modified_) {
        Fill();
        Modified(false);
    }
}

void pagBitmaps::RowChosen() {
    if (loading_) return;
    Save();
    const long row = lstMenu.ListIndex();
    current_ = row >= 0 ? lstMenu.ItemData(row) : 0;
    if (current_ <= 0 || current_ > working_.Count()) {
        current_ = 0;
        cmdAdd.Enabled(true);
        cmdRemove.Enabled(false);
        fraControls.Visible(false);
    } else {
        loading_ = true;
        const auto& entry = working_.Items()[current_ - 1];
        cobMenus.Text(entry.Key.substr(1));
        imgBmp.Picture(runtime::Picture{});
        if (entry.Pic) imgBmp.Picture(entry.Pic);
        CentrePicture();
        cobMaskColor.Text(MaskColourText(static_cast<std::uint32_t>(entry.MaskColor)));
        loading_ = false;
        fraControls.Visible(true);
        cmdAdd.Enabled(false);
        cmdRemove.Enabled(true);
    }
    if (row >= 0 && lstMenu.ItemSeperator(row)) {
        cmdAdd.Enabled(false);
        cmdRemove.Enabled(false);
    }
}

void pagBitmaps::Add() {
    const long row = lstMenu.ListIndex();
    if (row >= 0 && RowField(row, 0).empty()) {
        Save();
        working_.Add({runtime::Picture{}, 0xFF00FF, L"#" + RowField(row, 2)});
        Fill();
        lstMenu.ListIndex(row);
        RowChosen();
        Modified(true);
    }
    if (row < lstMenu.ListCount()) lstMenu.ListIndex(row);
}

void pagBitmaps::Remove() {
    const long row = lstMenu.ListIndex();
    if (row < 0) return;
    if (!RowField(row, 0).empty()) {
        working_.Remove(L"#" + RowField(row, 2));
        current_ = 0;
    }
    Fill();
    current_ = 0;
    lstMenu.ListIndex(row < lstMenu.ListCount() ? row : lstMenu.ListCount() - 1);
    // Nothing of the removed entry may be stored back by the next Save.
    modified_ = false;
    RowChosen();
    Modified(true);
    Changed(true);
}

void pagBitmaps::ClearAll() {
    if (runtime::MsgBox(L"你确定要清除所有菜单项图标吗？", runtime::vbYesNo | runtime::vbQuestion, L"清除") !=
        runtime::vbYes)
        return;
    working_.Clear();
    current_ = 0;
    Fill();
    RowChosen();
    Modified(true);
}

void pagBitmaps::OpenPicture() {
    try {
        if (!comDlg.ShowOpen()) return;
        // Loaded first: a file that is no picture leaves the shown one as it was.
        runtime::Picture pic = runtime::LoadPicture(comDlg.FileName);
        if (!pic) return;
        imgBmp.Picture(pic);
        menuskin::cMemDC surface;
        surface.PaintPicture(pic);
        cobMaskColor.Text(MaskColourText(static_cast<std::uint32_t>(surface.GetPixel(0, surface.Height() - 1))));
        CentrePicture();
        if (!loading_) Modified(true);
    } catch (const runtime::Error&) {
    }
}

void pagBitmaps::CentrePicture() {
    const SIZE inside = picBmp.ClientPixels();
    imgBmp.Move(static_cast<float>((inside.cx - imgBmp.Width()) / 2), static_cast<float>((inside.cy - imgBmp.Height()) / 2));
}

void pagBitmaps::DropPicture(float x, float y) {
    try {
        if (dragging_) imgBmp.Move(imgBmp.Left() + x - dragX_, imgBmp.Top() + y - dragY_);
        const SIZE inside = picBmp.ClientPixels();
        auto settle = [](float pos, float size, float room) {
            if (size < room) return static_cast<float>(static_cast<int>((room - size) / 2));
            if (pos + size < room) pos = room - size;
            if (pos > 0) pos = 0;
            return pos;
        };
        imgBmp.Move(settle(imgBmp.Left(), imgBmp.Width(), static_cast<float>(inside.cx)),
                    settle(imgBmp.Top(), imgBmp.Height(), static_cast<float>(inside.cy)));
    } catch (const runtime::Error&) {
    }
    dragging_ = false;
}

void pagBitmaps::PropertyPage_ApplyChanges() {
    Save();
    if (edited_) edited_->Bitmaps(working_);
    edited_ = nullptr;
    accumulated_ = false;
    Changed(false);
}

runtime::Picture ButtonGlyph(const std::wstring& which) {
    const int n = 16;
    HDC screen = GetDC(nullptr);
    ImgBlt::MemSurface surface(screen, CreateCompatibleBitmap(screen, n, n));
    ReleaseDC(nullptr, screen);
    HDC dc = surface.Dc();
    RECT all{0, 0, n, n};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    auto box = [&](int l, int t, int r, int b, COLORREF c) {
        RECT rc{l, t, r, b};
        HBRUSH br = CreateSolidBrush(c);
        FillRect(dc, &rc, br);
        DeleteObject(br);
    };
    if (which == L"add") {
        box(3, 7, 13, 9, RGB(0, 128, 0));
        box(7, 3, 9, 13, RGB(0, 128, 0));
    } else if (which == L"remove") {
        box(3, 7, 13, 9, RGB(192, 0, 0));
    } else if (which == L"clear") {
        for (int i = 0; i < 9; ++i) {
            box(3 + i, 3 + i, 5 + i, 5 + i, RGB(192, 0, 0));
            box(11 - i, 3 + i, 13 - i, 5 + i, RGB(192, 0, 0));
        }
    } else {  // open: a folder
        box(2, 5, 14, 13, RGB(230, 190, 60));
        box(2, 3, 7, 5, RGB(230, 190, 60));
    }
    return runtime::Picture::FromBitmap(surface.Release());
}

}  // namespace designtime
