#include "runtime/designer/standard_font_page.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <set>
#include <vector>

namespace runtime::designer {

namespace {

int CALLBACK CollectFace(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM data) {
    if (lf->lfFaceName[0] != L'@') reinterpret_cast<std::set<std::wstring>*>(data)->insert(lf->lfFaceName);
    return 1;
}

std::vector<std::wstring> Faces() {
    std::set<std::wstring> faces;
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(dc, &lf, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
    ReleaseDC(nullptr, dc);
    return {faces.begin(), faces.end()};
}

const wchar_t* const kStyles[] = {L"常规", L"斜体", L"粗体", L"粗斜体"};
const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

}  // namespace

StandardFontPage::StandardFontPage(Form& form, Control* container, FontResolver resolver)
    : PropertyPage(form, container), resolver_(std::move(resolver)) {
    Caption(L"字体");
    lblFace.Caption(L"字体(&F)：");
    lblFace.Move(12, 12, 150, 14);
    cboFace.Style(vbComboDropdownList);
    cboFace.Move(12, 28, 180, 20);
    lblStyle.Caption(L"字形(&Y)：");
    lblStyle.Move(204, 12, 100, 14);
    cboStyle.Style(vbComboDropdownList);
    cboStyle.Move(204, 28, 100, 20);
    lblSize.Caption(L"大小(&S)：");
    lblSize.Move(316, 12, 80, 14);
    cboSize.Move(316, 28, 60, 20);
    chkUnderline.Caption(L"下划线(&U)");
    chkUnderline.Move(12, 64, 120, 20);
    chkStrikeout.Caption(L"删除线(&K)");
    chkStrikeout.Move(12, 88, 120, 20);
    fraSample.ScaleMode(vbPixels);
    fraSample.Caption(L"示例");
    fraSample.Move(204, 64, 260, 90);
    lblSample.Alignment(2);
    lblSample.Caption(L"AaBbYyZz 中文字体");
    lblSample.Move(8, 20, 244, 62);
    for (ComboBox* c : {&cboFace, &cboStyle, &cboSize}) {
        c->onClick = [this] { Edited(); };
        c->onChange = [this] { Edited(); };
    }
    chkUnderline.onClick = [this] { Edited(); };
    chkStrikeout.onClick = [this] { Edited(); };
}

void StandardFontPage::PropertyPage_Initialize() {
    loading_ = true;
    for (const auto& face : Faces()) cboFace.AddItem(face);
    for (const wchar_t* s : kStyles) cboStyle.AddItem(s);
    for (int s : kSizes) cboSize.AddItem(std::to_wstring(s));
    loading_ = false;
}

runtime::Font StandardFontPage::Chosen() const {
    const int style = std::max(0, cboStyle.ListIndex());
    runtime::Font f(cboFace.Text(), 9, style >= 2, style == 1 || style == 3, charset_);
    double size = 0;
    try {
        size = std::stod(cboSize.Text());
    } catch (...) {
    }
    if (size > 0) f.Size(size);
    f.Underline(chkUnderline.Value() == vbChecked);
    f.Strikethrough(chkStrikeout.Value() == vbChecked);
    return f;
}

void StandardFontPage::Edited() {
    if (loading_) return;
    lblSample.Font(Chosen());
    Changed(true);
}

void StandardFontPage::PropertyPage_SelectionChanged() {
    access_.reset();
    if (!SelectedControls().empty() && resolver_) access_ = resolver_(*SelectedControls()[0]);
    if (!access_) return;
    const runtime::Font f = access_->get();
    loading_ = true;
    charset_ = f.Charset();
    int face = -1;
    for (int i = 0; i < cboFace.ListCount(); ++i)
        if (_wcsicmp(cboFace.List(i).c_str(), f.Name().c_str()) == 0) face = i;
    if (face < 0) {
        cboFace.AddItem(f.Name());
        face = cboFace.ListCount() - 1;
    }
    cboFace.ListIndex(face);
    cboStyle.ListIndex((f.Bold() ? 2 : 0) + (f.Italic() ? 1 : 0));
    wchar_t size[32];
    std::swprintf(size, 32, L"%g", f.Size());
    cboSize.Text(size);
    chkUnderline.Value(f.Underline() ? vbChecked : vbUnchecked);
    chkStrikeout.Value(f.Strikethrough() ? vbChecked : vbUnchecked);
    lblSample.Font(Chosen());
    loading_ = false;
}

void StandardFontPage::PropertyPage_ApplyChanges() {
    if (access_) access_->set(Chosen());
    Changed(false);
}

void RegisterStandardFontPage(FontResolver resolver) {
    RegisterPropertyPage(L"StandardFont", [resolver](Form& form, Control* container) {
        return std::unique_ptr<PropertyPage>(new StandardFontPage(form, container, resolver));
    });
}

}  // namespace runtime::designer
