#!/usr/bin/env bash
# Builds the libFuzzer target of the answer check with clang and runs it for
# SECONDS (default 60), on a scratch copy of its seed corpus, so the tree never
# grows; a finding is kept under build-fuzz/findings/ and makes the script fail.
#   FUZZ_RUNS=N runs N inputs instead, and NUMSYS_FUZZ_SEED=S draws them from
#   seed S: together they make a run that decides the same every time, as CI's.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [SECONDS]" >&2; exit 2; }
bound=(-max_total_time="$seconds")
what="${seconds}s of fuzzing"
if [[ -n ${FUZZ_RUNS:-} ]]; then
    bound=(-runs="$FUZZ_RUNS")
    what="$FUZZ_RUNS inputs"
fi
# libFuzzer takes seed 0 for a fresh one.
if [[ -n ${NUMSYS_FUZZ_SEED:-} ]]; then
    bound+=(-seed="$((NUMSYS_FUZZ_SEED == 0 ? 1 : NUMSYS_FUZZ_SEED))")
    what+=" from seed $((NUMSYS_FUZZ_SEED == 0 ? 1 : NUMSYS_FUZZ_SEED))"
fi

bash scripts/deps.sh fuzz
# libFuzzer comes with the run-time of the system's own clang (14 on Debian 12, 19 on 13).
bash scripts/deps.sh "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"
cmake --preset fuzzing
cmake --build --preset fuzzing

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
findings=build-fuzz/findings
mkdir -p "$findings"

# Inputs of about 500000 UTF-16 units after the four bytes of the number asked
# for: a head, a run of one unit, a tail, each given in ASCII ("\0" for NUL)
# and written low byte first here, as a shell word cannot hold a NUL. Mutating
# inputs that large would cut the fuzzing speed many times over, so they are
# replayed once each instead of joining the corpus; the fuzzing itself may
# still grow inputs up to the same limit. The check refuses them for their
# length; the conversion under it reads them all.
huge() {
    perl -e 'my ($head, $unit, $tail) = map { s/\\0/\0/gr =~ s/(.)/$1\0/gsr } @ARGV[1 .. 3];
        print "2\0\0\0", $head, $unit x 500000, $tail' "$@" >"$1"
}
mkdir "$scratch/huge-check"
huge "$scratch/huge-check/zero-run" '' 0 7
huge "$scratch/huge-check/space-run" '' ' ' 1
huge "$scratch/huge-check/space-run-only" '' ' ' ''
huge "$scratch/huge-check/hex-zero-run" '-$' 0 8
huge "$scratch/huge-check/nine-run" '' 9 ''
huge "$scratch/huge-check/nul-run" 5 '\0' ''

fuzzer=build-fuzz/tests/fuzz/fuzz_check
log=$scratch/check.log
echo "== fuzz_check: huge inputs, then $what"
cp -r tests/fuzz/corpus/check "$scratch/check"
status=0
"$fuzzer" -artifact_prefix="$findings/check-" "$scratch/huge-check"/* >"$log" 2>&1 &&
    "$fuzzer" "$scratch/check" "${bound[@]}" -max_len=1048576 -timeout=30 \
        -print_final_stats=1 -artifact_prefix="$findings/check-" >>"$log" 2>&1 || status=$?
executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
echo "fuzz_check: ${executions:-?} executions, exit code $status"
if ((status != 0)); then
    tail -n 60 "$log"
    echo "fuzz_check found a fault; its input is in $findings/" >&2
    exit 1
fi
