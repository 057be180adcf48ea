#!/usr/bin/env bash
# check-installed.sh BUILD_DIR [PROGRAM]: runs an installed program (default
# /usr/bin/riredizuvoro) as a new user would, under a private Xvfb, against
# the reference portal of BUILD_DIR on a free loopback port, until it shows
# the portal's home page. Then checks that nothing was written into the
# installation folder. Leaves the screenshot in BUILD_DIR/installed.png.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/xvfb.sh
source "$top/scripts/xvfb.sh"
# shellcheck source=tests/e2e/lib.sh
source "$top/tests/e2e/lib.sh"
build=$(cd "${1:?usage: check-installed.sh BUILD_DIR [PROGRAM]}" && pwd)
program=${2:-/usr/bin/riredizuvoro}
folder=$(dirname "$(readlink -f "$program")")
code=tq10_default_en

work=$(mktemp -d)
portal="" browser="" xvfb=""
cleanup() {
    [[ -n "$browser" ]] && kill "$browser" 2>/dev/null
    [[ -n "$portal" ]] && kill "$portal" 2>/dev/null
    [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# A failure ends the check at once (lib.sh's fail only counts).
fail() { echo "check-installed: $*" >&2; exit 1; }

[[ -f "$folder/shared-installation" ]] || fail "$folder is not a shared installation folder"
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
export XDG_CACHE_HOME=$work/home/.cache
mkdir -p "$HOME"
touch "$work/before"

"$build/server/tolva-portal" --listen 127.0.0.1:0 --data "$work/portal" --log "$work/portal.log" \
    --password-iterations 1000 >"$work/portal.out" 2>&1 &
portal=$!
address=""
for _ in $(seq 300); do
    address=$(sed -n 's/^listening on //p' "$work/portal.out" | head -n 1)
    [[ -n "$address" ]] && break
    kill -0 "$portal" 2>/dev/null || fail "the portal did not start: $(cat "$work/portal.out")"
    sleep 0.1
done
[[ -n "$address" ]] || fail "the portal did not report its address"

# The user's copy of the installation gets the distribution configuration of
# this portal; start-up applies it in place of the one the installation ships.
copy=$XDG_DATA_HOME/tolva/installation
mkdir -p "$copy"
curl -fsS "http://$address/ravevivi_downloads/ser/$code.txt" -o "$copy/$code.txt"
"$(dirname "$program")/tqtool" settings init "$copy/tqc.pos" >/dev/null
"$(dirname "$program")/tqtool" settings apply-config "$copy/tqc.pos" "$copy/$code.txt" >/dev/null

start_private_xvfb 1280x900x24 || fail "cannot start Xvfb"
xvfb=$xvfb_pid
export WEBKIT_DISABLE_COMPOSITING_MODE=1
"$program" >"$work/browser.out" 2>&1 &
browser=$!
wait_for 120 grep -q "^GET /z1000/tolvamain.htm" "$work/portal.log" ||
    fail "the installed program did not open its home page: $(tail -20 "$work/browser.out")"
sleep 5 # let the page draw
import -window root "$build/installed.png"
kill "$browser" 2>/dev/null
wait "$browser" 2>/dev/null || true
browser=""

written=$(find "$folder" -newer "$work/before" 2>/dev/null || true)
[[ -z "$written" ]] || fail "the program wrote into its installation folder: $written"
[[ -f "$copy/tqc.pos" && -L "$copy/en.dll" ]] || fail "the user's copy of the installation is incomplete"
echo "check-installed: the installed program showed the portal's home page ($build/installed.png);" \
     "nothing was written under $folder"
