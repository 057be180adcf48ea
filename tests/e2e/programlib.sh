# programlib.sh: what the end-to-end scripts of the real program share. Sourced
# with INSTALL_DIR and PORTAL_BINARY as $1 and $2: makes a private home and a
# copy of the installation folder in $work, starts the reference portal on a
# free loopback port ($address, its request log $log) and fetches the
# distribution configuration into the copy. Cleans everything up on exit.
install_src=$1
portal_bin=$2
work=$(mktemp -d)
portal=""
browser=""
cleanup() {
    [[ -n "$browser" ]] && kill "$browser" 2>/dev/null
    [[ -n "$portal" ]] && kill "$portal" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
# wait_for SECONDS COMMAND...: true once the command succeeds.
wait_for() {
    local tenths=$(($1 * 10))
    shift
    for _ in $(seq "$tenths"); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache WEBKIT_DISABLE_COMPOSITING_MODE=1
mkdir -p "$HOME"
cp -r "$install_src" "$work/install"
rm -f "$work/install/tqc.pos"
log=$work/portal.log
"$portal_bin" --listen 127.0.0.1:0 --data "$work/portal" --log "$log" >"$work/portal.out" 2>&1 &
portal=$!
wait_for 10 grep -q '^listening on ' "$work/portal.out" || { echo "the portal did not start"; exit 1; }
address=$(sed -n 's/^listening on //p' "$work/portal.out")
curl -fsS "http://$address/ravevivi_downloads/ser/tq10_default_en.txt" -o "$work/install/tq10_default_en.txt"

start_browser() {
    "$work/install/riredizuvoro" "$@" >>"$work/browser.out" 2>&1 &
    browser=$!
}
window_id() { xdotool search --classname tqc_00001 2>/dev/null | head -n 1; }
# Checks for wait_for: each call looks again (a "$(...)" argument would be
# expanded once, before the first try, and then retried unchanged).
has_main_window() { [[ -n $(window_id) ]]; }
