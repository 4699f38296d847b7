#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers) into
# build-fuzz/ and runs each one for a fixed number of inputs from a fixed seed, so that a
# run is repeatable. A crash, leak, sanitizer report or time-out fails the script.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${OV_FUZZ_BUILD_DIR:-$root/build-fuzz}
runs=${OV_FUZZ_RUNS:-50000}

shopt -s nullglob
sources=("$root"/*/*/Tests/Fuzz/*Fuzz.cpp)
[ ${#sources[@]} -gt 0 ] || exit 0

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOV_BUILD_FUZZERS=ON -DOV_BUILD_TESTS=OFF -DOV_BUILD_BENCHMARKS=OFF -DOV_BUILD_APPLICATION=ON -DOV_BUILD_LEARNING_CONTENT=ON
fi
cmake --build "$build" --target ov_fuzzers

artifacts="$build/fuzz/artifacts"
mkdir -p "$artifacts"
for source in "${sources[@]}"; do
  name=$(basename "$source" .cpp)
  corpus=$(mktemp -d)
  seeds="$(dirname "$source")/Corpus/$name"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  echo "Fuzzing $name: $runs inputs"
  status=0
  "$build/fuzz/$name" -seed=1 -runs="$runs" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts/$name-" "$corpus" > "$build/fuzz/$name.log" 2>&1 || status=$?
  rm -rf "$corpus"
  tail -n 3 "$build/fuzz/$name.log"
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$build/fuzz/$name.log" >&2
    echo "$name failed; the input is in $artifacts" >&2
    exit "$status"
  fi
done
