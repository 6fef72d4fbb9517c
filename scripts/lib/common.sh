# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
# Sourced by every script: a UTF-8 locale, the words for wrong options and
# failures, and long steps that show their progress and keep their full log.

keldan_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
keldan_script=scripts/$(basename "$0")

# Wine turns the Linux arguments into UTF-16 by the locale's character set, and
# the build's messages may hold any character: a UTF-8 locale whatever the
# caller's.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset LANGUAGE

# Full logs of long steps, kept when a step fails.
keldan_log_dir=$keldan_root/build/logs

# keldan_fail TEXT: prints "scripts/NAME: TEXT" on standard error, exits 1.
keldan_fail() {
  echo "$keldan_script: $*" >&2
  exit 1
}

# keldan_bad_option OPTION: the one sentence for an option the script does
# not know, then exit 2.
keldan_bad_option() {
  echo "$keldan_script: unknown option \"$1\" (see $keldan_script --help)" >&2
  exit 2
}

# keldan_step NAME COMMAND...: runs COMMAND with its output in
# build/logs/NAME.log, showing the build's "[n/N]" lines as a progress line
# (every tenth of the way when standard error is not a terminal) and the lines
# that match the extended regular expression $KELDAN_STEP_SHOW as they come. On failure prints the log's last
# lines and where the full log is, and returns the command's status.
keldan_step() {
  local name=$1
  shift
  mkdir -p "$keldan_log_dir"
  local log=$keldan_log_dir/$name.log
  local tty=0
  [ -t 2 ] && tty=1
  "$@" 2>&1 | tee "$log" | awk -v tty="$tty" -v name="$name" -v show="${KELDAN_STEP_SHOW:-}" '
    BEGIN { last = -1 }
    /^\[[0-9]+\/[0-9]+\]/ {
      split(substr($1, 2, length($1) - 2), p, "/")
      if (p[2] > 0) {
        # A build that re-runs CMake first counts its steps afresh.
        if (p[1] + 0 < seen + 0) last = -1
        seen = p[1]
        step = int(10 * p[1] / p[2])
        if (tty) {
          printf "\r%s: %d of %d steps", name, p[1], p[2] > "/dev/stderr"
          shown = 1
        } else if (step > last) {
          printf "%s: %d of %d steps\n", name, p[1], p[2] > "/dev/stderr"
          last = step
        }
      }
      next
    }
    show != "" && $0 ~ show {
      if (shown) { printf "\n" > "/dev/stderr"; shown = 0 }
      printf "%s: %s\n", name, $0 > "/dev/stderr"
    }
    END { if (shown) printf "\n" > "/dev/stderr" }'
  local status=${PIPESTATUS[0]}
  if [ "$status" != 0 ]; then
    echo "---- last lines of $log" >&2
    tail -n 30 "$log" >&2
    echo "$keldan_script: $name failed (exit $status); the full log is $log" >&2
  fi
  return "$status"
}

# keldan_workflow NAME TEXT: runs the workflow preset NAME of
# CMakePresets.json (configure, then build, package or test as the preset
# says), announced as TEXT, as a long step named NAME: shows its progress, the
# steps it starts, the compilers' warnings and the package it writes; the full
# log is build/logs/NAME.log. Builds with as many jobs as there are processors
# unless CMAKE_BUILD_PARALLEL_LEVEL says otherwise.
keldan_workflow() {
  echo "$keldan_script: $2 (workflow preset $1)" >&2
  (
    cd "$keldan_root" &&
      CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)} \
        KELDAN_STEP_SHOW='^Executing workflow step|: warning:|^CPack: - package|^build-msi: |^sign: ' \
        keldan_step "$1" cmake --workflow --preset "$1"
  )
}
