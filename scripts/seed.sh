# Sourced by the build scripts. Under CI what the tests draw at random comes
# from the commit, so that every run of one commit decides the same: the
# random walk's seed, and the fuzzers' seed with a count of inputs in place of
# a time. A developer's run draws afresh unless NUMSYS_WALK_SEED or
# NUMSYS_FUZZ_SEED is set.
if [[ -n ${CI:-} ]]; then
    bash "$(dirname "${BASH_SOURCE[0]}")/deps.sh" git
    commit=$(git -C "$(dirname "${BASH_SOURCE[0]}")" rev-parse HEAD)
    : "${NUMSYS_WALK_SEED:=$((16#${commit:0:8}))}" "${NUMSYS_FUZZ_SEED:=$((16#${commit:8:8}))}"
    : "${FUZZ_RUNS:=10000000}"
    export NUMSYS_WALK_SEED NUMSYS_FUZZ_SEED FUZZ_RUNS
fi
