#!/usr/bin/env bash
# The sanitizer stage: every test program CMake finds, built with clang, AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer (scripts/clang-build.sh, the folder the fuzz
# targets are built in), run through CTest. Any report fails its test and so the stage:
# ASan and UBSan stop the program at the first error, LSan fails it at exit.
# Leaks inside system libraries are suppressed in scripts/lsan.supp, one reason per entry.
# OV_SANITIZE=0 skips the stage and OV_SANITIZE=1 runs every test program. Left unset, the stage
# runs every test program on machines of 4 cores or more; on fewer (where a second build and run
# of every test would double a run's time) it runs one share of the tests: they are dealt into
# OV_SANITIZE_SHARES groups (10 by default) of about equal running time, and the group is the
# number of commits of HEAD modulo that count (OV_SANITIZE_GROUP chooses another), so that
# consecutive commits cover every test in turn. A program's time is its line in
# scripts/sanitize-seconds.txt (measured on a full stage), or, for a program not yet measured,
# its source size at the measured programs' seconds per byte; a program that takes longer than a
# share is split into parts (its tests dealt in turn), each part going to a share of its own.
# The other tests of the tree (the installation check) run in the full stage only.
# --seconds <log> prints the seconds of every program from the output of a full stage, in the
# form of scripts/sanitize-seconds.txt.
# --targets prints the targets the stage needs built in the clang folder (nothing when it is
# skipped); scripts/test.sh builds them with the fuzz targets before the fuzzing run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/display.sh"
build=${OV_CLANG_BUILD_DIR:-$root/build-clang}
sanitize=${OV_SANITIZE:-}
if [ -z "$sanitize" ]; then
  sanitize=1
  [ "$(nproc)" -ge 4 ] || sanitize=share
fi

