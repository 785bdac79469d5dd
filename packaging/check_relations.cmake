# Checks the Debian package's relations as CPack will write them:
#   cmake -DCPACK_CONFIG=build/CPackConfig.cmake -P check_relations.cmake
include("${CPACK_CONFIG}")

function(expect field package)
    string(REGEX MATCH "(^|,) *${package}( |,|$)" found "${${field}}")
    if(NOT found)
        message(FATAL_ERROR "${field} \"${${field}}\" does not name ${package}")
    endif()
endfunction()

# The windows are laid out for this face: in the fallback face captions do not fit.
expect(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-wine)
# It hands the About window's links to the user's browser.
expect(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
message(STATUS "Depends: ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
message(STATUS "Recommends: ${CPACK_DEBIAN_PACKAGE_RECOMMENDS}")
