#!/usr/bin/env bash
# The online favourites pane in the real program against the reference portal, driven with
# xdotool: sign in from the favourites button, open the pane, add the current page, make a
# category, drag the link into it, rename it, make it private, delete it. After each step the
# portal's own listing operation must hold exactly what the pane shows. Screenshots of the pane
# go to $E2E_SHOTS for a person to look at.
# Usage: favourites.sh INSTALL_DIR PORTAL_BINARY   (run under xvfb-run)
set -uo pipefail
source "$(dirname "$0")/programlib.sh"
shot() { import -window root "$shots/favourites-$1.png"; }
click() { xdotool mousemove --sync $((X + $1)) $((Y + $2)) click "${3:-1}"; }
geometry() { eval "$(xdotool getwindowgeometry --shell "$(window_id)")"; }
at_least() { [[ $(grep -c "$1" "$log") -ge $2 ]]; }
servlet() { curl -fsS "http://$address/servlet/my?$1"; }
# What the portal lets a buddy see of alice's top level and of one of her categories.
top_level() { servlet "e=log&f=b&uid=alice&bud=bob"; }
category() { servlet "e=urlu&f=f&uid=alice&cat=$1&bud=bob"; }
# Everything alice's tree holds, flags included, straight from the store: "kind|name|url|flag|parent".
stored() { sqlite3 "$work/portal/portal.sqlite" "SELECT is_category, name, url, flag, parent FROM items WHERE owner = 'alice' ORDER BY id"; }
# check WHAT EXPECTED ACTUAL
same() { [[ "$2" == "$3" ]] || fail "$1: expected [$2], got [$3]"; }

servlet "e=reg&f=r&uid=alice&wpassw=secret&rpassw=&email=alice@example.org" >/dev/null
servlet "e=reg&f=r&uid=bob&wpassw=secret&rpassw=&email=bob@example.org" >/dev/null

start_browser
wait_for 60 at_least "^GET /z1000/tolvamain.htm" 1 || fail "the home page was not requested"
wait_for 30 has_main_window || fail "no main window"
sleep 3
geometry
home_title=$(xdotool getwindowname "$(window_id)")

# The default skin's horizontal toolbar: 32-pixel buttons from x 4, 2 apart, y 72..104.
favour_x=190 addfavour_x=258 toolbar_y=88

# --- 1. The favourites button asks for the sign-in first, then opens the pane.
click $favour_x $toolbar_y
focus "Sign in" && { xdotool type --delay 20 alice; xdotool key Tab; xdotool type --delay 20 secret; xdotool key Return; }
wait_for 30 at_least "e=log&f=l&uid=alice" 1 || fail "the sign-in did not reach the portal"
sleep 2
shot opened

# The tree's rows: the root at the top of the side area, its children below.
tree_x=80 root_y=117 row=${ROW:-24}

# --- 2. Add the current page.
click $addfavour_x $toolbar_y
wait_for 30 at_least "e=urlu&f=i&uid=alice" 1 || fail "adding the page did not reach the portal"
focus "Tolva Browser" && xdotool key Return
sleep 1
same "the page at the top level" "0|${home_title:0:40}|http://$address/z1000/tolvamain.htm|0|0" "$(stored)"


link="${home_title:0:40}"
page="http://$address/z1000/tolvamain.htm"
id_of() { sqlite3 "$work/portal/portal.sqlite" "SELECT id FROM items WHERE owner = 'alice' AND name = '$1'"; }
line_of() { printf '%s\n' "$@"; }
# The tree's rows (the window's client coordinates): the root first, then what it shows.
row_y() { echo $((root_y + $1 * row)); }

# --- 3. A new category from the root's context menu, named in place.
click $tree_x "$(row_y 0)" 3
sleep 1
xdotool key --delay 200 Down Down Return
sleep 1
xdotool type --delay 30 Work
xdotool key Return
wait_for 30 at_least "e=catu&f=i&uid=alice&d=Work" 1 || fail "the new category did not reach the portal"
sleep 1
shot category
same "the new category" "$(line_of "0|$link|$page|0|0" "1|Work||0|0")" "$(stored)"
work_id=$(id_of Work)
same "the top level a buddy sees" "$(line_of OK "$work_id" Work N "" "$(id_of "$link")" "$link" "$page" N)" "$(top_level)"

