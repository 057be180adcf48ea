#!/usr/bin/env bash
# Self-update end to end: the reference portal offers a newer signed program
# (the same build under a higher version, staged with tqtool); the browser's
# update worker stages it, the browser is closed, the updater installs it and
# starts the new version, whose version number the settings file then shows.
# The same with a tampered signature stages nothing and starts no updater, and
# neither does a version list changed after it was signed.
# Usage: update.sh INSTALL_DIR PORTAL_BINARY SIGNING_KEY   (run under xvfb-run)
set -uo pipefail
install_src=$1
portal_bin=$2
key=$3
work=$(mktemp -d)
portal=""
cleanup() {
    for pid in $(browser_pids); do kill "$pid" 2>/dev/null; done
    [[ -n "$portal" ]] && kill "$portal" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/lib.sh"
# The browser processes of this installation (the updater starts one of its own).
browser_pids() {
    local exe
    for proc in /proc/[0-9]*; do
        exe=$(readlink "$proc/exe" 2>/dev/null) || continue
        [[ $exe == "$work/install/riredizuvoro" || $exe == "$work/install/riredizuvoro (deleted)" ]] && echo "${proc#/proc/}"
    done
}
no_browser() { [[ -z $(browser_pids) ]]; }
window_id() { xdotool search --classname tqc_00001 2>/dev/null | head -n 1; }
has_main_window() { [[ -n $(window_id) ]]; }
close_main_window() {
    local win
    win=$(window_id)
    eval "$(xdotool getwindowgeometry --shell "$win")"
    xdotool mousemove --sync $((X + WIDTH - 22)) $((Y + 16)) click 1
}
program_version() { "$work/install/tqtool" settings dump "$work/install/tqc.pos" 2>/dev/null | sed -n 's/^1 1 //p'; }
has_version() { [[ $(program_version) == "$1" ]]; }
log_has() { grep -q "$1" "$work/install/update.log" 2>/dev/null; }

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache WEBKIT_DISABLE_COMPOSITING_MODE=1
mkdir -p "$HOME"
cp -r "$install_src" "$work/install"
rm -f "$work/install/tqc.pos" "$work/install/update.log"
log=$work/portal.log
"$portal_bin" --listen 127.0.0.1:0 --data "$work/portal" --log "$log" >"$work/portal.out" 2>&1 &
portal=$!
wait_for 10 grep -q '^listening on ' "$work/portal.out" || { echo "the portal did not start"; exit 1; }
address=$(sed -n 's/^listening on //p' "$work/portal.out")
curl -fsS "http://$address/ravevivi_downloads/ser/tq10_default_en.txt" -o "$work/install/tq10_default_en.txt"
downloads=$work/portal/downloads/z1000

# 1. A newer signed program on offer: staged while the browser runs, installed after it closed.
"$work/install/tqtool" update stage "$work/install/riredizuvoro" 902021 "$key" "$downloads" || fail "tqtool could not stage"
"$work/install/riredizuvoro" >>"$work/browser.out" 2>&1 &
wait_for 30 has_main_window || fail "no main window"
wait_for 60 test -f "$work/install/dn_1riredizuvoro.tmp" || fail "the update worker staged no program"
has_version 902020 || fail "the first start runs version $(program_version), not 902020"
sleep 1
close_main_window
wait_for 60 log_has "installed .*riredizuvoro" || fail "the updater did not install the program"
wait_for 30 log_has "started the new browser" || fail "the updater did not start the new browser"
wait_for 30 has_version 902021 || fail "the next start runs version $(program_version), not 902021"
wait_for 30 has_main_window || fail "the new browser shows no main window"
mkdir -p "${E2E_SHOTS:-/tmp}" && import -window root "${E2E_SHOTS:-/tmp}/update-new-version.png"
wait_for 10 test ! -e "$work/install/riredizuvoro.old" || fail "the new start did not delete the previous program riredizuvoro.old"
sleep 2
close_main_window
wait_for 30 no_browser || fail "the new browser did not end"

# 2. A tampered signature: nothing is staged and no updater runs at exit.
"$work/install/tqtool" update stage "$work/install/riredizuvoro" 902022 "$key" "$downloads" || fail "tqtool could not stage"
head -c 64 /dev/urandom >"$downloads/riredizuvoro.sig"
installs=$(grep -c "installed" "$work/install/update.log")
sig_fetches() { [[ $(grep -c 'riredizuvoro.sig' "$log") -ge 2 ]]; }
"$work/install/riredizuvoro" >>"$work/browser.out" 2>&1 &
wait_for 30 has_main_window || fail "no main window for the tampered run"
wait_for 60 sig_fetches || fail "the worker did not look at the tampered program"
sleep 2
[[ ! -e "$work/install/dn_1riredizuvoro.tmp" ]] || fail "a program with a tampered signature was staged"
close_main_window
wait_for 30 no_browser || fail "the browser did not end"
sleep 2
[[ $(grep -c "installed" "$work/install/update.log") -eq $installs ]] || fail "the updater ran for a tampered program"
has_version 902021 || fail "the installed version changed to $(program_version)"

# 3. A forged version list: a genuine signed program staged for 902023, then the list's
# version changed by hand (its signature no longer holds). Nothing is fetched on its word.
"$work/install/tqtool" update stage "$work/install/riredizuvoro" 902023 "$key" "$downloads" || fail "tqtool could not stage"
sed -i '1s/.*/902099/' "$downloads/download.ver"
list_fetches() { [[ $(grep -c 'download.ver.sig' "$log") -ge $(($1 + 1)) ]]; }
before=$(grep -c 'download.ver.sig' "$log")
program_fetches=$(grep -c 'riredizuvoro.ex_' "$log")
"$work/install/riredizuvoro" >>"$work/browser.out" 2>&1 &
wait_for 30 has_main_window || fail "no main window for the forged list"
wait_for 60 list_fetches "$before" || fail "the worker did not look at the version list's signature"
sleep 2
[[ $(grep -c 'riredizuvoro.ex_' "$log") -eq $program_fetches ]] || fail "a program was fetched on a forged version list"
[[ ! -e "$work/install/dn_1riredizuvoro.tmp" ]] || fail "a program was staged on a forged version list"
close_main_window
wait_for 30 no_browser || fail "the browser did not end"
has_version 902021 || fail "the installed version changed to $(program_version)"

[[ $failures -eq 0 ]] && echo "update: all checks passed"
[[ $failures -eq 0 ]] || { echo "--- browser output"; tail -30 "$work/browser.out"; echo "--- update.log"; cat "$work/install/update.log"; echo "--- portal log"; tail -40 "$log"; }
exit $((failures > 0))
