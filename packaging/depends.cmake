# Included by cpack for each generator: the Debian package's Depends are the
# ones set by hand, then what dpkg-shlibdeps finds for the libraries the
# program links, less the packages named by hand: each package once, at the
# floor set by hand, which is never below that of the libraries' symbols.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT DPKG_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps (dpkg-dev) is missing: the package's Depends need it")
endif()
file(READ "${CPACK_NUMSYS_PROGRAM_PATH_FILE}" program)
set(excluded "")
foreach(relation IN LISTS CPACK_NUMSYS_DEPENDS)
    string(REGEX REPLACE " .*" "" package "${relation}")
    list(APPEND excluded "-x${package}")
endforeach()
# dpkg-shlibdeps wants a debian/control where it runs, as in a source package.
set(scratch "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/shlibdeps")
file(MAKE_DIRECTORY "${scratch}/debian")
file(WRITE "${scratch}/debian/control" "")
execute_process(COMMAND "${DPKG_SHLIBDEPS}" -O ${excluded} "${program}"
    WORKING_DIRECTORY "${scratch}"
    RESULT_VARIABLE status OUTPUT_VARIABLE found ERROR_VARIABLE errors
    OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0 OR NOT found MATCHES "^shlibs:Depends=")
    message(FATAL_ERROR "dpkg-shlibdeps failed on ${program}:\n${errors}")
endif()
string(REGEX REPLACE "^shlibs:Depends=" "" found "${found}")
list(JOIN CPACK_NUMSYS_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${found}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
