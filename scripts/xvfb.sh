# Sourced by the scripts that need a display. start_private_xvfb [SCREEN]
# starts an Xvfb on the first free display number from :91, exports DISPLAY
# and leaves its process id in xvfb_pid (the caller stops it).

# xvfb_lock_holder N: the process id display N's lock file names; nothing
# when there is no lock (never a failure: callers run under set -e).
xvfb_lock_holder() {
    local lock=/tmp/.X$1-lock
    [[ -r "$lock" ]] || return 0
    tr -d ' \n' <"$lock" 2>/dev/null || true
}
start_private_xvfb() {
    local screen=${1:-1280x1024x24}
    local holder
    for n in $(seq 91 140); do
        # A display is taken while the process its lock names lives; a socket
        # or lock left by a server that was killed is no reason to skip it
        # (the new server clears both).
        holder=$(xvfb_lock_holder "$n")
        [[ -n "$holder" && -d /proc/$holder ]] && continue
        Xvfb ":$n" -screen 0 "$screen" -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        export DISPLAY=":$n"
        # A first start on a busy machine can take several seconds (it builds
        # its keymap). A server that ends at once found the display taken (an
        # X server of another file-system view holds its abstract socket):
        # try the next number.
        for _ in $(seq 600); do
            [[ -e /tmp/.X11-unix/X$n && $(xvfb_lock_holder "$n") == "$xvfb_pid" ]] && return 0
            kill -0 "$xvfb_pid" 2>/dev/null || continue 2
            sleep 0.1
        done
        kill "$xvfb_pid" 2>/dev/null
        return 1
    done
    return 1
}
