#!/usr/bin/env bash
# Installs Wine as the Windows program's tests and benchmark run it, when
# missing (the group wine of scripts/packages): numsys.exe is a 32-bit program,
# which runs in a 64-bit prefix as on 64-bit Windows, and Wine's 32-bit half
# needs the i386 architecture.
set -euo pipefail
deps=$(dirname "$0")/../../scripts/deps.sh
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    "${sudo[@]}" dpkg --add-architecture i386
    "${sudo[@]}" apt-get update -qq
fi
bash "$deps" wine
