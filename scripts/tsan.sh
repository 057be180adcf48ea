#!/usr/bin/env bash
# tsan.sh [BUILD_DIR]: builds the unit tests whose code runs on worker threads
# (portal requests, posting to the user-interface loop, downloads) with
# ThreadSanitizer (-DTOLVA_SANITIZE=thread; default folder build-tsan/) and runs
# them. Any data race, lock-order inversion or misuse of a lock fails the run.
# Suppressions, each for a library outside the project and with its reason,
# are in scripts/tsan-suppressions.txt.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-tsan}
tests=(test_portal test_workers)
"$top/scripts/deps.sh"
# shellcheck source=scripts/compiler-launcher.sh
source "$top/scripts/compiler-launcher.sh"
cmake -S "$top" -B "$build" "${launcher[@]}" -DCMAKE_BUILD_TYPE=Debug -DTOLVA_SANITIZE=thread >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${tests[@]}"
# A report makes the test's process exit with an error, so ctest fails it.
export TSAN_OPTIONS="suppressions=$top/scripts/tsan-suppressions.txt second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
cd "$build"
status=0
for test in "${tests[@]}"; do
    echo "== $test under ThreadSanitizer"
    "./$test" --gtest_brief=1 || status=1
done
exit $status
