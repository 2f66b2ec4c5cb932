#include "runtime/forms/app.h"

#include <cwctype>

#include "runtime/dialogs/msg_box.h"

#ifndef ZAVFLV_VERSION_MAJOR
#define ZAVFLV_VERSION_MAJOR 1
#define ZAVFLV_VERSION_MINOR 6
#define ZAVFLV_VERSION_PATCH 0
#endif

namespace runtime {

AppObject App;
ScreenObject Screen;

namespace {

std::wstring& TitleStore() {
    static std::wstring title = L"ZavFlv";
    return title;
}

std::wstring ModulePath() {
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return {};
        if (n < buf.size()) {
            buf.resize(n);
            return buf;
        }
        buf.resize(buf.size() * 2);
    }
}

}  // namespace

std::wstring AppObject::Path() const {
    std::wstring p = ModulePath();
    size_t slash = p.find_last_of(L"\\/");
    p = slash == std::wstring::npos ? std::wstring() : p.substr(0, slash);
    while (!p.empty() && (p.back() == L'\\' || p.back() == L'/')) p.pop_back();
    return p + L"\\";
}

std::wstring AppObject::EXEName() const {
    std::wstring p = ModulePath();
    size_t slash = p.find_last_of(L"\\/");
    if (slash != std::wstring::npos) p = p.substr(slash + 1);
    size_t dot = p.find_last_of(L'.');
    if (dot != std::wstring::npos && dot > 0) p = p.substr(0, dot);
    return p;
}

std::wstring AppObject::ArgumentsOf(const wchar_t* cmd) {
    if (!cmd) return {};
    const wchar_t* p = cmd;
    while (*p == L' ' || *p == L'\t') ++p;
    if (*p == L'"') {
        ++p;
        while (*p && *p != L'"') ++p;
        if (*p == L'"') ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t') ++p;
    }
    while (*p == L' ' || *p == L'\t') ++p;
    return p;
}

namespace {
std::optional<std::wstring>& CommandStandIn() {
    static std::optional<std::wstring> arguments;
    return arguments;
}
}  // namespace

std::wstring AppObject::Command() const {
    if (const auto& standIn = CommandStandIn()) return *standIn;
    return ArgumentsOf(GetCommandLineW());
}
void AppObject::CommandForTests(std::optional<std::wstring> arguments) { CommandStandIn() = std::move(arguments); }
std::wstring AppObject::Title() const { return TitleStore(); }
void AppObject::Title(std::wstring title) {
    // message and input boxes that name no title show the program's
    SetDefaultDialogTitle(title);
    TitleStore() = std::move(title);
}
int AppObject::Major() const { return ZAVFLV_VERSION_MAJOR; }
int AppObject::Minor() const { return ZAVFLV_VERSION_MINOR; }
int AppObject::Revision() const { return ZAVFLV_VERSION_PATCH; }
HINSTANCE AppObject::hInstance() const { return GetModuleHandleW(nullptr); }

float ScreenObject::Width() const { return static_cast<float>(GetSystemMetrics(SM_CXSCREEN) * TwipsPerPixel); }
float ScreenObject::Height() const { return static_cast<float>(GetSystemMetrics(SM_CYSCREEN) * TwipsPerPixel); }

}  // namespace runtime
