// Old name of pub_model.h, kept while code written before the naming rule moves over.
#pragma once
#include "startup/pub_model.h"
