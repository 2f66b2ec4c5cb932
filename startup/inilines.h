// Old name of ini_lines.h, kept while code written before the naming rule moves over.
#pragma once
#include "startup/ini_lines.h"
