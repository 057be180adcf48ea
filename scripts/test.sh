#!/usr/bin/env bash
# test.sh: builds everything and runs every test (unit and end-to-end). End-to-end
# tests need a display: without one a private Xvfb server is started for them.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/xvfb.sh
source "$top/scripts/xvfb.sh"
build=${TOLVA_BUILD_DIR:-$top/build}
"$top/scripts/build.sh" "$build"
xvfb_pid=""
cleanup() { [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [[ -z "${DISPLAY:-}" ]]; then
    start_private_xvfb 1280x1024x24
fi
export WEBKIT_DISABLE_COMPOSITING_MODE=1
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 300 "$@"
