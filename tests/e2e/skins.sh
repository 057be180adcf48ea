#!/usr/bin/env bash
# Skins and languages in the real program against the reference portal, driven
# with xdotool: the second shipped skin chosen in the skin chooser changes the
# frame at once (its border and toolbar differ in screenshots); "get more"
# opens the portal's skin gallery, whose link to a skin only the portal offers
# downloads it in the download window, applies it and lists it in the chooser
# the next time; the same for the German language (the menus switch); and a
# damaged package offered by the portal is refused with a message while the
# skin in use stays. Screenshots go to $E2E_SHOTS for a person to look at.
# Usage: skins.sh INSTALL_DIR PORTAL_BINARY   (run under xvfb-run)
set -uo pipefail
source "$(dirname "$0")/programlib.sh"
has_window() { [[ -n $(xdotool search --name "^$1\$" 2>/dev/null) ]]; }
no_window() { ! has_window "$1"; }
geometry() { eval "$(xdotool getwindowgeometry --shell "$(window_id)")"; }
click() { xdotool mousemove --sync $((X + $1)) $((Y + $2)) click 1; }
menu() { click $((WIDTH - 26)) 51; sleep 1; }
shoot() { import -window root "$shots/$1.png"; }
# A strip of the frame (LEFT TOP WIDTH HEIGHT, in the window) cut from a screenshot.
strip() { convert "$shots/$1.png" -crop "$4x$5+$((X + $2))+$((Y + $3))" +repage "$work/$1-$6.png"; }
# How many pixels of the strip NAME differ between two screenshots.
differing() { compare -metric AE "$work/$1-$3.png" "$work/$2-$3.png" null: 2>&1 | cut -d' ' -f1; }
# Where a colour of a screenshot is: the centre of its pixels' bounding box, as "X Y" on the screen.
locate() {
    local box
    box=$(convert "$shots/$1.png" -fuzz "${3:-2}%" -fill black +opaque "$2" -fill white -opaque "$2" \
        -format '%@' info: 2>/dev/null)
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
    ((w > 4 && h > 2 && w < 400)) || return 1
    echo "$((x + w / 2)) $((y + h / 2))"
}
# Presses the chooser's "get more" button (10, 150, 124 x 14 dialog units: its centre
# lies 129 x 278 pixels into the chooser's window with the dialogs' font here).
# Clicks at a point of the window titled $1, $2 and $3 pixels from its top left corner.
click_in() {
    local window
    window=$(xdotool search --name "^$1\$" | head -n 1)
    [[ -n $window ]] || return 1
    eval "$(xdotool getwindowgeometry --shell "$window" | sed 's/^/C/')"
    xdotool mousemove --sync $((CX + $2)) $((CY + $3)) click 1
}
get_more() { click_in "$1" 129 278; }
# The chooser's rows are 19 pixels apart from 70 pixels down; OK is at 355 x 278.
choose_row() {
    click_in "$1" 72 $((70 + 19 * $2))
    sleep 0.5
}
press_ok() { click_in "$1" 355 278; }
open_chooser() { # keys of the Tools menu and of its entry (and Return when the key is ambiguous), the title
    menu
    xdotool key "$1"
    sleep 0.5
    xdotool key "$2"
    [[ -n ${4:-} ]] && { sleep 0.3; xdotool key Return; }
    wait_for 30 has_window "$3" || fail "the $3 chooser did not open"
    sleep 1
}

# A damaged skin offered by the portal: a truncated skin package, compressed as
# the download area keeps them, with a preview picture of a colour all its own.
mkdir -p "$work/portal/downloads/z1000/skin" "$work/scratch"
night=$install_src/skin/night.dll
head -c $(($(stat -c %s "$night") / 2)) "$night" >"$work/scratch/broken.dll"
(cd "$work/scratch" && mscompress broken.dll) && mv "$work/scratch/broken.dll_" "$work/portal/downloads/z1000/skin/broken.dl_"
convert -size 180x120 xc:"rgb(255,0,128)" "bmp3:$work/portal/downloads/z1000/skin/broken.bmp"

# --- Start with the default skin.
start_browser
wait_for 60 at_least /z1000/tolvamain.htm 1 || fail "the home page was not requested"
wait_for 30 has_main_window || fail "no main window"
sleep 3
geometry
shoot skins-default
strip skins-default 0 0 "$WIDTH" 6 border
strip skins-default 4 72 600 32 toolbar

# --- The skin chooser: the second row is the shipped Night skin; OK wears it at once.
open_chooser t s Skins
shoot skins-chooser
# The rows: default, its English, Spanish and French variants, Night.
choose_row Skins 4
shoot skins-chooser-night
press_ok Skins
wait_for 30 no_window Skins || fail "the skin chooser did not close"
sleep 2
shoot skins-night
strip skins-night 0 0 "$WIDTH" 6 border
strip skins-night 4 72 600 32 toolbar
for part in border toolbar; do
    changed=$(differing skins-default skins-night $part)
    [[ $changed =~ ^[0-9]+$ && $changed -gt 100 ]] || fail "the frame's $part did not change with the Night skin ($changed pixels)"
