#!/usr/bin/env bash
# Makes cmake/OvStartOrder.txt: the functions of libOvFoundation and libOvScene that the
# libraries' start runs, one linker name a line, which lld lays first in each library's code
# (CMakeLists.txt, OV_START_ORDER). The start is the scene build benchmark's probe of it (its
# probe program that links our libraries alone), run under valgrind's callgrind from the given
# build folder (default: build). Rerun after the start changes much; a name that is no longer
# defined is passed over when linking.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
program=$build/benchmarks/OvSceneBuildProbeOurs
[ -x "$program" ] || { echo "start-order: no $program (build OvSceneBuildProbeOurs)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/start.out" \
  "$program" start > "$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
callgrind_annotate --threshold=100 "$work/start.out" |
  grep -E 'libOv(Scene|Foundation)\.so' |
  sed -E "s/^ *[0-9,]+ *\([ 0-9.%]*\) *//; s/ \[.*//; s/^\?\?\?://; s/'[0-9]+$//" |
  grep '^_Z' | sort -u > "$root/cmake/OvStartOrder.txt"
echo "start-order: $(wc -l < "$root/cmake/OvStartOrder.txt") functions in cmake/OvStartOrder.txt"
