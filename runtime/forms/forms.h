// The forms runtime in one include: App and Screen, forms, controls, timers, menus, message pumping.
#pragma once
#include "runtime/forms/app.h"
#include "runtime/forms/constants.h"
#include "runtime/forms/control.h"
#include "runtime/forms/form.h"
#include "runtime/forms/lifetime.h"
#include "runtime/forms/menu.h"
#include "runtime/forms/pump.h"
#include "runtime/forms/timer.h"
