#include "online/onlineforms.h"

namespace online {

namespace {

OnlineForms gStandIn;
OnlineForms* gForms = &gStandIn;
void (*gShowUpdate)() = nullptr;
DownLoadWindows* gDownLoad = nullptr;

}  // namespace

OnlineForms& Online() { return *gForms; }

void OnlineForms::ShowUpdate() {
    if (gShowUpdate) gShowUpdate();
}

void SetUpdateWindow(void (*show)()) { gShowUpdate = show; }
void SetDownLoadWindows(DownLoadWindows* windows) { gDownLoad = windows; }

void OnlineForms::CancelDownLoad() {
    if (gDownLoad) gDownLoad->CancelDownLoad();
}

void OnlineForms::ShowDownLoad() {
    if (gDownLoad) gDownLoad->ShowDownLoad();
}

void OnlineForms::NewDownLoad(const std::wstring& name, const std::wstring& address, const std::wstring& kind) {
    if (gDownLoad) gDownLoad->NewDownLoad(name, address, kind);
}

OnlineForms* SetOnlineForms(OnlineForms* forms) {
    OnlineForms* old = gForms == &gStandIn ? nullptr : gForms;
    gForms = forms ? forms : &gStandIn;
    return old;
}

}  // namespace online
