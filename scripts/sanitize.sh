#!/usr/bin/env bash
# The sanitizer stage: every test program CMake finds, built with clang, AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer (scripts/clang-build.sh, the folder the fuzz
# targets are built in), run through CTest. Any report fails its test and so the stage:
# ASan and UBSan stop the program at the first error, LSan fails it at exit.
# Leaks inside system libraries are suppressed in scripts/lsan.supp, one reason per entry.
# OV_SANITIZE=0 skips the stage and OV_SANITIZE=1 forces it; left unset, the stage runs on
# machines of 4 cores or more, where it fits the time a whole test run may take (a second full
# build and run of every test doubles the time of a 2-core run).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
sanitize=${OV_SANITIZE:-}
if [ -z "$sanitize" ]; then
  sanitize=0
  [ "$(nproc)" -ge 4 ] && sanitize=1
fi
if [ "$sanitize" = "0" ]; then
  echo "Sanitizer stage skipped (OV_SANITIZE=${OV_SANITIZE:-unset}, $(nproc) cores)"
  exit 0
fi
build=${OV_CLANG_BUILD_DIR:-$root/build-clang}
"$root/scripts/clang-build.sh"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_init_order=1:detect_stack_use_after_return=1:check_initialization_order=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"

jobs=$(nproc)
run=(ctest --test-dir "$build" --output-on-failure -j "$jobs" --no-tests=error)
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "${run[@]}"
else
  "${run[@]}"
fi
