#!/usr/bin/env bash
# Installs what is missing, configures and builds everything into build/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# OV_DEPS_INSTALLED=1: the caller has just run scripts/install-deps.sh.
[ "${OV_DEPS_INSTALLED:-0}" = 1 ] || "$root/scripts/install-deps.sh"
build=${OV_BUILD_DIR:-$root/build}
if [ ! -f "$build/build.ninja" ]; then
  # The configuration is one of CMakePresets.json's: "default", "ci" for OV_DEBUG_INFO=0 (CI
  # builds without debug information), "ci-small" when CI's small-machine settings are all
  # given (clang, -O1, no benchmarks: see .ci/run). Each setting given in the environment is
  # passed on as well: OV_BUILD_BENCHMARKS=OFF leaves the benchmark programs out; OV_OPTIMIZATION
  # (-O1) replaces the build type's optimisation level; OV_COMPILER=clang compiles with clang
  # instead of the system's compiler (GCC).
  compilers=()
  case "${OV_COMPILER:-}" in
    "" | gcc) ;;
    clang) compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
    *) echo "OV_COMPILER must be gcc or clang, not '$OV_COMPILER'" >&2; exit 2 ;;
  esac
  preset=default
  if [ "${OV_DEBUG_INFO:-1}" = 0 ]; then
    preset=ci
    if [ "${OV_COMPILER:-}" = clang ] && [ "${OV_OPTIMIZATION:-}" = -O1 ] && [ "${OV_BUILD_BENCHMARKS:-ON}" = OFF ]; then
      preset=ci-small
    fi
  fi
  cmake -S "$root" -B "$build" --preset "$preset" "${compilers[@]}" \
    -DOV_DEBUG_INFO="$([ "${OV_DEBUG_INFO:-1}" = 0 ] && echo OFF || echo ON)" \
    -DOV_BUILD_BENCHMARKS="${OV_BUILD_BENCHMARKS:-ON}" -DOV_OPTIMIZATION="${OV_OPTIMIZATION:-}" "$@"
fi
# As many jobs as the processors this process may run on, and two more (Ninja's own rule, which
# counts every processor of the machine, also those a CPU affinity leaves out).
jobs=()
[ -n "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ] || jobs=(-j "$(($(nproc) + 2))")
cmake --build "$build" "${jobs[@]}"
