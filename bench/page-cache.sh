#!/usr/bin/env bash
# page-cache.sh: the side panel's portal page shown in a real WebKitGTK view
# from the reference portal and from the local page cache, the same page 20
# times each way; prints both medians and their ratio.
#
#   bench/page-cache.sh [BUILD_DIR] [RUNS]      (default: build/, 20)
#
# Needs a display; without one a private Xvfb is started.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/start-portal.sh
source "$top/bench/start-portal.sh"
build=${1:-${TOLVA_BUILD_DIR:-$top/build}}
runs=${2:-20}

[[ -f "$build/CMakeCache.txt" ]] || cmake -S "$top" -B "$build" >/dev/null
cmake --build "$build" --target bench_pagecache tolva-portal >/dev/null

# shellcheck source=bench/bench-home.sh
source "$top/bench/bench-home.sh"
bench_display_home

start_portal "$build/server/tolva-portal" "$work/portal"

"$build/bench/bench_pagecache" "http://$address/z1000/" z1000 "$work/cache" "$runs"
