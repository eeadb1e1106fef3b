# Cross-builds 64-bit Windows programs on Debian with MinGW-w64
# (g++-mingw-w64-x86-64-posix: the POSIX thread model gives std::thread).
#
# QVL_WINDOWS_DEPS names a folder laid out like a prefix (include/,
# lib/cmake/, share/cmake/) holding the libraries built for Windows, here
# GoogleTest, CLI11 and nlohmann-json; scripts/build-windows.sh fills it.
# Programs are linked statically, so they run without MinGW's DLLs beside
# them, and run under Wine where the build or the tests must start them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QVL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QVL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QVL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QVL_MINGW_TRIPLE}-windres)

# The try_compile projects read this file again and need the same folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QVL_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${QVL_MINGW_TRIPLE} ${QVL_WINDOWS_DEPS})
# Tools come from the build machine; headers, libraries and packages only
# from the Windows folders, never from Debian's own /usr.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(QVL_WINE NAMES wine wine64)
  if(QVL_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QVL_WINE})
  endif()
endif()
