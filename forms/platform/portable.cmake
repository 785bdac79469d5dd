# The portable Linux program (scripts/portable.sh), built on the oldest
# Debian against a static Qt 5.15: it asks of the system no more than glibc
# 2.28 and the X libraries, and carries its C++ run-time.
target_sources(numsys PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform/glibc228.cpp)
target_link_options(numsys PRIVATE -static-libstdc++ -static-libgcc
    LINKER:--wrap=pow,--wrap=exp,--wrap=log,--wrap=log2
    # The static libraries' symbols stay the program's own: the system's
    # libraries keep to theirs (fontconfig's Freetype, libpng and zlib).
    LINKER:--exclude-libs,ALL
    LINKER:--as-needed)
# The input context the Qt 6 program loads on X: dead keys and the Compose
# key, from the system's own compose tables.
qt5_import_plugins(numsys INCLUDE Qt5::QComposePlatformInputContextPlugin)
