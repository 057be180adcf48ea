# Sourced by the benchmarks that need the reference portal.
# start_portal BINARY FOLDER: starts it on a free loopback port with its data
# in FOLDER, leaves its process id in portal and "host:port" in address, and
# fails when it does not say where it listens within ten seconds.
start_portal() {
    "$1" --listen 127.0.0.1:0 --data "$2" >"$2.out" 2>&1 &
    portal=$!
    for _ in $(seq 100); do
        grep -q '^listening on ' "$2.out" 2>/dev/null && break
        sleep 0.1
    done
    address=$(sed -n 's/^listening on //p' "$2.out")
    [[ -n "$address" ]] || { echo "the portal did not start" >&2; return 1; }
}
