// Old name of file_down.h, kept while code written before the naming rule moves over.
#pragma once
#include "online/http/file_down.h"
