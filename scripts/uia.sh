#!/usr/bin/env bash
# Reads build-windows/numsys.exe as a Windows screen reader does, through UI
# Automation, as Windows 7 and as Windows 10 (tests/wine/uia/test_uia.py),
# under Wine 10 or later: Wine 8's UI Automation client is a stub. Where the
# machine's own Wine is older (Debian 12 has Wine 8), the test runs in a
# Debian 13 root made from the machine's own mirror with debootstrap, once,
# and cached as a tarball. The exe and the test's client, numsys_uia.exe, are
# built here first, by scripts/windows.sh's build.
#
# usage: uia.sh
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$PWD
cache=${XDG_CACHE_HOME:-$HOME/.cache}/numsys
(($# == 0)) || { sed -n 10p "$0" >&2; exit 2; }

[[ -f build-windows/CMakeCache.txt && -f build-windows/numsys.exe ]] ||
    { echo "FAIL: no build-windows/numsys.exe: run scripts/windows.sh first" >&2; exit 1; }
cmake --build build-windows --target numsys_uia --parallel "${NUMSYS_JOBS:-$(nproc)}"

# What the test needs of a desktop: the X server and its tools (session.py)
# and the keyboard layouts; and Wine, as tests/wine/deps.sh installs it.
desktop=(python3 xvfb xauth xdotool x11-utils x11-xkb-utils)
x11=(libxrender1 libxrandr2 libxi6 libxcursor1 libxinerama1 libxcomposite1 libxfixes3)
wine=(wine wine64 wine32:i386 fonts-wine "${x11[@]}" "${x11[@]/%/:i386}")
run_test=(bash tests/wine/uia/run.sh "$tree/build-windows")

wine_major=$(wine --version 2>/dev/null | sed -n 's/^wine-\([0-9]*\)\..*/\1/p' || true)
if [[ -n $wine_major ]] && ((wine_major >= 10)); then
    bash tests/wine/deps.sh
    bash scripts/deps.sh "${desktop[@]}"
    "${run_test[@]}"
    exit
fi

echo "== The UI Automation test in a Debian 13 root (the Wine here is ${wine_major:-missing})"
[[ $(id -u) -eq 0 ]] || { echo "FAIL: a Debian root needs root" >&2; exit 1; }
bash scripts/deps.sh debootstrap util-linux
source scripts/debian-root.sh
root_tar=$(root_tarball trixie debian-13-uia "${desktop[@]}" "${wine[@]}")
test_root=$cache/debian-13-uia-root
trap 'remove_root "$test_root"' EXIT
fresh_root "$root_tar" "$test_root"
in_root "$test_root" bash -c 'cd "$1" && shift && "$@"' uia "$tree" "${run_test[@]}"
