#!/usr/bin/env bash
# Start-up benchmark: numsys (A) against the least Qt Widgets program that shows
# text (B), side by side in one desktop session, alternating A B A B after a
# warm-up; in two sessions in turn: openbox alone, and openbox with a session
# bus that holds the accessibility bus, as a desktop has them.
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
        -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *[!0-9]*|'') echo "run.sh: unknown argument: $1" >&2; exit 2 ;;
        *) rounds=$1; shift ;;
    esac
done
if ((rounds < 7)); then
    echo "run.sh: at least 7 rounds, not $rounds" >&2
    exit 2
fi

bash scripts/deps.sh build bench desktop a11y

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
trap 'rm -rf "$work"' EXIT

# Each condition: its name and the options of its session.
conditions=(
    "openbox, no session bus|"
    "openbox, a session bus with the accessibility bus|--atspi"
)

echo "A = $program"
echo "B = $reference"
for ((c = 0; c < ${#conditions[@]}; ++c)); do
    IFS='|' read -r name options <<<"${conditions[c]}"
    echo
    echo "== $name: Xvfb 1280x1024, $rounds rounds after a warm-up of each"
    # shellcheck disable=SC2086 # the options are words
    /usr/bin/python3 tests/desktop/session.py --screen 1280x1024 $options -- \
        bash bench/rounds.sh "$rounds" "$program" "$reference" "$xwatch" "$work/results$c"
done
echo

for ((c = 0; c < ${#conditions[@]}; ++c)); do
    awk -v condition="${conditions[c]%%|*}" -v table="$work/table$c" '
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
    printf "%s, %d rounds\n", condition, n
    for (m = 1; m <= 3; ++m) {
        for (r = 1; r <= n; ++r) {
            a[r] = value["A", r, m]; b[r] = value["B", r, m]; q[r] = a[r] / b[r]
        }
        text["A"] = sprintf("%s %s (%s–%s)", figure(median(a, n), unit[m]), unit[m],
                            figure(least(a, n), unit[m]), figure(most(a, n), unit[m]))
        text["B"] = sprintf("%s %s (%s–%s)", figure(median(b, n), unit[m]), unit[m],
                            figure(least(b, n), unit[m]), figure(most(b, n), unit[m]))
        ratio = median(q, n)
        verdict = target[m] == "" ? "" : (ratio <= target[m] + 0 ? "met" : "missed")
        printf "  %s\n    A  %s\n    B  %s\n", name[m], text["A"], text["B"]
        printf "    A/B median %.3f (pairs %.2f–%.2f)%s\n", ratio, least(q, n), most(q, n),
               target[m] == "" ? "" : ", target <= " target[m] ": " verdict
        printf "| %s | %s | %s | %.2f | %s |\n", name[m], text["A"], text["B"], ratio,
               target[m] == "" ? "–" : "≤ " target[m] >table
    }
}' "$work/results$c"
done

printf '\nFigures are median (min–max); A/B is the median of the pair-by-pair ratios.\n\n'
printf '| start-up, %d rounds | %s | %s | ratio | target |\n' "$rounds" "${program##*/}" "${reference##*/}"
printf '|---|---|---|---|---|\n'
for ((c = 0; c < ${#conditions[@]}; ++c)); do
    printf '| *%s* | | | | |\n' "${conditions[c]%%|*}"
    cat "$work/table$c"
done
