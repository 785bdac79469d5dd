#!/usr/bin/env bash
# Builds build-portable/numsys, one x86_64 Linux program for every X desktop
# with glibc 2.28 or later: Qt 5.15 linked in statically with its xcb platform
# plugin, the C++ run-time too, and nothing needed of the system but glibc,
# the X libraries and fontconfig. It is built in a brand-new Debian 11 root,
# the oldest Debian the mirror has, made with debootstrap; the root (as a
# tarball) and its Qt, Debian's own Qt 5.15 source as windows.sh builds it,
# are cached outside the tree (${XDG_CACHE_HOME:-~/.cache}/numsys/).
#
# usage: portable.sh [--test]
#   --test  then checks the program and the packages, and runs the end-to-end
#           and AT-SPI tests against the tar.gz's program here and against
#           the .deb's, installed in a brand-new Debian 11 root without Qt
#           (screenshots in build/artifacts/screenshots-portable/ and
#           build-portable/screenshots-debian-11/)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
tree=$root
jobs=${NUMSYS_JOBS:-$(nproc)}
test=false
case ${1:-} in
'') ;;
--test) test=true ;;
*) sed -n 9,14p "$0" >&2; exit 2 ;;
esac

[[ $(id -u) -eq 0 ]] || { echo "portable.sh runs as root: it makes and enters a Debian root" >&2; exit 1; }
bash scripts/deps.sh portable
cache=${XDG_CACHE_HOME:-$HOME/.cache}/numsys
mkdir -p "$cache"
TIMEFORMAT='%R s wall, %U s user, %S s system'

# The build root: Debian 11 and what Qt and the program build with. Its
# g++ 10 and CMake 3.18 build the program as they are.
suite=bullseye
root_packages=(
    g++ make pkg-config perl python3 cmake ninja-build file
    libx11-dev libx11-xcb-dev libxcb1-dev libxcb-icccm4-dev libxcb-image0-dev
    libxcb-keysyms1-dev libxcb-randr0-dev libxcb-render0-dev libxcb-render-util0-dev
    libxcb-shape0-dev libxcb-shm0-dev libxcb-sync-dev libxcb-xfixes0-dev
    libxcb-xinerama0-dev libxcb-xkb-dev libxkbcommon-dev libxkbcommon-x11-dev
    libfontconfig1-dev libfreetype6-dev libsm-dev
    # Only the AT-SPI constants: the bridge speaks D-Bus itself.
    libatspi2.0-dev
)
# What the packages are made with, which Qt does not see.
tool_packages=(rpm)
qt_root_key=$(printf '%s\n' "$suite" "${root_packages[@]}" | sha256sum | cut -c1-12)
source scripts/debian-root.sh
root_tar=$(root_tarball "$suite" debian-11-build "${root_packages[@]}" "${tool_packages[@]}")
build_root=$root/build-portable/debian-11
fresh_root "$root_tar" "$build_root"

# The test root's packages download while Qt and the program build.
test_packages=(
    python3 python3-gi python3-pyatspi at-spi2-core dbus xvfb xauth xdotool x11-utils
    x11-xkb-utils openbox
)
if $test; then
    root_tarball "$suite" debian-11-test "${test_packages[@]}" >build-portable/test-root.path \
        2>build-portable/test-root.log &
    test_root_maker=$!
    # A failure before the test root is made waits for it: its mounts are up
    # till it is done.
    trap 'wait "$test_root_maker" 2>/dev/null || true' EXIT
fi

# Debian's Qt 5.15 source, as windows.sh builds it.
sudo=()
source scripts/qt5.sh

# What the program uses: Core, Gui, Widgets, the xcb platform plugin with X
# session management (the program hears of a log-off), accessibility over
# D-Bus (libdbus loaded when there is a bus), the Fusion style, which the Qt 6
# program draws with on Linux. Freetype comes from the system: Qt reads fonts
# through fontconfig only with the system's Freetype, which fontconfig itself
# needs everywhere. No glib: its event loop is not needed. The rest as for
# the Windows exe. Qt's default CPU baseline stays.
qt_options=(
    -opensource -confirm-license
    -release -optimize-size -static -gc-binaries
    -platform linux-g++
    -nomake examples -nomake tests -nomake tools
    -xcb -bundled-xcb-xinput -xkbcommon -fontconfig -system-freetype
    -no-glib -no-icu -dbus-runtime -accessibility
    -no-opengl -no-egl -no-eglfs -no-kms -no-gbm -no-linuxfb -no-directfb
    -no-evdev -no-libinput -no-mtdev -no-tslib -no-libudev -no-gtk -no-journald
    -no-feature-vulkan -no-feature-vnc
    -no-openssl -no-zstd
    -qt-zlib -qt-libpng -qt-pcre -qt-harfbuzz -qt-doubleconversion
    -no-gif -no-ico -no-libjpeg
    -no-feature-network -no-feature-sql -no-feature-xml -no-feature-concurrent
    -no-feature-printer -no-feature-cups
    -no-feature-tabletevent
    "${qt_unused_widgets[@]}" "${qt_unused_in_qt6[@]}"
    -no-feature-movie
    "${qt_unused_views[@]}"
)
qt_fix=$root/scripts/qt5-a11y-connected.diff
key=$( {
    echo "$qt_source_version"
    printf '%s\n' "${qt_options[@]}"
    cat "$qt_fix"
    echo "$qt_root_key"
} | sha256sum | cut -c1-12)
qt=$cache/qt-$qt_version-linux-x86_64-$key