done
kill -0 "$browser" 2>/dev/null || fail "the program ended after the skin change"

# --- "Get more skins" opens the portal's gallery; the Meadow skin's picture links to its download.
open_chooser t s Skins
get_more Skins
wait_for 30 no_window Skins || fail "get more did not close the skin chooser"
wait_for 30 at_least /z1000/ravevivi_skinz.htm 1 || fail "get more did not open the skin gallery"
wait_for 30 at_least /ravevivi_downloads/z1000/skin/meadow.bmp 1 || fail "the gallery showed no previews"
sleep 3
shoot skins-gallery
if spot=$(locate skins-gallery "rgb(207,231,201)"); then
    read -r gx gy <<<"$spot"
    xdotool mousemove --sync "$gx" "$gy" click 1
    wait_for 30 at_least /ravevivi_downloads/z1000/skin/meadow.dl_ 1 || fail "the Meadow skin was not downloaded"
    sleep 0.3
    shoot skins-download
    wait_for 30 test -f "$work/install/skin/meadow.dll" || fail "the Meadow skin was not installed"
    wait_for 30 no_window Download || fail "the download window did not close"
    sleep 2
    shoot skins-meadow
    strip skins-meadow 4 72 600 32 toolbar
    changed=$(differing skins-night skins-meadow toolbar)
    [[ $changed =~ ^[0-9]+$ && $changed -gt 100 ]] || fail "the downloaded skin was not applied ($changed pixels)"
    # The chooser lists it the next time.
    open_chooser t s Skins
    shoot skins-chooser-after-download
    xdotool key Escape
    wait_for 30 no_window Skins || fail "Esc did not close the skin chooser"
else
    fail "the Meadow skin's picture is not on the gallery page"
fi
ls "$work/install/skin" | grep -q '^dn_' && fail "the download left files behind: $(ls "$work/install/skin")"

# --- A damaged package is refused with a message; the skin in use stays.
before=skins-before-broken
shoot $before
strip $before 4 72 600 32 toolbar
type_address() {
    click 300 51
    sleep 0.3
    xdotool key ctrl+a BackSpace
    xdotool type --delay 15 "$1"
    xdotool key Return
}
type_address "http://$address/z1000/ravevivi_skinz.htm"
wait_for 30 at_least /ravevivi_downloads/z1000/skin/broken.bmp 1 || fail "the gallery did not show the damaged skin"
sleep 3
shoot skins-gallery-broken
if spot=$(locate skins-gallery-broken "rgb(255,0,128)"); then
    read -r gx gy <<<"$spot"
    xdotool mousemove --sync "$gx" "$gy" click 1
    wait_for 30 at_least /ravevivi_downloads/z1000/skin/broken.dl_ 1 || fail "the damaged skin was not fetched"
    wait_for 30 has_window Error || fail "no message told that the package was refused"
    sleep 0.5
    shoot skins-refused
    xdotool key Return
    wait_for 30 no_window Error || fail "the message did not close"
    sleep 2
    [[ -f $work/install/skin/broken.dll ]] && fail "the damaged skin was installed"
    shoot skins-after-refusal
    strip skins-after-refusal 4 72 600 32 toolbar
    changed=$(differing $before skins-after-refusal toolbar)
    [[ $changed =~ ^[0-9]+$ && $changed -lt 100 ]] || fail "the skin in use changed after the refusal ($changed pixels)"
else
    fail "the damaged skin's picture is not on the gallery page"
fi

# --- "Get more languages" opens the language gallery; German comes from the portal and the menus switch.
open_chooser t l Languages again
shoot skins-language-chooser
get_more Languages
wait_for 30 no_window Languages || fail "get more did not close the language chooser"
wait_for 30 at_least /z1000/ravevivi_langs.htm 1 || fail "get more did not open the language gallery"
wait_for 30 at_least /ravevivi_downloads/z1000/lang/de.bmp 1 || fail "the language gallery showed no previews"
sleep 3
shoot skins-language-gallery
if spot=$(locate skins-language-gallery "rgb(221,0,0)" 8); then
    read -r gx gy <<<"$spot"
    xdotool mousemove --sync "$gx" "$gy" click 1
    wait_for 30 at_least /ravevivi_downloads/z1000/lang/de.dl_ 1 || fail "German was not downloaded"
    wait_for 30 test -f "$work/install/de.dll" || fail "German was not installed"
    # The offer to start again: not now.
    sleep 3
    shoot skins-restart-offer
    xdotool key Escape
    sleep 2
    menu
    xdotool key x # "Extras", the German Tools menu
    sleep 0.7
    shoot skins-menu-de
    xdotool key Escape Escape
    open_chooser x p Sprachen
    shoot skins-language-chooser-de
    xdotool key Escape
else
    fail "German's picture is not on the language gallery"
fi
kill -0 "$browser" 2>/dev/null || fail "the program ended"

[[ $failures -eq 0 ]] && echo "skins: all checks passed"
[[ $failures -eq 0 ]] || { echo "--- browser output"; tail -20 "$work/browser.out"; echo "--- portal log"; tail -40 "$log"; }
exit $((failures > 0))
