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
valgrind --tool=callgrind --demangle=no --dump-instr=yes --compress-strings=no --compress-pos=no \
  --callgrind-out-file="$work/start.out" "$program" start > "$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
# The functions are found by the addresses of the instructions the start ran, not by the names
# valgrind gives them: it names the object of code in a library's own text section only (the
# functions that GNU ld's layout already gathered, OvStartOrder.ld, come without it, and with
# that section ahead of the text valgrind may name none of a library's code), and of code that
# several names share (a function the compiler folded into an identical one) it gives one name,
# not always the one that ran. Each library's load address comes from the functions of its
# names: the address one ran at less its address in the library, the one most of them agree on
# (a name that both libraries define, or the program, votes apart).
hex='function hex(text,   value, i) { value = 0; text = tolower(text); sub(/^0x/, "", text)
       for (i = 1; i <= length(text); ++i) value = value * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
       return value }'
for library in "$build/lib/libOvFoundation.so" "$build/lib/libOvScene.so"; do
  # "address size name", decimal, of the library's functions.
  nm --defined-only -S "$library" | awk "$hex"'NF == 4 && $3 ~ /^[tTwW]$/ { print hex($1), hex($2), $4 }' \
    > "$work/functions"
  awk "$hex"'
    NR == FNR { start[$3] = $1; next }
    /^fn=/ { function_name = substr($0, 4); next }
    /^0x/ && (function_name in start) {
      base = hex($1) - start[function_name]
      if (!(function_name in seen)) { seen[function_name] = 1; votes[base]++ } }
    END { best = ""; for (b in votes) if (best == "" || votes[b] > votes[best]) best = b; print best }' \
    "$work/functions" "$work/start.out" > "$work/base"
  base=$(cat "$work/base")
  [ -n "$base" ] || { echo "start-order: no function of $library found in the profile" >&2; exit 1; }
  # The offsets in the library of every instruction the start ran, then the functions that
  # hold one (with every other name of their code).
  awk "$hex"'/^0x/ { offset = hex($1) - '"$base"'; if (offset >= 0) print offset }' "$work/start.out" |
    sort -n -u > "$work/offsets"
  sort -n -k1,1 "$work/functions" | awk '
    NR == FNR { offsets[++count] = $1; next }
    { while (next_offset < count && offsets[next_offset + 1] < $1) ++next_offset
      if (next_offset < count && offsets[next_offset + 1] < $1 + $2 && $3 ~ /^_Z/) print $3 }' \
    next_offset=0 "$work/offsets" - >> "$work/names"
done
sort -u "$work/names" > "$root/cmake/OvStartOrder.txt"
echo "start-order: $(wc -l < "$root/cmake/OvStartOrder.txt") functions in cmake/OvStartOrder.txt"