# --- 4. The link dragged onto the category.
xdotool mousemove --sync $((X + tree_x)) $((Y + $(row_y 1))) mousedown 1
for step in 4 8 12 16 20 24 28; do
    xdotool mousemove --sync $((X + tree_x + 4)) $((Y + $(row_y 1) + step))
    sleep 0.1
done
xdotool mousemove --sync $((X + tree_x + 4)) $((Y + $(row_y 2))) mouseup 1
wait_for 30 at_least "e=urlu&f=x&uid=alice&cat1=$work_id" 1 || fail "the move did not reach the portal"
sleep 1
shot moved
same "the link in the category" "$(line_of "0|$link|$page|0|$work_id" "1|Work||0|0")" "$(stored)"
same "what the category holds" "$(line_of OK "$(id_of "$link")" "$link" "$page" N)" "$(category "$work_id")"

# The rows are now: the root, Work, and the link inside it.
# --- 5. Renamed in place (F2).
click $tree_x "$(row_y 2)"
xdotool key F2
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 30 "Renamed link"
xdotool key Return
wait_for 30 at_least "e=urlu&f=d&uid=alice&d=Renamed%20link" 1 || fail "the rename did not reach the portal"
sleep 1
same "the renamed link" "$(line_of "0|Renamed link|$page|0|$work_id" "1|Work||0|0")" "$(stored)"

# --- 6. Made private from the context menu: buddies no longer see it.
click $tree_x "$(row_y 2)" 3
sleep 1
xdotool key --delay 200 Down Down Down Down Down Down Return
wait_for 30 at_least "e=urlu&url=.*&f=l" 1 || fail "the flag did not reach the portal"
focus "Please confirm" && xdotool key Return
sleep 1
shot private
same "the private link" "$(line_of "0|Renamed link|$page|1|$work_id" "1|Work||0|0")" "$(stored)"
same "what a buddy sees of the category" "ERno entries found" "$(category "$work_id")"

# --- 7. Deleted with the Delete key, after the question.
click $tree_x "$(row_y 2)"
xdotool key Delete
focus "Please confirm" && xdotool key Return
wait_for 30 at_least "e=urlu&f=r&uid=alice" 1 || fail "the delete did not reach the portal"
sleep 1
shot deleted
same "after the delete" "1|Work||0|0" "$(stored)"

# --- 8. A buddy added from the root's context menu: the buddy dialog, then a buddy node.
click $tree_x "$(row_y 0)" 3
sleep 1
xdotool key --delay 150 Down Down Down Down Down Down Down Down Down Return
focus "Buddy" && { xdotool type --delay 20 bob; xdotool key Tab; xdotool type --delay 20 Bobby; xdotool key Return; }
wait_for 30 at_least "e=bud&f=a&uid=alice&bud=bob&des=Bobby" 1 || fail "the new buddy did not reach the portal"
focus "Tolva Browser" && xdotool key Return
sleep 1
same "the buddy" "alice|bob|Bobby" "$(sqlite3 "$work/portal/portal.sqlite" "SELECT owner, buddy, des FROM buddies")"

# --- 9. A link handed to the buddy: the page added again, then dragged onto the buddy.
# The rows are: the root, Work, Bobby, the new link.
click $tree_x "$(row_y 0)"
click $addfavour_x $toolbar_y
wait_for 30 at_least "e=urlu&f=i&uid=alice&t=N" 2 || fail "adding the page again did not reach the portal"
focus "Tolva Browser" && xdotool key Return
sleep 1
shot buddy
xdotool mousemove --sync $((X + tree_x)) $((Y + $(row_y 3))) mousedown 1
for step in 4 8 12 16 20; do
    xdotool mousemove --sync $((X + tree_x + 4)) $((Y + $(row_y 3) - step))
    sleep 0.1
done
xdotool mousemove --sync $((X + tree_x + 4)) $((Y + $(row_y 2))) mouseup 1
wait_for 30 at_least "e=urlu&f=i&uid=alice&t=N&d=.*&send=s&bud=bob" 1 || fail "the link was not sent to the buddy"
focus "Tolva Browser" && xdotool key Return
# Bob signs in and finds it at the top of his tree.
bob_tree=$(servlet "e=log&f=l&uid=bob&wpassw=secret" | tail -n +6)
sent_id=$(sqlite3 "$work/portal/portal.sqlite" "SELECT id FROM items WHERE owner = 'bob'")
same "what bob signs in to" "$(line_of "$sent_id" "$link" "$page" N)" "$bob_tree"

[[ $failures -eq 0 ]] && echo "favourites: all checks passed"; exit $((failures > 0))
