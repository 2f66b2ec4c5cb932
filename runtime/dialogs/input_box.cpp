#include "runtime/dialogs/input_box.h"

#include <windows.h>

#include <vector>

#include "runtime/dialogs/msg_box.h"
#include "runtime/dialogs/responder.h"

namespace runtime {

namespace {

constexpr WORD kEditId = 100;
constexpr WORD kPromptId = 101;

// A dialog template built in memory: the box needs no resource script.
class Template {
public:
    void Header(DWORD style, DWORD exStyle, WORD items, short cx, short cy) {
        Dword(style);
        Dword(exStyle);
        Word(items);
        Word(0), Word(0), Word(static_cast<WORD>(cx)), Word(static_cast<WORD>(cy));
        Word(0);  // no menu
        Word(0);  // standard class
        Text(L"");
        Word(9);
        Text(L"MS Shell Dlg");
    }
    void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom, const wchar_t* text) {
        while (words_.size() % 2) words_.push_back(0);  // DWORD alignment
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Word(static_cast<WORD>(x)), Word(static_cast<WORD>(y)), Word(static_cast<WORD>(cx)), Word(static_cast<WORD>(cy));
        Word(id);
        Word(0xFFFF);
        Word(atom);
        Text(text);
        Word(0);
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void Word(WORD w) { words_.push_back(w); }
    void Dword(DWORD d) {
        words_.push_back(LOWORD(d));
        words_.push_back(HIWORD(d));
    }
    void Text(const wchar_t* s) {
        for (; *s; ++s) words_.push_back(static_cast<WORD>(*s));
        words_.push_back(0);
    }
    std::vector<WORD> words_;
};

struct State {
    std::wstring prompt, title, text;
    long x, y;
};

INT_PTR CALLBACK Proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG: {
        auto* s = reinterpret_cast<State*>(lp);
        SetWindowLongPtrW(dlg, DWLP_USER, lp);
        SetWindowTextW(dlg, s->title.c_str());
        SetDlgItemTextW(dlg, kPromptId, s->prompt.c_str());
        SetDlgItemTextW(dlg, kEditId, s->text.c_str());
        SendDlgItemMessageW(dlg, kEditId, EM_SETSEL, 0, -1);
        if (s->x >= 0 && s->y >= 0)
            SetWindowPos(dlg, nullptr, static_cast<int>(s->x / 15), static_cast<int>(s->y / 15), 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER);
        SetFocus(GetDlgItem(dlg, kEditId));
        return FALSE;
    }
    case WM_COMMAND: {
        auto* s = reinterpret_cast<State*>(GetWindowLongPtrW(dlg, DWLP_USER));
        WORD id = LOWORD(wp);
        if (id == IDOK) {
            HWND edit = GetDlgItem(dlg, kEditId);
            int n = GetWindowTextLengthW(edit);
            std::wstring t(static_cast<size_t>(n) + 1, L'\0');
            t.resize(static_cast<size_t>(GetWindowTextW(edit, t.data(), n + 1)));
            s->text = t;
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        break;
    }
    default:
        break;
    }
    return FALSE;
}

}  // namespace

std::wstring InputBox(const std::wstring& prompt, const std::wstring& title, const std::wstring& defaultText,
                      long xpos, long ypos) {
    DialogRequest req;
    req.kind = DialogKind::InputBox;
    req.prompt = prompt;
    req.title = title.empty() ? DefaultDialogTitle() : title;
    req.defaultText = defaultText;
    if (auto answer = AskResponder(req)) return answer->cancelled ? std::wstring() : answer->text;

    ProgramModal modal;
    KeepDialogPlace place;
    Template t;
    t.Header(DS_SETFONT | DS_MODALFRAME | DS_3DLOOK | WS_POPUP | WS_CAPTION | WS_SYSMENU |
                 (xpos >= 0 && ypos >= 0 ? 0 : DS_CENTER),
             modal.OwnerOnTop() ? WS_EX_TOPMOST : 0, 4, 250, 92);
    t.Item(SS_LEFT | SS_NOPREFIX, 7, 7, 180, 58, kPromptId, 0x0082, L"");
    t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 193, 7, 50, 14, IDOK, 0x0080, L"确定");
    t.Item(BS_PUSHBUTTON | WS_TABSTOP, 193, 25, 50, 14, IDCANCEL, 0x0080, L"取消");
    t.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 70, 236, 13, kEditId, 0x0081, L"");
    State s{prompt, req.title, defaultText, xpos, ypos};
    INT_PTR r = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.Get(), modal.Owner(), Proc,
                                        reinterpret_cast<LPARAM>(&s));
    return r == IDOK ? s.text : std::wstring();
}

}  // namespace runtime
