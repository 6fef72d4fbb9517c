# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
# Sourced by the scripts and the tests: a Wine prefix of our own. (A display
# to draw on comes from scripts/with-display.)

keldan_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# The tests' own Wine prefix: never the user's WINEPREFIX nor the one that
# scripts/run keeps, so that nothing a user did changes a test's outcome and
# the tests leave nothing behind there. scripts/test sets a fresh one.
keldan_test_prefix() {
  echo "${KELDAN_TEST_PREFIX:-$keldan_root/build/wineprefix-test}"
}

# keldan_run_prefix: prints the Wine prefix that scripts/run keeps (the rule
# in scripts/lib/run-prefix.rule, which keldan-doctor follows too); returns 1
# when none of its variables is set.
keldan_run_prefix() {
  local variable path
  while read -r variable path; do
    case "$variable" in '' | '#'*) continue ;; esac
    if [ -n "${!variable:-}" ]; then
      echo "${!variable}$path"
      return 0
    fi
  done <"$keldan_root/scripts/lib/run-prefix.rule"
  return 1
}

export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml=;winemenubuilder.exe=d"}

# keldan_prefix_init [--no-keep]: creates $WINEPREFIX once (under a lock, so
# that parallel tests wait for the one that creates it) and sets what our runs
# rely on: Wine draws the window frames itself, so the X window is the outer
# window rectangle. Unless --no-keep, the prefix's wineserver is kept alive for
# a minute after its last program, which makes the next start cheap.
# shellcheck disable=SC2120  # the one option is optional
keldan_prefix_init() {
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.keldan-ready" ]; then
      wineboot -i >/dev/null 2>&1 9>&-
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 9>&-
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d Y /f >/dev/null 2>&1 9>&-
      wineserver -w 9>&-
      touch "$WINEPREFIX/.keldan-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
  # Wine draws the title bar's buttons with its Marlett font (Debian's
  # fonts-wine) but does not find it where Debian puts it: the prefix gets a
  # copy, else the buttons show as the letters "0 1 r".
  local fonts=$WINEPREFIX/drive_c/windows/Fonts
  if [ ! -f "$fonts/marlett.ttf" ] && [ -f /usr/share/wine/fonts/marlett.ttf ]; then
    mkdir -p "$fonts" && cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
  fi
  [ "${1:-}" = --no-keep ] && return 0
  # One wineserver kept alive between runs makes each start cheap.
  wineserver -p60 9>&- >/dev/null 2>&1 || true
}
