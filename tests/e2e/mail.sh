#!/usr/bin/env bash
# The mail check in the whole program: a Dovecot IMAP server of the script's own on a free
# loopback port holds 3 new messages for a portal user; the program, signed in as that user with
# the distribution's mail server pointing at Dovecot, fetches the account information, logs in
# with the identity token and shows 3 over the toolbar's mail button; 2 more messages arrive and
# a cycle later (shortened through the registry) it shows 5. Takes screenshots of the indicator.
# Then the "msg" button opens the portal's messenger page, and once a desktop program declares
# the messenger's address scheme, starts that program. Last, the mail button opens the web mail
# and the menu's compose command opens its compose window (screenshots).
# Usage: mail.sh INSTALL_DIR PORTAL_BINARY   (run under xvfb-run)
set -uo pipefail
shots=${E2E_SHOTS:-}
# shellcheck source=tests/e2e/programlib.sh
source "$(dirname "$0")/programlib.sh"
dovecot=""
trap 'cleanup_mail' EXIT
cleanup_mail() {
    [[ -n "$dovecot" ]] && kill "$dovecot" 2>/dev/null
    cleanup
}
[[ -x /usr/sbin/dovecot ]] || { echo "Dovecot is not installed (Debian package dovecot-imapd)"; exit 1; }

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
shot() { [[ -n "$shots" ]] && mkdir -p "$shots" && cp "$1" "$shots/$2.png"; }

# 1. A portal user with a mail address; its identity token is the mail password.
user=mia
curl -fsS "http://$address/servlet/my?e=reg&f=r&uid=$user&wpassw=pw12&rpassw=x&email=$user@example.org" \
    -o "$work/register.out" || { echo "registration failed"; exit 1; }
curl -fsS -c "$work/cookies" "http://$address/servlet/my?e=log&f=l&uid=$user&wpassw=pw12" -o "$work/login.out" ||
    { echo "sign-in failed"; exit 1; }
token=$(awk '$6 == "tqvid" { print $7 }' "$work/cookies")
token=${token%"$user"}
[[ -n "$token" ]] || { echo "no identity cookie: $(cat "$work/cookies")"; exit 1; }

# 2. Dovecot on a free loopback port with the user's Maildir. As root its processes run as
# Debian's dovenull and dovecot accounts and the mail belongs to nobody.
mail=$work/mail
mkdir -p "$mail/$user"/{new,cur,tmp} "$work/dovecot"
if [[ $(id -u) -eq 0 ]]; then
    mail_uid=$(id -u nobody) mail_gid=$(id -g nobody)
    login_user=dovenull internal_user=dovecot internal_group=dovecot chroot_line=""
    chmod 755 "$work"
    chown -R nobody:"$(id -gn nobody)" "$mail"
else
    mail_uid=$(id -u) mail_gid=$(id -g)
    login_user=$(id -un) internal_user=$(id -un) internal_group=$(id -gn) chroot_line="  chroot ="
fi
deliver() { # deliver COUNT: new messages, written in tmp/ and moved into new/
    for _ in $(seq "$1"); do
        local name
        name=$(date +%s).M$RANDOM$RANDOM.e2e
        printf 'From: sender@example.org\r\nTo: %s@example.org\r\nSubject: hello\r\n\r\nHi.\r\n' "$user" \
            >"$mail/$user/tmp/$name"
        [[ $(id -u) -eq 0 ]] && chown nobody "$mail/$user/tmp/$name"
        mv "$mail/$user/tmp/$name" "$mail/$user/new/$name"
    done
}
deliver 3
printf '%s:{PLAIN}%s:%s:%s::%s::\n' "$user" "$token" "$mail_uid" "$mail_gid" "$mail/$user" >"$work/dovecot/users"
imap_port=$(free_port)
cat >"$work/dovecot/dovecot.conf" <<EOF
protocols = imap
listen = 127.0.0.1
base_dir = $work/dovecot/run
state_dir = $work/dovecot/state
log_path = $work/dovecot/dovecot.log
default_login_user = $login_user
default_internal_user = $internal_user
default_internal_group = $internal_group
first_valid_uid = $mail_uid
first_valid_gid = $mail_gid
disable_plaintext_auth = no
auth_failure_delay = 0
ssl = no
mail_location = maildir:$mail/%u
passdb {
  driver = passwd-file
  args = scheme=PLAIN $work/dovecot/users
}
userdb {
  driver = passwd-file
  args = $work/dovecot/users
}
service imap-login {
  inet_listener imap {
    address = 127.0.0.1
    port = $imap_port
  }
  inet_listener imaps {
    port = 0
  }
$chroot_line
}
EOF
/usr/sbin/dovecot -F -c "$work/dovecot/dovecot.conf" >"$work/dovecot/out" 2>&1 &
dovecot=$!
greets() { exec 3<>"/dev/tcp/127.0.0.1/$imap_port" && read -r -t 2 line <&3 && [[ $line == "* OK"* ]]; }
wait_for 30 greets || { echo "Dovecot did not start"; cat "$work/dovecot/out" "$work/dovecot/dovecot.log"; exit 1; }

