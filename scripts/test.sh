#!/usr/bin/env bash
# Builds numsys and runs every test, installing what is missing first: the
# suite as built, the engine and window tests built against Qt 5.15, the fuzz
# target for a bounded time, and the suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
#   FUZZ_SECONDS=0 skips the fuzzing; NUMSYS_SANITIZE=0 skips the second suite.
set -euo pipefail
cd "$(dirname "$0")/.."
# dpkg-dev and file: the package test names the libraries the program links;
# lintian judges the package.
bash scripts/deps.sh cmake ninja-build g++ qt6-base-dev qtbase5-dev fonts-wine git \
    xvfb xauth openbox xdotool x11-utils x11-xkb-utils desktop-file-utils appstream \
    at-spi2-core python3-gi python3-pyatspi dbus weston qt6-wayland dpkg-dev file lintian

source scripts/seed.sh

# CI treats warnings as errors; a developer's build only shows them.
werror=OFF
[[ -n ${CI:-} ]] && werror=ON
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMSYS_WERROR=$werror
cmake --build build
ctest --test-dir build --output-on-failure --parallel "$jobs"

# The Windows exe is built against Qt 5.15: the engine and the window tests
# run against Debian's Qt 5 too, where Wine does not reach (tst_magnification
# is the end-to-end runs' picture tool, no window test).
cmake -S . -B build-qt5 -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMSYS_WERROR=$werror \
    -DNUMSYS_QT=5
cmake --build build-qt5
ctest --test-dir build-qt5 --output-on-failure --parallel "$jobs" \
    -R '^tst_' -E '^tst_magnification$'

if [[ ${FUZZ_SECONDS:-60} != 0 ]]; then
    bash scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
fi

if [[ ${NUMSYS_SANITIZE:-1} != 0 ]]; then
    sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNUMSYS_WERROR=$werror \
        -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_EXE_LINKER_FLAGS="$sanitize"
    cmake --build build-asan
    # Qt 6.8 asks the desktop portal for its version as it starts; without a
    # session bus to answer (the end-to-end runs under X) libdbus holds the
    # call to the end, with Qt's watcher for it. The libdbus part is
    # suppressed, but Qt's part has stacks cut short inside Qt, which no
    # suppression can name; the portal plays no part in the program.
    QT_NO_XDG_DESKTOP_PORTAL=1 \
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build-asan --output-on-failure --parallel "$jobs"
fi
