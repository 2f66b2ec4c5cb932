// Old name of http_core.h, kept while code written before the naming rule moves over.
#pragma once
#include "online/http/http_core.h"
#include "online/http/file_down_text.h"
