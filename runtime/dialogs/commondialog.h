// Old name of common_dialog.h, kept while code written before the naming rule moves over.
#pragma once
#include "runtime/dialogs/common_dialog.h"
