#!/usr/bin/env bash
# Builds the Windows bundle in build/cross (or $KELDAN_CROSS_DIR) and prints the
# figures of one load run of keldan.exe under Wine (load_figures.py; arguments
# are passed on). The run uses its own Wine prefix, build/wineprefix-load (or
# $KELDAN_LOAD_PREFIX), whose wineserver is ended afterwards, and an Xvfb
# display of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cross=${KELDAN_CROSS_DIR:-$root/build/cross}
jobs=$(nproc)
[ "$jobs" -gt 2 ] && jobs=2

if [ ! -f "$cross/build.ninja" ]; then
  cmake -S "$root" -B "$cross" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
fi
cmake --build "$cross" -j "$jobs" --target bundle keldan_e2e_tool >/dev/null
out=$(sed -n 's/^KELDAN_OUT_DIR:[A-Z]*=//p' "$cross/CMakeCache.txt")
out=${out:-$root/out}

export WINEPREFIX=${KELDAN_LOAD_PREFIX:-$root/build/wineprefix-load}
status=0
# No DISPLAY: the harness starts an Xvfb of its own and stops it at the end.
env -u DISPLAY KELDAN_BUNDLE_DIR="$out/bundle" KELDAN_APPS_DIR="$out/apps" \
  KELDAN_E2E_TOOL="$cross/bin/keldan_e2e_tool.exe" KELDAN_ROOT="$root" \
  /usr/bin/python3 "$root/tests/load/load_figures.py" "$@" || status=$?
wineserver -k >/dev/null 2>&1 || true
exit $status
