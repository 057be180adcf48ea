# Shared by the end-to-end scripts: counting failures and waiting for a condition.
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
# wait_for SECONDS COMMAND...: true once the command succeeds.
wait_for() {
    local tenths=$(($1 * 10))
    shift
    for _ in $(seq "$tenths"); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}
# has_window TITLE: a visible window of exactly that title exists.
has_window() { [[ -n $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null) ]]; }
# focus TITLE: waits for the window and gives it the keyboard.
focus() {
    wait_for 40 has_window "$1" || { fail "no window \"$1\""; return 1; }
    local id
    id=$(xdotool search --onlyvisible --name "^$1\$" | tail -n 1)
    xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
    sleep 0.3
}
# search_window ARGS...: the first window xdotool's search finds. Its search
# gives up on a BadWindow when any window goes away while it looks (a popup
# another step just closed): an empty answer is asked again a few times.
search_window() {
    local id="" try
    for try in 1 2 3 4 5; do
        id=$(xdotool search "$@" 2>/dev/null | head -n 1)
        [[ -n "$id" ]] && break
        sleep 0.2
    done
    echo "$id"
}
