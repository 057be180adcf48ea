#!/usr/bin/env bash
# run.sh: builds the program and its installation folder, starts the local
# reference portal on a free loopback port, points the installation at it and
# runs the program. Ending the program stops the portal.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVA_BUILD_DIR:-$top/build}
"$top/scripts/build.sh" "$build"
install="$build/install"
code=tq10_default_en

# The portal keeps its accounts and favourites between runs.
data="${XDG_DATA_HOME:-$HOME/.local/share}/tolva/portal"
mkdir -p "$data"
out=$(mktemp)
"$build/server/tolva-portal" --listen 127.0.0.1:0 --data "$data" >"$out" 2>&1 &
portal=$!
trap 'kill "$portal" 2>/dev/null; wait "$portal" 2>/dev/null; rm -f "$out"' EXIT
address=""
for _ in $(seq 100); do
    address=$(sed -n 's/^listening on //p' "$out" | head -n 1)
    [[ -n "$address" ]] && break
    kill -0 "$portal" 2>/dev/null || { cat "$out" >&2; echo "The portal server did not start." >&2; exit 1; }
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

if [[ ! -x "$install/riredizuvoro" ]]; then
    # The browser window itself is not assembled yet: show what the
    # installation now knows and that its portal answers.
    echo "Installation folder: $install"
    "$install/tqtool" settings endpoints "$settings"
    home=$("$install/tqtool" settings endpoints "$settings" | sed -n 's/^homePage=//p')
    curl -fsS "$home" -o /dev/null && echo "The portal's home page answers at $home"
    exit 0
fi
"$install/riredizuvoro" "$@"
