#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest (the tests' cross-compiling
# emulator): a private 64-bit prefix, set up once, and the program's own
# output on the console. The X display is the caller's: the tests run in the
# shared desktop session (tests/desktop/session.py), which sets DISPLAY.
#
# usage: [NUMSYS_WINE_WINDOWS=win7|win10] run.sh PREFIX PROGRAM [ARG...]
#
# The Wine prefix is PREFIX-win7 or PREFIX-win10, after the Windows its
# programs are told they run on (win10 unless NUMSYS_WINE_WINDOWS says
# otherwise), made on first use; it is made afresh whenever this script or
# Wine changes. Needs Debian's wine, wine64, wine32 and fonts-wine.
set -euo pipefail

(($# >= 2)) || { sed -n 2,13p "$0" >&2; exit 2; }
export NUMSYS_WINE_WINDOWS=${NUMSYS_WINE_WINDOWS:-win10}
prefix=$(realpath -m "$1")-$NUMSYS_WINE_WINDOWS
shift

for tool in wine wineboot wineserver flock; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is missing; it comes with Debian's wine, wine64 and util-linux" >&2
        exit 1
    fi
done
fonts=/usr/share/wine/fonts
if ! compgen -G "$fonts/tahoma*.ttf" >/dev/null; then
    echo "FAIL: Wine's Tahoma is missing; it comes with Debian's fonts-wine" >&2
    exit 1
fi
# Without one, Wine waits for ever on a program's first window.
if [[ -z ${DISPLAY:-} ]]; then
    echo "FAIL: no X display; run the tests in the shared desktop session:" \
        "tests/desktop/session.py -- ctest ..." >&2
    exit 1
fi

source "$(dirname "$0")/env.sh" "$prefix"

set_up() {
    # A prefix set up by another form of these scripts starts afresh.
    if [[ -f $prefix/.numsys ]]; then
        rm -rf "$prefix"
        bash "$(dirname "$0")/prefix.sh" "$prefix"
    fi
    # Wine passes no QT_ variable on to a program; without a console window,
    # Qt sends its messages and QtTest's report to the debugger instead.
    wine reg add 'HKCU\Environment' /v QT_FORCE_STDERR_LOGGING /d 1 /f >"$prefix.log" 2>&1
    # Wine draws the Windows frame itself, as Windows does, instead of leaving
    # it to the X window manager: the window rectangle is what is on screen.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >>"$prefix.log" 2>&1
    wineserver --wait
    echo "$stamp" >"$prefix/.numsys"
}

# Tests start in parallel; the first sets the prefix up and the others wait.
# The lock is not handed on to the wineserver, which outlives the set-up.
mkdir -p "$(dirname "$prefix")"
{
    flock 9
    # prefix.sh makes the prefix afresh when Wine has changed; its stamp of
    # Wine is then part of this one.
    bash "$(dirname "$0")/prefix.sh" "$prefix" 9>&-
    stamp=$(cat "$0" "$(dirname "$0")/prefix.sh" "$prefix/.numsys-ready" | sha256sum | cut -c1-16)
    if [[ $(cat "$prefix/.numsys" 2>/dev/null) != "$stamp" ]]; then
        set_up 9>&-
    fi
    # The server that the programs share, and the system's services, started
    # here unless they run: those a test started would keep its output open,
    # and CTest would wait for them. They stay a while after the last program.
    if wineserver --persistent=10 9>&- </dev/null >/dev/null 2>&1; then
        wine cmd /c exit 9>&- </dev/null >/dev/null 2>&1 || true
    fi
} 9>"$prefix.lock"

exec wine "$@"
