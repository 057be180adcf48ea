#!/usr/bin/env bash
# The main frame's commands in the real program, driven with xdotool against
# the reference portal: the back, forward, home, refresh and stop buttons of the
# default skin (seen in the portal's log, the window title and the address
# field, whose text is carried into a search), text zoom and the popup blocker
# chosen from the main menu and kept across a restart, Ctrl+F on a portal page,
# and the language switch to Spanish (screenshots of the menus in
# $E2E_SHOTS for a person to look at).
# Usage: commands.sh INSTALL_DIR PORTAL_BINARY   (run under xvfb-run)
set -uo pipefail
source "$(dirname "$0")/programlib.sh"
title_has() { [[ $(xdotool getwindowname "$(window_id)") == *"$1"* ]]; }
# The default skin's horizontal toolbar: 32-pixel buttons from x 4, 2 apart, y 72..104.
back_x=20 forward_x=54 stop_x=88 refresh_x=122 home_x=156 toolbar_y=88

# --- Start, then two pages by the address field.
start_browser
wait_for 30 at_least /z1000/tolvamain.htm 1 || fail "the home page was not requested"
wait_for 10 has_main_window || fail "no main window"
sleep 2
geometry
type_address "http://$address/z1000/help.htm"
wait_for 20 at_least /z1000/help.htm 1 || fail "help.htm was not loaded"
sleep 1
type_address "http://$address/z1000/about.htm"
wait_for 20 at_least /z1000/about.htm 1 || fail "about.htm was not loaded"
wait_for 10 title_has About || fail "the title did not follow about.htm: $(xdotool getwindowname "$(window_id)")"

# --- Back: the title and the address field follow. The field's text is
# carried into the search field (copy and paste) and searched for, so the
# portal's log shows what the field held, percent-encoded.
click $back_x $toolbar_y
wait_for 20 title_has Help || fail "back did not return to help.htm: $(xdotool getwindowname "$(window_id)")"
sleep 1
click 300 51
xdotool key ctrl+a ctrl+c
click $((WIDTH - 207)) 51
xdotool key ctrl+a ctrl+v Return
encoded="http%3A%2F%2F${address//:/%3A}%2Fz1000%2Fhelp.htm"
wait_for 20 grep -q "^GET /servlet/search0?.*q=$encoded" "$log" || fail "the address field did not show help.htm after back"

# --- Back to help again (the search result is the current page), then forward.
click $back_x $toolbar_y
wait_for 20 title_has Help || fail "back from the search did not show help.htm"
sleep 1
click $forward_x $toolbar_y
wait_for 20 bash -c "[[ \$(xdotool getwindowname $(window_id)) != *Help* ]]" || fail "forward did not leave help.htm"

# --- Home and refresh reach the portal; stop leaves the program running.
homes=$(count /z1000/tolvamain.htm)
click $home_x $toolbar_y
wait_for 20 at_least /z1000/tolvamain.htm $((homes + 1)) || fail "home did not load the home page"
sleep 2
click $refresh_x $toolbar_y
wait_for 20 at_least /z1000/tolvamain.htm $((homes + 2)) || fail "refresh did not load the page again"
click $stop_x $toolbar_y
sleep 0.5
kill -0 "$browser" 2>/dev/null || fail "the program ended after stop"

# --- Ctrl+F finds a word of the portal's home page; the count shows in the status line.
sleep 1
click 400 400
xdotool key ctrl+f
sleep 0.5
xdotool type --delay 20 "Community"
xdotool key Return
sleep 1
import -window root "$shots/commands-find.png"
xdotool key Escape
sleep 0.5

# --- The main menu: text zoom "largest" and "allow pop-up windows".
menu
xdotool key v
sleep 0.3
xdotool key s
sleep 0.5
import -window root "$shots/commands-zoom-menu.png"
xdotool key g
sleep 1
menu
xdotool key t
sleep 0.5
import -window root "$shots/commands-tools-menu.png"
xdotool key w
sleep 0.5
reg=$XDG_CONFIG_HOME/tolva/registry.reg
wait_for 5 grep -q '"TextZoom"=dword:00000004' "$reg" || fail "the text zoom was not kept"
wait_for 5 grep -q '"PopupBlocker"=dword:00000000' "$reg" || fail "the popup blocker setting was not kept"

# --- Close with the close button and start again: the menu shows both as chosen.
click $((WIDTH - 22)) 16
wait_for 20 bash -c "! kill -0 $browser" || fail "the close button did not end the program"
start_browser
wait_for 30 at_least /z1000/tolvamain.htm $((homes + 3)) || fail "the home page was not requested after the restart"
wait_for 10 has_main_window || fail "no main window after the restart"
sleep 3
geometry
menu
xdotool key v
sleep 0.3
xdotool key s
sleep 0.7
import -window root "$shots/commands-zoom-after-restart.png"
xdotool key Escape Escape Escape
sleep 0.5
grep -q '"TextZoom"=dword:00000004' "$reg" || fail "the text zoom was lost at the restart"

# --- File > Restart: the program closes and starts again.
homes=$(count /z1000/tolvamain.htm)
menu
xdotool key f
sleep 0.5
xdotool key r
wait_for 30 at_least /z1000/tolvamain.htm $((homes + 1)) || fail "restart did not start the program again"
wait_for 10 has_main_window || fail "no main window after restart"
# Exit processing starts the program again as a new process once this one has ended.
browser=$(pgrep -n -f "^$work/install/riredizuvoro") || fail "no program running after restart"
sleep 3
geometry

# --- The language switch to Spanish (the "ES" button of the status row) changes the menus at once.
click $((WIDTH - 80)) $((HEIGHT - 13))
sleep 3
geometry
menu
xdotool key h
sleep 0.7
import -window root "$shots/commands-menu-es.png"
xdotool key Escape Escape
kill -0 "$browser" 2>/dev/null || fail "the program ended after the language switch"

[[ $failures -eq 0 ]] && echo "commands: all checks passed"
[[ $failures -eq 0 ]] || { echo "--- browser output"; tail -20 "$work/browser.out"; echo "--- portal log"; tail -40 "$log"; }
exit $((failures > 0))
