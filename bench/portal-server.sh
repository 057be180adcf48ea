#!/usr/bin/env bash
# portal-server.sh: how fast the reference portal answers, measured with wrk on
# loopback against nginx serving the portal's home page as a static file.
#
#   bench/portal-server.sh [BUILD_DIR]     (default: build/; BENCH_SECONDS=10,
#                                           BENCH_CONNECTIONS="32 256", BENCH_THREADS=2)
#
# For each store and server set-up (SQLite with one process; PostgreSQL with
# one process; PostgreSQL with three processes behind nginx) and each number
# of connections, it measures in one run: nginx's static file, a sign-in
# (e=log: a password check and a new session each) and the account's own
# listing of a category of 500 links (e=urlu&f=f&wri=Y). It prints requests
# per second, the ratio to nginx's static file, the 99th percentile of the
# latency and the requests that failed. Sign-ins are measured with the server's default password hash
# (PBKDF2, 600,000 rounds: slow by design) and again with the fewest rounds it
# takes (1,000), which shows the cost of everything around the hash.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${TOLVA_BUILD_DIR:-$top/build}}
seconds=${BENCH_SECONDS:-10}
connection_counts=${BENCH_CONNECTIONS:-32 256}
threads=${BENCH_THREADS:-2}

for tool in wrk nginx; do
    command -v "$tool" >/dev/null || { echo "portal-server.sh: $tool is missing (Debian: wrk, nginx-light)" >&2; exit 1; }
done
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[[ -x "$pg_bin/initdb" ]] || { echo "portal-server.sh: PostgreSQL is missing (Debian: postgresql)" >&2; exit 1; }
[[ -f "$build/CMakeCache.txt" ]] || cmake -S "$top" -B "$build" >/dev/null
cmake --build "$build" --target tolva-portal >/dev/null

