#!/usr/bin/env bash
# The real program, as a user runs it: a copy of the installation folder, the
# reference portal on a free loopback port, a display of its own. Checks that
# start-up opens the portal's home page, that a second start hands over to the
# running copy, that an address typed into the address field (xdotool) loads in
# the content panel, and that after a restart the typed address is offered again.
# Usage: program.sh INSTALL_DIR PORTAL_BINARY   (run under xvfb-run)
set -uo pipefail
source "$(dirname "$0")/programlib.sh"

home_loads() { [[ $(grep -c '^GET /z1000/tolvamain.htm' "$log") -ge $1 ]]; }
has_secondary_window() { [[ -n $(xdotool search --classname tqcpopup_00001 2>/dev/null) ]]; }

# 1. First start: the settings file is made, the configuration applied, the home page shown.
start_browser
wait_for 30 home_loads 1 || fail "the home page was not requested"
wait_for 10 has_main_window || fail "no main window of class tqc_00001"
[[ -f "$work/install/tqc.pos" && $(stat -c %s "$work/install/tqc.pos") -eq 38000 ]] || fail "no settings file"
[[ ! -e "$work/install/tq10_default_en.txt" ]] || fail "the configuration file was not consumed"
sleep 2

# 2. A second primary start finds the running copy and ends without a window of its own.
timeout 30 "$work/install/riredizuvoro" >>"$work/browser.out" 2>&1
second=$?
[[ $second -ne 0 && $second -ne 124 ]] || fail "the second start did not hand over (status $second)"
[[ $(xdotool search --classname tqc_00001 | wc -l) -le 2 ]] || fail "the second start opened windows"
kill -0 "$browser" 2>/dev/null || fail "the first copy ended"

# A start with "-u " and an address opens a secondary window showing that address.
"$work/install/riredizuvoro" -u "http://$address/z1000/about.htm" >>"$work/browser.out" 2>&1 &
secondary=$!
wait_for 30 grep -q '^GET /z1000/about.htm' "$log" || fail "the secondary window did not open its address"
wait_for 10 has_secondary_window || fail "no secondary window"
kill "$secondary" 2>/dev/null
wait "$secondary" 2>/dev/null

# 3. Type an address into the address field and press Enter.
wait_for 10 has_main_window || fail "the main window went away after the secondary window"
geometry
[[ -n "${WIDTH:-}" ]] || { fail "the main window has no geometry"; exit 1; }
typed="http://$address/z1000/help.htm"
xdotool mousemove --sync $((X + 300)) $((Y + 51)) click 1
sleep 0.5
xdotool key ctrl+a BackSpace
xdotool type --delay 20 "$typed"
xdotool key Return
wait_for 20 grep -q '^GET /z1000/help.htm' "$log" || fail "the typed address was not loaded"
sleep 2
mkdir -p "${E2E_SHOTS:-/tmp}" && import -window root "${E2E_SHOTS:-/tmp}/program-typed.png"

# 4. Close with the skin's close button: the typed address is saved in the registry.
xdotool mousemove --sync $((X + WIDTH - 22)) $((Y + 16)) click 1
wait_for 20 bash -c "! kill -0 $browser" || fail "the close button did not end the program"
grep -q "\"url1\"=\"$typed\"" "$XDG_CONFIG_HOME/tolva/registry.reg" || fail "the typed address was not saved"
! grep -q '"RAvevivi"="RAvevivi"' "$XDG_CONFIG_HOME/tolva/registry.reg" || fail "the user-agent token stayed after exit"

# 5. After a restart, typing the start of the address completes it from the list.
start_browser
wait_for 30 home_loads 2 || fail "the home page was not requested after the restart"
wait_for 10 has_main_window || fail "no main window after the restart"
sleep 2
xdotool mousemove --sync $((X + 300)) $((Y + 51)) click 1
sleep 0.5
xdotool key ctrl+a BackSpace
xdotool type --delay 20 "http://$address/z1000/he"
xdotool key Return
wait_for 20 bash -c "[[ \$(grep -c '^GET /z1000/help.htm' '$log') -ge 2 ]]" || fail "the typed address was not offered again"

[[ $failures -eq 0 ]] && echo "program: all checks passed"
[[ $failures -eq 0 ]] || { echo "--- browser output"; tail -20 "$work/browser.out"; echo "--- portal log"; cat "$log"; echo "--- registry"; cat "$XDG_CONFIG_HOME/tolva/registry.reg"; }
exit $((failures > 0))
