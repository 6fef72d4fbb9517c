#!/usr/bin/env bash
# Builds the Windows bundle in build/cross (or $KELDAN_CROSS_DIR) and prints the
# figures of one load run of keldan.exe under Wine (load_figures.py; arguments
# are passed on). The run uses its own Wine prefix, build/wineprefix-load (or
# $KELDAN_LOAD_PREFIX), whose wineserver is ended afterwards, and an Xvfb
# display of its own.
set -euo pipefail
case "${1:-}" in
  -h|--help) exec /usr/bin/python3 "$(dirname "$0")/load_figures.py" --help ;;
esac
root=$(cd "$(dirname "$0")/../.." && pwd)
cross=${KELDAN_CROSS_DIR:-$root/build/cross}
jobs=$(nproc)
[ "$jobs" -gt 2 ] && jobs=2

if [ ! -f "$cross/build.ninja" ]; then
  cmake --preset cross -S "$root" -B "$cross" >/dev/null
fi
cmake --build "$cross" -j "$jobs" --target bundle keldan_e2e_tool >/dev/null
out=$(sed -n 's/^KELDAN_OUT_DIR:[A-Z]*=//p' "$cross/CMakeCache.txt")
out=${out:-$root/out}

export KELDAN_TEST_PREFIX=${KELDAN_LOAD_PREFIX:-$root/build/wineprefix-load}
status=0
# A virtual display of its own, started and stopped by scripts/with-display.
KELDAN_BUNDLE_DIR="$out/bundle" KELDAN_APPS_DIR="$out/apps" \
  KELDAN_E2E_TOOL="$cross/bin/keldan_e2e_tool.exe" KELDAN_ROOT="$root" \
  "$root/scripts/with-display" --own /usr/bin/python3 "$root/tests/load/load_figures.py" "$@" ||
  status=$?
WINEPREFIX=$KELDAN_TEST_PREFIX wineserver -k >/dev/null 2>&1 || true
exit $status
