#!/usr/bin/env bash
# Configures and builds the clang folder that the fuzzing run and the sanitizer stage share
# (build-clang/, or OV_CLANG_BUILD_DIR): every library, test program and libFuzzer target,
# compiled with AddressSanitizer (LeakSanitizer included), UndefinedBehaviorSanitizer and
# libFuzzer's coverage instrumentation. The arguments are the targets to build (all when none);
# --configure only configures the folder.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${OV_CLANG_BUILD_DIR:-$root/build-clang}

# The Qt-side libraries are compiled at -O0: their fuzz targets and tests spend their time in Qt
# (built without the sanitizers), while the sanitizers make their Qt-heavy sources the slowest of
# the folder to compile at -O1 (three times their time at -O0).
qt_side_libraries="OvApplication;OvQGraphEditor;TvsCore;TvsEditionToolsCommon;TvsFrontendApplication"
qt_side_libraries+=";TvsSmartLearningAtomEditor;TvsLearningActionEditor;TvsLearningGraphEditor"
qt_side_libraries+=";TvsLearningActionMaterializationEditor;TvsContentServerParts;ContentWorkbenchParts"
# Below 4 cores (a small CI machine) the dynamic-type check is left out, a sixth of the
# folder's compile time; OV_SANITIZE_DYNAMIC_TYPES=ON or OFF chooses on any machine.
dynamic_types=${OV_SANITIZE_DYNAMIC_TYPES:-ON}
[ -n "${OV_SANITIZE_DYNAMIC_TYPES:-}" ] || [ "$(nproc)" -ge 4 ] || dynamic_types=OFF
if [ ! -f "$build/build.ninja" ]; then
  # -O1 and line tables only: what the sanitizers' reports need, at a fraction of the
  # compile time of full debug information.
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DOV_UNOPTIMIZED_LIBRARIES="$qt_side_libraries" \
    -DOV_BUILD_FUZZERS=ON -DOV_SANITIZE_DYNAMIC_TYPES="$dynamic_types" -DOV_BUILD_TESTS=ON -DOV_BUILD_BENCHMARKS=OFF
fi
if [ "${1:-}" = --configure ]; then
  exit 0
elif [ $# -eq 0 ]; then
  cmake --build "$build"
else
  cmake --build "$build" --target "$@"
fi
