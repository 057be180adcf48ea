# Sourced by the checks that run the whole program: with work, install_src
# set, it stops the program and the portal on exit and removes work, counts
# failures, gives wait_for, a home folder of its own, and a copy of the
# installation folder in $work/install.
portal=""
browser=""
cleanup() {
    [[ -n "$browser" ]] && kill "$browser" 2>/dev/null
    [[ -n "$portal" ]] && kill "$portal" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache WEBKIT_DISABLE_COMPOSITING_MODE=1
mkdir -p "$HOME"
cp -r "$install_src" "$work/install"
