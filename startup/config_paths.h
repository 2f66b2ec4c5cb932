// Paths the start-up fixes before any window loads.
#pragma once
#include <string>

namespace SubLoad {

// Full path of "Config.xml" in the program folder: every settings read and write names it.
inline std::wstring gConfigFile;

}  // namespace SubLoad
