#!/usr/bin/env bash
# Configures and builds the clang folder that the fuzzing run and the sanitizer stage share
# (build-clang/, or OV_CLANG_BUILD_DIR): every library, test program and libFuzzer target,
# compiled with AddressSanitizer (LeakSanitizer included), UndefinedBehaviorSanitizer and
# libFuzzer's coverage instrumentation. The arguments are the targets to build (all when none);
# --configure only configures the folder.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${OV_CLANG_BUILD_DIR:-$root/build-clang}

# The configuration is CMakePresets.json's "sanitize": -O1 and line tables only (what the
# sanitizers' reports need, at a fraction of the compile time of full debug information), and
# the Qt-side libraries at -O0 (their fuzz targets and tests spend their time in Qt, built
# without the sanitizers, while the sanitizers make their Qt-heavy sources the slowest of the
# folder to compile at -O1). Below 4 cores (a small CI machine) it is "sanitize-small", without
# the dynamic-type check, a sixth of the folder's compile time; OV_SANITIZE_DYNAMIC_TYPES=ON or
# OFF chooses on any machine.
preset=sanitize
dynamic_types=${OV_SANITIZE_DYNAMIC_TYPES:-ON}
if [ -z "${OV_SANITIZE_DYNAMIC_TYPES:-}" ] && [ "$(nproc)" -lt 4 ]; then
  preset=sanitize-small
  dynamic_types=OFF
fi
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" --preset "$preset" -DOV_SANITIZE_DYNAMIC_TYPES="$dynamic_types"
elif ! grep -q '^OV_ASSERTIONS:BOOL=ON$' "$build/CMakeCache.txt"; then
  # A folder configured before the preset kept the assertions (OV_ASSERTIONS) gets them.
  cmake -S "$root" -B "$build" -DOV_ASSERTIONS=ON
fi
if [ "${1:-}" = --configure ]; then
  exit 0
elif [ $# -eq 0 ]; then
  cmake --build "$build"
else
  cmake --build "$build" --target "$@"
fi
