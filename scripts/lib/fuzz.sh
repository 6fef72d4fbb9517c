# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
# Sourced by the scripts: libFuzzer runs of the native build's fuzz targets.
#
# The build writes build/native/fuzzers.tsv, one row per fuzz target: name,
# binary, floor (the least number of edges a bounded run from the seeds
# reaches), seed folder and dictionary (both may be empty). The floors live in
# the fuzzers' CMake rows (keldan_fuzzer in cmake/keldan.cmake).

keldan_fuzz_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# The time one input may take, in seconds, in bounded and long runs alike.
# Every input of the fuzzers' sizes takes milliseconds on code whose time is
# linear in its input; one that takes longer is a fault, and libFuzzer keeps it
# as a timeout- file and fails the run.
# shellcheck disable=SC2034 # used by the scripts that source this file
keldan_fuzz_timeout=5
keldan_fuzz_table=$keldan_fuzz_root/build/native/fuzzers.tsv

# keldan_fuzz_rows: the rows of the fuzz targets' table, or a failure that says
# what to do when the native build has not been made.
keldan_fuzz_rows() {
  if [ ! -f "$keldan_fuzz_table" ]; then
    echo "no fuzz targets: $keldan_fuzz_table is missing; build them with scripts/build native" >&2
    return 1
  fi
  cat "$keldan_fuzz_table"
}

# keldan_fuzz_figures LOG: "RUNS EDGES FEATURES" from a libFuzzer log, from
# its last status line ("#N ... cov: E ft: F"); "?" for a figure not found.
keldan_fuzz_figures() {
  awk '
    /^#[0-9]+:?[ \t]/ && / cov: / {
      runs = substr($1, 2); sub(":", "", runs)
      for (i = 2; i < NF; i++) {
        if ($i == "cov:") edges = $(i + 1)
        if ($i == "ft:") features = $(i + 1)
      }
    }
    /^stat::number_of_executed_units:/ { runs = $2 }
    END {
      printf "%s %s %s\n", (runs == "" ? "?" : runs), (edges == "" ? "?" : edges),
        (features == "" ? "?" : features)
    }' "$1"
}

# keldan_run_fuzzer NAME BINARY FLOOR SEEDS DICT SECONDS
# One bounded run: starts from the seeds alone (in a fresh corpus folder, so
# that its coverage does not depend on earlier runs), on inputs of up to 4096
# bytes, for at most SECONDS, each input for at most keldan_fuzz_timeout
# seconds. Prints one line with the runs made and the edges
# ("cov:") and features ("ft:") reached. Crash inputs are kept in
# build/fuzz-corpus/NAME-crashes/. Returns non-zero, naming the fuzzer, when it
# found a crash, a leak or a time-out, could not run, or reached fewer edges
# than its floor (its code then lost its coverage instrumentation, or the
# seeds their reach).
keldan_run_fuzzer() {
  local name=$1 bin=$2 floor=$3 seeds=$4 dict=$5 seconds=$6
  local crashes="$keldan_fuzz_root/build/fuzz-corpus/$name-crashes"
  local corpus log rc figures runs edges features
  mkdir -p "$crashes"
  corpus=$(mktemp -d)
  log=$(mktemp)
  local -a extra=()
  [ -n "$dict" ] && extra+=("-dict=$dict")
  [ -n "$seeds" ] && extra+=("$seeds")
  "$bin" -max_total_time="$seconds" -max_len=4096 -timeout="$keldan_fuzz_timeout" -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" "${extra[@]}" >"$log" 2>&1
  rc=$?
  figures=$(keldan_fuzz_figures "$log")
  read -r runs edges features <<<"$figures"
  if [ "$rc" != 0 ]; then
    tail -n 60 "$log"
    echo "fuzz $name: FAILED (exit $rc) after $runs runs; inputs kept in $crashes"
  elif ! [ "$edges" -ge "$floor" ] 2>/dev/null; then
    rc=1
    echo "fuzz $name: FAILED: $edges edges, below its floor of $floor (is its code still" \
      "compiled with -fsanitize=fuzzer-no-link? are its seeds there?)"
  else
    echo "fuzz $name: ok, $runs runs in ${seconds}s, $edges edges (floor $floor), $features features"
  fi
  rm -rf "$corpus" "$log"
  return "$rc"
}
