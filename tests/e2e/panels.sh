#!/usr/bin/env bash
# panels.sh HOST: the browser panels on the real WebKitGTK control. Needs a
# display (scripts/test.sh starts Xvfb), xdotool and imagemagick.
#   - a local page shows in the content panel with its scroll bar, and the side,
#     billboard and ticker panels show theirs without scroll bars (screenshot
#     kept as e2e-panels.png in the working folder);
#   - a script error does not stop the page's later scripts;
#   - right-click over the billboard shows no menu at all, over the content
#     page the engine's own menu;
#   - window.moveTo(100,100) in the content page moves the window so that the
#     panel lands at (100,100);
#   - window.close() called twice closes the main window once.
set -euo pipefail
host=$1
export WEBKIT_DISABLE_COMPOSITING_MODE=1
# Classic scroll bars are always drawn, so a screenshot shows them.
export GTK_OVERLAY_SCROLLING=0
# In a sanitizer build, GTK, fontconfig and WebKit leave allocations behind at
# exit that are none of ours; the unit tests check our own code for leaks.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
work=$(mktemp -d)
pid=""
cleanup() {
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; echo "--- host output:" >&2; cat "$work/log" >&2 || true; exit 1; }

cat >"$work/content.html" <<'HTML'
<!DOCTYPE html><html><head><title>Content page</title></head>
<body style="margin:0;background:#3060c0;height:3000px;color:white;font:24px sans-serif">
<p style="margin:20px">CONTENT PANEL</p>
<script>thisFunctionDoesNotExist();</script>
<script>
document.title = 'alive';
if (location.hash == '#move') setTimeout(function () { window.moveTo(100, 100); }, 300);
if (location.hash == '#close') setTimeout(function () { window.close(); window.close(); }, 300);
</script></body></html>
HTML
cat >"$work/panel.html" <<'HTML'
<!DOCTYPE html><html><body style="margin:0;background:#40a040;width:3000px;height:3000px;font:20px sans-serif">
<p>PANEL</p></body></html>
HTML
content="file://$work/content.html"
panel="file://$work/panel.html"

start() { # urls...
    "$host" --data "$work/data" "$@" >"$work/log" 2>"$work/err" &
    pid=$!
}
stop() {
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    pid=""
}
wait_for() { # count pattern
    for _ in $(seq 300); do
        [[ $(grep -c -- "$2" "$work/log" || true) -ge $1 ]] && return 0
        sleep 0.1
    done
    fail "waited in vain for $1 x '$2'"
}
pixel() { # x y -> "r,g,b"
    convert "$work/shot.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:
}
region_sum() { # image x y w h -> checksum of that part of the screen
    convert "$1" -crop "$4x$5+$2+$3" +repage rgb:- | md5sum | cut -d' ' -f1
}

# The window is placed at (200,150); panels inside it (PanelHost.cpp):
# content (10,30)-(560,630), side (570,30)-(770,630), billboard (780,30)-(990,330),
# ticker (780,340)-(990,630).
start "$content" "$panel" "$panel" "$panel"
wait_for 1 "DocumentComplete 100 "
wait_for 3 "DocumentComplete 10[126] "
sleep 1
import -window root "$work/shot.png"
cp "$work/shot.png" e2e-panels.png
grep -q "TitleChange 100 alive" "$work/log" || fail "a script error stopped the page's later scripts"
blue="48,96,192"
green="64,160,64"
[[ $(pixel 400 450) == "$blue" ]] || fail "content page not shown: $(pixel 400 450)"
[[ $(pixel 750 550) != "$blue" ]] || fail "content panel shows no scroll bar"
for point in "965 550" "1000 775" "1185 350" "1000 475" "1185 750" "1185 475"; do
    [[ $(pixel $point) == "$green" ]] || fail "panel shows a scroll bar or no page at ($point): $(pixel $point)"
done

# Context menus.
import -window root "$work/before.png"
xdotool mousemove 1000 250 click 3
sleep 1
import -window root "$work/after.png"
grep -q "ContextMenu area 3" "$work/log" || fail "the billboard was not asked about its context menu"
[[ $(region_sum "$work/before.png" 980 180 210 280) == $(region_sum "$work/after.png" 980 180 210 280) ]] ||
    fail "a context menu showed over the billboard"
xdotool mousemove 400 350 click 3
sleep 1
import -window root "$work/menu.png"
cp "$work/menu.png" e2e-panels-menu.png
grep -q "ContextMenu area 4" "$work/log" || fail "the content page was not asked about its context menu"
[[ $(region_sum "$work/before.png" 400 350 150 150) != $(region_sum "$work/menu.png" 400 350 150 150) ]] ||
    fail "no context menu showed over the content page"
xdotool key Escape
stop

# window.moveTo(100,100): the content panel, 10 and 30 pixels inside the window, lands at (100,100).
start "$content#move"
wait_for 1 "DocumentComplete 100 "
window=""
for _ in $(seq 50); do
    window=$(xdotool search --onlyvisible --name '^tolva-panel-host$' | head -1) && [[ -n "$window" ]] && break
    sleep 0.1
done
moved=""
for _ in $(seq 50); do
    position=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Position: \([0-9-]*,[0-9-]*\).*/\1/p')
    [[ "$position" == "90,70" ]] && moved=1 && break
    sleep 0.1
done
[[ -n "$moved" ]] || fail "window.moveTo(100,100) left the window at $position"
stop

# window.close() twice: one close request, and the program ends.
start "$content#close"
for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "window.close() did not close the window"
wait "$pid" || fail "the host failed after window.close()"
pid=""
[[ $(grep -c "^Close$" "$work/log") -eq 1 ]] || fail "window.close() twice gave $(grep -c '^Close$' "$work/log") close requests"
echo "panels.sh: all checks passed"
