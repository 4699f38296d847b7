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
# Valgrind names the object of code in the libraries' own text section only: the functions
# that GNU ld's layout already gathered (OvStartOrder.ld) come without it ("???"), and are
# taken by their names among the libraries' functions. The names are read from the profile
# itself, with the object each ran in: a summary merges a function of the same name in several
# objects (a string constructor in each library and the program) under one of them.
for library in "$build/lib/libOvFoundation.so" "$build/lib/libOvScene.so"; do
  nm --defined-only "$library" | awk '$2 ~ /^[tTwW]$/ && $3 ~ /^_Z/ { print $1, $3 }'
done > "$work/functions"
awk '/^c?ob=\(/ { id = $1; sub(/^c?ob=/, "", id); if (NF > 1) objects[id] = $2
                  if ($0 !~ /^cob=/) object = objects[id]; next }
     /^c?fn=\(/ { id = $1; sub(/^c?fn=/, "", id); if (NF > 1) functions[id] = $2
                  if ($0 ~ /^fn=/ && object ~ /libOv(Scene|Foundation)\.so|^\?\?\?$/ && functions[id] ~ /^_Z/)
                    print functions[id] }' "$work/start.out" |
  sed "s/'[0-9]*$//" | sort -u > "$work/names"
# With each function, the other names of its code: a constructor's or destructor's complete-
# and base-object names, and a function the compiler folded into an identical one (which then
# lives in that one's section, the name GNU ld's layout goes by).
awk 'NR == FNR { wanted[$1] = 1; next }
     { names[$1] = names[$1] " " $2; if ($2 in wanted) hit[$1] = 1 }
     END { for (address in hit) { n = split(names[address], list, " "); for (i = 1; i <= n; ++i) print list[i] } }' \
  "$work/names" "$work/functions" | sort -u > "$root/cmake/OvStartOrder.txt"
echo "start-order: $(wc -l < "$root/cmake/OvStartOrder.txt") functions in cmake/OvStartOrder.txt"
