#!/usr/bin/env bash
# fuzz/run.sh SECONDS [-j N] [TARGET...]: builds the libFuzzer targets with clang
# (in $TOLVA_FUZZ_BUILD_DIR, default build-fuzz/) and runs each for SECONDS,
# N at a time (default 1), every target when none is named (names as in
# fuzz/corpus/: package, layout, registry, ...).
#
# A target starts from its seeds in fuzz/corpus/NAME/ (read only: test fixtures
# and the regression inputs of earlier findings) and from what earlier runs
# found, kept in BUILD/fuzz-corpus/NAME/. A crash, sanitizer report, leak, broken
# property or hang is saved under BUILD/fuzz-findings/NAME/ and fails the run;
# reproduce one with BUILD/fuzz/fuzz_NAME FILE. Every run ends with a table of
# executions per target.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: fuzz/run.sh SECONDS [-j N] [TARGET...]"
seconds=${1:?$usage}
shift
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "$usage" >&2; exit 2; }
parallel=1
if [[ "${1:-}" == "-j" ]]; then
    parallel=${2:?$usage}
    shift 2
fi
build=${TOLVA_FUZZ_BUILD_DIR:-$top/build-fuzz}

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
    for dir in "$top"/fuzz/corpus/*/; do
        targets+=("$(basename "$dir")")
    done
fi

"$top/scripts/deps.sh"
# shellcheck source=scripts/compiler-launcher.sh
source "$top/scripts/compiler-launcher.sh"
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DTOLVA_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

# Runs one target; its log is BUILD/fuzz-logs/NAME.log, its exit status NAME.status.
run_target() {
    local name=$1
    local work="$build/fuzz-corpus/$name" findings="$build/fuzz-findings/$name/"
    mkdir -p "$work" "$findings" "$build/fuzz-logs"
    local options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$findings")
    [[ -f "$top/fuzz/$name.dict" ]] && options+=(-dict="$top/fuzz/$name.dict")
    local status=0
    "$build/fuzz/fuzz_$name" "${options[@]}" "$work" "$top/fuzz/corpus/$name" >"$build/fuzz-logs/$name.log" 2>&1 ||
        status=$?
    echo "$status" >"$build/fuzz-logs/$name.status"
}

failed=()
running=0
for name in "${targets[@]}"; do
    if [[ ! -d "$top/fuzz/corpus/$name" ]]; then
        echo "no fuzz target $name (no fuzz/corpus/$name)" >&2
        exit 2
    fi
    if ((running >= parallel)); then
        wait -n || true
        running=$((running - 1))
    fi
    echo "fuzzing $name for ${seconds}s"
    rm -f "$build/fuzz-logs/$name.status"
    run_target "$name" &
    running=$((running + 1))
done
wait

printf '\n%-22s %12s %10s %8s  %s\n' target executions "exec/s" corpus result
for name in "${targets[@]}"; do
    log="$build/fuzz-logs/$name.log"
    result=ok
    if [[ "$(cat "$build/fuzz-logs/$name.status" 2>/dev/null)" != 0 ]]; then
        result="FAILED: see $log"
        failed+=("$name")
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    units=$(ls "$build/fuzz-corpus/$name" | wc -l)
    printf '%-22s %12s %10s %8s  %s\n' "$name" "${runs:-?}" "${speed:-?}" "$units" "$result"
done
if [[ ${#failed[@]} -gt 0 ]]; then
    for name in "${failed[@]}"; do
        echo "--- $name"
        grep -E -A12 '^==[0-9]+==|property broken|runtime error|^SUMMARY|deadly signal|Test unit written' \
            "$build/fuzz-logs/$name.log" | head -40 || true
    done
    exit 1
fi
