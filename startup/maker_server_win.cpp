#include <windows.h>

#include "startup/maker_server.h"
#include "startup/pub_model.h"

namespace SubLoad {

namespace {

std::wstring Environment(const wchar_t* name) {
    wchar_t buf[1024];
    DWORD n = GetEnvironmentVariableW(name, buf, 1024);
    return n == 0 || n >= 1024 ? std::wstring() : std::wstring(buf, n);
}

}  // namespace

std::wstring MakerServer(const startup::Settings& settings) {
    return rules::ServerAddress(Environment(L"ZAVFLV_SERVER"),
                                PubModel::ReadXmlAttr(settings.File(), startup::kSettingsElement, L"server"),
                                kDefaultServer);
}

std::wstring PortalAddress(const startup::Settings& settings) {
    return rules::ServerAddress(Environment(L"ZAVFLV_PORTAL"),
                                PubModel::ReadXmlAttr(settings.File(), startup::kSettingsElement, L"portal"),
                                MakerServer(settings));
}

}  // namespace SubLoad
