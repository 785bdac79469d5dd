#!/usr/bin/env bash
# Builds build-windows/numsys.exe, one self-contained 32-bit Windows program
# for Windows 7 SP1 to 11, 32- and 64-bit, and build-windows/numsys.msi, its
# installer, on Debian 12 or 13, installing what is missing first. Qt is Debian's
# own Qt 5.15 source (qtbase-opensource-src), cross-built once per machine
# into a cache outside the tree (${XDG_CACHE_HOME:-~/.cache}/numsys/) and
# linked in statically.
#
# usage: windows.sh [--test]
#   --test  then builds the engine and window tests for Windows and runs them
#           under Wine in the tests' shared desktop session, as Windows 7 and
#           as Windows 10, and runs the end-to-end tests against numsys.exe
#           under Wine from the Linux build in build/, likewise (screenshots
#           in build/artifacts/screenshots-windows-win7/ and -win10/)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${NUMSYS_JOBS:-$(nproc)}
test=false
case ${1:-} in
'') ;;
--test) test=true ;;
*) sed -n 9,14p "$0" >&2; exit 2 ;;
esac

bash scripts/deps.sh windows
if $test; then
    bash tests/wine/deps.sh
    bash scripts/deps.sh desktop build
fi

source scripts/seed.sh

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)

# Qt 5.15, the last Qt for Windows 7 and 8.1 and for 32-bit Windows: Debian's
# own source, the version its qtbase5-dev packages.
cache=${XDG_CACHE_HOME:-$HOME/.cache}/numsys
source scripts/qt5.sh
triplet=i686-w64-mingw32

# Only what the program and its tests use: Core, Gui, Widgets, Test, the
# windows platform plugin. Qt's default CPU baseline stays: the computers of
# a school's rooms may well lack SSE4. Qt 5 builds its host tools (qmake,
# moc, rcc, uic) itself.
qt_options=(
    -opensource -confirm-license
    -release -optimize-size -static -static-runtime -gc-binaries
    -xplatform win32-g++ -device-option CROSS_COMPILE=$triplet-
    -nomake examples -nomake tests -nomake tools
    -no-opengl -no-direct2d -no-feature-vulkan
    -no-dbus -no-icu -no-freetype -no-fontconfig -no-zstd
    -qt-zlib -qt-libpng -qt-pcre -qt-harfbuzz -qt-doubleconversion
    -no-gif -no-ico -no-libjpeg
    -no-feature-network -no-feature-sql -no-feature-xml -no-feature-concurrent
    -no-feature-printer
    -no-feature-tabletevent
    -no-feature-style-windowsvista
    "${qt_unused_widgets[@]}" "${qt_unused_in_qt6[@]}"
    -no-feature-style-fusion -no-feature-movie
    "${qt_unused_views[@]}"
)

qt_fix=$root/scripts/qt5-uia-release.diff
key=$( {
    echo "$qt_source_version"
    printf '%s\n' "${qt_options[@]}"
    $triplet-g++-posix --version | head -1
    cat "$qt_fix"
} | sha256sum | cut -c1-12)
qt=$cache/qt-$qt_version-mingw32-$key

# Configures, builds and installs Qt from the source in $1, building in $2.
build_qt() {
    cd "$2"
    # The mkspec calls $CROSS_COMPILE-g++, which may be either thread model.
    mkdir -p bin
    for tool in gcc g++; do
        ln -sf "/usr/bin/$triplet-$tool-posix" "bin/$triplet-$tool"
    done
    local path=$PWD/bin:$PATH
    PATH=$path "$1/configure" -prefix "$qt" "${qt_options[@]}" \
        >configure.log 2>&1 || { tail -40 configure.log >&2; return 1; }
    PATH=$path make -j"$jobs" >build.log 2>&1 || { tail -40 build.log >&2; return 1; }
    PATH=$path make install >install.log 2>&1 || { tail -40 install.log >&2; return 1; }
    cd "$root"
}

if [[ -f $qt/.complete ]]; then
    echo "Using the Qt built before: $qt"
else
    qt_source

    build=$cache/build-qt-$key
    rm -rf "$build" "$qt"
    mkdir -p "$build"
    # A copy of its own, with the fix to the UI Automation providers where
    # the source lacks it (tests/wine/uia finds the fault, under load).
    qt_fixed_copy "$build/src" "$qt_fix" \
        src/plugins/platforms/windows/uiautomation/qwindowsuiaprovidercache.cpp \
        '        QObject::connect(provider, &QObject::destroyed, this, &QWindowsUiaProviderCache::objectDestroyed);'
    mkdir "$build/build"
    echo "Building Qt $qt_version for 32-bit Windows into $qt (once per machine)"
    TIMEFORMAT='%R s wall, %U s user, %S s system'
    timing=$cache/qt-$qt_version-mingw32-$key.time
    { time build_qt "$build/src" "$build/build" 2>&3; } 3>&2 2>"$timing"
    echo "Qt build: $(cat "$timing")"
    printf '%s\n' "${qt_options[@]}" >"$qt/.complete"
    rm -rf "$build"
fi
# A build made against another Qt starts afresh: CMake reads the toolchain once.
if [[ -f build-windows/CMakeCache.txt ]] &&
    ! grep -qx "Qt5_DIR:PATH=$qt/lib/cmake/Qt5" build-windows/CMakeCache.txt; then
    rm -rf build-windows
fi
NUMSYS_QT5_WINDOWS=$qt cmake --preset windows
if $test; then
    cmake --build build-windows --parallel "$jobs"
else
    cmake --build build-windows --parallel "$jobs" --target numsys
fi
$triplet-strip build-windows/numsys.exe
# The installer holds the exe as stripped.
cmake --build build-windows --target numsys_msi
echo "$root/build-windows/numsys.exe"
echo "$root/build-windows/numsys.msi"
$test || exit 0

# The engine and window tests, all in one session: Wine's server and
# services start once for all of them. Wine 8 (Debian 12) runs them under
# openbox. Later Wine (Debian 13 has Wine 10) leaves the windows' activation
# and state to the X window manager, and openbox gives the activation back to
# the window it had and maximises a fixed-size window, which the program then
# sizes back, again and again; with no window manager Wine keeps them itself,
# as Windows does.
wine_major=$(wine --version | sed -n 's/^wine-\([0-9]*\)\..*/\1/p')
wm=openbox
[[ -z $wine_major ]] || ((wine_major <= 8)) || wm=none
# Each runs twice, in a prefix telling the programs they run on Windows 7 and
# in one telling them Windows 10: Qt 5 takes other ways on each (DPI, the
# theme, fonts).
for windows in win7 win10; do
    echo "== The Windows tests under Wine as $windows"
    NUMSYS_WINE_WINDOWS=$windows /usr/bin/python3 tests/desktop/session.py --wm "$wm" -- \
        ctest --test-dir build-windows --output-on-failure --parallel "$jobs"
done

# The Linux build runs the end-to-end tests: its desktop session drives the
# exe in Wine.
cmake --preset default -DNUMSYS_WINDOWS_PROGRAM="$root/build-windows/numsys.exe"
cmake --build build --parallel "$jobs"
ctest --test-dir build -R '^e2e_wine' --output-on-failure
