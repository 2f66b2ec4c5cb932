// Old name of input_box.h, kept while code written before the naming rule moves over.
#pragma once
#include "runtime/dialogs/input_box.h"
