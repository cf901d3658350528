# 64-bit Windows: the build the tests run under wine64.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

# CTest runs the test programs under wine (WINEPREFIX from the environment).
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
