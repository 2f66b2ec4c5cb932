// Old name of tree_view.h, kept while code written before the naming rule moves over.
#pragma once
#include "runtime/controls/tree_view.h"