work=$(mktemp -d)
chmod 755 "$work"
pids=()
nginx_pids=()
pg_started=""
# PostgreSQL refuses to run as root: its programs run as the postgres account then.
as_pg() { if [[ $(id -u) == 0 ]]; then runuser -u postgres -- "$@"; else "$@"; fi; }
cleanup() {
    for pid in "${pids[@]}" "${nginx_pids[@]}"; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    done
    [[ -n "$pg_started" ]] && as_pg "$pg_bin/pg_ctl" -D "$work/pg/data" -m immediate -w stop >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

# A port nobody listens on at this moment (the server started on it retries on failure).
free_port() {
    local port
    while :; do
        port=$((20000 + RANDOM % 40000))
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
    done
}

# One HTTP/1.0 exchange over bash's /dev/tcp: method, port, target, cookie
# (may be empty), body (may be empty); prints the whole reply.
http_exchange() {
    local cookie="" length=""
    [[ -n "$4" ]] && cookie="Cookie: $4"$'\r\n'
    [[ "$1" == POST ]] && length="Content-Length: ${#5}"$'\r\n'
    exec 3<>"/dev/tcp/127.0.0.1/$2"
    printf '%s %s HTTP/1.0\r\nHost: 127.0.0.1\r\n%s%s\r\n%s' "$1" "$3" "$cookie" "$length" "$5" >&3
    cat <&3
    exec 3<&-
}
http_body() { http_exchange "$@" | sed '1,/^\r$/d'; }

# Starts one portal process with the options given; its port in $port.
start_portal() { # name options...
    local name=$1
    shift
    "$build/server/tolva-portal" --listen 127.0.0.1:0 --data "$work/$name" "$@" >"$work/$name.out" 2>"$work/$name.err" &
    pids+=($!)
    for _ in $(seq 200); do
        [[ -s "$work/$name.out" ]] && break
        sleep 0.05
    done
    port=$(sed -n '1s/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/$name.out")
    [[ -n "$port" ]] || { echo "portal-server.sh: the portal did not start: $(cat "$work/$name.err")" >&2; exit 1; }
}

# An nginx of its own: "static DIR" serves the files of DIR, "proxy PORT..."
# passes requests to the portal processes in turn; its port in $nginx_port.
start_nginx() { # name static DIR | name proxy PORT...
    local name=$1 kind=$2
    shift 2
    local dir="$work/$name" body upstream="" block=""
    mkdir -p "$dir/logs"
    if [[ $kind == static ]]; then
        body="root $1;"
    else
        for p in "$@"; do upstream+="server 127.0.0.1:$p; "; done
        block="upstream portal { $upstream keepalive 64; }"
        body="location / { proxy_pass http://portal; proxy_http_version 1.1; proxy_set_header Connection \"\";
              proxy_set_header Host \$http_host; proxy_set_header X-Real-IP \$remote_addr; }"
    fi
    for _ in $(seq 20); do
        nginx_port=$(free_port)
        cat >"$dir/nginx.conf" <<CONF
$([[ $(id -u) == 0 ]] && echo "user root;")
daemon off;
worker_processes 1;
pid $dir/nginx.pid;
error_log $dir/logs/error.log;
events { worker_connections 4096; }
http {
    access_log off;
    keepalive_requests 1000000;
    client_body_temp_path $dir/body;
    proxy_temp_path $dir/proxy;
    $block
    server {
        listen 127.0.0.1:$nginx_port;
        $body
    }
}
CONF
        nginx -p "$dir/" -c "$dir/nginx.conf" 2>/dev/null &
        local pid=$!
        for _ in $(seq 100); do
            (exec 3<>"/dev/tcp/127.0.0.1/$nginx_port") 2>/dev/null && { nginx_pids+=("$pid"); return; }
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        kill "$pid" 2>/dev/null || true
    done
    echo "portal-server.sh: nginx did not start" >&2
    exit 1
}

# The bench account with a category of 500 links, made through the port given;
# prints its session cookie.
make_account() { # port
    local session file i
    session=$(http_exchange GET "$1" "/servlet/my?e=reg&f=r&uid=bench&wpassw=secret&rpassw=&email=bench@example.org" "" "" |
        sed -n 's/^Set-Cookie: \(tqsid=[^;]*\);.*/\1/p')
    [[ -n "$session" ]] || { echo "portal-server.sh: the registration set no session" >&2; exit 1; }
    file="<DL><DT><H3>Links</H3><DL>"
    for i in $(seq 500); do file+="<DT><A HREF=\"http://example.org/$i\">Example $i</A>"; done
    file+="</DL></DL>"
    [[ $(http_body POST "$1" /servlet/fav/bench "$session" "$file") == $'OK\n501' ]] ||
        { echo "portal-server.sh: the 500 links were not imported" >&2; exit 1; }
    echo "$session"
}

# wrk's requests per second, 99th percentile of the latency, and the failed
# requests (socket errors, time-outs, replies other than 2xx and 3xx):
# "RATE P99 FAILED".
measure() { # connections url [header]
    local out rate p99 failed
    out=$(wrk -t"$threads" -c"$1" -d"${seconds}s" --timeout 30s --latency ${3:+-H "$3"} "$2")
    rate=$(sed -n 's/^Requests\/sec: *\([0-9.]*\)$/\1/p' <<<"$out")
    p99=$(sed -n 's/^ *99% *\([0-9.]*[a-z]*\)$/\1/p' <<<"$out")
    failed=$(awk '/Socket errors/ { gsub(",", ""); n += $4 + $6 + $8 + $10 } /Non-2xx/ { n += $5 }
                  END { print n + 0 }' <<<"$out")
    echo "${rate:-0} ${p99:-?} $failed"
}
# Waits until the portal has worked off what a run left queued (sign-ins
# still hashing): three keep-alive requests in a row answer within 100 ms each,
# or a minute passes.
settle() { # port
    local quick=0 start
    for _ in $(seq 600); do
        start=$(date +%s%N)
        http_body GET "$1" /z1000/update "" "" >/dev/null 2>&1 || true
        if (($(date +%s%N) - start < 100000000)); then
            ((++quick >= 3)) && return
        else
            quick=0
            sleep 0.1
        fi
    done
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# PostgreSQL: a cluster of the run's own on a free port.
mkdir -p "$work/pg"
chmod 777 "$work/pg"
as_pg "$pg_bin/initdb" -D "$work/pg/data" -U tolva --auth=trust -E UTF8 --no-sync >"$work/pg/initdb.log" 2>&1
pg_port=$(free_port)
as_pg "$pg_bin/pg_ctl" -D "$work/pg/data" -l "$work/pg/server.log" -w start \
    -o "-p $pg_port -k $work/pg -c listen_addresses=127.0.0.1 -c max_connections=200" >/dev/null
pg_started=1
create_database() { as_pg "$pg_bin/psql" -h 127.0.0.1 -p "$pg_port" -U tolva -d postgres -qc "CREATE DATABASE $1"; }

# nginx's static file: the portal's home page.
mkdir -p "$work/www"
start_portal home --password-iterations 1000
http_body GET "$port" /z1000/tolvamain.htm "" "" >"$work/www/tolvamain.htm"
start_nginx static static "$work/www"
static_port=$nginx_port

printf 'wrk: %s threads, %ss a figure, loopback, %s CPUs; ratios against nginx static in the same set-up\n' \
    "$threads" "$seconds" "$(nproc)"
printf '%-52s %5s %10s %6s %9s %7s\n' "set-up: request" "conns" "req/s" "ratio" "p99" "failed"

run_setup() { # label port-of-front [ports of every process...]
    local label=$1 front=$2 session conns
    session=$(make_account "$front")
    for conns in $connection_counts; do
        settle "$front"
        read -r static_rate static_p99 static_failed < <(measure "$conns" "http://127.0.0.1:$static_port/tolvamain.htm")
        printf '%-52s %5s %10s %6s %9s %7s\n' "$label: nginx static" "$conns" "$static_rate" "1.00" "$static_p99" \
            "$static_failed"
        for row in "listing of 500 links|/servlet/my?e=urlu&f=f&uid=bench&cat=1&wri=Y|Cookie: $session" \
            "e=log|/servlet/my?e=log&f=l&uid=bench&wpassw=secret|"; do
            IFS='|' read -r name target header <<<"$row"
            settle "$front"
            read -r rate p99 failed < <(measure "$conns" "http://127.0.0.1:$front$target" "$header")
            printf '%-52s %5s %10s %6s %9s %7s\n' "$label: $name" "$conns" "$rate" "$(ratio "$rate" "$static_rate")" \
                "$p99" "$failed"
        done
    done
}

for rounds in 600000 1000; do
    echo "password hashes of $rounds rounds:"
    tag=r$rounds
    start_portal "sqlite-$tag" --password-iterations "$rounds"
    run_setup "SQLite, 1 process" "$port"

    create_database "one_$tag"
    start_portal "pg1-$tag" --password-iterations "$rounds" \
        --database "postgresql://tolva@127.0.0.1:$pg_port/one_$tag"
    run_setup "PostgreSQL, 1 process" "$port"

    create_database "three_$tag"
    ports=()
    for i in 1 2 3; do
        start_portal "pg3-$tag-$i" --password-iterations "$rounds" --trusted-proxy 127.0.0.1 \
            --database "postgresql://tolva@127.0.0.1:$pg_port/three_$tag"
        ports+=("$port")
    done
    start_nginx "proxy-$tag" proxy "${ports[@]}"
    run_setup "PostgreSQL, 3 processes + nginx" "$nginx_port"
done
