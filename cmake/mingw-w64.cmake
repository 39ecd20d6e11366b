# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (g++ 12, POSIX threads):
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DNUMBROOK_WINDOWS_DEPS=<prefix> ...
# where <prefix> holds GMP and SQLite cross-built for the same host (scripts/build-windows).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(NUMBROOK_MINGW_HOST x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NUMBROOK_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NUMBROOK_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${NUMBROOK_MINGW_HOST}-windres)
# Libraries and headers of the target only from the MinGW tree and the cross-built prefix;
# programs (the build's own tools) from this machine. The prefix also links Debian's
# header-only RapidJSON, so that no header of this machine's own libraries is ever seen.
# CMake's compiler checks read this file again in a project of their own: the prefix goes along.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES NUMBROOK_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${NUMBROOK_MINGW_HOST} ${NUMBROOK_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Wine runs the programs the build or CTest starts (GoogleTest's test discovery among them).
# Debian's wine64 keeps its loader out of PATH.
find_program(NUMBROOK_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
set(CMAKE_CROSSCOMPILING_EMULATOR ${NUMBROOK_WINE64})
