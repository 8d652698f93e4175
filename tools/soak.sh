#!/usr/bin/env bash
# The built-in player plays STAGES stages headless in a sanitizer build; any address or
# undefined-behaviour report ends it with a failure. Prints the time taken and the peak
# memory (resident set) of the run.
#   tools/soak.sh BUILD STAGES
set -euo pipefail

build=$1 stages=$2
folder=$(mktemp -d "${TMPDIR:-/tmp}/runner-soak-XXXXXX")
# intercept_tls_get_addr=0: see the Makefile's SANITIZER_OPTIONS.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
start=$(date +%s)
status=0
/usr/bin/time -f '%M' -o "$folder/peak-kb" "$build/app/runner" --headless --autoplay \
  --stage 1 --until-stage $((stages + 1)) --data-dir "$folder" --dump-state "$folder/end.json" \
  2>"$folder/stderr.txt" || status=$?
seconds=$(($(date +%s) - start))
peak=$(tail -n 1 "$folder/peak-kb")
if [ "$status" -ne 0 ] || grep -q -E "ERROR: AddressSanitizer|runtime error:|LeakSanitizer" "$folder/stderr.txt"; then
  echo "soak: FAILED with exit code $status after $seconds s (the run's folder: $folder)"
  tail -n 40 "$folder/stderr.txt"
  exit 1
fi
echo "soak: $stages stages in $seconds s under the sanitizers, no report; peak memory $((peak / 1024)) MB"
rm -rf "$folder"
