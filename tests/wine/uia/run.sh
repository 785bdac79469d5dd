#!/usr/bin/env bash
# Runs the UI Automation test (test_uia.py) against BUILD/numsys.exe with its
# client BUILD/numsys_uia.exe, as Windows 7 and as Windows 10 at once, each
# in a desktop session and a Wine prefix of its own, with no window manager:
# Wine 10 then keeps the windows' activation and state itself, as Windows
# does. Most of a run is spent waiting on Wine's cross-process calls, so the
# two share the cores well. Needs Wine 10 or later (scripts/uia.sh gives it a
# Debian 13 root where the machine's is older).
#
# usage: run.sh BUILD
set -euo pipefail
(($# == 1)) || { sed -n 10p "$0" >&2; exit 2; }
here=$(dirname "$0")
build=$(realpath "$1")
pids=()
for windows in win7 win10; do
    # A call that Wine never answers ends the run, not CI's.
    NUMSYS_WINE_WINDOWS=$windows timeout 900 python3 "$here/../../desktop/session.py" --wm none \
        --layout ru --screen 1280x1024 -- python3 "$here/test_uia.py" "$build/numsys.exe" \
        "$build/numsys_uia.exe" "$build/wine-uia" >"$build/uia-$windows.log" 2>&1 &
    pids+=($!)
done
status=0
for windows in win7 win10; do
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
    echo "== numsys.exe through UI Automation as $windows"
    cat "$build/uia-$windows.log"
    WINEPREFIX=$build/wine-uia-$windows wineserver -k 2>/dev/null || true
done
exit "$status"
