# The checks every tqtool test script shares; sourced with tqtool's path as $1.
# (Not a test of its own: only *.sh files are.)
tqtool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0

check() { # check NAME EXPECTED ACTUAL
    if [[ "$2" != "$3" ]]; then
        printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"
        failures=$((failures + 1))
    fi
}

# The command fails with exactly one line on stderr.
expect_error() { # expect_error NAME ARGS...
    local name=$1
    shift
    local err
    if err=$("$tqtool" "$@" 2>&1 >/dev/null); then
        echo "FAIL $name: succeeded"
        failures=$((failures + 1))
    elif [[ $(wc -l <<<"$err") -ne 1 || -z "$err" ]]; then
        printf 'FAIL %s: stderr was %q\n' "$name" "$err"
        failures=$((failures + 1))
    fi
}

# Bytes that are neither text nor a package, the same on every run.
garbage() { # garbage COUNT FILE
    LC_ALL=C awk -v n="$1" 'BEGIN { srand(7); for (i = 0; i < n; i++) printf "%c", int(rand() * 256) }' >"$2"
}
