# Every setting of the build, with its check. A program's setting is fixed
# when it is built (forms/settings.h.in); the package's go into the desktop
# entry, the metainfo, the manual page and the Debian package (packaging/).

# The build itself.
option(NUMSYS_WERROR "Treat compiler warnings as errors" OFF)
option(NUMSYS_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
option(NUMSYS_PORTABLE "Build the portable Linux program against a static Qt 5.15 (see scripts/portable.sh)" OFF)
set(NUMSYS_TAHOMA_FILE "/usr/share/wine/fonts/tahoma.ttf" CACHE FILEPATH
    "Wine's Tahoma (fonts-wine), which the portable program carries as tahoma.ttf")
set(NUMSYS_TAHOMA_NOTICE "/usr/share/doc/fonts-wine/copyright" CACHE FILEPATH
    "The font's copyright notice, which goes with the portable program's packages")
# The oldest glibc the portable program runs on: Astra Linux 1.7's (Debian
# 10) and RED OS 7.3's.
set(NUMSYS_GLIBC_FLOOR 2.28 CACHE INTERNAL "The oldest glibc the portable program runs on")
set(NUMSYS_LGPL_TEXT "/usr/share/common-licenses/LGPL-2.1" CACHE FILEPATH
    "The GNU LGPL 2.1 the font's notice names, which goes with it")
set(NUMSYS_E2E_PROGRAM "$ENV{NUMSYS_E2E_PROGRAM}" CACHE FILEPATH
    "An installed numsys (e.g. /usr/bin/numsys) to run the end-to-end tests against too")
set(NUMSYS_PORTABLE_PROGRAM "$ENV{NUMSYS_PORTABLE_PROGRAM}" CACHE FILEPATH
    "The portable program (build-portable/numsys) to check and run the end-to-end tests against too")
set(NUMSYS_WINDOWS_PROGRAM "$ENV{NUMSYS_WINDOWS_PROGRAM}" CACHE FILEPATH
    "A numsys.exe (build-windows/numsys.exe) to run the end-to-end tests against under Wine")

# The program.
set(NUMSYS_CREDIT "© Разработчики numsys, 2026" CACHE STRING
    "Credit line near the bottom of every window")
set(NUMSYS_AUTHOR "разработчики numsys" CACHE STRING
    "Author's name in the About window")
set(NUMSYS_SITE_URL "https://numsys.example.org/" CACHE STRING
    "Web site opened from the About window, and the package's homepage: https, path /")
set(NUMSYS_CHANNEL_URL "https://t.me/numsys_example/" CACHE STRING
    "Telegram channel opened from the About window: https, path /NAME/")

# Only plain https addresses are handed to the browser.
if(NOT NUMSYS_SITE_URL MATCHES "^https://[A-Za-z0-9.-]+/$")
    message(FATAL_ERROR "NUMSYS_SITE_URL must be https://HOST/, not '${NUMSYS_SITE_URL}'")
endif()
if(NOT NUMSYS_CHANNEL_URL MATCHES "^https://[A-Za-z0-9.-]+/[A-Za-z0-9_]+/$")
    message(FATAL_ERROR "NUMSYS_CHANNEL_URL must be https://HOST/NAME/, not '${NUMSYS_CHANNEL_URL}'")
endif()
# The texts are written into raw string literals with this delimiter.
foreach(text IN ITEMS NUMSYS_CREDIT NUMSYS_AUTHOR)
    if("${${text}}" MATCHES "\\)numsys\"")
        message(FATAL_ERROR "${text} may not contain ')numsys\"'")
    endif()
endforeach()

# The package.
set(NUMSYS_APP_ID "org.example.numsys" CACHE STRING
    "Reverse-DNS id naming the desktop entry, the metainfo file and the icon")
set(NUMSYS_SCREENSHOT_BASE_URL "${NUMSYS_SITE_URL}screenshots/" CACHE STRING
    "https folder holding start.png, question.png, result.png and about.png")
set(NUMSYS_DEVELOPER_NAME "The numsys developers" CACHE STRING
    "Developer named in the metainfo file")
set(NUMSYS_MAINTAINER "The numsys developers <maintainers@numsys.example.org>" CACHE STRING
    "Maintainer of the Debian package, as \"Name <address>\"")
# The program's name and one-line summary, as the desktop's menu, software
# centres, the Debian package and the manual page give them; the English
# summary is the project's DESCRIPTION. The releases, their dates and what each
# changed are in packaging/changelog.in.
set(NUMSYS_NAME "Number Systems")
set(NUMSYS_NAME_RU "Системы счисления")
set(NUMSYS_SUMMARY "${PROJECT_DESCRIPTION}")
set(NUMSYS_SUMMARY_RU "Самостоятельная работа по системам счисления для школьных классов")
# The title of the work: the start and question windows' caption, and the
# exe's and the installer's product name.
set(NUMSYS_TITLE "Самостоятельная работа: Системы счисления")
# The icon's rendered sizes (forms/icons/render.sh), every one installed; the
# windows carry the small ones.
set(NUMSYS_ICON_SIZES 16 32 48 64 256)
set(NUMSYS_WINDOW_ICON_SIZES 16 32 48)

# Dots separate the parts and every part is a valid D-Bus name element, so the
# same id serves the desktop entry, AppStream and a future D-Bus name.
if(NOT NUMSYS_APP_ID MATCHES "^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)+$"
   OR NOT NUMSYS_APP_ID MATCHES "\\..*\\.")
    message(FATAL_ERROR "NUMSYS_APP_ID \"${NUMSYS_APP_ID}\" is not a reverse-DNS id "
        "of three or more parts such as org.example.numsys")
endif()
if(NOT NUMSYS_SCREENSHOT_BASE_URL MATCHES "^https://[^/]+/")
    message(FATAL_ERROR "NUMSYS_SCREENSHOT_BASE_URL \"${NUMSYS_SCREENSHOT_BASE_URL}\" must be an https address")
endif()
if(NOT NUMSYS_SCREENSHOT_BASE_URL MATCHES "/$")
    string(APPEND NUMSYS_SCREENSHOT_BASE_URL "/")
endif()
if(NOT NUMSYS_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<> ]+>$")
    message(FATAL_ERROR "NUMSYS_MAINTAINER \"${NUMSYS_MAINTAINER}\" is not \"Name <address>\"")
endif()
