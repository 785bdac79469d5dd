# Cross-compiling for 32-bit Windows with Debian's mingw-w64, posix thread
# model. Qt's prefix is given as CMAKE_PREFIX_PATH.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(triplet i686-w64-mingw32)
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)

# One self-contained exe: libstdc++, libgcc and winpthread go into it, and
# of Qt only what it calls (Qt is built with a section for each function).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--gc-sections")

# The system's headers and libraries, and Qt's prefix as a root of its own.
set(CMAKE_FIND_ROOT_PATH /usr/${triplet} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
