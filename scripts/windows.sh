#!/usr/bin/env bash
# Builds build-windows/numsys.exe, one self-contained 64-bit Windows program,
# on Debian 12, installing what is missing first. Qt is Debian's own qt6-base
# source, cross-built once per machine into a cache outside the tree
# (${XDG_CACHE_HOME:-~/.cache}/numsys/) and linked in statically.
#
# usage: windows.sh [--test]
#   --test  then builds the engine and window tests for Windows and runs them
#           under Wine in the tests' shared desktop session, and runs the
#           end-to-end tests against numsys.exe under Wine from the Linux
#           build in build/ (screenshots in build/artifacts/screenshots-windows/)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${NUMSYS_JOBS:-$(nproc)}
test=false
case ${1:-} in
'') ;;
--test) test=true ;;
*) sed -n 7,11p "$0" >&2; exit 2 ;;
esac

bash scripts/deps.sh cmake ninja-build perl dpkg-dev g++-mingw-w64-x86-64-posix \
    binutils-mingw-w64-x86-64 qt6-base-dev qt6-base-dev-tools icoutils
if $test; then
    bash tests/wine/deps.sh
    bash scripts/deps.sh python3 xvfb xauth xdotool x11-utils x11-xkb-utils openbox imagemagick g++
fi

source scripts/seed.sh

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)

# The host tools (moc, rcc, uic) run for the target, so the target's Qt must
# be the very version of the host's.
qt_source_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
qt_version=${qt_source_version%%+*}
qt_version=${qt_version%%-*}
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
# numsys.exe holds its tests with Debian 12's Qt 6.4. Debian 13's Qt 6.8
# builds it too, but under Wine its windows find no Tahoma (another face
# comes instead) and the question window's focus after another window
# differs, so its exe is not the one the tests held.
if [[ $qt_version != 6.4.* ]]; then
    echo "scripts/windows.sh needs Debian 12: numsys.exe is built from Debian 12's Qt 6.4" \
        "source; this system's Qt $qt_version builds an exe whose fonts and focus differ" >&2
    exit 1
fi

# Only what the program and its tests use: Core, Gui, Widgets, Test, the
# windows platform plugin. The windows plugin links OpenGL in 6.4, Direct2D
# must stay while DirectWrite 3 is on, and Debian's source has no wintab.h.
qt_options=(
    -release -optimize-size -static -static-runtime -gc-binaries
    -xplatform win32-g++
    -qt-host-path /usr
    -nomake examples -nomake tests
    -opengl desktop -no-feature-vulkan
    -no-dbus -no-icu -no-freetype -no-fontconfig -no-zstd
    -qt-zlib -qt-libpng -qt-pcre -qt-harfbuzz -qt-doubleconversion
    -no-gif -no-ico -no-libjpeg
    -no-feature-network -no-feature-sql -no-feature-xml -no-feature-concurrent
    -no-feature-printsupport
    -no-feature-tabletevent
    -no-feature-style-windowsvista
    # Widgets, dialogs and formats the program never shows, some of which the
    # linker could not drop on its own (styles and accessibility reach them).
    -no-feature-style-stylesheet -no-feature-graphicsview -no-feature-mdiarea
    -no-feature-calendarwidget -no-feature-datetimeedit -no-feature-dockwidget
    -no-feature-filedialog -no-feature-fontdialog -no-feature-colordialog
    -no-feature-inputdialog -no-feature-progressdialog -no-feature-errormessage
    -no-feature-wizard -no-feature-columnview -no-feature-undoview
    -no-feature-undocommand -no-feature-splashscreen -no-feature-lcdnumber
    -no-feature-dial -no-feature-keysequenceedit -no-feature-syntaxhighlighter
    -no-feature-toolbox -no-feature-fontcombobox -no-feature-commandlinkbutton
    -no-feature-datawidgetmapper -no-feature-listwidget -no-feature-treewidget
    -no-feature-tablewidget -no-feature-tableview
    -no-feature-mimetype -no-feature-textodfwriter -no-feature-textmarkdownreader
    -no-feature-textmarkdownwriter -no-feature-pdf -no-feature-sharedmemory
    -no-feature-systemsemaphore
)
qt_cmake_options=(
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$multiarch/cmake
    -DCMAKE_TOOLCHAIN_FILE=$root/cmake/mingw-w64.cmake
)

