#!/usr/bin/env bash
# portal-server.sh: how fast the reference portal answers, measured with wrk
# on loopback against nginx serving the same home page as a static file.
#
#   bench/portal-server.sh [BUILD_DIR]      (default: build/; BENCH_SECONDS=10,
#                                            BENCH_CONNECTIONS=32, BENCH_THREADS=2)
#
# Prints requests per second for nginx's static file, the portal's home page,
# a portal sign-in (e=log: a password check and a new session each) and the
# signed-in account's own listing of 51 entries, and the portal's figures as
# ratios to nginx.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${TOLVA_BUILD_DIR:-$top/build}}
seconds=${BENCH_SECONDS:-10}
connections=${BENCH_CONNECTIONS:-32}
threads=${BENCH_THREADS:-2}

for tool in wrk nginx; do
    command -v "$tool" >/dev/null || { echo "portal-server.sh: $tool is missing (Debian: wrk, nginx-light)" >&2; exit 1; }
done
[[ -f "$build/CMakeCache.txt" ]] || cmake -S "$top" -B "$build" >/dev/null
cmake --build "$build" --target tolva-portal >/dev/null

work=$(mktemp -d)
portal_pid=""
nginx_started=""
cleanup() {
    [[ -n "$portal_pid" ]] && kill "$portal_pid" 2>/dev/null && wait "$portal_pid" 2>/dev/null || true
    [[ -n "$nginx_started" ]] && nginx -p "$work/nginx/" -c "$work/nginx/nginx.conf" -s stop 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# One HTTP/1.0 exchange over bash's /dev/tcp, with the Cookie header given (if
# any); prints the whole reply, headers and body.
http_exchange() { # port target [cookie]
    local cookie=""
    [[ -n "${3:-}" ]] && cookie="Cookie: $3"$'\r\n'
    exec 3<>"/dev/tcp/127.0.0.1/$1"
    printf 'GET %s HTTP/1.0\r\nHost: 127.0.0.1\r\n%s\r\n' "$2" "$cookie" >&3
    cat <&3
    exec 3<&-
}
# The body of a reply.
http_get() { # port target [cookie]
    http_exchange "$@" | sed '1,/^\r$/d'
}

"$build/server/tolva-portal" --listen 127.0.0.1:0 --data "$work/data" >"$work/portal.out" &
portal_pid=$!
for _ in $(seq 100); do
    [[ -s "$work/portal.out" ]] && break
    sleep 0.05
done
portal_port=$(sed -n '1s/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/portal.out")
[[ -n "$portal_port" ]] || { echo "portal-server.sh: the portal did not start" >&2; exit 1; }
# The account signs in once; its session cookie goes with its own requests.
session=$(http_exchange "$portal_port" "/servlet/my?e=reg&f=r&uid=bench&wpassw=secret&rpassw=&email=bench@example.org" |
    sed -n 's/^Set-Cookie: \(tqsid=[^;]*\);.*/\1/p')
[[ -n "$session" ]] || { echo "portal-server.sh: the registration set no session" >&2; exit 1; }
http_get "$portal_port" "/servlet/my?e=catu&f=i&uid=bench&d=News&t=N" "$session" >/dev/null
for i in $(seq 50); do
    http_get "$portal_port" "/servlet/my?e=urlu&f=i&uid=bench&d=Example$i&url=http://example.org/$i&t=N" "$session" >/dev/null
done
reply=$(http_get "$portal_port" "/servlet/my?e=log&f=l&uid=bench&wpassw=secret")
[[ "$reply" == OK* ]] || { echo "portal-server.sh: the sign-in failed: $reply" >&2; exit 1; }
reply=$(http_get "$portal_port" "/servlet/my?e=urlu&f=f&uid=bench&cat=0&wri=Y" "$session")
[[ "$reply" == OK* ]] || { echo "portal-server.sh: the listing failed: $reply" >&2; exit 1; }

# nginx: an instance of its own in the scratch folder, one worker, the portal's
# home page as its static file. Ports are tried until one is free.
mkdir -p "$work/nginx/www" "$work/nginx/logs"
http_get "$portal_port" "/z1000/tolvamain.htm" >"$work/nginx/www/tolvamain.htm"
chmod -R a+rX "$work"
for _ in $(seq 20); do
    nginx_port=$((20000 + RANDOM % 40000))
    cat >"$work/nginx/nginx.conf" <<CONF
worker_processes 1;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log;
events { worker_connections 1024; }
http {
    access_log off;
    keepalive_requests 1000000;
    server {
        listen 127.0.0.1:$nginx_port;
        root $work/nginx/www;
    }
}
CONF
    if nginx -p "$work/nginx/" -c "$work/nginx/nginx.conf" 2>/dev/null; then
        nginx_started=1
        break
    fi
done
[[ -n "$nginx_started" ]] || { echo "portal-server.sh: nginx did not start" >&2; exit 1; }
sleep 0.2

rate() { # url [header] -> requests per second
    wrk -t"$threads" -c"$connections" -d"${seconds}s" ${2:+-H "$2"} "$1" |
        sed -n 's/^Requests\/sec: *\([0-9.]*\)$/\1/p'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

nginx_rate=$(rate "http://127.0.0.1:$nginx_port/tolvamain.htm")
page_rate=$(rate "http://127.0.0.1:$portal_port/z1000/tolvamain.htm")
login_rate=$(rate "http://127.0.0.1:$portal_port/servlet/my?e=log&f=l&uid=bench&wpassw=secret")
listing_rate=$(rate "http://127.0.0.1:$portal_port/servlet/my?e=urlu&f=f&uid=bench&cat=0&wri=Y" "Cookie: $session")

printf 'wrk: %s threads, %s connections, %ss each, loopback, %s CPUs\n' "$threads" "$connections" "$seconds" "$(nproc)"
printf '%-28s %12s req/s\n' "nginx static tolvamain.htm" "$nginx_rate"
printf '%-28s %12s req/s   %s of nginx\n' "portal tolvamain.htm" "$page_rate" "$(ratio "$page_rate" "$nginx_rate")"
printf '%-28s %12s req/s   %s of nginx\n' "portal e=log" "$login_rate" "$(ratio "$login_rate" "$nginx_rate")"
printf '%-28s %12s req/s   %s of nginx\n' "portal own listing (51)" "$listing_rate" "$(ratio "$listing_rate" "$nginx_rate")"
