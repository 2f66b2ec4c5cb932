// Old name of picture_box.h, kept while code written before the naming rule moves over.
#pragma once
#include "runtime/controls/picture_box.h"
