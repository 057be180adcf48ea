#!/usr/bin/env bash
# build.sh [BUILD_DIR] [CMAKE_ARGS...]: installs what is missing, configures and
# builds; the installation folder is BUILD_DIR/install (default build/).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
shift || true
"$top/scripts/deps.sh"
# shellcheck source=scripts/compiler-launcher.sh
source "$top/scripts/compiler-launcher.sh"
cmake -S "$top" -B "$build" "${launcher[@]}" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
