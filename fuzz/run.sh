#!/bin/sh
# Runs every fuzz target for a short time (FUZZ_SECONDS, default 20 each); fails when
# any target finds a fault (its crash input is left in the build folder). Each target
# starts from its seed corpus in fuzz/corpus/ as well as what earlier runs found.
set -eu
here=$(dirname "$0")
build=${1:-build-fuzz}
secs=${FUZZ_SECONDS:-20}
failed=""
for f in "$build"/bin/fuzz_*; do
  name=$(basename "$f")
  corpus="$build/corpus/$name"
  log="$build/$name.log"
  mkdir -p "$corpus"
  echo "== $name ($secs s)"
  if "$f" -max_total_time="$secs" -max_len=4096 -print_final_stats=0 -artifact_prefix="$build/" "$corpus" "$here/corpus/$name" >"$log" 2>&1; then
    tail -1 "$log"
  else
    tail -30 "$log"
    failed="$failed $name"
  fi
done
if [ -n "$failed" ]; then
  echo "fuzz targets that found a fault:$failed"
  exit 1
fi
