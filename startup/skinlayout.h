// Old name of skin_layout.h, kept while code written before the naming rule moves over.
#pragma once
#include "startup/skin_layout.h"
