#!/usr/bin/env bash
# tqtool messenger: registers, shows and clears the messenger programs in the user's registry
# store, where the browser's messenger commands look for them.
set -euo pipefail
# shellcheck source=tests/tqtool/checks.bash
source "$(dirname "$0")/checks.bash"

export XDG_CONFIG_HOME=$dir/config
store=$XDG_CONFIG_HOME/tolva/registry.reg
program=$dir/My\ IM/im
mkdir -p "$(dirname "$program")"
printf '#!/bin/sh\n' >"$program"
chmod +x "$program"

check "nothing registered" $'msn -\nyahoo -\naol -\nicq -' "$("$tqtool" messenger show)"
"$tqtool" messenger set AOL "$program"
"$tqtool" messenger set msn "$program"
check "two registered" $'msn '"$program"$'\nyahoo -\naol '"$program"$'\nicq -' "$("$tqtool" messenger show)"
# The key the "msg" button and the menu item both look at.
grep -q '^\[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\MSMSGS.EXE\]' "$store" ||
    check "msn key" "MSMSGS.EXE key" "$(cat "$store")"
grep -qF "\"$program\"" "$store" || check "path stored" "$program" "$(cat "$store")"

"$tqtool" messenger clear aol
"$tqtool" messenger clear icq
check "cleared" $'msn '"$program"$'\nyahoo -\naol -\nicq -' "$("$tqtool" messenger show)"

# Errors: one line on stderr and a non-zero status, and the store is left alone.
before=$(md5sum <"$store")
expect_error "unknown messenger" messenger set skype "$program"
expect_error "relative path" messenger set aol im
expect_error "missing program" messenger set aol "$dir/none"
expect_error "folder for a program" messenger set aol "$dir"
expect_error "missing arguments" messenger set aol
expect_error "unknown subcommand" messenger list
expect_error "no subcommand" messenger
check "store unchanged" "$before" "$(md5sum <"$store")"

exit $((failures > 0))
