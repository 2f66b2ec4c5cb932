// The yardstick of the start benchmark: the platform's own cost of what ZavFlv.exe's start cannot
// avoid. A window with the program's manifest (common controls v6), the same system DLLs loaded and
// initialised, and Config.xml beside the program read through MSXML, painting itself one colour.
#include <windows.h>
#include <commctrl.h>
#include <msxml2.h>

#include <string>

static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// Config.xml through the DOM, as the program reads its settings.
static void LoadConfig() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring file(path, n);
    file = file.substr(0, file.find_last_of(L'\\') + 1) + L"Config.xml";
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CLSID clsid;
    IXMLDOMDocument* doc = nullptr;
    if (FAILED(CLSIDFromProgID(L"MSXML2.DOMDocument", &clsid)) ||
        FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument, reinterpret_cast<void**>(&doc))))
        return;
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(file.c_str());
    VARIANT_BOOL ok = VARIANT_FALSE;
    doc->put_async(VARIANT_FALSE);
    doc->load(v, &ok);
    VariantClear(&v);
    doc->Release();
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    // the system DLLs ZavFlv.exe imports (objdump -p), beyond kernel32 and msvcrt
    for (const wchar_t* dll : {L"advapi32.dll", L"comctl32.dll", L"comdlg32.dll", L"gdi32.dll", L"mfplat.dll",
                               L"msacm32.dll", L"msimg32.dll", L"ole32.dll", L"oleaut32.dll", L"shell32.dll",
                               L"user32.dll", L"uxtheme.dll", L"wininet.dll", L"winmm.dll"})
        LoadLibraryW(dll);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    LoadConfig();
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.hbrBackground = CreateSolidBrush(RGB(0x20, 0xC0, 0x40));
    wc.lpszClassName = L"TrivialWindow";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, L"TrivialWindow", L"Trivial", WS_POPUP, 252, 204, 520, 360, nullptr, nullptr,
                                instance, nullptr);
    ShowWindow(hwnd, show);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    CoUninitialize();
    return 0;
}
