#!/usr/bin/env bash
# Builds numsys and runs every test, installing what is missing first: the
# suite as built, the engine and window tests built against Qt 5.15, the fuzz
# target for a bounded time, and the suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
#   FUZZ_SECONDS=0 skips the fuzzing; NUMSYS_SANITIZE=0 skips the second suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build qt5 desktop a11y packaging git

source scripts/seed.sh

# CI treats warnings as errors; a developer's build only shows them.
werror=OFF
[[ -n ${CI:-} ]] && werror=ON
jobs=$(nproc)

# The builds are CMakePresets.json's.
cmake --preset default -DNUMSYS_WERROR=$werror
cmake --build build
ctest --test-dir build --output-on-failure --parallel "$jobs"

# The Windows exe is built against Qt 5.15: the engine and the window tests
# run against Debian's Qt 5 too, where Wine does not reach (tst_magnification
# is the end-to-end runs' picture tool, no window test).
cmake --preset qt5 -DNUMSYS_WERROR=$werror
cmake --build build-qt5
ctest --preset qt5 --parallel "$jobs"

if [[ ${FUZZ_SECONDS:-60} != 0 ]]; then
    bash scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
fi

if [[ ${NUMSYS_SANITIZE:-1} != 0 ]]; then
    cmake --preset sanitizers -DNUMSYS_WERROR=$werror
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
