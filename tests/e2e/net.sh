#!/usr/bin/env bash
# Downloads, problem pages and certificate problems in the real program, as a
# user meets them: a copy of the installation folder, the reference portal and
# an HTTPS server with a self-signed certificate on free loopback ports, a
# display of its own, addresses typed into the address field with xdotool.
# Checks that a file the portal sends as an attachment is saved whole (the
# downloads window showing its progress), that a second copy gets " (1)",
# that a cancelled download leaves neither file nor ".part", that a refused
# port shows the problem page with the typed address kept, and that the
# certificate page's "Continue" lets that host in and no other, that a page
# whose web process ended shows a notice with "Reload", and that a
# download whose server vanishes fails without leaving a file behind.
# Usage: net.sh INSTALL_DIR PORTAL_BINARY   (run under xvfb-run)
set -uo pipefail
install_src=$1
portal_bin=$2
work=$(mktemp -d)
portal=""
browser=""
tls=""
shots=${E2E_SHOTS:-$work/shots}
mkdir -p "$shots"
cleanup() {
    [[ -n "$browser" ]] && kill "$browser" 2>/dev/null
    [[ -n "$portal" ]] && kill "$portal" 2>/dev/null
    [[ -n "$tls" ]] && kill "$tls" 2>/dev/null
    wait 2>/dev/null
    [[ -n "${E2E_KEEP:-}" ]] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache WEBKIT_DISABLE_COMPOSITING_MODE=1
# Saves go here without the file chooser (the real program asks).
export TOLVA_DOWNLOAD_FOLDER=$work/saved
mkdir -p "$HOME" "$TOLVA_DOWNLOAD_FOLDER" "$work/portal/files"
cp -r "$install_src" "$work/install"
rm -f "$work/install/tqc.pos"
head -c 3000000 /dev/urandom >"$work/portal/files/small.bin"
head -c 8000000 /dev/urandom >"$work/portal/files/large.bin"

log=$work/portal.log
"$portal_bin" --listen 127.0.0.1:0 --data "$work/portal" --log "$log" >"$work/portal.out" 2>&1 &
portal=$!
wait_for 10 grep -q '^listening on ' "$work/portal.out" || { echo "the portal did not start"; exit 1; }
address=$(sed -n 's/^listening on //p' "$work/portal.out")
curl -fsS "http://$address/ravevivi_downloads/ser/tq10_default_en.txt" -o "$work/install/tq10_default_en.txt"

# The HTTPS server: a certificate for "localhost" that no authority signed.
openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=localhost -days 2 -keyout "$work/key.pem" \
    -out "$work/cert.pem" >/dev/null 2>&1
mkdir -p "$work/site" && echo '<html><head><title>Secret site</title></head><body>secret</body></html>' >"$work/site/index.html"
tls_port=$(free_port)
python3 - "$tls_port" "$work" >"$work/tls.log" 2>&1 <<'PY' &
import http.server, ssl, sys
port, work = int(sys.argv[1]), sys.argv[2]
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(work + "/cert.pem", work + "/key.pem")
class Handler(http.server.SimpleHTTPRequestHandler):
    timeout = 10
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=work + "/site", **kwargs)
class Server(http.server.ThreadingHTTPServer):
    # The handshake happens in each connection's own thread: a client that
    # connects and says nothing must not stop the others.
    def get_request(self):
        sock, address = self.socket.accept()
        return context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False), address
server = Server(("0.0.0.0", port), Handler)
print("ready", flush=True)
server.serve_forever()
PY
tls=$!
wait_for 10 grep -q ready "$work/tls.log" || fail "the HTTPS server did not start"

