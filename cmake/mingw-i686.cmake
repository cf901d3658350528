# 32-bit Windows: the program to ship.
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

# CTest runs the test programs under 32-bit wine (WINEPREFIX from the
# environment).
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine)
