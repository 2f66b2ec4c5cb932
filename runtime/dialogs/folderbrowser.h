// Old name of folder_browser.h, kept while code written before the naming rule moves over.
#pragma once
#include "runtime/dialogs/folder_browser.h"
