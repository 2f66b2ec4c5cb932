// Old name of control_array.h, kept while code written before the naming rule moves over.
#pragma once
#include "runtime/controls/control_array.h"
