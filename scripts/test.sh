#!/usr/bin/env bash
# test.sh: builds everything and runs every test (unit and end-to-end). End-to-end
# tests need a display: without one a private Xvfb server is started for them.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVA_BUILD_DIR:-$top/build}
"$top/scripts/build.sh" "$build"
xvfb_pid=""
cleanup() { [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [[ -z "${DISPLAY:-}" ]]; then
    for n in $(seq 91 140); do
        [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        export DISPLAY=":$n"
        for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
        break
    done
fi
export WEBKIT_DISABLE_COMPOSITING_MODE=1
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 300 "$@"
