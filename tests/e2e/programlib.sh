# programlib.sh: what the end-to-end scripts of the real program share. Sourced
# with INSTALL_DIR and PORTAL_BINARY as $1 and $2: makes a private home and a
# copy of the installation folder in $work, starts the reference portal on a
# free loopback port ($address, its request log $log) and fetches the
# distribution configuration into the copy. Cleans everything up on exit.
install_src=$1
portal_bin=$2
work=$(mktemp -d)
# shellcheck source=tests/e2e/program-run.sh
source "$(dirname "${BASH_SOURCE[0]}")/program-run.sh"
rm -f "$work/install/tqc.pos"
log=$work/portal.log
"$portal_bin" --listen 127.0.0.1:0 --data "$work/portal" --log "$log" >"$work/portal.out" 2>&1 &
portal=$!
wait_for 10 grep -q '^listening on ' "$work/portal.out" || { echo "the portal did not start"; exit 1; }
address=$(sed -n 's/^listening on //p' "$work/portal.out")
curl -fsS "http://$address/ravevivi_downloads/ser/tq10_default_en.txt" -o "$work/install/tq10_default_en.txt"

# Where a check keeps its screenshots for a person to look at.
shots=${E2E_SHOTS:-/tmp}
mkdir -p "$shots"
# How often the portal's log shows a GET of a path, and whether at least N times.
count() { grep -c "^GET $1" "$log"; }
at_least() { [[ $(count "$1") -ge $2 ]]; }

start_browser() {
    "$work/install/riredizuvoro" "$@" >>"$work/browser.out" 2>&1 &
    browser=$!
}
# The main window of this check's own program while it runs (a program another check
# left closing may still show one for a moment); any main window otherwise.
window_id() {
    if [[ -n "${browser:-}" ]] && kill -0 "$browser" 2>/dev/null; then
        search_window --all --pid "$browser" --classname tqc_00001
    else
        search_window --classname tqc_00001
    fi
}
# Checks for wait_for: each call looks again (a "$(...)" argument would be
# expanded once, before the first try, and then retried unchanged).
has_main_window() { [[ -n $(window_id) ]]; }
# Clicks at a point of the main window (X, Y, WIDTH, HEIGHT from its geometry).
click() { xdotool mousemove --sync $((X + $1)) $((Y + $2)) click 1; }
geometry() { eval "$(xdotool getwindowgeometry --shell "$(window_id)")"; }
# The main menu under the default skin's named menu button.
menu() { click $((WIDTH - 26)) 51; sleep 1; }
# Types an address into the address field and opens it.
type_address() {
    click 300 51
    sleep 0.3
    xdotool key ctrl+a BackSpace
    xdotool type --delay 15 "$1"
    xdotool key Return
}
