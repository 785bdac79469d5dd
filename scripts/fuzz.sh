#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 60).
# Each run works on a scratch copy of its seed corpus, so the tree never grows;
# a finding is kept under build-fuzz/findings/ and makes the script fail.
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

bash scripts/deps.sh clang cmake ninja-build qt6-base-dev
# libFuzzer comes with the run-time of the system's own clang (14 on Debian 12, 19 on 13).
bash scripts/deps.sh "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMSYS_FUZZ=ON
cmake --build build-fuzz --target fuzz_strtoint fuzz_check

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
findings=build-fuzz/findings
mkdir -p "$findings"

# Inputs of about 500000 UTF-16 units (low byte first): a head, a run of one
# unit, a tail. Mutating inputs that large would cut the fuzzing speed many
# times over, so they are replayed once each instead of joining the corpus;
# the fuzzing itself may still grow inputs up to the same limit.
huge() { perl -e 'print $ARGV[1], "$ARGV[2]\0" x 500000, $ARGV[3]' "$@" >"$1"; }
mkdir "$scratch/huge-strtoint" "$scratch/huge-check"
huge "$scratch/huge-strtoint/zero-run" '' 0 $'7\0'
huge "$scratch/huge-strtoint/space-run" '' ' ' $'1\0'
huge "$scratch/huge-strtoint/space-run-only" '' ' ' ''
huge "$scratch/huge-strtoint/hex-zero-run" $'-\0$\0' 0 $'8\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0'
huge "$scratch/huge-strtoint/nine-run" '' 9 ''
huge "$scratch/huge-strtoint/nul-run" $'5\0' $'\0' ''
huge "$scratch/huge-check/zero-run" $'2\0\0\0' 0 $'5\0'

status=0
for target in strtoint check; do
    fuzzer=build-fuzz/tests/fuzz/fuzz_$target
    log=$scratch/$target.log
    echo "== fuzz_$target: huge inputs, then $what"
    cp -r "tests/fuzz/corpus/$target" "$scratch/$target"
    set +e
    "$fuzzer" -artifact_prefix="$findings/$target-" "$scratch/huge-$target"/* >"$log" 2>&1 &&
        "$fuzzer" "$scratch/$target" "${bound[@]}" -max_len=1048576 -timeout=30 \
            -print_final_stats=1 -artifact_prefix="$findings/$target-" >>"$log" 2>&1
    rc=$?
    set -e
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    echo "fuzz_$target: ${executions:-?} executions, exit code $rc"
    if ((rc != 0)); then
        status=1
        tail -n 60 "$log"
        echo "fuzz_$target found a fault; its input is in $findings/" >&2
    fi
done
exit "$status"
