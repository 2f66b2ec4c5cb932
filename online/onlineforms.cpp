#include "online/onlineforms.h"

namespace online {

namespace {

OnlineForms gStandIn;
OnlineForms* gForms = &gStandIn;

}  // namespace

OnlineForms& Online() { return *gForms; }

OnlineForms* SetOnlineForms(OnlineForms* forms) {
    OnlineForms* old = gForms == &gStandIn ? nullptr : gForms;
    gForms = forms ? forms : &gStandIn;
    return old;
}

}  // namespace online
