#!/usr/bin/env bash
# Buddies in the real program against the reference portal, driven with xdotool. Alice (made
# through the portal's HTTP interface) names bob as her buddy, shares a category with him and
# hands him a link; then the program signs in as bob through its own dialogs: his pane shows the
# link, the buddy window opened from the pane lists alice among the people who named him, he
# takes her as his buddy and her shared tree opens under her node; last he edits the link she
# sent. After each step the portal's store and listings must hold what the program shows.
# Screenshots go to $E2E_SHOTS for a person to look at.
# Usage: buddies.sh INSTALL_DIR PORTAL_BINARY   (run under xvfb-run)
set -uo pipefail
source "$(dirname "$0")/programlib.sh"
shot() { import -window root "$shots/buddies-$1.png"; }
click() { xdotool mousemove --sync $((X + $1)) $((Y + $2)) click "${3:-1}"; }
at_least() { [[ $(grep -c "$1" "$log") -ge $2 ]]; }
db() { sqlite3 "$work/portal/portal.sqlite" "$1"; }
same() { [[ "$2" == "$3" ]] || fail "$1: expected [$2], got [$3]"; }
line_of() { printf '%s\n' "$@"; }
# Alice's requests carry her session, as the portal wants for everything of her account.
alice() { curl -fsS -b "$work/alice.cookies" -c "$work/alice.cookies" "http://$address/servlet/my?$1"; }

# --- 1. Alice and bob exist; alice names bob, shares a category with him and sends him a link.
curl -fsS "http://$address/servlet/my?e=reg&f=r&uid=bob&wpassw=secret&rpassw=&email=bob@example.org" >/dev/null
alice "e=reg&f=r&uid=alice&wpassw=secret&rpassw=&email=alice@example.org" >/dev/null
alice "e=bud&f=a&uid=alice&bud=bob&des=Bobby" >/dev/null
same "alice's buddy" "alice|bob|0|Bobby" "$(db "SELECT owner, buddy, cat, des FROM buddies")"
shared_id=$(alice "e=catu&f=i&uid=alice&d=Shared&t=N" | sed -n 2p)
alice "e=urlu&f=i&uid=alice&d=Tolva&url=http://example.org/tolva&t=N&cat=$shared_id" >/dev/null
alice "e=bud&f=i&uid=alice&bud=bob&cat=$shared_id" >/dev/null
same "the category shared with bob" "$(line_of "alice|bob|0|Bobby" "alice|bob|$shared_id|bob")" \
    "$(db "SELECT owner, buddy, cat, des FROM buddies ORDER BY cat")"
alice "e=urlu&f=i&uid=alice&t=N&d=Gift&url=http://example.org/gift&send=s&bud=bob" >/dev/null
gift_id=$(db "SELECT id FROM items WHERE owner = 'bob'")
same "the link alice sent" "Gift|http://example.org/gift|0" "$(db "SELECT name, url, parent FROM items WHERE owner = 'bob'")"
# Bob's lists are his alone: without his session the portal refuses them.
same "bob's lists to a stranger" "ERInvalid Id" "$(curl -fsS "http://$address/servlet/my?e=bud&f=r&uid=bob&cat=0")"

start_browser
wait_for 60 at_least "^GET /z1000/tolvamain.htm" 1 || fail "the home page was not requested"
wait_for 30 has_main_window || fail "no main window"
sleep 3
geometry
favour_x=190 toolbar_y=88
tree_x=80 root_y=117 row=${ROW:-24}
row_y() { echo $((root_y + $1 * row)); }

# --- 2. Bob signs in from the favourites button: his pane shows the link alice sent.
click $favour_x $toolbar_y
focus "Sign in" && { xdotool type --delay 20 bob; xdotool key Tab; xdotool type --delay 20 secret; xdotool key Return; }
wait_for 30 at_least "e=log&f=l&uid=bob" 1 || fail "the sign-in did not reach the portal"
sleep 2
shot signed-in

