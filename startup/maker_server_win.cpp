#include <windows.h>

#include "startup/sub_load_skin.h"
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

std::wstring MakerServer() {
    return rules::ServerAddress(Environment(L"ZAVFLV_SERVER"), PubModel::ReadXmlAttr(gConfigFile, L"player", L"server"),
                                kDefaultServer);
}

std::wstring PortalAddress() {
    return rules::ServerAddress(Environment(L"ZAVFLV_PORTAL"), PubModel::ReadXmlAttr(gConfigFile, L"player", L"portal"),
                                MakerServer());
}

}  // namespace SubLoad
