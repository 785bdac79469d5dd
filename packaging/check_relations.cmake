# Builds the Debian package of this build into a scratch folder and reads its
# relations back from the .deb, as dpkg and apt will:
#   cmake -DCPACK=cpack -DDPKG_DEB=dpkg-deb -DCPACK_CONFIG=build/CPackConfig.cmake -DOUTPUT=DIR
#         -DPLUGIN_PACKAGE=libqt6gui6 -DWIDGETS_LIBRARY=/usr/lib/.../libQt6Widgets.so.6
#         -P check_relations.cmake
file(REMOVE_RECURSE "${OUTPUT}")
execute_process(COMMAND "${CPACK}" --config "${CPACK_CONFIG}" -G DEB -B "${OUTPUT}"
    RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
file(GLOB debs "${OUTPUT}/*.deb")
list(LENGTH debs count)
if(NOT status EQUAL 0 OR NOT count EQUAL 1)
    message(FATAL_ERROR "cpack made no package (exit ${status}):\n${log}")
endif()

function(field name out)
    execute_process(COMMAND "${DPKG_DEB}" -f "${debs}" ${name}
        RESULT_VARIABLE status OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "dpkg-deb cannot read ${name} from ${debs}")
    endif()
    message(STATUS "${name}: ${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(expect name value package why)
    string(REGEX MATCH "(^|,) *${package}( |,|$)" found "${value}")
    if(NOT found)
        message(FATAL_ERROR "${name} \"${value}\" does not name ${package}: ${why}")
    endif()
endfunction()

field(Depends depends)
field(Recommends recommends)
expect(Depends "${depends}" fonts-wine
    "the windows are laid out for this face; in the fallback face captions do not fit")
expect(Depends "${depends}" "${PLUGIN_PACKAGE}"
    "it holds Qt's xcb platform plugin, which Qt loads at run time")
# What dpkg-shlibdeps adds for the libraries the program links; without
# dpkg-dev and file, cpack leaves it out and says so only in its log.
expect(Depends "${depends}" libc6 "dpkg-shlibdeps did not run\n${log}")
execute_process(COMMAND dpkg-query -S "${WIDGETS_LIBRARY}"
    RESULT_VARIABLE status OUTPUT_VARIABLE owner ERROR_QUIET)
if(status EQUAL 0 AND owner MATCHES "^([a-z0-9][a-z0-9.+-]*)[:,]")
    expect(Depends "${depends}" "${CMAKE_MATCH_1}" "it holds the Qt Widgets library")
endif()
expect(Recommends "${recommends}" xdg-utils "it hands the About window's links to the browser")
