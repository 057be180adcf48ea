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

start_browser() {
    "$work/install/riredizuvoro" "$@" >>"$work/browser.out" 2>&1 &
    browser=$!
}
window_id() { xdotool search --classname tqc_00001 2>/dev/null | head -n 1; }
# Checks for wait_for: each call looks again (a "$(...)" argument would be
# expanded once, before the first try, and then retried unchanged).
has_main_window() { [[ -n $(window_id) ]]; }
# Driving the main window: its geometry (X, Y, WIDTH, HEIGHT), a click at a
# point of it, and an address typed into its address field.
geometry() { eval "$(xdotool getwindowgeometry --shell "$(window_id)")"; }
click() { xdotool mousemove --sync $((X + $1)) $((Y + $2)) click 1; }
type_address() {
    click 300 51
    sleep 0.3
    xdotool key ctrl+a BackSpace
    xdotool type --delay 15 "$1"
    xdotool key Return
}
