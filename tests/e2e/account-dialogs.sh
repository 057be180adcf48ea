#!/usr/bin/env bash
# The sign-in and account dialogs as a user meets them, against the reference portal on a free
# loopback port, typed into with xdotool: register from the sign-in dialog, sign out, sign in
# with "remember me", start again and sign in with empty fields from the remembered record, a
# wrong password shows the portal's error box; the home page dialog stores its address. Takes
# screenshots of both dialogs in English and in Spanish, and checks that the settings file
# holding the remembered password stays private and that no log holds the password.
# Usage: account-dialogs.sh CHECK_PROGRAM INSTALL_DIR PORTAL_BINARY   (run under xvfb-run)
set -uo pipefail
check=$1
install=$2
portal_bin=$3
shots=${E2E_SHOTS:-}
work=$(mktemp -d)
portal=""
cleanup() {
    [[ -n "$portal" ]] && kill "$portal" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
shot() { [[ -n "$shots" ]] && mkdir -p "$shots" && import -window root "$shots/$1.png"; }
typed() { xdotool type --delay 20 "$1"; }
key() { xdotool key --delay 60 "$@"; }

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache WEBKIT_DISABLE_COMPOSITING_MODE=1
mkdir -p "$HOME"
log=$work/portal.log
"$portal_bin" --listen 127.0.0.1:0 --data "$work/portal" --log "$log" >"$work/portal.out" 2>&1 &
portal=$!
wait_for 10 grep -q '^listening on ' "$work/portal.out" || { echo "the portal did not start"; exit 1; }
address=$(sed -n 's/^listening on //p' "$work/portal.out")
settings=$work/tqc.pos
out=$work/check.out

# 1. Register from the sign-in dialog, sign out, sign in again with "remember me".
"$check" "$install" en.dll "$settings" "$address" login signout login >"$out" 2>"$work/check.err" &
run=$!
focus "Sign in" && shot login-en
key Tab Tab Tab space
focus "Your portal account" && {
    typed "erin"; key Tab; typed "s3cret"; key Tab; typed "s3cret"; key Tab; typed "cat"; key Tab
    typed "erin@example.org"
    shot account-en
    key Return
}
focus "Tolva Browser" && key Return
wait_for 30 grep -q '^login 1 uid=erin signedIn=1' "$out" || fail "registration did not sign in: $(cat "$out")"
wait_for 30 grep -q '^signout done uid= signedIn=0' "$out" || fail "sign-out: $(cat "$out")"
grep -q '^POST /z1000/logout.htm' "$log" || fail "the sign-out did not reach the portal"
focus "Sign in" && { typed "erin"; key Tab; typed "s3cret"; key Tab space Return; }
wait_for 30 grep -q '^login 0 uid=erin signedIn=1 remember=1 differs=0' "$out" || fail "sign-in: $(cat "$out")"
wait "$run"

[[ $(stat -c %a "$settings") == 600 ]] || fail "the settings file with the password is not private"

# 2. A new start: empty fields sign in from the remembered record; a wrong password is refused.
"$check" "$install" en.dll "$settings" "$address" login login >"$out" 2>"$work/check.err" &
run=$!
focus "Sign in" && key Return
wait_for 30 grep -q '^login 0 uid=erin signedIn=1 remember=1' "$out" || fail "remembered sign-in: $(cat "$out")"
focus "Sign in" && { typed "erin"; key Tab; typed "wrong"; key Return; }
focus "Portal" && { shot error-en; key Return; }
focus "Sign in" && key Escape
wait_for 30 grep -q '^login 2 uid=erin' "$out" || fail "the wrong password: $(cat "$out")"
wait "$run"

# 3. Spanish: the sign-in dialog and the account dialog of the signed-in user.
"$check" "$install" es.dll "$settings" "$address" login account >"$out" 2>"$work/check.err" &
run=$!
focus "Iniciar sesión" && { shot login-es; key Escape; }
focus "Su cuenta del portal" && { shot account-es; key Escape; }
wait "$run"
grep -q '^account unchanged' "$out" || fail "the Spanish account dialog: $(cat "$out")"

# 4. The home page dialog stores the user's own address.
"$check" "$install" en.dll "$settings" "$address" home >"$out" 2>"$work/check.err" &
run=$!
focus "Home page" && { key space Tab; typed "http://example.org/"; shot home-en; key Return; }
wait "$run"
grep -q '^home stored' "$out" || fail "the home page: $(cat "$out")"

# The password is in no log: neither the program's output nor the portal's request log.
grep -q 's3cret' "$work/check.err" "$out" "$log" && fail "a log holds the password"

[[ $failures -eq 0 ]] && echo "account dialogs: all checks passed"
exit $((failures > 0))
