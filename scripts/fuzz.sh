#!/usr/bin/env bash
# Builds every libFuzzer target of fuzz/ natively (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and
# runs each for the given number of inputs, starting from its seeds in fuzz/corpus/<name>/. Not part of the
# tests: run it now and then, and turn every finding into a fixture and a test.
# Usage: scripts/fuzz.sh [runs per target, default 10000000] [target names...]
# What a run adds to a corpus goes to $BUILD_DIR/native/fuzz/corpus/<name>/ (kept for the next run, the
# committed seeds stay as they are); findings go to $BUILD_DIR/native/fuzz/findings/<name>/.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-$(pwd)/build}"
NATIVE="$BUILD_DIR/native"
runs="${1:-10000000}"
shift || true

targets=()
if [ $# -gt 0 ]; then
  targets=("$@")
else
  for src in fuzz/*_fuzz.cpp; do
    name=$(basename "$src" .cpp)
    targets+=("${name%_fuzz}")
  done
fi

echo "[fuzz] building ${#targets[@]} targets in $NATIVE"
# Configured every time, so that a new target of fuzz/ is known.
CC=clang CXX=clang++ cmake -S native -B "$NATIVE" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$NATIVE" -j"$(nproc)" --target "${targets[@]/%/_fuzz}" >/dev/null

summary=()
status=0
for name in "${targets[@]}"; do
  corpus="$NATIVE/fuzz/corpus/$name"
  findings="$NATIVE/fuzz/findings/$name"
  log="$NATIVE/fuzz/$name.log"
  mkdir -p "$corpus" "$findings"
  seeds="fuzz/corpus/$name"
  [ -d "$seeds" ] || seeds=""
  echo "[fuzz] $name: $runs runs"
  start=$(date +%s)
  set +e
  "$NATIVE/${name}_fuzz" -runs="$runs" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" $seeds >"$log" 2>&1
  rc=$?
  set -e
  seconds=$(( $(date +%s) - start ))
  # A run stopped by a finding has no DONE line: its last status line says how far it got.
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true)
  [ -n "$done_line" ] || done_line=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  executed=$(grep -E '^stat::number_of_executed_units:' "$log" | awk '{print $2}' || true)
  cov=$(echo "$done_line" | grep -oE 'cov: [0-9]+' | awk '{print $2}' || true)
  ft=$(echo "$done_line" | grep -oE 'ft: [0-9]+' | awk '{print $2}' || true)
  corp=$(echo "$done_line" | grep -oE 'corp: [0-9]+/[0-9]+[a-zA-Z]*' | awk '{print $2}' || true)
  found=$(find "$findings" -type f | wc -l)
  [ "$rc" -eq 0 ] || status=1
  [ "$found" -eq 0 ] || status=1
  summary+=("$(printf '%-20s runs %-10s cov %-6s features %-7s corpus %-12s %5ss  findings %s%s' "$name" \
    "${executed:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$seconds" "$found" \
    "$([ "$rc" -eq 0 ] || echo " (exit $rc, see $log)")")")
done

echo
echo "[fuzz] results"
printf '%s\n' "${summary[@]}"
if [ "$status" -ne 0 ]; then
  echo "[fuzz] findings under $NATIVE/fuzz/findings/: reproduce with $NATIVE/<name>_fuzz <file>"
fi
exit $status
