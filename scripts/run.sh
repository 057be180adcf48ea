#!/usr/bin/env bash
# run.sh: builds the program and its installation folder, starts the local
# reference portal on a free loopback port, points the installation at it and
# runs the program. Ending the program stops the portal.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/xvfb.sh
source "$top/scripts/xvfb.sh"
build=${TOLVA_BUILD_DIR:-$top/build}
"$top/scripts/build.sh" "$build"
install="$build/install"
code=tq10_default_en

# The portal keeps its accounts and favourites between runs.
data="${XDG_DATA_HOME:-$HOME/.local/share}/tolva/portal"
mkdir -p "$data"
work=$(mktemp -d)
"$build/server/tolva-portal" --listen 127.0.0.1:0 --data "$data" --log "$work/portal.log" >"$work/portal.out" 2>&1 &
portal=$!
xvfb=""
cleanup() {
    kill "$portal" 2>/dev/null && wait "$portal" 2>/dev/null
    [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
address=""
for _ in $(seq 100); do
    address=$(sed -n 's/^listening on //p' "$work/portal.out" | head -n 1)
    [[ -n "$address" ]] && break
    kill -0 "$portal" 2>/dev/null || { cat "$work/portal.out" >&2; echo "The portal server did not start." >&2; exit 1; }
    sleep 0.1
done
[[ -n "$address" ]] || { echo "The portal server did not report its address." >&2; exit 1; }
echo "Portal: http://$address/z1000/tolvamain.htm"

# The installation follows the portal wherever it listens: its distribution
# configuration comes from the portal's download area.
settings="$install/tqc.pos"
[[ -f "$settings" ]] || "$install/tqtool" settings init "$settings"
curl -fsS "http://$address/ravevivi_downloads/ser/$code.txt" -o "$install/$code.txt"
"$install/tqtool" settings apply-config "$settings" "$install/$code.txt"
export WEBKIT_DISABLE_COMPOSITING_MODE=1

if [[ -n "${DISPLAY:-}" ]]; then
    "$install/riredizuvoro" "$@"
    exit $?
fi

# No display: run the browser on a private one, wait for its home page and
# keep a picture of the window.
start_private_xvfb 1280x900x24 || { echo "Cannot start Xvfb." >&2; exit 1; }
xvfb=$xvfb_pid
"$install/riredizuvoro" "$@" &
browser=$!
shown=""
for _ in $(seq 300); do
    if grep -q "^GET /z1000/tolvamain.htm" "$work/portal.log" 2>/dev/null; then
        shown=yes
        break
    fi
    kill -0 "$browser" 2>/dev/null || break
    sleep 0.1
done
if [[ -z "$shown" ]]; then
    kill "$browser" 2>/dev/null
    echo "The browser did not open its home page." >&2
    exit 1
fi
sleep 3 # let the page draw
screenshot="$build/screenshot.png"
import -window root "$screenshot"
echo "The browser opened its home page; screenshot: $screenshot"
kill "$browser" 2>/dev/null
wait "$browser" 2>/dev/null || true
