#!/usr/bin/env bash
# panels.sh: what the five browser panels cost, against a bare one-view
# WebKitGTK program built here, in the same run.
#
#   bench/panels.sh [BUILD_DIR]      (default: build/; BENCH_RUNS=5)
#
# For each program: the time from process start to the first page's onload
# calling back to a loopback port, and the PSS of the program with all its
# WebKit processes once the side, billboard and ticker panels have loaded too
# (medians of BENCH_RUNS runs). Both with the web process sandbox on and off.
# Aim: panels within 1.25x the bare program's start-up and 1.3x its PSS.
#
# Then the whole program (riredizuvoro, from the build's installation folder)
# against the reference portal, its side panel, billboard and ticker filled
# with the portal's pages through the local page cache, the same page given on
# its command line: the content page must not wait for the panels.
# Aim: within 1.10x the bare sandboxed program's start-up and 1.20x its PSS.
# With BENCH_TIMELINE=1 one more start prints the program's start-up timeline.
# Needs a display; without one a private Xvfb is started.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/xvfb.sh
source "$top/scripts/xvfb.sh"
# shellcheck source=bench/start-portal.sh
source "$top/bench/start-portal.sh"
build=${1:-${TOLVA_BUILD_DIR:-$top/build}}
runs=${BENCH_RUNS:-5}
settle_ms=${BENCH_SETTLE_MS:-2000}

[[ -f "$build/CMakeCache.txt" ]] || cmake -S "$top" -B "$build" >/dev/null
cmake --build "$build" --target tolva-panel-host riredizuvoro tolva-portal tolva_packages >/dev/null
host=$(find "$build" -type f -name tolva-panel-host -perm -u+x | head -1)

work=$(mktemp -d)
xvfb_pid=""
portal=""
cleanup() {
    [[ -n "$portal" ]] && kill "$portal" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

flags=$(pkg-config --cflags --libs webkit2gtk-4.1)
# shellcheck disable=SC2086
g++ -std=c++20 -O2 -o "$work/bare-webview" "$top/bench/bare-webview.cpp" $flags
g++ -std=c++20 -O2 -o "$work/panels-stopwatch" "$top/bench/panels-stopwatch.cpp"

if [[ -z "${DISPLAY:-}" ]]; then
    start_private_xvfb 1280x1024x24
fi
export WEBKIT_DISABLE_COMPOSITING_MODE=1
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CACHE_HOME="$work/home/cache"

cat >"$work/page.html" <<'HTML'
<!DOCTYPE html><html><head><title>Bench</title></head>
<body onload="new Image().src = 'http://127.0.0.1:' + location.search.substring(6) + '/done';">
<h1>The content page</h1><p>Loaded from a local file; its onload calls the stopwatch back.</p></body></html>
HTML
cat >"$work/panel.html" <<'HTML'
<!DOCTYPE html><html><body style="background:#40a040"><p>A panel page.</p></body></html>
HTML
page="file://$work/page.html?port={PORT}"
panel="file://$work/panel.html"

# The program's installation, pointed at a reference portal of its own.
cp -r "$build/install" "$work/install"
rm -rf "$work/install/tqc.pos" "$work/install/ehcac"
start_portal "$build/server/tolva-portal" "$work/portal"
curl -fsS "http://$address/ravevivi_downloads/ser/tq10_default_en.txt" -o "$work/install/tq10_default_en.txt"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

labels=("bare, one view" "panels" "bare, sandboxed" "panels, sandboxed" "program, sandboxed")
run_variant() { # index -> "ms kB"
    case $1 in
    0) "$work/panels-stopwatch" "$settle_ms" "$work/bare-webview" "$page" ;;
    1) "$work/panels-stopwatch" "$settle_ms" "$host" --no-sandbox --data "$work/d1" "$page" "$panel" "$panel" "$panel" ;;
    2) "$work/panels-stopwatch" "$settle_ms" "$work/bare-webview" --sandbox "$page" ;;
    3) "$work/panels-stopwatch" "$settle_ms" "$host" --data "$work/d2" "$page" "$panel" "$panel" "$panel" ;;
    4) "$work/panels-stopwatch" "$settle_ms" "$work/install/riredizuvoro" "$page" ;;
    esac
}
# One warm-up round, then the variants take turns so that none profits from
# running after the others have warmed the caches.
for i in 0 1 2 3 4; do run_variant "$i" >/dev/null; done
for _ in $(seq "$runs"); do
    for i in 0 1 2 3 4; do
        read -r ms kb < <(run_variant "$i")
        echo "$ms" >>"$work/times$i"
        echo "$kb" >>"$work/pss$i"
    done
done
declare -a t p
for i in 0 1 2 3 4; do
    t[i]=$(median <"$work/times$i")
    p[i]=$(median <"$work/pss$i")
    printf '%-20s start-up %6d ms   PSS %7d kB\n' "${labels[i]}" "${t[i]}" "${p[i]}"
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "without sandbox: start-up $(ratio "${t[1]}" "${t[0]}")x bare (aim 1.25), PSS $(ratio "${p[1]}" "${p[0]}")x bare (aim 1.3)"
echo "with sandbox:    start-up $(ratio "${t[3]}" "${t[2]}")x bare (aim 1.25), PSS $(ratio "${p[3]}" "${p[2]}")x bare (aim 1.3)"
echo "the sandbox costs the panels $((t[3] - t[1])) ms of start-up and $((p[3] - p[1])) kB of PSS"
echo "program:         start-up $(ratio "${t[4]}" "${t[2]}")x bare sandboxed (aim 1.10), PSS $(ratio "${p[4]}" "${p[2]}")x (aim 1.20)"

if [[ -n "${BENCH_TIMELINE:-}" ]]; then
    echo "the program's start-up timeline:"
    TOLVA_TIMELINE=1 STOPWATCH_STDERR="$work/timeline" \
        "$work/panels-stopwatch" "$settle_ms" "$work/install/riredizuvoro" "$page" >"$work/timed"
    grep '^timeline' "$work/timeline" || true
    echo "the first page called back after $(cut -d' ' -f1 "$work/timed") ms"
fi
