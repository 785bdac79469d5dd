# Qt 5.15, which the Windows exe is built against: the last Qt that runs on
# Windows 7 and 8.1 and on 32-bit Windows. What the project uses of Qt 6's
# CMake commands and Qt 5.15 lacks is defined here, to do the same; the
# modules' targets are Qt's version-less ones (Qt::Core, ...) in both.
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets)

macro(qt_standard_project_setup)
    include(GNUInstallDirs)
    # The exe and the DLL-less tests beside one another, at the top, as Qt 6 has it.
    if(WIN32 AND NOT CMAKE_RUNTIME_OUTPUT_DIRECTORY)
        set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    endif()
    set(CMAKE_AUTOMOC ON)
    set(CMAKE_AUTOUIC ON)
endmacro()

function(qt_add_executable target)
    add_executable(${target} ${ARGN})
endfunction()

function(qt_add_library target)
    add_library(${target} ${ARGN})
endfunction()

# qt_add_resources(TARGET NAME [PREFIX prefix] [BASE dir] FILES file...), as in Qt 6:
# each file under PREFIX by its path relative to BASE.
function(qt_add_resources target name)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "PREFIX;BASE" "FILES")
    if(NOT arg_PREFIX)
        set(arg_PREFIX /)
    endif()
    get_filename_component(base "${arg_BASE}" ABSOLUTE)
    set(entries)
    foreach(file IN LISTS arg_FILES)
        get_filename_component(path ${file} ABSOLUTE)
        file(RELATIVE_PATH alias ${base} ${path})
        string(APPEND entries "    <file alias=\"${alias}\">${path}</file>\n")
    endforeach()
    set(qrc ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}.qrc)
    # Rewritten only when it changes, so that rcc runs again only then.
    file(WRITE ${qrc}.in
        "<RCC>\n  <qresource prefix=\"${arg_PREFIX}\">\n${entries}  </qresource>\n</RCC>\n")
    configure_file(${qrc}.in ${qrc} COPYONLY)
    qt5_add_resources(sources ${qrc})
    # Nothing calls into a resource's object, so a static library would leave
    # it out of the link: every program linking the target gets it whole, and
    # a program its own.
    set(objects ${target}_resources_${name})
    add_library(${objects} OBJECT ${sources})
    set_target_properties(${objects} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
    target_link_libraries(${objects} PRIVATE Qt::Core)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        target_link_libraries(${target} PRIVATE ${objects})
    else()
        target_link_libraries(${target} INTERFACE ${objects} $<TARGET_OBJECTS:${objects}>)
    endif()
endfunction()

# Qt 6.4's u"..."_s literal is the target stringliteral's (forms/platform/).
