#!/usr/bin/env bash
# Start-up of numsys.exe under Wine, against the one-label reference built the
# same way (static Qt, stripped): exec to the map of the program's first
# window, read from X events by numsys_xwatch in the tests' desktop session.
# Each runs once to warm up, then the two alternate. Wine's own service
# windows (1x1, or override-redirect) are not the program's and are passed
# over. A benchmark, not a test: nothing here runs under CTest.
#
#   bash bench/wine.sh [ROUNDS]     after bash scripts/windows.sh; 9 rounds unless given
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-9}
if [[ -z ${NUMSYS_SESSION_DIR:-} ]]; then
    if [[ ! -f build-windows/numsys.exe ]]; then
        echo "wine.sh: no build-windows/numsys.exe: run bash scripts/windows.sh first" >&2
        exit 2
    fi
    bash tests/wine/deps.sh
    bash scripts/deps.sh build bench desktop
    cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build-bench --target numsys_xwatch >/dev/null
    cmake --build build-windows --target numsys_reference >/dev/null
    i686-w64-mingw32-strip build-windows/numsys_reference.exe
    exec /usr/bin/python3 tests/desktop/session.py -- bash "$0" "$rounds"
fi

prefix=$NUMSYS_SESSION_DIR/wine-prefix
bash tests/wine/prefix.sh "$prefix"
source tests/wine/env.sh "$prefix"
# One server for every run, as on a computer where Windows is already up.
wineserver --persistent=60 || true

# Milliseconds from exec to the map of the first window larger than 100x100.
map_ms() {
    # The timer waits for a paint it cannot see under Wine and gives up: its
    # log up to then holds the map.
    { build-bench/bench/numsys_xwatch --log --timeout 3 -- wine "$1" 2>&1 || true; } | awk '
        / created [0-9]+x[0-9]+/ { split($6, s, "x"); w[$4] = s[1]; h[$4] = s[2] }
        / resized to [0-9]+x[0-9]+/ { split($7, s, "x"); w[$4] = s[1]; h[$4] = s[2] }
        / mapped$/ && w[$4] > 100 && h[$4] > 100 { print $1; exit }'
}

program=build-windows/numsys.exe
reference=build-windows/numsys_reference.exe
map_ms "$program" >/dev/null
map_ms "$reference" >/dev/null
a=() b=()
for ((round = 1; round <= rounds; ++round)); do
    a+=("$(map_ms "$program")")
    b+=("$(map_ms "$reference")")
    echo "round $round: numsys.exe ${a[-1]} ms, reference ${b[-1]} ms"
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ma=$(median "${a[@]}") mb=$(median "${b[@]}")
echo "median exec to first window mapped: numsys.exe $ma ms, reference $mb ms," \
    "ratio $(awk "BEGIN { printf \"%.2f\", $ma / $mb }")"
