// Old name of msg_box.h, kept while code written before the naming rule moves over.
#pragma once
#include "runtime/dialogs/msg_box.h"
