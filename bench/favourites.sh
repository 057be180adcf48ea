#!/usr/bin/env bash
# favourites.sh: a favourites tree of 5,000 links in 200 categories (one of them holding 500)
# on the reference portal, read the way the favourites pane reads it: the sign-in reply that
# carries the top level, then the 500-link category when it is opened. Prints the median
# time of each request over RUNS runs and the size of each reply. Then the display: the
# pane's tree on GTK, from its request to the 200-category top level drawn and from opening
# the 500-link category to its links drawn, medians of DISPLAY_ROUNDS (10).
#
#   bench/favourites.sh [BUILD_DIR] [RUNS] [DISPLAY_ROUNDS]      (default: build/, 20, 10)
#
# The display half needs a display; without one a private Xvfb is started.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/start-portal.sh
source "$top/bench/start-portal.sh"
build=${1:-${TOLVA_BUILD_DIR:-$top/build}}
runs=${2:-20}
rounds=${3:-10}

[[ -f "$build/CMakeCache.txt" ]] || cmake -S "$top" -B "$build" >/dev/null
cmake --build "$build" --target tolva-portal bench_favouritesdisplay >/dev/null

# shellcheck source=bench/bench-home.sh
source "$top/bench/bench-home.sh"

start_portal "$build/server/tolva-portal" "$work/portal"
servlet="http://$address/servlet/my"
curl -fsS "$servlet?e=reg&f=r&uid=bench&wpassw=bench&rpassw=&email=" >/dev/null

# 200 categories; the first holds 500 links, the other 199 share 4,500.
sqlite3 "$work/portal/portal.sqlite" <<'SQL'
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)
INSERT INTO items (owner, parent, is_category, name, url, flag)
SELECT 'bench', 0, 1, 'Category ' || i, '', 0 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)
INSERT INTO items (owner, parent, is_category, name, url, flag)
SELECT 'bench',
       (SELECT min(id) FROM items WHERE owner = 'bench' AND is_category = 1) +
           CASE WHEN i <= 500 THEN 0 ELSE 1 + (i - 501) % 199 END,
       0, 'Link number ' || i, 'http://example.org/page/' || i, 0 FROM n;
SQL
big=$(sqlite3 "$work/portal/portal.sqlite" "SELECT min(id) FROM items WHERE is_category = 1")
echo "store: $(sqlite3 "$work/portal/portal.sqlite" "SELECT count(*) FROM items WHERE is_category = 0") links in" \
    "$(sqlite3 "$work/portal/portal.sqlite" "SELECT count(*) FROM items WHERE is_category = 1") categories"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
cookies=$work/cookies
: >"$work/signin" && : >"$work/category"
for _ in $(seq "$runs"); do
    curl -fsS -c "$cookies" -o "$work/signin.out" -w '%{time_total}\n' "$servlet?e=log&f=l&uid=bench&wpassw=bench" >>"$work/signin"
    curl -fsS -b "$cookies" -o "$work/category.out" -w '%{time_total}\n' \
        "$servlet?e=urlu&f=f&uid=bench&cat=$big&wri=Y" >>"$work/category"
done
printf 'sign-in with the top level (200 categories): median %.1f ms, %d bytes\n' \
    "$(median <"$work/signin" | awk '{ print $1 * 1000 }')" "$(stat -c %s "$work/signin.out")"
printf 'opening the category of 500 links:           median %.1f ms, %d bytes\n' \
    "$(median <"$work/category" | awk '{ print $1 * 1000 }')" "$(stat -c %s "$work/category.out")"

bench_display_home
"$build/bench/bench_favouritesdisplay" "$address" bench bench "$rounds"
