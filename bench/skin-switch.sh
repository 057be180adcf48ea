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
# shellcheck source=scripts/xvfb.sh
source "$top/scripts/xvfb.sh"
build=${1:-${TOLVA_BUILD_DIR:-$top/build}}
rounds=${2:-10}

[[ -f "$build/CMakeCache.txt" ]] || cmake -S "$top" -B "$build" >/dev/null
cmake --build "$build" --target bench_skinswitch tolva_packages >/dev/null

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

if [[ -z "${DISPLAY:-}" ]]; then
    start_private_xvfb 1280x1024x24
fi
export WEBKIT_DISABLE_COMPOSITING_MODE=1
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
export XDG_CACHE_HOME="$work/home/cache"
mkdir -p "$HOME"

"$build/bench/bench_skinswitch" "$build/install" "$rounds"
