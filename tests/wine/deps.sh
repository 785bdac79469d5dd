#!/usr/bin/env bash
# Installs Wine as the Windows program's tests and benchmark run it, when
# missing: Wine's 64-bit loader and its 32-bit half (numsys.exe is a 32-bit
# program; it runs in a 64-bit prefix as on 64-bit Windows), which needs the
# i386 architecture, its Tahoma, and the X extensions' libraries that Wine's X
# driver loads when it finds them and only recommends, for both halves.
set -euo pipefail
deps=$(dirname "$0")/../../scripts/deps.sh
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    "${sudo[@]}" dpkg --add-architecture i386
    "${sudo[@]}" apt-get update -qq
fi
x11=(libxrender1 libxrandr2 libxi6 libxcursor1 libxinerama1 libxcomposite1 libxfixes3)
bash "$deps" wine wine64 wine32:i386 fonts-wine "${x11[@]}" "${x11[@]/%/:i386}"
