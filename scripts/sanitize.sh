#!/usr/bin/env bash
# The sanitizer stage: every test program CMake finds, built with clang, AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer (scripts/clang-build.sh, the folder the fuzz
# targets are built in), run through CTest. Any report fails its test and so the stage:
# ASan and UBSan stop the program at the first error, LSan fails it at exit.
# Leaks inside system libraries are suppressed in scripts/lsan.supp, one reason per entry.
# OV_SANITIZE=0 skips the stage and OV_SANITIZE=1 runs every test program. Left unset, the stage
# runs every test program on machines of 4 cores or more; on fewer (where a second build and run
# of every test would double a run's time) it runs one share of the test programs: they are dealt
# into OV_SANITIZE_SHARES groups (10 by default) of about equal source size, and the group is the
# number of commits of HEAD modulo that count (OV_SANITIZE_GROUP chooses another), so that
# consecutive commits cover every program in turn. The other tests of the tree (the installation
# check) run in the full stage only.
# --targets prints the targets the stage needs built in the clang folder (nothing when it is
# skipped); scripts/test.sh builds them with the fuzz targets before the fuzzing run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${OV_CLANG_BUILD_DIR:-$root/build-clang}
sanitize=${OV_SANITIZE:-}
if [ -z "$sanitize" ]; then
  sanitize=1
  [ "$(nproc)" -ge 4 ] || sanitize=share
fi

# The test programs of the share of this commit, one a line.
shares=${OV_SANITIZE_SHARES:-10}
group=${OV_SANITIZE_GROUP:-$(git -C "$root" rev-list --count HEAD 2> /dev/null || echo 0)}
group=$((group % shares))
share_programs() {
  sort -k2,2nr -k1,1 "$build/OvTestPrograms.txt" | awk -v shares="$shares" -v group="$group" '
    NF == 2 {
      best = 0
      for (i = 1; i < shares; ++i) if (load[i] < load[best]) best = i
      load[best] += $2
      if (best == group) print $1
    }'
}

if [ "${1:-}" = --targets ]; then
  case "$sanitize" in
    0) ;;
    share) share_programs ;;
    *) echo all ;;
  esac
  exit 0
fi
if [ "$sanitize" = "0" ]; then
  echo "Sanitizer stage skipped (OV_SANITIZE=${OV_SANITIZE:-unset}, $(nproc) cores)"
  exit 0
fi
"$root/scripts/clang-build.sh" --configure
selection=()
if [ "$sanitize" = share ]; then
  mapfile -t programs < <(share_programs)
  if [ ${#programs[@]} -eq 0 ]; then
    echo "Sanitizer stage: no test program in this commit's share"
    exit 0
  fi
  echo "Sanitizer stage on $(nproc) cores: share $group of $shares: ${programs[*]}"
  "$root/scripts/clang-build.sh" "${programs[@]}"
  pattern=$(printf '%s|' "${programs[@]}")
  selection=(-R "^(${pattern%|})\\.")
else
  "$root/scripts/clang-build.sh"
fi

# intercept_tls_get_addr=0: LLVM 14's record of a thread's dynamic TLS blocks guesses a block's
# size from the glibc 2.19 layout when the block starts 16 bytes into a page; glibc 2.36 allocates
# those blocks with malloc, so a block that happens to land there is read as a garbage range and
# the leak checker's tracer faults scanning it ("Tracer caught signal 11", on some machines on
# every run of the same test). Without the record the blocks stay roots of the leak check all the
# same: they are allocations of the dynamic linker, which the checker counts as reachable.
export ASAN_OPTIONS="intercept_tls_get_addr=0:detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_init_order=1:detect_stack_use_after_return=1:check_initialization_order=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"

jobs=$(nproc)
run=(ctest --test-dir "$build" --output-on-failure -j "$jobs" --no-tests=error "${selection[@]}")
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
# kind they run again, one at a time (the crash follows load), up to three times; any sanitizer
# report, failed check or failure of another kind fails the stage.
only_checker_crashes() {
  awk '
    function close_block() {
      if (failed && !(crashed && !reported)) others = 1
      if (failed && crashed && !reported) crashes = 1
    }
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
      close_block()
      # A disabled test is listed as not run; it did not fail.
      failed = ($0 ~ /\*\*\*(Failed|Exception|Timeout)|Not Run/) && $0 !~ /Not Run \(Disabled\)/
      crashed = 0; reported = 0
      next
    }
    /LeakSanitizer has encountered a fatal error/ { crashed = 1 }
    /ERROR: [A-Za-z]+Sanitizer: |runtime error: |\[  FAILED  \]/ { reported = 1 }
    END { close_block(); print (crashes && !others) ? "yes" : "no" }
  ' "$1"
}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
run_tests 2>&1 | tee "$log" || status=$?
for attempt in 1 2 3; do
  [ "$status" -eq 0 ] && exit 0
  [ "$(only_checker_crashes "$log")" = yes ] || exit "$status"
  echo "Only the leak checker itself failed: running those tests again, one at a time (attempt $attempt of 3)"
  status=0
  run=(ctest --test-dir "$build" --output-on-failure -j 1 --no-tests=error "${selection[@]}")
  run_tests --rerun-failed 2>&1 | tee "$log" || status=$?
done
exit "$status"
