# The exe's own resources on Windows: the icon Explorer and the taskbar show,
# the version Explorer's properties show, and the manifest.
find_program(NUMSYS_ICOTOOL icotool REQUIRED)

set(icons ${CMAKE_CURRENT_SOURCE_DIR}/icons)
set(icon_sizes 16 32 48 64)
list(TRANSFORM icon_sizes PREPEND ${icons}/numsys- OUTPUT_VARIABLE icon_files)
list(TRANSFORM icon_files APPEND .png)
# The small sizes as bitmaps, which every part of the shell reads; 256 px as PNG.
set(NUMSYS_ICO ${CMAKE_CURRENT_BINARY_DIR}/numsys.ico)
add_custom_command(OUTPUT ${NUMSYS_ICO}
    COMMAND ${NUMSYS_ICOTOOL} -c -o ${NUMSYS_ICO} ${icon_files} -r ${icons}/numsys-256.png
    DEPENDS ${icon_files} ${icons}/numsys-256.png
    VERBATIM)
# The installer gives Add or Remove Programs the same icon.
set_property(TARGET numsys PROPERTY NUMSYS_ICON ${NUMSYS_ICO})

# A quote in a resource string is written twice.
string(REPLACE "\"" "\"\"" NUMSYS_RC_CREDIT "${NUMSYS_CREDIT}")
string(REPLACE "\"" "\"\"" NUMSYS_RC_COMPANY "${NUMSYS_DEVELOPER_NAME}")
set(NUMSYS_MANIFEST ${CMAKE_CURRENT_SOURCE_DIR}/platform/numsys.manifest)
configure_file(platform/numsys.rc.in numsys.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/numsys.rc PROPERTIES
    OBJECT_DEPENDS "${NUMSYS_ICO};${NUMSYS_MANIFEST}")
target_sources(numsys PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/numsys.rc)

# School rooms with thin clients run it on a terminal server, which then
# leaves its view of the system as it is.
target_link_options(numsys PRIVATE -Wl,--tsaware)
