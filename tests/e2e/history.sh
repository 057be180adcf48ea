#!/usr/bin/env bash
# The history and the toolbar dialog in the real program against the
# reference portal: three portal pages are visited and kept (with their
# titles, without the program's own about: pages); the history window (the
# toolbar's history button) shows them under today and the portal's host; a
# double click on a page loads it again (the portal's log shows it); Delete
# on the day empties the window and the store. Then the toolbar dialog hides
# the stop button: the toolbar loses it at once and the profile keeps the
# arrangement. Screenshots go to $E2E_SHOTS.
# Usage: history.sh INSTALL_DIR PORTAL_BINARY   (run under xvfb-run)
set -uo pipefail
source "$(dirname "$0")/programlib.sh"
store=$XDG_DATA_HOME/tolva/history.sqlite
named_window() { xdotool search --name "^$1\$" 2>/dev/null | head -n 1; }
has_window() { [[ -n $(named_window "$1") ]]; }
visits() { sqlite3 "$store" "SELECT count(*) FROM visits WHERE $1" 2>/dev/null; }
visits_are() { [[ $(visits "$1") == "$2" ]]; }
# A point of a dialog window, from its top-left corner.
dialog_click() {
    eval "$(xdotool getwindowgeometry --shell "$(named_window "$1")" | sed 's/^/D/')"
    xdotool mousemove --sync $((DX + $2)) $((DY + $3)) click --repeat "${4:-1}" --delay 80 1
}
# The default skin's horizontal toolbar: 34 pixels a button from x 20; the
# history button is the seventh, the customisation button the thirteenth.
history_x=224 custom_x=428 toolbar_y=88
# The history window's tree: the first row 45 pixels below the window's top,
# 19 pixels a row; a row's expander 25 pixels from the left, 18 more a level.
row_y() { echo $((45 + 19 * $1)); }

start_browser
wait_for 60 at_least /z1000/tolvamain.htm 1 || fail "the home page was not requested"
wait_for 30 has_main_window || fail "no main window"
sleep 2
geometry
for page in help.htm about.htm community.htm; do
    type_address "http://$address/z1000/$page"
    wait_for 30 at_least "/z1000/$page" 1 || fail "$page was not loaded"
    sleep 1
done
wait_for 30 visits_are "url LIKE '%/z1000/community.htm'" 1 || fail "the third page is not in the history"
wait_for 30 visits_are "url LIKE '%/z1000/help.htm' AND title LIKE 'Help%'" 1 ||
    fail "the page's title was not kept: $(sqlite3 "$store" 'SELECT url, title FROM visits')"
[[ $(visits "url LIKE 'about:%' OR url LIKE 'tolva-cache:%'") == 0 ]] || fail "the history kept the program's own pages"
[[ $(visits "site = '127.0.0.1' AND day = '$(date +%F)'") == 4 ]] ||
    fail "the four pages are not under today and the portal's host: $(sqlite3 "$store" 'SELECT day, site, url FROM visits')"

# --- The history window: today, the portal's host, its pages sorted by title
# (About, Community, Help, Welcome).
click $history_x $toolbar_y
wait_for 30 has_window History || fail "the history window did not open"
sleep 1
dialog_click History 25 "$(row_y 0)"
sleep 1
dialog_click History 43 "$(row_y 1)"
sleep 1
import -window "$(named_window History)" "$shots/history-window.png"
helps=$(count /z1000/help.htm)
dialog_click History 140 "$(row_y 4)" 2
wait_for 30 at_least /z1000/help.htm $((helps + 1)) || fail "a double click on the page did not load it again"
sleep 3
import -window root "$shots/history-main-window.png"

# --- Delete on the day: the store and the tree are empty.
dialog_click History 100 "$(row_y 0)"
sleep 0.5
xdotool windowfocus --sync "$(named_window History)" 2>/dev/null
xdotool key Delete
wait_for 20 visits_are "1" 0 || fail "deleting the day left $(visits 1) pages in the store"
sleep 1
import -window root "$shots/history-deleted.png"
dialog_click History 25 "$(row_y 0)" # nothing there any more: nothing happens
kill -0 "$browser" 2>/dev/null || fail "the program ended"

# --- The toolbar dialog: the stop button (third on the toolbar) is hidden.
dialog_click History 305 429 # "Close"
wait_for 10 bash -c "! xdotool search --onlyvisible --name '^History\$'" || fail "the history window did not close"
click $custom_x $toolbar_y
wait_for 30 has_window "Customise the toolbar" || fail "the toolbar dialog did not open"
sleep 1
# The list of shown buttons: 40 pixels an entry from y 113, centred at x 429.
dialog_click "Customise the toolbar" 429 193
sleep 0.5
dialog_click "Customise the toolbar" 273 193 # "< Hide"
sleep 1
import -window "$(named_window "Customise the toolbar")" "$shots/history-toolbar-dialog.png"
dialog_click "Customise the toolbar" 389 284 # OK
sleep 2
import -window root "$shots/history-toolbar-after.png"
arrangement=$("$work/install/tqtool" settings dump "$work/install/tqc.pos" | sed -n 's/^slot [0-9]* 46 1 //p' | head -n 1)
[[ $arrangement == h* && $(grep -o -- '-[0-9][0-9][0-9]' <<<"$arrangement" | wc -l) == 1 ]] ||
    fail "the profile does not keep one hidden button: \"$arrangement\""
# Where the stop button was, the refresh button now answers.
refreshes=$(count /z1000/help.htm)
click 88 $toolbar_y
wait_for 20 at_least /z1000/help.htm $((refreshes + 1)) || fail "the toolbar was not laid out again"

kill "$browser"
wait "$browser" 2>/dev/null
browser=""
[[ $failures -eq 0 ]] && echo "history: all checks passed"
[[ $failures -eq 0 ]] || { echo "--- browser output"; tail -20 "$work/browser.out"; echo "--- portal log"; tail -40 "$log"; }
exit $((failures > 0))
