#!/usr/bin/env bash
# The preferences dialog in the real program, driven with xdotool against the
# reference portal: opened from the main menu (Tools > Internet options), a
# proxy that answers nowhere keeps the next page from the portal at once, "no
# proxy" brings it back, the popup blocker turned off there is kept in the
# registry store, and after a restart the dialog shows what was chosen. The
# language menu's check mark stands at the language in use (screenshots in
# $E2E_SHOTS for a person to look at).
# Usage: preferences.sh INSTALL_DIR PORTAL_BINARY   (run under xvfb-run)
set -uo pipefail
source "$(dirname "$0")/programlib.sh"
reg=$XDG_CONFIG_HOME/tolva/registry.reg
dialog_id() { xdotool search --name '^Preferences$' 2>/dev/null | head -n 1; }
has_dialog() { [[ -n $(dialog_id) ]]; }
no_dialog() { [[ -z $(dialog_id) ]]; }
open_preferences() {
    menu
    xdotool key t
    sleep 0.5
    xdotool key o
    wait_for 20 has_dialog || fail "the preferences dialog did not open"
    sleep 1
}
registry_has() { grep -q "$1" "$reg" 2>/dev/null; }

start_browser
wait_for 30 at_least /z1000/tolvamain.htm 1 || fail "the home page was not requested"
wait_for 10 has_main_window || fail "no main window"
sleep 3
geometry

# --- The language menu: English is the package in use, so it is the one ticked.
menu
xdotool key t
sleep 0.5
xdotool key u
sleep 0.7
import -window root "$shots/preferences-language-menu.png"
xdotool key Escape Escape Escape
sleep 0.5

# --- A proxy on a port where nothing answers, and the popup blocker off.
open_preferences
import -window root "$shots/preferences-dialog.png"
xdotool key alt+p
sleep 0.3
xdotool key Tab
xdotool type --delay 15 "127.0.0.1:9"
xdotool key alt+b
sleep 0.3
xdotool key alt+c
sleep 2
import -window root "$shots/preferences-cache-cleared.png"
xdotool key Return
wait_for 10 no_dialog || fail "OK did not close the preferences"
wait_for 5 registry_has '"ProxyServer"="127.0.0.1:9"' || fail "the proxy was not kept"
registry_has '"PopupBlocker"=dword:00000000' || fail "the popup blocker setting was not kept"

# At once: the next page goes to the proxy, not to the portal.
helps=$(count /z1000/help.htm)
type_address "http://$address/z1000/help.htm"
sleep 6
[[ $(count /z1000/help.htm) -eq $helps ]] || fail "a page reached the portal past the proxy"
import -window root "$shots/preferences-proxy-refused.png"

# --- "No proxy": the same address reaches the portal again.
open_preferences
xdotool key alt+n
sleep 0.3
xdotool key Return
wait_for 10 no_dialog || fail "OK did not close the preferences"
wait_for 5 registry_has '"ProxyEnable"=dword:00000000' || fail "no proxy was not kept"
type_address "http://$address/z1000/help.htm"
wait_for 20 at_least /z1000/help.htm $((helps + 1)) || fail "without the proxy the page did not reach the portal"

# --- After a restart the dialog shows the choices kept.
click $((WIDTH - 22)) 16
wait_for 20 bash -c "! kill -0 $browser" || fail "the close button did not end the program"
start_browser
wait_for 30 has_main_window || fail "no main window after the restart"
sleep 3
geometry
open_preferences
import -window root "$shots/preferences-after-restart.png"
xdotool key Escape
wait_for 10 no_dialog || fail "Esc did not close the preferences"

[[ $failures -eq 0 ]] && echo "preferences: all checks passed"
exit $((failures > 0))
