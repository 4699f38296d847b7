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
run_tests() {
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "${run[@]}" "$@"
  else
    "${run[@]}" "$@"
  fi
}

# A failed test whose only trouble is the leak checker's own crash ("LeakSanitizer has
# encountered a fatal error": its tracer thread faults now and then on a loaded machine while it
# stops the program's threads) reported nothing about the program. When every failure is of that
# kind they run once more; any sanitizer report, failed check or second failure fails the stage.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
run_tests 2>&1 | tee "$log" || status=$?
[ "$status" -eq 0 ] && exit 0
only_checker_crashes=$(awk '
  function close_block() {
    if (failed && !(crashed && !reported)) others = 1
    if (failed && crashed && !reported) crashes = 1
  }
  /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
    close_block()
    failed = ($0 ~ /\*\*\*(Failed|Exception|Timeout)|Not Run/); crashed = 0; reported = 0
    next
  }
  /LeakSanitizer has encountered a fatal error/ { crashed = 1 }
  /ERROR: [A-Za-z]+Sanitizer: |runtime error: |\[  FAILED  \]/ { reported = 1 }
  END { close_block(); print (crashes && !others) ? "yes" : "no" }
' "$log")
if [ "$only_checker_crashes" != yes ]; then
  exit "$status"
fi
echo "Only the leak checker itself failed: running those tests once more"
run_tests --rerun-failed
