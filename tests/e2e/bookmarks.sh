#!/usr/bin/env bash
# Bookmark files and the favourites menu in the real program against the reference portal,
# driven with xdotool: the favourites pane exports the whole tree (private entries too) to a
# file that reads back as the store holds it; a Firefox export imports into a category and
# shows in the pane and in the portal's listing; a portal page's
# window.external.Importexportfavorites brings the local shortcut folder into the portal (the
# open tree is read again) and exports to a file; an entry of the frame's favourites menu opens
# its page in the content panel. Screenshots in $E2E_SHOTS.
# Usage: bookmarks.sh INSTALL_DIR PORTAL_BINARY   (run under xvfb-run)
set -uo pipefail
source "$(dirname "$0")/programlib.sh"
mkdir -p "$work/portal/pages"
cp "$(dirname "$0")"/pages/*.htm "$work/portal/pages/"
fixtures="$(cd "$(dirname "$0")/../portal/bookmarks" && pwd)"
pages="http://$address/pages"

shot() { import -window root "$shots/bookmarks-$1.png"; }
click() { xdotool mousemove --sync $((X + $1)) $((Y + $2)) click "${3:-1}"; }
geometry() { eval "$(xdotool getwindowgeometry --shell "$(window_id)")"; }
logged() { [[ $(grep -c "$1" "$log") -ge $2 ]]; }
jar=$work/cookies
servlet() { curl -fsS -b "$jar" -c "$jar" "http://$address/servlet/my?$1"; }
stored() { sqlite3 "$work/portal/portal.sqlite" "$1"; }
same() { [[ "$2" == "$3" ]] || fail "$1: expected [$2], got [$3]"; }
line_of() { printf '%s\n' "$@"; }
exists() { [[ -s "$1" ]]; }
# A bookmark file as "depth|folder or link|name|address" lines, in file order.
outline() {
    python3 - "$1" <<'EOF'
import html.parser, sys
class Outline(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.depth, self.text, self.href, self.open = -1, "", None, None
    def handle_starttag(self, tag, attrs):
        if tag == "dl":
            self.depth += 1
        elif tag in ("h3", "a"):
            self.open, self.text, self.href = tag, "", dict(attrs).get("href")
    def handle_endtag(self, tag):
        if tag == "dl":
            self.depth -= 1
        elif tag == self.open:
            kind = "folder" if tag == "h3" else "link"
            print(f"{self.depth}|{kind}|{self.text.strip()}|{self.href or ''}")
            self.open = None
    def handle_data(self, data):
        if self.open:
            self.text += data
Outline().feed(open(sys.argv[1], encoding="utf-8").read())
EOF
}
# Gives the file chooser titled $1 a path and confirms it.
choose() {
    focus "$1" || return 1
    if [[ $3 == save ]]; then
        xdotool key ctrl+a
    else
        xdotool key ctrl+l
        sleep 0.3
    fi
    xdotool type --delay 10 "$2"
    sleep 0.5
    xdotool key Return
}

# Alice's tree before the program starts: a category and a private link at the top.
curl -fsS "http://$address/servlet/my?e=reg&f=r&uid=alice&wpassw=secret&rpassw=&email=alice@example.org" >/dev/null
servlet "e=log&f=l&uid=alice&wpassw=secret" >/dev/null
servlet "e=catu&f=i&uid=alice&d=Imported&t=N&cat=0" >/dev/null
servlet "e=urlu&f=i&uid=alice&d=Private%20page&t=Y&url=http://private.example/&cat=0" >/dev/null
imported_id=$(stored "SELECT id FROM items WHERE owner = 'alice' AND name = 'Imported'")
[[ -n $imported_id ]] || fail "the category was not made"
# Her own shortcut folder on this machine.
favorites="$XDG_DATA_HOME/tolva/Favorites"
mkdir -p "$favorites/Tools"
# The portal's home page with a query of its own: the portal's log shows when it opens.
menu_page="http://$address/z1000/tolvamain.htm?from-menu"
printf '[InternetShortcut]\r\nURL=%s\r\n' "$menu_page" >"$favorites/Portal page.url"
printf '[InternetShortcut]\r\nURL=https://www.debian.org/\r\n' >"$favorites/Tools/Debian.url"

start_browser
wait_for 60 at_least "/z1000/tolvamain.htm" 1 || fail "the home page was not requested"
wait_for 30 has_main_window || fail "no main window"
sleep 3
geometry

# The default skin: the favourites button on the toolbar, the tree's rows in the side pane.
favour_x=190 toolbar_y=88 tree_x=80 expander_x=32 root_y=117 row=${ROW:-24}
row_y() { echo $((root_y + $1 * row)); }

# --- 1. Sign in from the favourites button: the pane opens on her tree.
click $favour_x $toolbar_y
focus "Sign in" && { xdotool type --delay 20 alice; xdotool key Tab; xdotool type --delay 20 secret; xdotool key Return; }
wait_for 30 logged "e=log&f=l&uid=alice" 2 || fail "the sign-in did not reach the portal"
sleep 2

# --- 2. Export from the root's context menu (its last item) to a file.
click $tree_x "$(row_y 0)" 3
sleep 1
xdotool key End Return
choose "Export favourites" "$work/export.html" save
wait_for 60 exists "$work/export.html" || fail "the export wrote no file"
focus "Tolva Browser" && xdotool key Return
same "the exported tree" "$(line_of "0|folder|Imported|" "0|link|Private page|http://private.example/")" \
    "$(outline "$work/export.html")"

# --- 3. A Firefox export imported into the category "Imported" (rows: root, Imported, Private).
click $tree_x "$(row_y 1)"
click $tree_x "$(row_y 1)" 3
sleep 1
xdotool key End Up Return
choose "Import bookmarks" "$fixtures/firefox.html" open
wait_for 60 logged "^POST /servlet/fav/alice?cat=$imported_id" 1 || fail "the import did not reach the portal"
focus "Tolva Browser" && xdotool key Return
wait_for 30 logged "e=log&f=r&uid=alice" 1 || fail "the tree was not read again after the import"
same "what the store holds in the category" \
    "$(line_of "1|Mozilla Firefox|" "1|Bookmarks Toolbar|" "1|Other Bookmarks|")" \
    "$(stored "SELECT is_category, name, url FROM items WHERE owner = 'alice' AND parent = $imported_id ORDER BY id")"
same "the portal's listing of the toolbar folder" "$(line_of OK \
    "$(stored "SELECT id FROM items WHERE name = 'Reading'")" Reading N "" \
    "$(stored "SELECT id FROM items WHERE name LIKE 'Debian &%'")" "Debian & friends – News" https://www.debian.org/News/ N)" \
    "$(servlet "e=urlu&f=f&uid=alice&wri=Y&cat=$(stored "SELECT id FROM items WHERE name = 'Bookmarks Toolbar'")")"
# Opened in the pane: the category shows what came in.
sleep 1
click $expander_x "$(row_y 1)"
wait_for 30 logged "e=urlu&f=f&uid=alice&cat=$imported_id" 1 || fail "the pane did not open the category"
sleep 2
shot imported

# --- 4. A portal page imports the local favourites: the shortcut folder goes to the top level.
type_address "$pages/favourites-transfer.htm?import"
wait_for 60 logged "^POST /servlet/fav/alice " 1 || fail "the page's import did not reach the portal"
focus "Tolva Browser" && xdotool key Return
wait_for 30 logged "e=log&f=r&uid=alice" 2 || fail "the open tree was not read again after the page's import"
tools_id=$(stored "SELECT id FROM items WHERE owner = 'alice' AND name = 'Tools'")
same "the shortcuts in the store" "$(line_of "0|Portal page|$menu_page|0" "1|Tools||0" "0|Debian|https://www.debian.org/|$tools_id")" \
    "$(stored "SELECT is_category, name, url, CASE WHEN is_category THEN 0 ELSE parent END FROM items WHERE owner = 'alice' AND (name IN ('Portal page', 'Tools', 'Debian')) ORDER BY id")"
sleep 1
shot page-import

# --- 5. A portal page exports the portal's favourites to a file the user picks.
type_address "$pages/favourites-transfer.htm?export"
choose "Export favourites" "$work/page-export.html" save
wait_for 60 exists "$work/page-export.html" || fail "the page's export wrote no file"
focus "Tolva Browser" && xdotool key Return
grep -q "Portal page" "$work/page-export.html" && grep -q "Get Help" "$work/page-export.html" ||
    fail "the page's export lacks entries: $(outline "$work/page-export.html")"

# --- 6. The favourites menu: Menu > Favourites lists the tree's links; the last one opens.
geometry
menu
xdotool key Down Down Down Down Right
sleep 1
shot menu
xdotool key End Return
wait_for 30 at_least "/z1000/tolvamain.htm?from-menu" 1 || fail "the favourites menu did not open its link"
sleep 2
shot menu-opened

[[ $failures -eq 0 ]] && echo "bookmarks: all checks passed"; exit $((failures > 0))
