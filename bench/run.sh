#!/usr/bin/env bash
# Start-up benchmark: numsys (A) against the least Qt Widgets program that shows
# text (B), side by side in one X server, alternating A B A B after a warm-up.
#
#   bash bench/run.sh [ROUNDS] [--program PATH] [--reference PATH] [--no-build]
#
# ROUNDS defaults to 9 (at least 7). PATH defaults: build-bench/forms/numsys and
# build-bench/bench/numsys_reference; NUMSYS_BIN and NUMSYS_REFERENCE_BIN set
# them too. --no-build uses what build-bench already holds.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=9
program=${NUMSYS_BIN:-}
reference=${NUMSYS_REFERENCE_BIN:-}
build=1
while (($#)); do
    case $1 in
        --program) program=${2:?--program needs a path}; shift 2 ;;
        --program=*) program=${1#*=}; shift ;;
        --reference) reference=${2:?--reference needs a path}; shift 2 ;;
        --reference=*) reference=${1#*=}; shift ;;
        --no-build) build=0; shift ;;
        -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *[!0-9]*|'') echo "run.sh: unknown argument: $1" >&2; exit 2 ;;
        *) rounds=$1; shift ;;
    esac
done
if ((rounds < 7)); then
    echo "run.sh: at least 7 rounds, not $rounds" >&2
    exit 2
fi

bash scripts/deps.sh cmake ninja-build gcc g++ pkg-config qt6-base-dev fonts-wine \
    xvfb openbox libxcb1-dev libxcb-damage0-dev libxcb-res0-dev

if ((build)); then
    targets=(numsys_reference numsys_xwatch)
    [[ -n $program ]] || targets+=(numsys)
    cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build-bench --target "${targets[@]}"
fi
program=$(realpath -e "${program:-build-bench/forms/numsys}")
reference=$(realpath -e "${reference:-build-bench/bench/numsys_reference}")
xwatch=$(realpath -e build-bench/bench/numsys_xwatch)

work=$(mktemp -d)
xvfb_pid='' wm_pid=''
cleanup() {
    [[ -z $wm_pid ]] || { kill "$wm_pid" 2>/dev/null; wait "$wm_pid" 2>/dev/null; }
    [[ -z $xvfb_pid ]] || { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and names it on the fifo once it listens.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
if ! read -r -t 20 display <"$work/display"; then
    echo "run.sh: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi

# Both programs get the same, small environment: a home and runtime folder of
# their own (so caches are the benchmark's, filled by the warm-up), no session
# bus, the xcb platform.
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
environment=(
    PATH=/usr/local/bin:/usr/bin:/bin
    HOME="$work/home"
    XDG_RUNTIME_DIR="$work/runtime"
    LANG=C.UTF-8
    DISPLAY=":$display"
    QT_QPA_PLATFORM=xcb
)
env -i "${environment[@]}" openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
env -i "${environment[@]}" "$xwatch" --wait-wm 20

# One run: prints "map_ms paint_ms hwm_kb cpu_ms".
measure() {
    local line
    line=$(env -i "${environment[@]}" "$xwatch" -- "$1" 2>>"$work/programs.log") || {
        echo "run.sh: measuring $1 failed:" >&2
        tail -n 20 "$work/programs.log" >&2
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

echo "A = $program"
echo "B = $reference"
echo "Xvfb :$display with openbox; $rounds rounds after a warm-up of each"
warm=$(measure "$program")
warm=$(measure "$reference")
busy

results=$work/results
# cpu_ms, the processor time of the whole run, is shown per run only: it
# follows the start-up time closely and helps to tell a slow round from a
# busy machine.
printf '%-6s %-2s %10s %10s %10s %8s\n' round '' map_ms paint_ms hwm_kb cpu_ms
for ((round = 1; round <= rounds; ++round)); do
    for side in A B; do
        [[ $side == A ]] && bin=$program || bin=$reference
        figures=$(measure "$bin")
        read -r map paint hwm cpu <<<"$figures"
        printf '%-6s %-2s %10s %10s %10s %8s\n' "$round" "$side" "$map" "$paint" "$hwm" "$cpu"
        echo "$side $round $map $paint $hwm" >>"$results"
    done
done
busy
echo

awk '
function median(list, n,    sorted, i, j, t) {
    for (i = 1; i <= n; ++i) sorted[i] = list[i]
    for (i = 2; i <= n; ++i)
        for (j = i; j > 1 && sorted[j - 1] > sorted[j]; --j) {
            t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t
        }
    return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
}
function least(list, n,    i, m) { m = list[1]; for (i = 2; i <= n; ++i) if (list[i] < m) m = list[i]; return m }
function most(list, n,    i, m) { m = list[1]; for (i = 2; i <= n; ++i) if (list[i] > m) m = list[i]; return m }
function figure(x, unit) { return unit == "MiB" ? sprintf("%.1f", x / 1024) : sprintf("%.1f", x) }
{ value[$1, $2, 1] = $3; value[$1, $2, 2] = $4; value[$1, $2, 3] = $5; if ($2 > n) n = $2 }
END {
    name[1] = "exec to first window mapped"; unit[1] = "ms";  target[1] = ""
    name[2] = "exec to first paint";         unit[2] = "ms";  target[2] = "1.20"
    name[3] = "peak memory (VmHWM 1 s after map)"; unit[3] = "MiB"; target[3] = "1.10"
    for (m = 1; m <= 3; ++m) {
        for (r = 1; r <= n; ++r) {
            a[r] = value["A", r, m]; b[r] = value["B", r, m]; q[r] = a[r] / b[r]
        }
        text[m, "A"] = sprintf("%s %s (%s–%s)", figure(median(a, n), unit[m]), unit[m],
                               figure(least(a, n), unit[m]), figure(most(a, n), unit[m]))
        text[m, "B"] = sprintf("%s %s (%s–%s)", figure(median(b, n), unit[m]), unit[m],
                               figure(least(b, n), unit[m]), figure(most(b, n), unit[m]))
        ratio[m] = median(q, n)
        spread[m] = sprintf("%.2f–%.2f", least(q, n), most(q, n))
        verdict[m] = target[m] == "" ? "" : (ratio[m] <= target[m] + 0 ? "met" : "missed")
    }
    for (m = 1; m <= 3; ++m) {
        printf "%s\n", name[m]
        printf "  A  %s\n  B  %s\n", text[m, "A"], text[m, "B"]
        printf "  A/B median %.3f (pairs %s)%s\n", ratio[m], spread[m],
               target[m] == "" ? "" : ", target <= " target[m] ": " verdict[m]
    }
    printf "\nFigures are median (min–max) over %d rounds; A/B is the median of the pair-by-pair ratios.\n\n", n
    printf "| start-up, %d rounds | %s | %s | ratio | target |\n", n, a_name, b_name
    printf "|---|---|---|---|---|\n"
    for (m = 1; m <= 3; ++m)
        printf "| %s | %s | %s | %.2f | %s |\n", name[m], text[m, "A"], text[m, "B"], ratio[m],
               target[m] == "" ? "–" : "≤ " target[m]
}' a_name="${program##*/}" b_name="${reference##*/}" "$results"
