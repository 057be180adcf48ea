#!/usr/bin/env bash
# tqtool settings: init, set, dump, apply-config and endpoints on a real file.
set -euo pipefail
tqtool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
check() { # check NAME EXPECTED ACTUAL
    if [[ "$2" != "$3" ]]; then
        printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"
        failures=$((failures + 1))
    fi
}

pos=$dir/tqc.pos
"$tqtool" settings init "$pos"
check "default file size" 38000 "$(stat -c %s "$pos")"
check "dump has every field" $((32 + 16 * 10 + 1)) "$("$tqtool" settings dump "$pos" | wc -l)"
check "default fields are unset" "" "$("$tqtool" settings dump "$pos" | grep -v ' 0 $' || true)"

"$tqtool" settings set "$pos" 3 2
"$tqtool" settings set "$pos" 47 "http://mine.test/" # the current profile: slot 2
"$tqtool" settings set "$pos" 41 "blue.dll" --slot 15
"$tqtool" settings set "$pos" 26 $'Web\nMail'
"$tqtool" settings set "$pos" 0 "$(printf 'x%.0s' {1..40})"
dump=$("$tqtool" settings dump "$pos")
check "current profile's field" "slot 2 47 1 http://mine.test/" "$(grep '^slot 2 47 ' <<<"$dump")"
check "explicit slot" "slot 15 41 1 blue.dll" "$(grep '^slot 15 41 ' <<<"$dump")"
check "newline printed escaped" '26 1 Web\nMail' "$(grep '^26 ' <<<"$dump")"
check "text cut to the capacity" "0 1 $(printf 'x%.0s' {1..18})" "$(grep '^0 ' <<<"$dump")"
check "next field untouched" "1 0 " "$(grep '^1 ' <<<"$dump")"
check "field 50 last" "50 0 " "$(tail -n 1 <<<"$dump")"

printf '#skin#default.dll\r\n/z9/\r\nportal.test:8080\r\n\r\nhttp://dl.test\r\nn\r\n' >"$dir/cfg.txt"
"$tqtool" settings apply-config "$pos" "$dir/cfg.txt"
endpoints=$("$tqtool" settings endpoints "$pos")
check "endpoint host" "hostName=portal.test" "$(grep '^hostName=' <<<"$endpoints")"
check "endpoint port" "port=8080" "$(grep '^port=' <<<"$endpoints")"
check "endpoint site" "siteAddress=http://portal.test:8080/z9/" "$(grep '^siteAddress=' <<<"$endpoints")"
check "endpoint download base" "downloadBase=http://dl.test" "$(grep '^downloadBase=' <<<"$endpoints")"
check "default language stored" "7 1 en.dll" "$("$tqtool" settings dump "$pos" | grep '^7 ')"

# Errors: one line on stderr and a non-zero status, and the file is left alone.
before=$(md5sum <"$pos")
expect_error() { # expect_error NAME ARGS...
    local name=$1
    shift
    local err
    if err=$("$tqtool" "$@" 2>&1 >/dev/null); then
        echo "FAIL $name: succeeded"
        failures=$((failures + 1))
    elif [[ $(wc -l <<<"$err") -ne 1 || -z "$err" ]]; then
        printf 'FAIL %s: stderr was %q\n' "$name" "$err"
        failures=$((failures + 1))
    fi
}
expect_error "missing file" settings dump "$dir/none.pos"
expect_error "set on missing file" settings set "$dir/none.pos" 1 x
expect_error "bad field number" settings set "$pos" 35 x
expect_error "field not a number" settings set "$pos" 1x x
expect_error "slot out of range" settings set "$pos" 41 x --slot 16
expect_error "unknown subcommand" settings frobnicate "$pos"
expect_error "unknown group" nothing
printf '<html>404</html>' >"$dir/page.txt"
expect_error "error page as configuration" settings apply-config "$pos" "$dir/page.txt"
check "failed commands change nothing" "$before" "$(md5sum <"$pos")"
[[ ! -e "$dir/none.pos" ]] || { echo "FAIL a missing file was created"; failures=$((failures + 1)); }

exit $((failures > 0))
