#!/usr/bin/env bash
# Makes a Wine prefix at PREFIX for the Windows programs' tests: a 64-bit
# prefix of its own, initialised once, with Wine's stand-ins for the system's
# fonts (Tahoma, and Marlett, which draws the title-bar buttons) as a Windows
# computer has them. Running it again on a ready prefix does
# nothing. Needs Debian's wine, wine64 and fonts-wine.
#
# usage: prefix.sh PREFIX
set -euo pipefail
(($# == 1)) || { sed -n '7p' "$0" >&2; exit 2; }
prefix=$(realpath -m "$1")
ready=$prefix/.numsys-ready
[[ -f $ready ]] && exit 0

for tool in wine wineboot wineserver; do
    command -v "$tool" >/dev/null ||
        { echo "FAIL: $tool is missing; it comes with Debian's wine and wine64" >&2; exit 1; }
done
fonts=/usr/share/wine/fonts
[[ -f $fonts/tahoma.ttf && -f $fonts/marlett.ttf ]] ||
    { echo "FAIL: $fonts/tahoma.ttf is missing; it comes with Debian's fonts-wine" >&2; exit 1; }

export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installer dialogs: the programs need neither.
export WINEDLLOVERRIDES="mscoree=;mshtml="
mkdir -p "$prefix"
# wineboot asks no display of its own; keep it off any that is set.
env -u DISPLAY -u WAYLAND_DISPLAY wineboot --init >/dev/null 2>&1
wineserver --wait
mkdir -p "$prefix/drive_c/windows/Fonts"
cp -f "$fonts"/* "$prefix/drive_c/windows/Fonts/"
touch "$ready"
