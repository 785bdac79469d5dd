# The portable program's packages, beside the files every package holds: a
# .deb for Astra Linux 1.7 and 1.8 and any Debian-family system from Debian
# 10 on, an .rpm for ALT, RED OS and ROSA, and a tar.gz for any other x86_64
# Linux with glibc 2.28 or later and X.

# The font's notice, and the licence it names, go with every package.
set(notices "${NUMSYS_TAHOMA_NOTICE}" "${NUMSYS_LGPL_TEXT}")
install(FILES "${NUMSYS_TAHOMA_NOTICE}" DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright.tahoma)
install(FILES "${NUMSYS_LGPL_TEXT}" DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME LGPL-2.1)

set(CPACK_GENERATOR DEB RPM)

# lintian's findings on the .deb that stand, each with its reason; the .rpm
# has no use for them.
install(FILES "${CMAKE_CURRENT_LIST_DIR}/lintian-overrides"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME numsys)
set(CPACK_RPM_USER_FILELIST "%exclude /usr/${CMAKE_INSTALL_DATADIR}/lintian/overrides/numsys")
list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/share/lintian /usr/share/lintian/overrides)

# The .deb depends on the libraries by their Debian 10 names, with no
# version floor above Debian 10's; dpkg-shlibdeps would give Debian 11's.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/libraries.txt" libraries REGEX "^[^#]")
set(depends)
foreach(line IN LISTS libraries)
    string(REGEX MATCHALL "[^ \t]+" fields "${line}")
    list(GET fields 1 package)
    if(package STREQUAL "libc6")
        set(package "libc6 (>= ${NUMSYS_GLIBC_FLOOR})")
    endif()
    list(APPEND depends "${package}")
endforeach()
list(REMOVE_DUPLICATES depends)
list(JOIN depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
# libdbus is loaded when there is an accessibility bus to speak to.
string(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS ", libdbus-1-3")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_FILE_NAME
    "numsys_${PROJECT_VERSION}_amd64_astra-1.7-1.8_debian-10-and-later.deb")

# The .rpm requires the libraries by soname, as rpmbuild reads them off the
# program: every rpm distribution's resolver knows them.
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_PACKAGE_ARCHITECTURE x86_64)
set(CPACK_RPM_PACKAGE_LICENSE "MIT AND LGPL-2.1-or-later")
# rpm summaries begin with a capital, as the project's description does.
set(CPACK_RPM_PACKAGE_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RPM_PACKAGE_GROUP Education)
set(CPACK_RPM_PACKAGE_URL "${NUMSYS_SITE_URL}")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_PACKAGE_AUTOREQ ON)
set(CPACK_RPM_PACKAGE_AUTOPROV OFF)
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELOCATABLE OFF)
# Debug links under /usr/lib/.build-id would clash with the next package that
# carries the same build id; there is no debug package to go with them.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define _build_id_links none\n%define packager ${NUMSYS_MAINTAINER}")
# The folders the system owns stay the system's.
list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/share/applications /usr/share/metainfo /usr/share/icons /usr/share/icons/hicolor
    /usr/share/man /usr/share/man/man1 /usr/share/man/ru /usr/share/man/ru/man1)
foreach(size IN ITEMS scalable 16x16 32x32 48x48 64x64 256x256)
    list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
        /usr/share/icons/hicolor/${size} /usr/share/icons/hicolor/${size}/apps)
endforeach()

# The tar.gz: the program, its desktop entry and icon, the notices and how to
# install them, in one folder.
set(archive_name numsys-${PROJECT_VERSION}-linux-x86_64)
set(archive_stage "${CMAKE_CURRENT_BINARY_DIR}/archive")
set(archive "${CMAKE_BINARY_DIR}/${archive_name}.tar.gz")
configure_file(portable/INSTALL.txt.in "${CMAKE_CURRENT_BINARY_DIR}/INSTALL.txt" @ONLY)
set(archive_files
    "${desktop_file}" "${CMAKE_CURRENT_BINARY_DIR}/INSTALL.txt"
    "${icons}/numsys-256.png" "${PROJECT_SOURCE_DIR}/LICENSE" ${notices})
add_custom_command(OUTPUT "${archive}"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${archive_stage}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${archive_stage}/${archive_name}"
    COMMAND ${CMAKE_STRIP} -o "${archive_stage}/${archive_name}/numsys" $<TARGET_FILE:numsys>
    COMMAND ${CMAKE_COMMAND} -E copy "${desktop_file}" "${CMAKE_CURRENT_BINARY_DIR}/INSTALL.txt"
        "${PROJECT_SOURCE_DIR}/LICENSE" "${archive_stage}/${archive_name}"
    COMMAND ${CMAKE_COMMAND} -E copy "${icons}/numsys-256.png"
        "${archive_stage}/${archive_name}/${NUMSYS_APP_ID}.png"
    COMMAND ${CMAKE_COMMAND} -E copy "${NUMSYS_TAHOMA_NOTICE}"
        "${archive_stage}/${archive_name}/copyright.tahoma"
    COMMAND ${CMAKE_COMMAND} -E copy "${NUMSYS_LGPL_TEXT}" "${archive_stage}/${archive_name}/LGPL-2.1"
    COMMAND ${CMAKE_COMMAND} -E chdir "${archive_stage}" ${CMAKE_COMMAND} -E tar czf "${archive}"
        "${archive_name}"
    DEPENDS numsys ${archive_files}
    VERBATIM)
add_custom_target(numsys_tarball DEPENDS "${archive}")
