#!/usr/bin/env bash
# New windows in the real program against the reference portal, with test
# pages served on the portal's own origin (its /pages/ route): a link with
# target=_blank opens a popup frame; window.open from a timer is stopped by the
# popup blocker (the program says so) and opens a frame once the blocker is
# off; a 400 x 300 window without tool bar gets the bare look at that size; a
# multi-target link fills the billboard and the content panel (portal log);
# window.external shows the address and title on a portal page and does not
# exist for a page of another origin; a full-look popup's address field shows
# its page and opens typed addresses in the popup, its search, home and print
# buttons work on the popup's page; a page shared through window.external while
# signed out reaches the portal whole and its refusal is shown. Screenshots in
# $E2E_SHOTS.
# Usage: popups.sh INSTALL_DIR PORTAL_BINARY   (run under xvfb-run)
set -uo pipefail
source "$(dirname "$0")/programlib.sh"
mkdir -p "$work/portal/pages"
cp "$(dirname "$0")"/pages/*.htm "$work/portal/pages/"
pages="http://$address/pages"
port=${address##*:}

main_title_has() { [[ $(xdotool getwindowname "$(window_id)") == *"$1"* ]]; }
named_window() { xdotool search --name "$1" 2>/dev/null | head -n 1; }
has_named_window() { [[ -n $(named_window "$1") ]]; }
geometry() { eval "$(xdotool getwindowgeometry --shell "$(window_id)")"; }
click() { xdotool mousemove --sync $((X + $1)) $((Y + $2)) click 1; }
type_address() {
    click 300 51
    sleep 0.3
    xdotool key ctrl+a BackSpace
    xdotool type --delay 15 "$1"
    xdotool key Return
}
# The test pages' new windows close themselves (window.close) on a click.
close_named() {
    local id
    for id in $(xdotool search --name "$1" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id" | sed 's/^/C_/')"
        xdotool mousemove --sync $((C_X + C_WIDTH / 2)) $((C_Y + C_HEIGHT / 2)) click 1
    done
}
no_named_window() { [[ -z $(named_window "$1") ]]; }

start_browser
wait_for 60 at_least /z1000/tolvamain.htm 1 || fail "the home page was not requested"
wait_for 30 has_main_window || fail "no main window"
sleep 2
geometry

# --- target=_blank: a click opens a popup frame (the blocker is on: the click is the user's).
type_address "$pages/blank-link.htm"
wait_for 30 main_title_has "Link to a new window" || fail "blank-link.htm did not load"
sleep 1
click 400 400
wait_for 30 has_named_window "Child page" || fail "target=_blank opened no popup frame"
sleep 1
import -window root "$shots/popups-blank.png"
close_named "Child page"
wait_for 30 no_named_window "Child page" || fail "the popup frame did not close"

# --- window.open from a timer with the blocker on: nothing opens, the program says so.
type_address "$pages/timer-open.htm"
wait_for 30 main_title_has "Timer opens a window" || fail "timer-open.htm did not load"
wait_for 30 grep -q "popup blocker stopped a window for .*child.htm" "$work/browser.out" ||
    fail "the blocker did not report the timer's window"
sleep 1
has_named_window "Child page" && fail "the blocker let the timer's window open"
import -window root "$shots/popups-blocked.png"

# --- The blocker off (menu "allow pop-up windows"): the same timer opens a frame.
click $((WIDTH - 26)) 51
sleep 1
xdotool key t
sleep 0.5
xdotool key w
reg=$XDG_CONFIG_HOME/tolva/registry.reg
wait_for 10 grep -q '"PopupBlocker"=dword:00000000' "$reg" || fail "the popup blocker was not turned off"
click 400 400
xdotool key F5
wait_for 30 has_named_window "Child page" || fail "with the blocker off the timer's window did not open"
close_named "Child page"
wait_for 30 no_named_window "Child page" || fail "the popup frame did not close"

# --- toolbar=no,width=400,height=300: the bare look at that size (plus its frame).
type_address "$pages/bare-open.htm"
wait_for 30 main_title_has "Opens a bare window" || fail "bare-open.htm did not load"
sleep 1
click 400 400
wait_for 30 has_named_window "Child page" || fail "the bare window did not open"
sleep 2
eval "$(xdotool getwindowgeometry --shell "$(named_window "Child page")" | sed 's/^/BARE_/')"
# The default skin's bare frame: 4 left and right, 26 above, 4 below the page.
[[ ${BARE_WIDTH:-0} -eq 408 && ${BARE_HEIGHT:-0} -eq 330 ]] ||
    fail "the bare window is ${BARE_WIDTH:-?}x${BARE_HEIGHT:-?}, not 408x330"
import -window root "$shots/popups-bare.png"
close_named "Child page"

# --- A multi-target link: the billboard gets help.htm, the content panel about.htm.
helps=$(count /z1000/help.htm)
abouts=$(count /z1000/about.htm)
type_address "$pages/multi-target.htm"
wait_for 30 main_title_has "Multi-target link" || fail "multi-target.htm did not load"
sleep 1
click 400 400
wait_for 30 at_least /z1000/about.htm $((abouts + 1)) || fail "the multi-target link did not fill the content panel"
wait_for 30 at_least /z1000/help.htm $((helps + 1)) || fail "the multi-target link did not fill the billboard"
grep -q "^GET /z1000/go" "$log" && fail "the multi-target link itself was loaded"
sleep 2
import -window root "$shots/popups-multi-target.png"

# --- window.external on the portal's origin, and not on another one.
type_address "$pages/external.htm"
wait_for 30 main_title_has "External present" || fail "a portal page found no window.external: $(xdotool getwindowname "$(window_id)")"
sleep 2
import -window root "$shots/popups-external.png"
type_address "http://localhost:$port/pages/external.htm"
wait_for 30 main_title_has "External absent" || fail "a page of another origin found window.external: $(xdotool getwindowname "$(window_id)")"
import -window root "$shots/popups-external-other-origin.png"

# --- The full look (a target=_blank window): its own address field, search field and buttons.
# The default skin's full popup layout: the address field from 172 to 342 from
# the right, the search field from 302 to 146 from the right (both 38..64
# down), "home" at 134..166, "print" 110..78 from the right, "close" 40..4 from
# the right at the top.
popup_geometry() { eval "$(xdotool getwindowgeometry --shell "$popup" | sed 's/^/P_/')"; }
popup_click() { xdotool mousemove --sync $((P_X + $1)) $((P_Y + $2)) click 1; }
popup_title_has() { [[ $(xdotool getwindowname "$popup" 2>/dev/null) == *"$1"* ]]; }
popup_field_text() {
    popup_click "$1" 51
    sleep 0.3
    xdotool key ctrl+a ctrl+c
    sleep 0.3
    xclip -o -selection clipboard 2>/dev/null
}
type_address "$pages/blank-link.htm"
wait_for 30 main_title_has "Link to a new window" || fail "blank-link.htm did not load again"
sleep 1
click 400 400
wait_for 30 has_named_window "Child page" || fail "target=_blank opened no popup frame"
popup=$(named_window "Child page")
sleep 2
popup_geometry
[[ ${P_WIDTH:-0} -eq 798 && ${P_HEIGHT:-0} -eq 560 ]] || fail "the full look is ${P_WIDTH:-?}x${P_HEIGHT:-?}, not 798x560"
import -window root "$shots/popups-full-look.png"
shown=$(popup_field_text 300)
[[ $shown == "$pages/child.htm" ]] || fail "the popup's address field shows '$shown', not its page's address"
main_before=$(xdotool getwindowname "$(window_id)")
popup_click 300 51
xdotool key ctrl+a BackSpace
xdotool type --delay 15 "$pages/typed.htm"
xdotool key Return
wait_for 30 popup_title_has "Typed in the popup" || fail "an address typed in the popup did not load there"
[[ $(xdotool getwindowname "$(window_id)") == "$main_before" ]] || fail "the typed address changed the main window"
sleep 1
import -window root "$shots/popups-full-look-typed.png"
# Search: the portal's search page, in the popup.
searches=$(count /servlet/search0)
popup_click $((P_WIDTH - 230)) 51
xdotool type --delay 15 "popup words"
xdotool key Return
wait_for 30 grep -q "^GET /servlet/search0?.*q=popup%20words" "$log" || fail "the popup's search field searched nothing"
# Home: the portal's home page, in the popup.
homes=$(count /z1000/tolvamain.htm)
popup_click 150 51
wait_for 30 at_least /z1000/tolvamain.htm $((homes + 1)) || fail "the popup's home button went nowhere"
wait_for 30 eval '! popup_title_has "Typed in the popup"' || fail "the popup did not leave the typed page for home"
sleep 2
shown=$(popup_field_text 300)
[[ $shown == *"/z1000/tolvamain.htm"* ]] || fail "after home the popup's field shows '$shown'"
# Print: the print dialog, without a printer, and cancelled.
popup_click $((P_WIDTH - 94)) 51
wait_for 30 has_window "Print" || fail "the popup's print button showed no print dialog"
sleep 1
import -window root "$shots/popups-full-look-print.png"
xdotool key Escape
wait_for 30 eval '! has_window Print' || fail "the print dialog did not close"
popup_click $((P_WIDTH - 22)) 16
wait_for 30 eval '[[ -z $(xdotool getwindowname "$popup" 2>/dev/null) ]]' || fail "the popup's close button did not close it"

# --- window.external.AddFavorite while signed out: shared through the portal,
# which refuses a page without a signed-in account; the user sees the refusal,
# never "was added".
type_address "$pages/share.htm"
wait_for 30 main_title_has "Share asked" || fail "share.htm did not ask"
wait_for 30 grep -q "e=urlu&f=i&uid=&t=N&d=R%26D%20notes&url=http://example.org/notes/a=1%26b=2" "$log" ||
    fail "the signed-out share did not reach the portal whole"
wait_for 30 has_window "Portal" || fail "the portal's refusal was not shown"
has_window "Tolva Browser" && fail "a refused share was reported as added"
import -window root "$shots/popups-share-refused.png"
xdotool key Return

kill -0 "$browser" 2>/dev/null || fail "the program ended"
if [[ $failures -gt 0 ]]; then
    echo "--- browser output"; tail -n 40 "$work/browser.out"
    echo "$failures failure(s)"
    exit 1
fi
echo "all popup checks passed"
