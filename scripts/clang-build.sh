#!/usr/bin/env bash
# Configures and builds the clang folder that the fuzzing run and the sanitizer stage share
# (build-clang/, or OV_CLANG_BUILD_DIR): every library, test program and libFuzzer target,
# compiled with AddressSanitizer (LeakSanitizer included), UndefinedBehaviorSanitizer and
# libFuzzer's coverage instrumentation. The arguments are the targets to build (when none:
# "all", the libraries and test programs, and ov_fuzzers, every fuzz target); --configure only
# configures the folder.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${OV_CLANG_BUILD_DIR:-$root/build-clang}

# The configuration is CMakePresets.json's "sanitize": -O1 and line tables only (what the
# sanitizers' reports need, at a fraction of the compile time of full debug information), and
# the Qt-side libraries at -O0 (their fuzz targets and tests spend their time in Qt, built
# without the sanitizers, while the sanitizers make their Qt-heavy sources the slowest of the
# folder to compile at -O1). Below 4 cores (a small CI machine) it is "sanitize-small", without
# the dynamic-type check (a sixth of the folder's compile time) and the null and alignment checks
# (a sixth of the libraries' compile time), and with the test programs' own code compiled without
# the sanitizers (less than half their compile time; the libraries they test keep them) and
# without line tables, each program's sources in one batch (cmake/OvBuild.cmake).
# OV_SANITIZE_DYNAMIC_TYPES, OV_SANITIZE_NULL_AND_ALIGNMENT and OV_SANITIZE_TEST_CODE (ON or OFF)
# choose on any machine.
preset=sanitize
small=0
[ "$(nproc)" -ge 4 ] || { preset=sanitize-small; small=1; }
dynamic_types=${OV_SANITIZE_DYNAMIC_TYPES:-$([ "$small" = 1 ] && echo OFF || echo ON)}
test_code=${OV_SANITIZE_TEST_CODE:-$([ "$small" = 1 ] && echo OFF || echo ON)}
null_and_alignment=${OV_SANITIZE_NULL_AND_ALIGNMENT:-$([ "$small" = 1 ] && echo OFF || echo ON)}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" --preset "$preset" -DOV_SANITIZE_DYNAMIC_TYPES="$dynamic_types" \
    -DOV_SANITIZE_TEST_CODE="$test_code" -DOV_SANITIZE_NULL_AND_ALIGNMENT="$null_and_alignment"
elif ! grep -q '^OV_ASSERTIONS:BOOL=ON$' "$build/CMakeCache.txt"; then
  # A folder configured before the preset kept the assertions (OV_ASSERTIONS) gets them.
  cmake -S "$root" -B "$build" -DOV_ASSERTIONS=ON
fi
[ "${1:-}" != --configure ] || exit 0
[ $# -gt 0 ] || set -- all ov_fuzzers
# As many jobs as the processors this process may run on, and two more (Ninja's own rule, which
# counts every processor of the machine, also those a CPU affinity leaves out).
jobs=()
[ -n "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ] || jobs=(-j "$(($(nproc) + 2))")
cmake --build "$build" "${jobs[@]}" --target "$@"