# The parts of this commit's share, one a line: <program> <part> <parts> (part counting from 0;
# a program that is not split is its part 0 of 1).
shares=${OV_SANITIZE_SHARES:-10}
group=${OV_SANITIZE_GROUP:-$(git -C "$root" rev-list --count HEAD 2> /dev/null || echo 0)}
group=$((group % shares))
seconds_table=$root/scripts/sanitize-seconds.txt
share_parts() {
  awk -v shares="$shares" -v table="$seconds_table" '
    BEGIN {
      while ((getline line < table) > 0)
        if (line !~ /^#/ && split(line, field, " ") == 2) seconds[field[1]] = field[2]
    }
    NF == 2 { size[$1] = $2; program[++count] = $1 }
    END {
      for (i = 1; i <= count; ++i)
        if (program[i] in seconds) { known_seconds += seconds[program[i]]; known_size += size[program[i]] }
      rate = known_size > 0 ? known_seconds / known_size : 1
      for (i = 1; i <= count; ++i) {
        name = program[i]
        weight[name] = (name in seconds) ? seconds[name] : size[name] * rate
        total += weight[name]
      }
      share = total / shares
      for (i = 1; i <= count; ++i) {
        name = program[i]
        parts = share > 0 ? int(weight[name] / share) : 1
        if (parts * share < weight[name]) ++parts
        if (parts < 1) parts = 1
        for (part = 0; part < parts; ++part) printf "%.3f %s %d %d\n", weight[name] / parts, name, part, parts
      }
    }' "$build/OvTestPrograms.txt" | sort -k1,1gr -k2,2 -k3,3n | awk -v shares="$shares" -v group="$group" '
    {
      best = 0
      for (i = 1; i < shares; ++i) if (load[i] < load[best]) best = i
      load[best] += $1
      if (best == group) print $2, $3, $4
    }'
}
share_programs() {
  share_parts | awk '!seen[$1]++ { print $1 }'
}

if [ "${1:-}" = --seconds ]; then
  # CTest's time of every test of a program, summed, from the lines that end a test.
  grep -a -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: ' "${2:?usage: $0 --seconds <log of a full stage>}" |
    sed -E 's/.*Test +#[0-9]+: ([A-Za-z0-9_]+)[.].* ([0-9.]+) sec$/\1 \2/' |
    awk 'NF == 2 && $1 ~ /_Tests$/ { seconds[$1] += $2 } END { for (p in seconds) printf "%s %.0f\n", p, seconds[p] }' |
    sort
  exit 0
fi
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
  mapfile -t parts < <(share_parts)
  if [ ${#parts[@]} -eq 0 ]; then
    echo "Sanitizer stage: no test program in this commit's share"
    exit 0
  fi
  mapfile -t programs < <(share_programs)
  echo "Sanitizer stage on $(nproc) cores: share $group of $shares:$(printf '%s\n' "${parts[@]}" |
    awk '{ printf " %s", $1; if ($3 > 1) printf " (part %d of %d)", $2 + 1, $3 }')"
  "$root/scripts/clang-build.sh" "${programs[@]}"
else
  # The libraries and every test program (the fuzz targets are not the stage's).
  "$root/scripts/clang-build.sh" all
fi

# The sanitizers' options are the tests' own: CTest gives every test of the clang folder those of
# cmake/OvBuild.cmake (OV_SANITIZER_ENVIRONMENT), ahead of any given here in ASAN_OPTIONS,
# UBSAN_OPTIONS or LSAN_OPTIONS, and lists the programs with them.

# Runs the command with a display: the one there is, or an X server of its own (ov_with_display).
with_display() {
  if [ -z "${DISPLAY:-}" ]; then
    ov_with_display "$@"
  else
    "$@"
  fi
}

if [ "$sanitize" = share ]; then
  # The share's tests by their numbers: every test of a whole program, every <parts>th test of a
  # split one (CTest adds the tests that the chosen ones need set up).
  numbers=$(with_display ctest --test-dir "$build" -N | awk -v list="$(printf '%s\n' "${parts[@]}")" '
    BEGIN {
      count = split(list, line, "\n")
      for (i = 1; i <= count; ++i)
        if (split(line[i], field, " ") == 3) { part[field[1]] = field[2]; parts[field[1]] = field[3] }
    }
    /^ *Test +#[0-9]+: / {
      number = $2; gsub(/[#:]/, "", number)
      program = $3; sub(/[.].*/, "", program)
      if ((program in parts) && (seen[program]++) % parts[program] == part[program]) printf ",%s", number
    }')
  if [ -z "$numbers" ]; then
    echo "Sanitizer stage: the share's programs list no test" >&2
    exit 1
  fi
  selection=(-I "0,0,0$numbers")
fi

# Below 4 cores one test more than there are cores, as in the main run: many tests wait on the
# X server, the content server or a timer.
jobs=$(nproc)
[ "$jobs" -ge 4 ] || jobs=$((jobs + 1))
run=(ctest --test-dir "$build" --output-on-failure -j "$jobs" --no-tests=error "${selection[@]}")
run_tests() {
  with_display "${run[@]}" "$@"
}

# The stage is there for the sanitizers' reports: a test whose output holds one (a memory error,
# undefined behaviour, a leak) fails the stage at once. A test that failed without a report
# failed a check, ran out of time, or lost its leak checker, whose tracer thread faults now and
# then on a loaded machine while it stops the program's threads ("LeakSanitizer has encountered
# a fatal error"). The tests of this build run several times slower than those of the main test
# run, which ran the same checks, so a check that waits on its event loop can run out of time
# here under the load of every other test: such tests run again, one at a time, up to three
# times, after what failed is shown. What failed the first time is shown again at the end when
# they pass alone.
sanitizer_reported() {
  awk '
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
      failed = ($0 ~ /\*\*\*(Failed|Exception|Timeout)|Not Run/) && $0 !~ /Not Run \(Disabled\)/
      next
    }
    /^ +Start +[0-9]+: / { failed = 0; next }
    failed && /ERROR: [A-Za-z]+Sanitizer: |runtime error: / { reported = 1 }
    END { print reported ? "yes" : "no" }
  ' "$1"
}
log=$(mktemp)
first=$(mktemp)
trap 'rm -f "$log" "$first"' EXIT
# A failed stage ends with what failed, in short (the end of a long output is what a reader sees).
fail() {
  "$root/scripts/failure-digest.sh" "$log"
  exit "$status"
}
status=0
run_tests 2>&1 | tee "$log" || status=$?
[ "$status" -eq 0 ] && exit 0
cp "$log" "$first"
for attempt in 1 2 3; do
  [ "$(sanitizer_reported "$log")" = no ] || fail
  "$root/scripts/failure-digest.sh" "$log"
  echo "No sanitizer report: running the failed tests again, one at a time (attempt $attempt of 3)"
  status=0
  run=(ctest --test-dir "$build" --output-on-failure -j 1 --no-tests=error "${selection[@]}")
  run_tests --rerun-failed 2>&1 | tee "$log" || status=$?
  if [ "$status" -eq 0 ]; then
    echo "Passed when run again alone; the first run of all tests at once had failed:"
    "$root/scripts/failure-digest.sh" "$first" | tail -n +2
    exit 0
  fi
done
fail
