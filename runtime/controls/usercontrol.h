// Old name of user_control.h, kept while code written before the naming rule moves over.
#pragma once
#include "runtime/controls/user_control.h"
