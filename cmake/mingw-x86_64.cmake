set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZAVFLV_MINGW_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# Searched before the compiler's own headers, so that <windows.h> takes the lean <x86intrin.h>.
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES ${CMAKE_CURRENT_LIST_DIR}/mingw-x86_64-include)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${CMAKE_CURRENT_LIST_DIR}/mingw-x86_64-include)
