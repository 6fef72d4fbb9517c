# Sourced by the scripts: bounded libFuzzer runs.

keldan_fuzz_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# keldan_run_fuzzer <binary> <seconds> [seed-dir...]
# Runs one libFuzzer binary for at most <seconds> on inputs of up to 4096 bytes.
# The corpus lives in build/fuzz-corpus/<name> and grows from run to run; seed
# directories, when given, are read too. Crash inputs land in
# build/fuzz-corpus/<name>-crashes/. Prints a one-line summary (and the tail of
# the fuzzer's log when it failed); returns non-zero when the fuzzer found a
# crash, a leak or a time-out, or could not run.
keldan_run_fuzzer() {
  local bin=$1 seconds=$2
  shift 2
  local name corpus crashes log rc
  name=$(basename "$bin")
  corpus="$keldan_fuzz_root/build/fuzz-corpus/$name"
  crashes="$corpus-crashes"
  mkdir -p "$corpus" "$crashes"
  log=$(mktemp)
  "$bin" -max_total_time="$seconds" -max_len=4096 -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" "$@" >"$log" 2>&1
  rc=$?
  if [ "$rc" = 0 ]; then
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    echo "fuzz $name: ok, ${runs:-?} inputs in ${seconds}s"
  else
    tail -n 60 "$log"
    echo "fuzz $name: FAILED (exit $rc), inputs kept in $crashes"
  fi
  rm -f "$log"
  return "$rc"
}
