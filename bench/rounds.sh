#!/usr/bin/env bash
# The rounds of the start-up benchmark, in the desktop session bench/run.sh
# starts (tests/desktop/session.py): a warm-up of each program, then A B A B.
#
#   rounds.sh ROUNDS PROGRAM REFERENCE XWATCH RESULTS
#
# Prints each run's figures and appends "SIDE ROUND map paint hwm cpu" to
# RESULTS for each.
set -euo pipefail
(($# == 5)) || { sed -n '5p' "$0" >&2; exit 2; }
rounds=$1 program=$2 reference=$3 xwatch=$4 results=$5
[[ -n ${NUMSYS_SESSION_DIR:-} && -n ${DISPLAY:-} ]] || {
    echo "rounds.sh: run me in a session of tests/desktop/session.py" >&2
    exit 2
}

# Both programs get the same, small environment: the session's display and,
# if it has one, its session bus; a home of the benchmark's own (so caches are
# the benchmark's, filled by the warm-up); the xcb platform.
mkdir -p "$NUMSYS_SESSION_DIR/home"
environment=(
    PATH=/usr/local/bin:/usr/bin:/bin
    HOME="$NUMSYS_SESSION_DIR/home"
    XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR"
    LANG=C.UTF-8
    DISPLAY="$DISPLAY"
    XAUTHORITY="$XAUTHORITY"
    QT_QPA_PLATFORM=xcb
)
[[ -z ${DBUS_SESSION_BUS_ADDRESS:-} ]] ||
    environment+=(DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS")
log=$NUMSYS_SESSION_DIR/programs.log

# One run: prints "map_ms paint_ms hwm_kb cpu_ms".
measure() {
    local line
    line=$(env -i "${environment[@]}" "$xwatch" -- "$1" 2>>"$log") || {
        echo "rounds.sh: measuring $1 failed:" >&2
        tail -n 20 "$log" >&2
        exit 1
    }
    awk '{ for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
           print v["map_ms"], v["paint_ms"], v["hwm_kb"], v["cpu_ms"] }' <<<"$line"
}

# Other work on the machine spreads the figures; say so rather than hide it.
busy() {
    awk -v n="$(nproc)" '$1 > n / 4 {
        printf "note: load average %s on %d processors: figures are noisier, more rounds help\n", $1, n }' /proc/loadavg
}

measure "$program" >/dev/null
measure "$reference" >/dev/null
busy

# cpu_ms, the processor time of the whole run, is shown per run only: it
# follows the start-up time closely and helps to tell a slow round from a
# busy machine.
printf '%-6s %-2s %10s %10s %10s %8s\n' round '' map_ms paint_ms hwm_kb cpu_ms
for ((round = 1; round <= rounds; ++round)); do
    for side in A B; do
        [[ $side == A ]] && bin=$program || bin=$reference
        read -r map paint hwm cpu <<<"$(measure "$bin")"
        printf '%-6s %-2s %10s %10s %10s %8s\n' "$round" "$side" "$map" "$paint" "$hwm" "$cpu"
        echo "$side $round $map $paint $hwm $cpu" >>"$results"
    done
done
busy
