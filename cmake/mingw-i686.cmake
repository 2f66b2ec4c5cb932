set(CMAKE_SYSTEM_PROCESSOR i686)
set(ZAVFLV_MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# 32-bit programs cannot execute on these machines: no emulator, tests are built but not run.