if [[ -f $qt/.complete ]]; then
    echo "Using the Qt built before: $qt"
else
    qt_source

    build=$cache/build-qt-linux-$key
    rm -rf "$build" "$qt"
    mkdir -p "$build"
    # A copy of its own, as Debian patched it, with the accessibility fix
    # where Debian's re-check is there to fix (the AT-SPI test without the
    # root window's AT_SPI_BUS finds the fault in any form).
    qt_fixed_copy "$build/src" "$qt_fix" src/platformsupport/linuxaccessibility/bridge.cpp \
        '            if (dbusConnection->isEnabled())'
    mkdir "$build/build"
    echo "Building Qt $qt_version for x86_64 Linux into $qt (once per machine)"
    timing=$cache/qt-$qt_version-linux-x86_64-$key.time
    { time in_root "$build_root" bash -c 'cd "$1/build" &&
        { ../src/configure -prefix "$2" "${@:4}" >configure.log 2>&1 || { tail -40 configure.log; exit 1; }; } &&
        { make -j"$3" >build.log 2>&1 || { tail -40 build.log; exit 1; }; } &&
        { make install >install.log 2>&1 || { tail -40 install.log; exit 1; }; }' \
        qt "$build" "$qt" "$jobs" "${qt_options[@]}" 2>&3; } 3>&2 2>"$timing"
    echo "Qt build: $(cat "$timing")"
    printf '%s\n' "${qt_options[@]}" >"$qt/.complete"
    rm -rf "$build"
fi

# The program and its packages, with Wine's Tahoma (the one this system's
# fonts-wine has, as the Qt 6 program reads it) and its notice.
mkdir -p build-portable/fonts
cp /usr/share/wine/fonts/tahoma.ttf build-portable/fonts/
cp /usr/share/doc/fonts-wine/copyright build-portable/fonts/copyright
cp /usr/share/common-licenses/LGPL-2.1 build-portable/fonts/LGPL-2.1
rm -f build-portable/*.deb build-portable/*.rpm build-portable/*.tar.gz
# CI treats g++ 10's warnings as errors too.
werror=OFF
[[ -n ${CI:-} ]] && werror=ON
in_root "$build_root" bash -c 'cd "$1" &&
    cmake -S . -B build-portable/build -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
        -DNUMSYS_QT=5 -DNUMSYS_PORTABLE=ON -DBUILD_TESTING=OFF -DCMAKE_PREFIX_PATH="$2" \
        -DNUMSYS_WERROR="$4" \
        -DNUMSYS_TAHOMA_FILE="$1/build-portable/fonts/tahoma.ttf" \
        -DNUMSYS_TAHOMA_NOTICE="$1/build-portable/fonts/copyright" \
        -DNUMSYS_LGPL_TEXT="$1/build-portable/fonts/LGPL-2.1" >/dev/null &&
    cmake --build build-portable/build --parallel "$3" --target numsys numsys_tarball package_docs &&
    strip -o build-portable/numsys build-portable/build/forms/numsys &&
    cd build-portable/build && rm -f ./*.deb ./*.rpm &&
    cpack >cpack.log 2>&1 || { cat cpack.log; exit 1; }' program "$root" "$qt" "$jobs" "$werror"
mv build-portable/build/*.deb build-portable/build/*.rpm build-portable/build/*.tar.gz build-portable/
ls -1 "$root"/build-portable/numsys "$root"/build-portable/*.deb "$root"/build-portable/*.rpm \
    "$root"/build-portable/*.tar.gz
$test || exit 0

# The .rpm: its Requires are sonames and glibc versions only, and rpmlint
# finds nothing but what packages.cmake argues.
bash scripts/deps.sh rpm
rpm=$(ls build-portable/numsys-*.x86_64.rpm)
requires=$(rpm -qp --requires "$rpm" | grep -vE '^(/bin/sh|rpmlib\(.*|rtld\(GNU_HASH\))$' ||
    true)
bad=$(grep -vE '^[A-Za-z0-9_.+-]+\.so\.[0-9]+\(([A-Z_]+[0-9.]+)?\)\(64bit\)$' <<<"$requires" || true)
[[ -z $bad ]] || { echo "The .rpm requires more than sonames: $bad" >&2; exit 1; }
# The sonames required are those the program needs, no more, no fewer.
needed=$(readelf -d build-portable/numsys | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1()(64bit)/p' | sort)
sonames=$(grep -E '\(\)\(64bit\)$' <<<"$requires" | sort)
[[ $needed == "$sonames" ]] ||
    { echo "The .rpm's sonames differ from the program's:" >&2; diff <(echo "$needed") <(echo "$sonames") >&2; exit 1; }
rpmlint -c packaging/portable/rpmlint.toml "$rpm"
# Debian's rpm installs it into a scratch root as ALT's and RED OS's would;
# the root has no shell for CPack's scriptlets, which are empty. Its program,
# stripped once more by rpmbuild, still asks for no more.
rm -rf build-portable/rpm-root
rpm --root "$root/build-portable/rpm-root" --nodeps --noscripts -i "$rpm" 2>&1 |
    grep -v 'use Alien\|you know what' || true
rpm_files=$(rpm --root "$root/build-portable/rpm-root" -ql numsys)
setting() { sed -n "s/^$1:[A-Z]*=//p" build-portable/build/CMakeCache.txt; }
app_id=$(setting NUMSYS_APP_ID)
floor=$(setting NUMSYS_GLIBC_FLOOR)
for file in /usr/bin/numsys /usr/share/applications/$app_id.desktop \
    /usr/share/metainfo/$app_id.metainfo.xml /usr/share/doc/numsys/copyright.tahoma; do
    grep -qxF "$file" <<<"$rpm_files" || { echo "The .rpm does not install $file" >&2; exit 1; }
done
bash tests/portable/floor.sh objdump readelf build-portable/rpm-root/usr/bin/numsys \
    packaging/portable/libraries.txt "$floor"

# The .deb: no version floor above Debian 10's (its glibc), and its program,
# stripped once more by dpkg-deb's builder, asks for no more either.
deb=$(ls build-portable/numsys_*.deb)
floors=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | grep '(' | sed 's/^ *//' || true)
[[ $floors == "libc6 (>= $floor)" ]] || { echo "The .deb's version floors: $floors" >&2; exit 1; }
rm -rf build-portable/deb-root
dpkg-deb -x "$deb" build-portable/deb-root
bash tests/portable/floor.sh objdump readelf build-portable/deb-root/usr/bin/numsys \
    packaging/portable/libraries.txt "$floor"
# lintian judges it as it judges the Qt 6 package: no error, no warning.
bash scripts/deps.sh lintian
bash packaging/lintian.sh build-portable

# Here, against the tar.gz's program: the floor and the same tests as the
# Qt 6 program's. The libraries it needs come in the packages the .deb
# depends on, which nothing else here may have brought.
mapfile -t run_packages < <(awk '!/^#/ && NF { print $2 }' packaging/portable/libraries.txt |
    sort -u)
bash scripts/deps.sh build desktop a11y "${run_packages[@]}"
rm -rf build-portable/tarball
mkdir -p build-portable/tarball
tar -C build-portable/tarball -xzf build-portable/numsys-*-linux-x86_64.tar.gz
program=$(ls "$root"/build-portable/tarball/numsys-*/numsys)
cmp "$program" build-portable/numsys
cmake -S . -B build -G Ninja -DNUMSYS_PORTABLE_PROGRAM="$program"
cmake --build build --parallel "$jobs" --target numsys_magnified
ctest --test-dir build --output-on-failure --parallel "$jobs" \
    -R '^(portable_|e2e_portable_|a11y_portable_)'

# In a brand-new Debian 11 without Qt, the .deb as apt installs it, and the
# end-to-end and AT-SPI runs against the installed program (the scale
# scenario's picture tool is built against Qt 6 and stays here).
test_root=$root/build-portable/debian-11-test
wait "$test_root_maker" || { cat build-portable/test-root.log >&2; exit 1; }
fresh_root "$(cat build-portable/test-root.path)" "$test_root"
cp "$deb" "$test_root/tmp/"
site_url=$(setting NUMSYS_SITE_URL)
shots=build-portable/screenshots-debian-11
rm -rf "$shots"
in_root "$test_root" bash -euc '
    cd "$1"
    ! ls /usr/lib/x86_64-linux-gnu/libQt* >/dev/null 2>&1 || { echo "Qt is installed" >&2; exit 1; }
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "/tmp/$2" \
        >/dev/null
    session() { python3 tests/desktop/session.py "$@"; }
    for scenario in quiz whole close-button close-key options hidden-close; do
        echo "== $scenario"
        session --layout ru --screen 1280x1024 --atspi-enabled -- python3 tests/e2e/driver.py \
            --scenario "$scenario" --screenshots "$3" --site-url "$4" /usr/bin/numsys
    done
    echo "== renamed"
    session --layout ru --screen 1280x1024 --atspi-enabled -- python3 tests/e2e/driver.py \
        --scenario quiz --renamed ПРОВЕРКА.2 --site-url "$4" /usr/bin/numsys
    for property in "" --no-root-property; do
        echo "== AT-SPI $property"
        session --atspi-enabled --screen 1024x768 -- python3 tests/a11y/test_atspi.py \
            $property /usr/bin/numsys
    done' tests "$root" "$(basename "$deb")" "$root/$shots" "$site_url"
echo "The portable program passes here and in Debian 11"
