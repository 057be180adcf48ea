#!/usr/bin/env bash
# screenshots.sh [BUILD_DIR]: makes the README's screenshots. Runs the
# whole-program checks that take them (under their own Xvfb, against the
# reference portal) and copies the pictures the README shows from their shots
# folder into docs/screenshots/, each cut to the windows on the screen.
# A check that fails keeps its old picture; the script then says so and fails.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
shots=$build/tests/e2e/shots
out=$top/docs/screenshots
mkdir -p "$out"

# README picture <- the check that takes it and the picture's name in its shots.
pictures=(
    "main-window.png      e2e.history        history-main-window.png"
    "history.png          e2e.history        history-window.png"
    "toolbar-dialog.png   e2e.history        history-toolbar-dialog.png"
    "main-menu.png        e2e.commands       commands-tools-menu.png"
    "menu-spanish.png     e2e.commands       commands-menu-es.png"
    "sign-in.png          e2e.accountdialogs login-en.png"
    "account.png          e2e.accountdialogs account-en.png"
    "favourites.png       e2e.favourites     favourites-moved.png"
    "buddies.png          e2e.buddies        buddies-adopted.png"
)
checks=$(printf '%s\n' "${pictures[@]}" | awk '{print $2}' | sort -u | paste -sd'|')
status=0
(cd "$build" && ctest -R "^(${checks//./\\.})\$" --output-on-failure) || status=1
for line in "${pictures[@]}"; do
    read -r name _ shot <<<"$line"
    if [[ ! -f "$shots/$shot" ]]; then
        echo "screenshots: $shot was not taken; docs/screenshots/$name stays as it was" >&2
        status=1
        continue
    fi
    # The checks photograph the whole screen: the black around the windows goes.
    convert "$shots/$shot" -bordercolor black -border 1 -trim +repage "$out/$name"
    echo "docs/screenshots/$name"
done
exit $status
