#!/usr/bin/env bash
# run.sh: builds the program, assembles the installation folder and runs it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVA_BUILD_DIR:-$top/build}
"$top/scripts/build.sh" "$build"
install="$build/install"
echo "Installation folder: $install"
ls -1 "$install"
# The browser window itself is not assembled yet: what runs today is the
# administrator's tool on the installation's settings file.
settings="$install/tqc.pos"
[[ -f "$settings" ]] || "$install/tqtool" settings init "$settings"
for cfg in "$install"/tq*.txt; do
    [[ -f "$cfg" ]] && "$install/tqtool" settings apply-config "$settings" "$cfg"
done
"$install/tqtool" settings endpoints "$settings"
