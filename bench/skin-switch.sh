#!/usr/bin/env bash
# skin-switch.sh: the time from choosing a skin to the main frame repainted in
# it, for the two shipped skins: a real main frame switches between them
# through its skin chooser command, ten times each way; prints every switch
# and the two medians.
#
#   bench/skin-switch.sh [BUILD_DIR] [ROUNDS]      (default: build/, 10)
#
# Needs a display; without one a private Xvfb is started.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${TOLVA_BUILD_DIR:-$top/build}}
rounds=${2:-10}

[[ -f "$build/CMakeCache.txt" ]] || cmake -S "$top" -B "$build" >/dev/null
cmake --build "$build" --target bench_skinswitch tolva_packages >/dev/null

# shellcheck source=bench/bench-home.sh
source "$top/bench/bench-home.sh"
bench_display_home

"$build/bench/bench_skinswitch" "$build/install" "$rounds"
