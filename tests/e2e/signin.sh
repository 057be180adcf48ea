#!/usr/bin/env bash
# Sign-in as a user meets it in the real program: from the main frame's Account
# menu register a new account (the sign-in dialog's register button), sign out,
# and sign in again. The portal's pages in the frame share the program's
# account: its home page greets the signed-in user by name in its title, and
# the greeting goes away after signing out.
# Usage: signin.sh INSTALL_DIR PORTAL_BINARY   (run under xvfb-run)
set -uo pipefail
source "$(dirname "$0")/programlib.sh"
title() { xdotool getwindowname "$(window_id)" 2>/dev/null; }
title_has() { [[ $(title) == *"$1"* ]]; }
# gone TITLE: waits until no such window is shown.
gone() { wait_for 40 bash -c "! xdotool search --onlyvisible --name '^$1\$' >/dev/null" || fail "the window \"$1\" stayed open"; }
typed() { xdotool type --delay 20 "$1"; }
key() { xdotool key --delay 60 "$@"; }
# The default skin's home button.
home() { click 156 88; }
account_menu() { menu; key c; sleep 0.5; key "$1"; }

start_browser
wait_for 30 grep -q "^GET /z1000/tolvamain.htm" "$log" || fail "the home page was not requested"
wait_for 20 has_main_window || fail "no main window"
wait_for 30 title_has "Welcome to Tolva" || fail "the home page is not shown: $(title)"
sleep 1
geometry

# --- Register from the sign-in dialog the Account menu opens.
account_menu s
focus "Sign in" && key Tab Tab Tab space
focus "Your portal account" && {
    typed "fern"; key Tab; typed "pa.ss_1"; key Tab; typed "pa.ss_1"; key Tab; typed "dog"; key Tab
    typed "fern@example.org"
    key Return
}
focus "Tolva Browser" && key Return
wait_for 30 grep -q "e=reg" "$log" || fail "the registration did not reach the portal"
gone "Your portal account"
geometry
home
wait_for 30 title_has "Welcome back, fern" || fail "the frame's pages do not share the new account: $(title)"
import -window root "$shots/signin-registered.png"

# --- Sign out from the menu: the portal forgets the session, the home page no longer greets.
account_menu o
wait_for 30 grep -q "^POST /z1000/logout.htm" "$log" || fail "the sign-out did not reach the portal"
sleep 1
home
wait_for 30 title_has "Welcome to Tolva" || fail "still signed in after signing out: $(title)"

# --- Sign in again from the menu with the password (dots and underscores are allowed).
account_menu s
focus "Sign in" && { typed "fern"; key Tab; typed "pa.ss_1"; key Return; }
gone "Sign in"
geometry
home
wait_for 30 title_has "Welcome back, fern" || fail "signing in from the menu did not reach the frame's pages: $(title)"
import -window root "$shots/signin-again.png"

# The password is in neither the program's output nor the portal's log.
grep -q 'pa.ss_1' "$work/browser.out" "$log" && fail "a log holds the password"

[[ $failures -eq 0 ]] && echo "sign-in: all checks passed"
[[ $failures -eq 0 ]] || { echo "--- browser output"; tail -20 "$work/browser.out"; echo "--- portal log"; tail -40 "$log"; }
exit $((failures > 0))