key=$( {
    echo "$qt_source_version"
    printf '%s\n' "${qt_options[@]}"
    cat cmake/mingw-w64.cmake
    x86_64-w64-mingw32-g++-posix --version | head -1
} | sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/numsys
qt=$cache/qt-$qt_version-mingw-$key

# Configures, builds and installs Qt from the source in $1, building in $2.
build_qt() {
    cd "$2"
    "$1/configure" -prefix "$qt" "${qt_options[@]}" -- "${qt_cmake_options[@]}" \
        >configure.log 2>&1 || { tail -40 configure.log >&2; return 1; }
    cmake --build . --parallel "$jobs" >build.log 2>&1 || { tail -40 build.log >&2; return 1; }
    cmake --install . >install.log 2>&1 || { tail -40 install.log >&2; return 1; }
    cd "$root"
}

if [[ -f $qt/.complete ]]; then
    echo "Using the Qt built before: $qt"
else
    # apt-get source needs a deb-src entry; it names the machine's own mirror.
    deb_src=/etc/apt/sources.list.d/numsys-deb-src.sources
    if ! apt-get source --print-uris -qq "qt6-base=$qt_source_version" >/dev/null 2>&1 &&
        [[ ! -f $deb_src ]]; then
        mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
        [[ -n $mirror ]] || mirror=$(awk '/^deb / {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
        [[ -n $mirror ]] || { echo "No Debian mirror found in the apt sources" >&2; exit 1; }
        # The source of the very Qt installed: the machine's own release.
        suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
        [[ -n $suite ]] || { echo "No release codename in /etc/os-release" >&2; exit 1; }
        printf 'Types: deb-src\nURIs: %s\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
            "$mirror" "$suite" "$suite" | "${sudo[@]}" tee "$deb_src" >/dev/null
        "${sudo[@]}" apt-get update -qq
    fi

    src=$cache/src/qt6-base-$qt_source_version
    if [[ ! -f $src/.unpacked ]]; then
        rm -rf "$src"
        mkdir -p "$src"
        (cd "$src" && apt-get source -qq "qt6-base=$qt_source_version")
        touch "$src/.unpacked"
    fi
    source_dir=$(find "$src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -1)

    build=$cache/build-qt-$key
    rm -rf "$build" "$qt"
    mkdir -p "$build"
    echo "Building Qt $qt_version for Windows into $qt (once per machine)"
    TIMEFORMAT='%R s wall, %U s user, %S s system'
    timing=$cache/qt-$qt_version-mingw-$key.time
    { time build_qt "$source_dir" "$build" 2>&3; } 3>&2 2>"$timing"
    echo "Qt build: $(cat "$timing")"
    printf '%s\n' "${qt_options[@]}" >"$qt/.complete"
    rm -rf "$build"
fi

# A build made against another Qt starts afresh: CMake reads the toolchain once.
toolchain=$qt/lib/cmake/Qt6/qt.toolchain.cmake
if [[ -f build-windows/CMakeCache.txt ]] &&
    ! grep -qx "Qt6_DIR:PATH=$qt/lib/cmake/Qt6" build-windows/CMakeCache.txt; then
    rm -rf build-windows
fi
# Debian 13's qt6-base skips the plugins' CMake packages by default
# (enable_skip_plugins.patch); a static Qt links its windows platform plugin
# only through them.
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DQT_SKIP_AUTO_PLUGIN_INCLUSION=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake"
if $test; then
    cmake --build build-windows --parallel "$jobs"
else
    cmake --build build-windows --parallel "$jobs" --target numsys
fi
x86_64-w64-mingw32-strip build-windows/numsys.exe
echo "$root/build-windows/numsys.exe"
$test || exit 0

# The engine and window tests, all in one session: Wine's server and
# services start once for all of them. Two do not hold under Wine, and are
# left out: tst_strayinput, whose hidden-control cases type into the start
# window with the About window open, where openbox, once the start window is
# active, hands the focus to the About window that Wine makes transient for
# it (Windows leaves it where it was, as Wine does with no window manager);
# and tst_textfit, whose start window in the frame Wine
# draws (38 px above, 8 at the sides) leaves 344 px below the menu bar,
# where the credit line needs 347.
/usr/bin/python3 tests/desktop/session.py -- \
    ctest --test-dir build-windows --output-on-failure --parallel "$jobs" \
    -E '^(tst_strayinput|tst_textfit)$'

# The Linux build runs the end-to-end tests: its desktop session drives the
# exe in Wine.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNUMSYS_WINDOWS_PROGRAM="$root/build-windows/numsys.exe"
cmake --build build --parallel "$jobs"
ctest --test-dir build -R '^e2e_wine' --output-on-failure