# --- 3. The buddy window from the root's context menu: alice named bob.
click $tree_x "$(row_y 0)" 3
sleep 1
xdotool key --delay 150 Down Down Down Down Down Down Down Down Down Down Return
focus "Buddies" || true
wait_for 30 at_least "e=bud&f=r&uid=bob&cat=0" 1 || fail "the buddy window did not read the lists"
sleep 1
shot window

# --- 4. Alice (the first row, chosen) taken as bob's buddy: "Add as buddy" is the next tab stop.
xdotool key Tab space
wait_for 30 at_least "e=bud&f=i&uid=bob&bud=alice&cat=0" 1 || fail "taking alice as a buddy did not reach the portal"
sleep 1
shot adopted
same "bob's buddies" "bob|alice|0|alice" "$(db "SELECT owner, buddy, cat, des FROM buddies WHERE owner = 'bob'")"
xdotool key Escape
wait_for 10 bash -c "! xdotool search --onlyvisible --name '^Buddies\$' >/dev/null" || fail "the buddy window did not close"

# --- 5. Alice's node came into bob's pane (after the link): opened, it reads what she lets buddies see.
# Its expander sits at the left of the row, one level in.
expander_x=31
click $expander_x "$(row_y 2)"
wait_for 30 at_least "e=log&f=b&uid=alice&bud=bob" 1 || fail "alice's tree was not read"
sleep 1
shot alice-tree
same "what alice lets bob see" "$(line_of OK "$shared_id" Shared N "")" \
    "$(curl -fsS "http://$address/servlet/my?e=log&f=b&uid=alice&bud=bob")"

# --- 6. Bob edits the link alice sent, from its context menu.
click $tree_x "$(row_y 1)"
click $tree_x "$(row_y 1)" 3
sleep 1
xdotool key --delay 150 Down Down Down Down Down Down Down Down Down Down Down Return
focus "Link" && { xdotool key ctrl+a; xdotool type --delay 20 "Alice's gift"; xdotool key Return; }
wait_for 30 at_least "e=urlu&uid=bob&d=Alice's%20gift&url=http://example.org/gift&f=e&uno=$gift_id" 1 ||
    fail "the edit did not reach the portal"
focus "Tolva Browser" && xdotool key Return
sleep 1
shot edited
same "the edited link" "Alice's gift|http://example.org/gift" "$(db "SELECT name, url FROM items WHERE owner = 'bob'")"

# --- 7. A link dragged from a page in the content panel onto the pane's root becomes a new link.
mkdir -p "$work/portal/pages"
cp "$(dirname "$0")"/pages/drag-link.htm "$work/portal/pages/"
type_address "http://$address/pages/drag-link.htm"
# The portal does not log its test pages: the frame's title says the page is in.
page_shown() { [[ $(xdotool getwindowname "$(window_id)") == "A link to drag"* ]]; }
wait_for 30 page_shown || fail "the page with the link was not shown"
sleep 3
xdotool mousemove --sync $((X + 600)) $((Y + 400)) mousedown 1
for step in 10 30 60 120 200 300 400 480; do
    xdotool mousemove --sync $((X + 600 - step)) $((Y + 400 - step * 283 / 480))
    sleep 0.15
done
xdotool mousemove --sync $((X + tree_x)) $((Y + $(row_y 0)))
sleep 0.5
xdotool mousemove --sync $((X + tree_x + 2)) $((Y + $(row_y 0))) mouseup 1
wait_for 30 at_least "e=urlu&f=i&uid=bob&d=.*&url=http://example.org/dragged" 1 ||
    fail "the dragged link did not reach the portal"
sleep 1
shot dropped
# The page hands over the address only (no title): the new link is named after it.
same "bob's links after the drop" "$(line_of "Alice's gift|http://example.org/gift|0" "http://example.org/dragged|http://example.org/dragged|0")" \
    "$(db "SELECT name, url, parent FROM items WHERE owner = 'bob' ORDER BY id")"

[[ $failures -eq 0 ]] && echo "buddies: all checks passed"; exit $((failures > 0))