"$work/install/riredizuvoro" >>"$work/browser.out" 2>&1 &
browser=$!
window_id() { search_window --classname tqc_00001; }
has_main_window() { [[ -n $(window_id) ]]; }
home_loads() { grep -q '^GET /z1000/tolvamain.htm' "$log"; }
wait_for 30 home_loads || fail "the home page was not requested"
wait_for 10 has_main_window || { fail "no main window"; exit 1; }
sleep 2
win=$(window_id)
eval "$(xdotool getwindowgeometry --shell "$win")"
title() { xdotool getwindowname "$win"; }
title_is() { [[ $(title) == "$1" ]]; }
title_has() { [[ $(title) == *"$1"* ]]; }
type_address() {
    # No window manager moves the keyboard focus: give it to the main window.
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool mousemove --sync $((X + 300)) $((Y + 51)) click 1
    sleep 0.3
    xdotool key ctrl+a BackSpace
    xdotool type --delay 15 "$1"
    xdotool key Return
}
# copied_text X Y: clicks at that point of the window, selects all there and
# reads it back through the clipboard.
copied_text() {
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool mousemove --sync $((X + $1)) $((Y + $2)) click 1
    sleep 0.2
    xdotool key ctrl+a ctrl+c
    sleep 0.3
    xclip -o -selection clipboard 2>/dev/null
}
# What the address field holds; what the content page says (its heading clicked).
address_field() { copied_text 300 51; }
page_text() { copied_text 100 150; }
page_says() { page_text | grep -q "$1"; }
broken_off="The connection was broken before the page arrived"
# open_certificate_page URL: types URL and waits for the certificate page, from
# a page of another title so that the wait sees this load's page. Now and then
# the engine breaks such a load off ("Operation was cancelled", which the
# program shows as a broken connection): asks again, twice at most.
open_certificate_page() {
    local try
    for try in 1 2 3; do
        type_address "http://$address/z1000/about.htm"
        wait_for 20 title_has About
        type_address "$1"
        wait_for 20 title_is "The page could not be opened" && page_says "certificate cannot be trusted" && return 0
        echo "no certificate page for $1 (try $try, title: $(title)); asking again"
    done
    return 1
}
# press_for_title BUTTON TITLE: presses the problem page's button BUTTON and
# waits for TITLE; once more when the engine broke that load off.
press_for_title() {
    press_page_button "$1"
    wait_for 20 title_is "$2" && return 0
    page_says "$broken_off" || return 1
    echo "the engine broke off the load after button $1; trying again"
    press_page_button 1
    wait_for 20 title_is "$2"
}
# Clicks the page's heading, then presses its buttons by keyboard. The heading, not
# empty space: Tab counts from where the click landed, and from below the last
# button it leaves the page for the next panel (the ticker, whose links would open).
press_page_button() {
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool mousemove --sync $((X + 100)) $((Y + 150)) click 1
    sleep 0.3
    for _ in $(seq "$1"); do xdotool key Tab; done
    xdotool key Return
}

# 1. A refused port: the problem page, the typed address still in the field.
refused="http://127.0.0.1:$(free_port)/typed/page.htm"
type_address "$refused"
wait_for 20 title_is "The page could not be opened" || fail "no problem page for a refused port (title: $(title))"
sleep 1
import -window root "$shots/net-refused.png"
[[ $(address_field) == "$refused" ]] || fail "the address field lost the typed address: '$(address_field)'"

# 2. An attachment is saved whole, with the downloads window showing it.
downloads_window() { xdotool search --name '^Downloads$' 2>/dev/null | head -n 1; }
has_downloads_window() { [[ -n $(downloads_window) ]]; }
type_address "http://$address/files/large.bin?pace=2500"
wait_for 20 has_downloads_window || fail "no downloads window"
# No window manager places it: move it off the address field.
xdotool windowmove --sync "$(downloads_window)" 700 520 2>/dev/null
sleep 1.5
import -window root "$shots/net-download-progress.png"
saved_whole() { [[ -f "$TOLVA_DOWNLOAD_FOLDER/$1" && ! -e "$TOLVA_DOWNLOAD_FOLDER/$1.part" ]] && cmp -s "$TOLVA_DOWNLOAD_FOLDER/$1" "$2"; }
wait_for 30 saved_whole large.bin "$work/portal/files/large.bin" || fail "large.bin was not saved whole"
import -window root "$shots/net-download-done.png"

# 3. The same file again: saved beside the first, never over it.
type_address "http://$address/files/small.bin"
wait_for 20 saved_whole "small.bin" "$work/portal/files/small.bin" || fail "small.bin was not saved"
type_address "http://$address/files/small.bin"
wait_for 20 saved_whole "small (1).bin" "$work/portal/files/small.bin" || fail "the second copy was not saved as 'small (1).bin'"
[[ $(ls "$TOLVA_DOWNLOAD_FOLDER" | wc -l) -eq 3 ]] || fail "unexpected files: $(ls "$TOLVA_DOWNLOAD_FOLDER")"