# 3. The installation: the distribution names the mail server; the user is signed in and
# remembered in the first profile; the mail check looks every 3 seconds.
sed -i "s|^#mail server#.*|#mail server#127.0.0.1:$imap_port\r|" "$work/install/tq10_default_en.txt"
pos=$work/install/tqc.pos
"$work/install/tqtool" settings init "$pos"
field() { printf '%02d%s%s%s' "${#2}" "$1" "$2" "$3"; }
record="11$(field '&' "$user" '*')$(field '&' "$token" '$')$(field '!' '' '*')$(field '&' "$user" '*')$(field '&' pw12 '*')"
"$work/install/tqtool" settings set "$pos" 40 "$record" --slot 0
"$work/install/tqtool" settings set "$pos" 3 0
mkdir -p "$XDG_CONFIG_HOME/tolva"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tolva Browser\\Mail check]\r\n"CycleSeconds"=dword:00000003\r\n\r\n' \
    >"$XDG_CONFIG_HOME/tolva/registry.reg"
chmod 600 "$XDG_CONFIG_HOME/tolva/registry.reg"

# 4. The program logs in and shows the count over the mail button.
start_browser
wait_for 60 has_main_window || { echo "no main window"; tail -20 "$work/browser.out"; exit 1; }
wait_for 60 grep -q "Login: user=<$user>" "$work/dovecot/dovecot.log" ||
    fail "the mail check did not log in: $(tail -5 "$work/dovecot/dovecot.log")"
grep -q "^GET /tqr/account.htm?t=" "$log" || fail "the account information was not fetched"
# The notification poll starts with the program but waits for the account information: its
# first request carries the community name (the reference portal's is the user id).
wait_for 60 grep -q "^POST /tqr/notify " "$log" || fail "the notification poll did not ask"
grep -m1 "^POST /tqr/notify " "$log" | grep -q "03${user}03${user}\$" ||
    fail "the notification poll's first request lacks the community name: $(grep -m1 "^POST /tqr/notify " "$log")"

# The toolbar's mail button: the tenth button of the horizontal toolbar, which starts 6 pixels
# from the window's left edge at y 72, 34 pixels a button. The badge is drawn at its top-left.
eval "$(xdotool getwindowgeometry --shell "$(window_id)")"
badge_x=$((X + 6 + 9 * 34)) badge_y=$((Y + 72))
# badge_matches PICTURE: the screen's 16x16 square there shows the skin's badge picture (its
# magenta pixels are transparent and not compared).
badge_matches() {
    import -window root "$work/screen.png" 2>/dev/null || return 1
    convert "$work/screen.png" -crop "16x16+$badge_x+$badge_y" +repage -depth 8 "$work/badge.ppm" || return 1
    python3 - "$work/badge.ppm" "$(dirname "$0")/../../packages/skins/default/art/$1.bmp" <<'EOF'
import struct, sys
screen = open(sys.argv[1], 'rb').read()
parts = screen.split(b'\n', 3)
pixels = parts[3]
bmp = open(sys.argv[2], 'rb').read()
offset = struct.unpack('<I', bmp[10:14])[0]
width, height = struct.unpack('<ii', bmp[18:26])
row = (width * 3 + 3) // 4 * 4
compared = 0
for y in range(16):
    for x in range(16):
        p = offset + (height - 1 - y) * row + x * 3
        b, g, r = bmp[p], bmp[p + 1], bmp[p + 2]
        if (r, g, b) == (255, 0, 255):
            continue
        s = (y * 16 + x) * 3
        if tuple(pixels[s:s + 3]) != (r, g, b):
            sys.exit(1)
        compared += 1
sys.exit(0 if compared > 50 else 1)
EOF
}
# Badges 650..659 stand for 1..10.
wait_for 60 badge_matches 652 || fail "the mail button does not show 3 (badge at $badge_x,$badge_y)"
shot "$work/screen.png" mail-3
deliver 2
wait_for 60 badge_matches 654 || fail "the mail button does not show 5 after two more messages"
shot "$work/screen.png" mail-5
logins=$(grep -c "Login: user=<$user>" "$work/dovecot/dovecot.log")
[[ $logins -eq 1 ]] || fail "the mail check logged in $logins times: one session serves every cycle"

