#!/usr/bin/env bash
# download.sh: a large download from the reference portal over loopback,
# through the program's download path and downloads window, against curl
# fetching the same file in the same run.
#
#   bench/download.sh [BUILD_DIR]     (default: build/; BENCH_MB=200, BENCH_RUNS=3)
#
# Prints each run's seconds and MB/s for curl and for the program, the ratio
# of the best rates (program / curl), how many times the downloads window drew
# its rows per second, the longest gap between two of those redraws, and the
# worst lateness of a 20 ms timer on the UI thread. Needs a display (it starts
# a private Xvfb when there is none).
#
# Neither side's process start counts: curl's time is its transfer's, and the
# program's engine first fetches a small file untimed, so its network process
# is running (as it is in the program once it shows a page). Each run also
# times one download from a cold engine, start of its network process included.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${TOLVA_BUILD_DIR:-$top/build}}
megabytes=${BENCH_MB:-200}
runs=${BENCH_RUNS:-3}

[[ -f "$build/CMakeCache.txt" ]] || cmake -S "$top" -B "$build" >/dev/null
cmake --build "$build" --target tolva-portal bench_download >/dev/null

work=$(mktemp -d)
portal_pid=""
xvfb_pid=""
cleanup() {
    [[ -n "$portal_pid" ]] && kill "$portal_pid" 2>/dev/null && wait "$portal_pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
if [[ -z "${DISPLAY:-}" ]]; then
    source "$top/scripts/xvfb.sh"
    start_private_xvfb
fi
export WEBKIT_DISABLE_COMPOSITING_MODE=1

mkdir -p "$work/data/files" "$work/curl"
head -c $((megabytes * 1024 * 1024)) /dev/urandom >"$work/data/files/big.bin"
head -c 4096 /dev/urandom >"$work/data/files/warm.bin"
"$build/server/tolva-portal" --listen 127.0.0.1:0 --data "$work/data" >"$work/portal.out" 2>&1 &
portal_pid=$!
for _ in $(seq 100); do grep -q '^listening on ' "$work/portal.out" && break; sleep 0.1; done
address=$(sed -n 's/^listening on //p' "$work/portal.out")
url="http://$address/files/big.bin"
warm_url="http://$address/files/warm.bin"

rate() { awk -v mb="$megabytes" -v s="$1" 'BEGIN { printf "%.1f", mb / s }'; }
best_curl=0
best_program=0
for run in $(seq "$runs"); do
    rm -f "$work/curl/big.bin"
    curl_seconds=$(curl -sS -o "$work/curl/big.bin" -w '%{time_total}' "$url")
    cmp -s "$work/curl/big.bin" "$work/data/files/big.bin" || { echo "curl's copy differs" >&2; exit 1; }

    rm -rf "$work/cold" && mkdir -p "$work/cold"
    cold_line=$("$build/bench/bench_download" "$url" "$work/cold")
    cmp -s "$work/cold/big.bin" "$work/data/files/big.bin" || { echo "the program's copy differs" >&2; exit 1; }
    cold_seconds=$(sed -n 's/^seconds=\([0-9.]*\).*/\1/p' <<<"$cold_line")
    rm -rf "$work/cold"

    rm -rf "$work/program" && mkdir -p "$work/program"
    line=$("$build/bench/bench_download" "$url" "$work/program" "$warm_url")
    cmp -s "$work/program/big.bin" "$work/data/files/big.bin" || { echo "the program's copy differs" >&2; exit 1; }
    [[ ! -e "$work/program/big.bin.part" ]] || { echo "a .part file was left" >&2; exit 1; }
    program_seconds=$(sed -n 's/^seconds=\([0-9.]*\).*/\1/p' <<<"$line")
    transfer_seconds=$(sed -n 's/.*transfer_seconds=\([0-9.]*\).*/\1/p' <<<"$line")
    updates=$(sed -n 's/.*updates=\([0-9]*\).*/\1/p' <<<"$line")
    gap=$(sed -n 's/.*max_update_gap_ms=\([0-9]*\).*/\1/p' <<<"$line")
    delay=$(sed -n 's/.*max_loop_delay_ms=\([0-9]*\).*/\1/p' <<<"$line")
    per_second=$(awk -v u="$updates" -v s="$program_seconds" 'BEGIN { printf "%.1f", u / s }')
    echo "run $run: curl ${curl_seconds}s ($(rate "$curl_seconds") MB/s); program ${program_seconds}s ($(rate "$program_seconds") MB/s; from the first byte ${transfer_seconds}s; from a cold engine ${cold_seconds}s, $(rate "$cold_seconds") MB/s), window redrawn ${updates} times (${per_second}/s), longest gap ${gap} ms, UI timer late by at most ${delay} ms"
    best_curl=$(awk -v a="$best_curl" -v b="$(rate "$curl_seconds")" 'BEGIN { print (b > a ? b : a) }')
    best_program=$(awk -v a="$best_program" -v b="$(rate "$program_seconds")" 'BEGIN { print (b > a ? b : a) }')
done
echo "best: curl ${best_curl} MB/s, program ${best_program} MB/s, ratio $(awk -v p="$best_program" -v c="$best_curl" 'BEGIN { printf "%.2f", p / c }')"
