#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build.
#   tools/fuzz.sh BUILD run SECONDS     each target for SECONDS from its seed corpus; what the
#                                       run found that reaches new code is merged into
#                                       fuzz/corpus/<target>
#   tools/fuzz.sh BUILD check SECONDS   each target over its committed corpus, then SECONDS of
#                                       fresh inputs; the tree is not written
# A crash, a hang (over 20 s on one input), a leak or a sanitizer report fails the run; the
# input is kept in BUILD/fuzz-artifacts/<target>/. Each target's executions per second are
# printed. FUZZ_TARGETS names a subset (default: all).
set -euo pipefail

build=$1 mode=$2 seconds=$3
root=$(cd "$(dirname "$0")/.." && pwd)
targets=${FUZZ_TARGETS:-"player_data template script prefs font"}
# intercept_tls_get_addr=0: see the Makefile's SANITIZER_OPTIONS.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=0
for t in $targets; do
  bin="$build/fuzz/fuzz_$t"
  seeds="$root/fuzz/corpus/$t"
  found="$build/fuzz-found/$t"
  artifacts="$build/fuzz-artifacts/$t"
  mkdir -p "$seeds" "$artifacts"
  rm -rf "$found" && mkdir -p "$found"
  log="$build/fuzz-$t.log"
  options=(-timeout=20 -rss_limit_mb=4096 -max_len=65536 -artifact_prefix="$artifacts/")
  # The check replays every input of the corpus whole first (a time limit could stop it
  # part of the way), then fuzzes for the given seconds.
  replayFailed=0
  if [ "$mode" = check ]; then
    "$bin" "${options[@]}" -runs=0 "$seeds" >"$build/fuzz-$t-corpus.log" 2>&1 || replayFailed=1
  fi
  if [ "$replayFailed" = 0 ] && "$bin" "${options[@]}" -max_total_time="$seconds" \
       -print_final_stats=1 "$found" "$seeds" >"$log" 2>&1; then
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    echo "fuzz_$t: corpus of $(ls "$seeds" | wc -l) replayed; ${execs:-?} inputs in ${seconds} s," \
         "${rate:-?} per second, no fault"
  else
    [ "$replayFailed" = 0 ] || log="$build/fuzz-$t-corpus.log"
    echo "fuzz_$t: FAILED (see $log; the input is in $artifacts/)"
    tail -n 30 "$log"
    failed=1
  fi
  if [ "$mode" = run ] && [ "$failed" = 0 ]; then
    "$bin" "${options[@]}" -merge=1 "$seeds" "$found" >"$build/fuzz-$t-merge.log" 2>&1
    echo "fuzz_$t: corpus now $(ls "$seeds" | wc -l) inputs"
  fi
done
exit $failed