# 5. The "msg" button, right of the mail button: with no messenger installed the portal's page
# offers one; with a desktop program declaring the messenger's address scheme, that starts.
click_msg() { xdotool mousemove --sync $((X + 6 + 10 * 34 + 16)) $((Y + 72 + 16)) click 1; }
click_msg
wait_for 30 grep -q '^GET /z1000/messengers.htm?MSN_en.dll' "$log" ||
    fail "the msg button did not open the portal's messenger page"
mkdir -p "$XDG_DATA_HOME/applications"
printf '#!/bin/sh\necho "$@" >"%s"\n' "$work/im-started" >"$work/im"
chmod +x "$work/im"
printf '[Desktop Entry]\nType=Application\nName=IM\nExec=%s --open %%u\nMimeType=x-scheme-handler/msnim;\n' \
    "$work/im" >"$XDG_DATA_HOME/applications/test-im.desktop"
click_msg
wait_for 30 test -s "$work/im-started" || fail "the msg button did not start the desktop's messenger"
[[ $(cat "$work/im-started" 2>/dev/null) == "--open" ]] || fail "the messenger got: $(cat "$work/im-started")"

# 6. Web mail: the mail button opens the web mail window; the menu's "Compose in web mail" (Tools,
# Mail) minimises it and its page opens the compose window, found by the distribution's compose
# title. Chosen again, the compose window comes forward and no second one opens.
named() { xdotool search --name "$1" 2>/dev/null | head -n 1; }
has_named() { [[ -n $(named "$1") ]]; }
visible_named() { [[ -n $(xdotool search --onlyvisible --name "$1" 2>/dev/null) ]]; }
compose_menu() { menu; xdotool key t; sleep 0.5; xdotool key m; sleep 0.5; xdotool key c; }
geometry
click $((6 + 9 * 34 + 16)) $((72 + 16))
wait_for 30 visible_named '^Tolva Mail$' || fail "the mail button opened no web mail window"
wait_for 30 grep -q '^GET /z1000/webmail_compose.htm' "$log" || fail "the web mail's compose frame was not loaded"
sleep 2
import -window root "$work/webmail.png"
shot "$work/webmail.png" webmail
compose_menu
wait_for 30 visible_named '^Tolva Mail - Compose$' || fail "compose opened no compose window"
wait_for 10 grep -q '^GET /z1000/webmail_compose.htm?window=1' "$log" ||
    fail "the compose window did not load the portal's form"
# (The web mail window is minimised too; Xvfb has no window manager to carry that out, so only
# the unit test sees it.)
sleep 2
import -window root "$work/compose.png"
shot "$work/compose.png" webmail-compose
compose_menu
sleep 3
[[ $(xdotool search --name '^Tolva Mail - Compose$' 2>/dev/null | wc -l) -eq 1 ]] ||
    fail "a second compose window opened"
[[ $(count '/z1000/webmail_compose.htm?window=1') -eq 1 ]] ||
    fail "the open compose window was loaded again instead of brought forward"
visible_named '^Tolva Mail - Compose$' || fail "the compose window is not shown after the second compose"

# 7. The skin's close button ends the program: the mail check, waiting for its next cycle,
# does not hold it up.
xdotool mousemove --sync $((X + WIDTH - 22)) $((Y + 16)) click 1
wait_for 20 bash -c "! kill -0 $browser" || fail "the close button did not end the program"
[[ $failures -eq 0 ]] || {
    echo "--- browser output"; tail -20 "$work/browser.out"
    echo "--- dovecot log"; tail -20 "$work/dovecot/dovecot.log"
    echo "--- portal log"; tail -20 "$log"
}
exit $((failures > 0))
