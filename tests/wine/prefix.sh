#!/usr/bin/env bash
# Makes a Wine prefix at PREFIX for the Windows programs' tests: a 64-bit
# prefix of its own, initialised once, with Wine's stand-ins for the system's
# fonts (Tahoma, and Marlett, which draws the title-bar buttons) as a Windows
# computer has them, telling its programs they run on the Windows that
# NUMSYS_WINE_WINDOWS names: win7 or win10 (the default). Running it again on
# a ready prefix does nothing, unless Wine, that Windows or this script has
# changed since: a prefix holds the system files of the Wine that made it, and
# another Wine cannot load them ("could not load kernel32.dll"), so it is then
# made afresh.
# Needs Debian's wine, wine64, wine32 and fonts-wine (tests/wine/deps.sh).
#
# usage: [NUMSYS_WINE_WINDOWS=win7|win10] prefix.sh PREFIX
set -euo pipefail
(($# == 1)) || { sed -n '13p' "$0" >&2; exit 2; }
prefix=$(realpath -m "$1")
ready=$prefix/.numsys-ready
windows=${NUMSYS_WINE_WINDOWS:-win10}
[[ $windows == win7 || $windows == win10 ]] ||
    { echo "FAIL: NUMSYS_WINE_WINDOWS is win7 or win10, not '$windows'" >&2; exit 2; }

for tool in wine wineboot wineserver; do
    command -v "$tool" >/dev/null ||
        { echo "FAIL: $tool is missing; it comes with Debian's wine and wine64" >&2; exit 1; }
done

# Wine as installed: its version and every package of it, with theirs; and
# this script.
wine=$( {
    echo "$windows"
    cat "$0"
    wine --version 2>/dev/null
    dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package} ${Version}\n' \
        'wine*' 'libwine*' 'fonts-wine' 2>/dev/null | grep '^ii' || true
} | sha256sum | cut -c1-16)
[[ $(cat "$ready" 2>/dev/null) == "$wine" ]] && exit 0
rm -rf "$prefix"
fonts=/usr/share/wine/fonts
[[ -f $fonts/tahoma.ttf && -f $fonts/marlett.ttf ]] ||
    { echo "FAIL: $fonts/tahoma.ttf is missing; it comes with Debian's fonts-wine" >&2; exit 1; }

source "$(dirname "$0")/env.sh" "$prefix"
mkdir -p "$prefix"
# wineboot asks no display of its own; keep it off any that is set.
env -u DISPLAY -u WAYLAND_DISPLAY wineboot --init >/dev/null 2>&1
env -u DISPLAY -u WAYLAND_DISPLAY wine winecfg -v "$windows" >/dev/null 2>&1
# A program that crashes ends at once with the exception's status, as a test
# needs, instead of waiting on Wine's crash dialog for ever.
env -u DISPLAY -u WAYLAND_DISPLAY wine reg add 'HKCU\Software\Wine\WineDbg' \
    /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
wineserver --wait
mkdir -p "$prefix/drive_c/windows/Fonts"
cp -f "$fonts"/* "$prefix/drive_c/windows/Fonts/"
echo "$wine" >"$ready"
