// Old name of property_bag.h, kept while code written before the naming rule moves over.
#pragma once
#include "runtime/controls/property_bag.h"
