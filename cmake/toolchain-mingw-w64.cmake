# Cross-building for 64-bit Windows with Debian's MinGW-w64 compilers (the posix
# thread model, which std::thread needs):
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64.cmake -DPLIM_WIN_DEPS=<deps> ...
# scripts/windows-toolchain.sh installs the compilers and builds the static
# libpng and libjpeg into <deps>; scripts/build-windows.sh does both steps.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PLIM_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${PLIM_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PLIM_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PLIM_MINGW_TRIPLET}-windres)

# Headers and libraries come from the MinGW sysroot only; programs run on the host.
set(CMAKE_FIND_ROOT_PATH /usr/${PLIM_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs carry their C and C++ runtimes and winpthreads, so they need only
# the DLLs every Windows has.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
