// Old name of list_view.h, kept while code written before the naming rule moves over.
#pragma once
#include "runtime/controls/list_view.h"