# 4. A download cancelled mid-way (Clear finished first: its row is then the
# only one, its Cancel button at the right end of the row's third line).
# The window is the downloads template laid out by the dialog builder:
#   +-caption------------------------------------[x]+
#   | +-list--------------------------------------+ |
#   | | name                                      | |
#   | | [=====progress=====                     ] | |
#   | | status                         [Cancel]   | |   <- 69 px below the top
#   | +-------------------------------------------+ |
#   | [Clear finished]                   [Close]    |   <- 25 px above the bottom
#   +-----------------------------------------------+
dwin=$(downloads_window)
eval "$(xdotool getwindowgeometry --shell "$dwin" | sed 's/^/D_/')"
xdotool windowfocus --sync "$dwin" 2>/dev/null
xdotool mousemove --sync $((D_X + 100)) $((D_Y + D_HEIGHT - 25)) click 1
sleep 0.5
mkdir -p "$work/portal/files"
cp "$work/portal/files/large.bin" "$work/portal/files/slow.bin"
type_address "http://$address/files/slow.bin?pace=400"
has_part() { [[ -e "$TOLVA_DOWNLOAD_FOLDER/slow.bin.part" ]]; }
wait_for 20 has_part || fail "no .part file while slow.bin downloads"
sleep 1
xdotool windowfocus --sync "$dwin" 2>/dev/null
import -window root "$shots/net-download-cancel.png"
xdotool mousemove --sync $((D_X + D_WIDTH - 45)) $((D_Y + 69)) click 1
gone() { [[ ! -e "$TOLVA_DOWNLOAD_FOLDER/slow.bin" && ! -e "$TOLVA_DOWNLOAD_FOLDER/slow.bin.part" ]]; }
wait_for 10 gone || fail "the cancelled download left $(ls "$TOLVA_DOWNLOAD_FOLDER")"
sleep 3
gone || fail "the cancelled download came back: $(ls "$TOLVA_DOWNLOAD_FOLDER")"

# 5. A self-signed certificate: its page, "Continue", then a second host.
open_certificate_page "https://localhost:$tls_port/" || fail "no certificate page (title: $(title))"
sleep 1
import -window root "$shots/net-certificate.png"
! grep -q '"GET / ' "$work/tls.log" || fail "the page was fetched before the certificate was accepted"
# Tab 1: "Try again", Tab 2: "Continue to this site".
press_for_title 2 "Secret site" || fail "Continue did not load the site (title: $(title))"
sleep 1
import -window root "$shots/net-certificate-continued.png"
# 6. The web process ends: the page shows the notice, "Reload" brings it back.
descendants() { local p; for p in $(pgrep -P "$1"); do echo "$p"; descendants "$p"; done; }
web_processes() { for p in $(descendants "$browser"); do [[ $(cat /proc/$p/comm 2>/dev/null) == WebKitWebProces* ]] && echo "$p"; done; }
# SIGKILL: the engine handles SIGSEGV itself (its JavaScript engine uses it).
for p in $(web_processes); do kill -KILL "$p"; done
wait_for 20 title_is "This page stopped" || fail "no notice after the web process ended (title: $(title))"
sleep 1
import -window root "$shots/net-process-ended.png"
press_for_title 1 "Secret site" || fail "Reload did not bring the page back (title: $(title))"
kill -0 "$browser" 2>/dev/null || fail "the program ended with its web process"

fetched=$(grep -c '"GET / ' "$work/tls.log")
open_certificate_page "https://127.0.0.2:$tls_port/" || { import -window root "$shots/net-second-host.png"; fail "a second host was let in with the first one's exception (title: $(title))"; }
[[ $(grep -c '"GET / ' "$work/tls.log") -eq $fetched ]] || fail "the second host's page was fetched"

# 7. The server vanishes mid-download: the download fails, and no cut-short
# file is left looking whole.
cp "$work/portal/files/large.bin" "$work/portal/files/vanish.bin"
type_address "http://$address/files/vanish.bin?pace=400"
vanish_part() { [[ -e "$TOLVA_DOWNLOAD_FOLDER/vanish.bin.part" ]]; }
wait_for 20 vanish_part || fail "no .part file while vanish.bin downloads"
sleep 1
kill "$portal" && wait "$portal" 2>/dev/null
portal=""
vanish_gone() { [[ ! -e "$TOLVA_DOWNLOAD_FOLDER/vanish.bin" && ! -e "$TOLVA_DOWNLOAD_FOLDER/vanish.bin.part" ]]; }
wait_for 20 vanish_gone || fail "the broken-off download left $(ls "$TOLVA_DOWNLOAD_FOLDER")"
sleep 1
import -window root "$shots/net-download-failed.png"

[[ $failures -eq 0 ]] && echo "net: all checks passed"
[[ $failures -eq 0 ]] || { echo "--- browser output"; tail -30 "$work/browser.out"; echo "--- https log"; cat "$work/tls.log"; }
exit $((failures > 0))
