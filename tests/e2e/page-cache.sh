#!/usr/bin/env bash
# The portal panels' pages and the local page cache, in the real program
# against the reference portal (a copy of the installation folder, the portal
# on a free loopback port, a display of its own):
#   - at the first start the side panel, billboard and ticker pages are asked
#     for with the identity query and stored in the cache folder, the
#     protected ones scrambled (".tqe", not the page text; the plain file only
#     a placeholder);
#   - at the next start, with the portal stopped, the billboard shows the
#     same page from disk (screenshots of the billboard compared);
#   - with the portal stopped and the billboard's copy gone, the billboard
#     shows its fallback page and the program goes on.
# Usage: page-cache.sh INSTALL_DIR PORTAL_BINARY   (run under xvfb-run)
set -uo pipefail
install_src=$1
portal_bin=$2
work=$(mktemp -d)
shots=${E2E_SHOTS:-$work}
mkdir -p "$shots"
# shellcheck source=tests/e2e/program-run.sh
source "$(dirname "$0")/program-run.sh"
rm -rf "$work/install/tqc.pos" "$work/install/ehcac"
log=$work/portal.log
start_portal() {
    : >"$work/portal.out"
    "$portal_bin" --listen 127.0.0.1:0 --data "$work/portal" --log "$log" >"$work/portal.out" 2>&1 &
    portal=$!
    wait_for 10 grep -q '^listening on ' "$work/portal.out" || { echo "the portal did not start"; exit 1; }
    address=$(sed -n 's/^listening on //p' "$work/portal.out")
}
stop_portal() {
    kill "$portal" 2>/dev/null
    wait "$portal" 2>/dev/null
    portal=""
}
start_portal
curl -fsS "http://$address/ravevivi_downloads/ser/tq10_default_en.txt" -o "$work/install/tq10_default_en.txt"

start_browser() {
    "$work/install/riredizuvoro" "$@" >>"$work/browser.out" 2>&1 &
    browser=$!
}
stop_browser() {
    kill "$browser" 2>/dev/null
    wait "$browser" 2>/dev/null
    browser=""
}
window_id() { search_window --classname tqc_00001; }
has_main_window() { [[ -n $(window_id) ]]; }
cache=$work/install/ehcac/z1000
panel_files=(tqpanel/back_default tolvabillboard/start ticker/start)
all_stored() {
    for f in "${panel_files[@]}"; do [[ -s "$cache/$f.tqe" ]] || return 1; done
}
# billboard_shot NAME: the billboard's column (200 pixels right of the page,
# from under the toolbar to above the ticker) cut from a screenshot.
billboard_shot() {
    local win
    win=$(window_id)
    eval "$(xdotool getwindowgeometry --shell "$win")"
    import -window root "$shots/page-cache-$1.png"
    convert "$shots/page-cache-$1.png" -crop "190x200+$((X + WIDTH - 199))+$((Y + 120))" +repage \
        "$work/billboard-$1.png"
}
same_picture() { [[ $(compare -metric AE "$1" "$2" null: 2>&1) == 0 ]]; }

# 1. First start: every panel page is asked for with the identity query and stored.
start_browser
wait_for 30 has_main_window || fail "no main window"
wait_for 30 all_stored || fail "the panel pages were not stored in $cache"
for page in tqpanel/back_default.html tolvabillboard/start.htm ticker/start.htm; do
    # "?" and six values joined by "&": the distribution code first, the language file fifth.
    grep -qE "^GET /z1000/${page//./\\.}\?[^&]+&[^&]*&[^&]*&[^&]*&[^&]+&[^&]*( |$)" "$log" ||
        fail "$page was not asked for with the identity query"
done
for f in "${panel_files[@]}"; do
    grep -q '<html' "$cache/$f.tqe" && fail "$f.tqe holds the page as plain text"
    [[ $(cat "$cache/${f}.htm"* 2>/dev/null) == "<!-- whatever -->" ]] || fail "$f: the plain file is not the placeholder"
done
sleep 3
billboard_shot first
stop_browser

# 2. The portal stopped: the billboard shows the same page, from disk.
stop_portal
start_browser
wait_for 30 has_main_window || fail "no main window with the portal stopped"
sleep 4
billboard_shot offline
same_picture "$work/billboard-first.png" "$work/billboard-offline.png" ||
    fail "the billboard from disk differs from the billboard at the first start"
stop_browser

# 3. The portal stopped and the billboard's copy gone: its fallback page, and the program goes on.
rm -f "$cache/tolvabillboard/start.tqe" "$cache/tolvabillboard/start.htm"
start_browser
wait_for 30 has_main_window || fail "no main window with the billboard's copy gone"
sleep 4
billboard_shot fallback
same_picture "$work/billboard-first.png" "$work/billboard-fallback.png" &&
    fail "the billboard still shows its page without a copy and without the portal"
kill -0 "$browser" 2>/dev/null || fail "the program ended without the billboard's copy"
[[ -e "$cache/tolvabillboard/start.tqe" ]] && fail "a copy appeared without the portal"
stop_browser

[[ $failures -eq 0 ]] && echo "page-cache: all checks passed"
[[ $failures -eq 0 ]] || { echo "--- browser output"; tail -20 "$work/browser.out"; echo "--- portal log"; cat "$log"; }
exit $((failures > 0))
