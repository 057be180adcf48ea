# Sourced by the benchmarks, after they set `top`: a scratch folder ($work) removed on exit
# together with the portal ($portal) and the private X server ($xvfb_pid) they started, and
# for those that show windows bench_display_home.
# shellcheck source=scripts/xvfb.sh
source "$top/scripts/xvfb.sh"
work=$(mktemp -d)
portal=""
xvfb_pid=""
bench_cleanup() {
    [[ -n "$portal" ]] && kill "$portal" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap bench_cleanup EXIT

# A display (a private Xvfb when there is none) and a home of the benchmark's own in $work, so
# that nothing of the user's (settings, cookies, caches) changes or takes part.
bench_display_home() {
    if [[ -z "${DISPLAY:-}" ]]; then
        start_private_xvfb 1280x1024x24
    fi
    export WEBKIT_DISABLE_COMPOSITING_MODE=1
    export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
    export XDG_CACHE_HOME="$work/home/cache"
    mkdir -p "$HOME"
}
