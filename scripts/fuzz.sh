#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers) into
# the clang folder the sanitizer stage shares (scripts/clang-build.sh) and runs each one for a
# fixed number of inputs from a fixed seed, starting from the seed files in
# Tests/Fuzz/Corpus/<Name>/ and with the dictionary Tests/Fuzz/<Name>.dict when there is one,
# so that a run is repeatable. A target that drives widgets runs far fewer inputs a second, so each
# target also stops after OV_FUZZ_SECONDS (60 by default), whichever comes first. The targets
# run side by side, OV_FUZZ_JOBS at a time (one per core by default).
# A crash, leak, sanitizer report or time-out of any target fails the script.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${OV_CLANG_BUILD_DIR:-$root/build-clang}
runs=${OV_FUZZ_RUNS:-50000}
seconds=${OV_FUZZ_SECONDS:-60}

shopt -s nullglob
sources=("$root"/*/*/Tests/Fuzz/*Fuzz.cpp)
[ ${#sources[@]} -gt 0 ] || exit 0

"$root/scripts/clang-build.sh" ov_fuzzers

# Leaks inside system libraries are suppressed as in the sanitizer stage.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

artifacts="$build/fuzz/artifacts"
mkdir -p "$artifacts"

# One target: its seeds copied into a fresh corpus folder, its log in <build>/fuzz/<Name>.log.
fuzz_one() {
  local source=$1 name corpus seeds status=0
  name=$(basename "$source" .cpp)
  corpus=$(mktemp -d)
  seeds="$(dirname "$source")/Corpus/$name"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  local dictionary=()
  [ -f "$(dirname "$source")/$name.dict" ] && dictionary=(-dict="$(dirname "$source")/$name.dict")
  "$build/fuzz/$name" -seed=1 -runs="$runs" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 "${dictionary[@]}" \
    -artifact_prefix="$artifacts/$name-" "$corpus" > "$build/fuzz/$name.log" 2>&1 || status=$?
  rm -rf "$corpus"
  return "$status"
}

# The targets run side by side, one per core; each is repeatable on its own (fixed seed and
# input count), so the order of their ends does not matter.
jobs=${OV_FUZZ_JOBS:-$(nproc)}
declare -A running=()
failed=""
report() {
  local pid=$1 name=${running[$1]} status=0
  wait "$pid" || status=$?
  unset "running[$pid]"
  echo "Fuzzed $name: $(grep -v '^[[:space:]]*$' "$build/fuzz/$name.log" | tail -n 1)"
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$build/fuzz/$name.log" >&2
    echo "$name failed (status $status); the input is in $artifacts" >&2
    failed="$failed $name"
  fi
}
for source in "${sources[@]}"; do
  name=$(basename "$source" .cpp)
  # A target with a <Name>.skip file beside it is built but not run; the file says why.
  if [ -f "$(dirname "$source")/$name.skip" ]; then
    echo "Skipping $name: $(head -n 1 "$(dirname "$source")/$name.skip")"
    continue
  fi
  while [ "${#running[@]}" -ge "$jobs" ]; do
    wait -n || true
    for pid in "${!running[@]}"; do
      kill -0 "$pid" 2>/dev/null || report "$pid"
    done
  done
  echo "Fuzzing $name: $runs inputs or $seconds seconds"
  fuzz_one "$source" &
  running[$!]=$name
done
for pid in "${!running[@]}"; do
  report "$pid"
done
if [ -n "$failed" ]; then
  echo "Fuzz targets failed:$failed" >&2
  exit 1
fi
