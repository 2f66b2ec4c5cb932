// Old name of common_controls.h, kept while code written before the naming rule moves over.
#pragma once
#include "runtime/controls/common_controls.h"
