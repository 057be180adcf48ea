#!/usr/bin/env bash
# tqtool skin list: readable packages on stdout, the others on stderr.
set -euo pipefail
# shellcheck source=tests/tqtool/checks.bash
source "$(dirname "$0")/checks.bash"
shipped=$(dirname "$tqtool")/skin/default.dll

list() { # list FOLDER: "<status> <lines on stdout> <lines on stderr>"
    local status=0
    "$tqtool" skin list "$1" >"$dir/out" 2>"$dir/err" || status=$?
    echo "$status $(wc -l <"$dir/out") $(wc -l <"$dir/err")"
}

mkdir "$dir/good" "$dir/broken" "$dir/empty"
cp "$shipped" "$dir/good/default.dll"
garbage 300 "$dir/good/junk.dll"
check "a bad package beside a good one" "0 1 1" "$(list "$dir/good")"
check "the bad package named" 1 "$(grep -c 'junk.dll' "$dir/err")"

garbage 300 "$dir/broken/default.dll"
printf 'MZ' >"$dir/broken/other.dll"
check "nothing readable" "1 0 2" "$(list "$dir/broken")"
check "an empty folder" "1 0 1" "$(list "$dir/empty")"

exit $((failures > 0))
