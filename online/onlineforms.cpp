#include "online/onlineforms.h"

namespace online {

namespace {

OnlineForms gStandIn;
OnlineForms* gForms = &gStandIn;
void (*gShowUpdate)() = nullptr;

}  // namespace

OnlineForms& Online() { return *gForms; }

void OnlineForms::ShowUpdate() {
    if (gShowUpdate) gShowUpdate();
}

void SetUpdateWindow(void (*show)()) { gShowUpdate = show; }

OnlineForms* SetOnlineForms(OnlineForms* forms) {
    OnlineForms* old = gForms == &gStandIn ? nullptr : gForms;
    gForms = forms ? forms : &gStandIn;
    return old;
}

}  // namespace online
