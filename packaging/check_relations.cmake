# Reads the relations of the Debian package built from this build back from
# the .deb, as dpkg and apt will:
#   cmake -DDPKG_DEB=dpkg-deb -DPACKAGES=DIR -DPLUGIN_PACKAGE=libqt6gui6 -DQT_VERSION=6.4
#         -DWIDGETS_LIBRARY=/usr/lib/.../libQt6Widgets.so.6 -P check_relations.cmake
cmake_minimum_required(VERSION 3.22)
file(GLOB debs "${PACKAGES}/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "${PACKAGES} holds ${count} packages, not one: ${debs}")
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

# Each package is named once: a second entry, at another floor, leaves the
# reader to work out which floor holds.
function(once name value)
    string(REGEX REPLACE " *\\([^)]*\\)" "" names "${value}")
    string(REGEX REPLACE " *[,|] *" ";" names "${names}")
    set(seen "")
    foreach(package IN LISTS names)
        if(package IN_LIST seen)
            message(FATAL_ERROR "${name} \"${value}\" names ${package} more than once")
        endif()
        list(APPEND seen ${package})
    endforeach()
endfunction()

field(Depends depends)
field(Recommends recommends)
once(Depends "${depends}")
once(Recommends "${recommends}")
expect(Depends "${depends}" fonts-wine
    "the windows are laid out for this face; in the fallback face captions do not fit")
expect(Depends "${depends}" "${PLUGIN_PACKAGE}"
    "it holds Qt's xcb platform plugin, which Qt loads at run time")
string(REGEX MATCH "(^|,) *${PLUGIN_PACKAGE} \\(>= ([^)]*)\\)" floor "${depends}")
if(NOT floor OR CMAKE_MATCH_2 VERSION_LESS QT_VERSION)
    message(FATAL_ERROR "Depends \"${depends}\" lets ${PLUGIN_PACKAGE} be older than "
        "the Qt ${QT_VERSION} the program is built against")
endif()
# What dpkg-shlibdeps adds for the libraries the program links.
expect(Depends "${depends}" libc6 "dpkg-shlibdeps did not run")
execute_process(COMMAND dpkg-query -S "${WIDGETS_LIBRARY}"
    RESULT_VARIABLE status OUTPUT_VARIABLE owner ERROR_QUIET)
if(status EQUAL 0 AND owner MATCHES "^([a-z0-9][a-z0-9.+-]*)[:,]")
    expect(Depends "${depends}" "${CMAKE_MATCH_1}" "it holds the Qt Widgets library")
endif()
expect(Recommends "${recommends}" xdg-utils "it hands the About window's links to the browser")
