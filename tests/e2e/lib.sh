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
