#!/usr/bin/env bash
# tqtool settings: init, set, dump, apply-config and endpoints on a real file.
set -euo pipefail
# shellcheck source=tests/tqtool/checks.bash
source "$(dirname "$0")/checks.bash"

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
expect_error "missing file" settings dump "$dir/none.pos"
expect_error "set on missing file" settings set "$dir/none.pos" 1 x
expect_error "bad field number" settings set "$pos" 35 x
expect_error "field not a number" settings set "$pos" 1x x
expect_error "slot out of range" settings set "$pos" 41 x --slot 16
expect_error "unknown subcommand" settings frobnicate "$pos"
expect_error "unknown group" nothing
printf '<html>404</html>' >"$dir/page.txt"
expect_error "error page as configuration" settings apply-config "$pos" "$dir/page.txt"
# Garbage is refused with the first bad line named, before the settings file is touched.
garbage 4096 "$dir/random.bin"
expect_error "random bytes as configuration" settings apply-config "$pos" "$dir/random.bin"
check "random bytes: a line is named" 1 \
    "$("$tqtool" settings apply-config "$pos" "$dir/random.bin" 2>&1 | grep -c 'line [0-9]* holds')"
printf 'default.dll\r\n/z1/\r\nhost\x07name\r\n' >"$dir/bell.txt"
check "control character: its line" "tqtool settings: $dir/bell.txt is not a distribution configuration: line 3 holds the control character 0x07" \
    "$("$tqtool" settings apply-config "$pos" "$dir/bell.txt" 2>&1)"
printf 'default.dll\n\0\n' >"$dir/zero.txt"
expect_error "zero byte in a configuration" settings apply-config "$pos" "$dir/zero.txt"
printf 'x\n%.0s' {1..26} >"$dir/long.txt"
expect_error "26 lines" settings apply-config "$pos" "$dir/long.txt"
head -c 9182 /dev/zero | tr '\0' 'x' >"$dir/huge.txt"
expect_error "larger than a configuration" settings apply-config "$pos" "$dir/huge.txt"
check "failed commands change nothing" "$before" "$(md5sum <"$pos")"

# A file of another size is dumped as the program would read it, and said to be wrong.
head -c 5000 "$pos" >"$dir/short.pos"
expect_error "short settings file" settings dump "$dir/short.pos"
check "short file: its size" "tqtool settings: $dir/short.pos holds 5000 bytes, not the 38000 of a settings file: the fields past its end read as unset" \
    "$("$tqtool" settings dump "$dir/short.pos" 2>&1 >/dev/null)"
check "short file: still dumped" $((32 + 16 * 10 + 1)) "$("$tqtool" settings dump "$dir/short.pos" 2>/dev/null | wc -l)"
[[ ! -e "$dir/none.pos" ]] || { echo "FAIL a missing file was created"; failures=$((failures + 1)); }

exit $((failures > 0))
