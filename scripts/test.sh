#!/usr/bin/env bash
# Installs what is missing, builds, checks the layout of the changed files and runs every test
# with CTest. Tests that need a display get one X server (Xvfb) for the whole run when there is no
# display; it does not reset when its last client leaves, so that a test starting as another ends
# finds it accepting, and it is the run's own even when other runs start at once (ov_with_display,
# scripts/test-env.sh). Then the clang folder that the fuzzing run and the sanitizer stage share is
# built with what those two need, the fuzz targets run, and the sanitizer stage runs
# (scripts/sanitize.sh says which test programs; OV_SANITIZE=0 skips it).
# Every test runs in the pinned environment of scripts/test-env.sh. The tests, the fuzzing run and
# the sanitizer stage each run with a temporary folder of their own (TMPDIR: <folder>/tmp/<stage>
# of the build folder they run in), emptied before the stage; a file or folder still in it after
# the stage fails the stage, each named on a line of its own (a program that ends normally
# removes what it made there). The run ends with a table of
# its stages: wall and processor seconds (user and system, of every process the stage waited
# for), and the stage that failed, if one did.
# OV_ONE_BUILD=1 (.ci/run's choice below 4 cores) builds one folder instead of two: the clang
# folder (scripts/clang-build.sh: its libraries and test programs; the fuzzing stage builds the
# targets it runs), whose libraries carry the sanitizers (and so does the test code, except on a
# small machine); the tests stage runs every test there through scripts/sanitize.sh, which
# stands for the sanitizer stage, and the fuzz targets run from the same folder.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
one_build=${OV_ONE_BUILD:-0}
if [ "$one_build" = 1 ]; then
  build=${OV_CLANG_BUILD_DIR:-$root/build-clang}
else
  build=${OV_BUILD_DIR:-$root/build}
fi
. "$root/scripts/test-env.sh"

clang_build_folder=${OV_CLANG_BUILD_DIR:-$root/build-clang}

stage_rows=()
test_log=$(mktemp)
# children_cpu <var>: the processor seconds (user and system) of every waited-for child of this
# shell so far, from `times`, which has to run in this shell (not in a command substitution).
children_cpu() {
  local file
  file=$(mktemp)
  times > "$file"
  printf -v "$1" '%s' "$(awk 'NR == 2 {
         total = 0
         for (i = 1; i <= 2; ++i) { split($i, part, "m"); total += part[1] * 60 + part[2] }
         printf "%.1f\n", total
       }' "$file")"
  rm -f "$file"
}
# stage <name> <command>...: runs the command and keeps its row for the table.
stage() {
  local name=$1 start end cpu_before cpu_after status=0
  shift
  start=$(date +%s.%N)
  children_cpu cpu_before
  "$@" || status=$?
  children_cpu cpu_after
  end=$(date +%s.%N)
  stage_rows+=("$name|$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')|$(awk -v a="$cpu_before" -v b="$cpu_after" 'BEGIN { printf "%.1f", b - a }')|$([ "$status" -eq 0 ] && echo ok || echo "failed ($status)")")
  return "$status"
}
# own_temporary_folder <stage> <build folder> <command>...: runs the command with TMPDIR the
# folder <build folder>/tmp/<stage>, emptied first, and fails when anything is left in it.
own_temporary_folder() {
  local name=$1 folder=$2/tmp/$1 status=0 leftover
  shift 2
  rm -rf "$folder"
  mkdir -p "$folder"
  TMPDIR=$folder "$@" || status=$?
  local left=()
  mapfile -t left < <(find "$folder" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort)
  for leftover in "${left[@]}"; do
    echo "The $name stage left $folder/$leftover in its temporary folder" >&2
  done
  [ ${#left[@]} -eq 0 ] || [ "$status" -ne 0 ] || status=1
  return "$status"
}
print_table() {
  local status=$? row name wall cpu result total_wall=0 total_cpu=0
  echo
  printf '%-16s %10s %10s  %s\n' "Stage" "Wall s" "CPU s" "Result"
  for row in "${stage_rows[@]}"; do
    IFS='|' read -r name wall cpu result <<< "$row"
    printf '%-16s %10s %10s  %s\n' "$name" "$wall" "$cpu" "$result"
    total_wall=$(awk -v a="$total_wall" -v b="$wall" 'BEGIN { printf "%.1f", a + b }')
    total_cpu=$(awk -v a="$total_cpu" -v b="$cpu" 'BEGIN { printf "%.1f", a + b }')
  done
  printf '%-16s %10s %10s\n' "total" "$total_wall" "$total_cpu"
  # The main test run's count of cases, as the last line.
  if grep -a -q -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$test_log"; then
    count_cases
  fi
  rm -f "$test_log"
  exit "$status"
}
trap print_table EXIT

# The cases of the main test run, one a line in <build>/test-results/cases.txt as
# "<passed|failed|skipped> <program>.<suite>.<case>", from the XML reports that the tests of the
# GoogleTest programs write (cmake/OvTestCases.cmake); a test without a report (the tree's other
# tests) is one case. A test that failed without a failed case in its report (it crashed, ran out
# of time or failed the leak check at exit) is a failed case by the test's name. Prints the
# failed cases by name, then the count.
results=$build/test-results
count_cases() {
  local list=$results/cases.txt line name outcome program file
  mkdir -p "$results"
  : > "$list"
  # A test run again (the sanitizer stage's second try) counts by its last run.
  local -A outcomes=()
  local -a order=()
  while IFS= read -r line; do
    [[ "$line" =~ Test\ +#[0-9]+:\ ([^ ]+) ]] || continue
    name=${BASH_REMATCH[1]}
    case "$line" in
      *"Not Run (Disabled)"*) continue ;;
      *" Passed "*) outcome=passed ;;
      *Skipped*) outcome=skipped ;;
      *) outcome=failed ;;
    esac
    [ -n "${outcomes[$name]:-}" ] || order+=("$name")
    outcomes[$name]=$outcome
  done < <(grep -a -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: ' "$test_log")
  for name in "${order[@]}"; do
    outcome=${outcomes[$name]}
    program=${name%%.*}
    file=$results/$program/${name//[^A-Za-z0-9_.-]/_}.xml
    if [ -f "$file" ]; then
      awk -v program="$program" '
        function flush() {
          if (open && status == "run") print (failed ? "failed" : result == "skipped" ? "skipped" : "passed"), program "." suite "." name
          open = 0
        }
        function attribute(key,   text) {
          text = $0
          if (!match(text, " " key "=\"[^\"]*\"")) return ""
          text = substr(text, RSTART + length(key) + 3, RLENGTH - length(key) - 4)
          return text
        }
        # A failure message is character data, which may hold anything.
        cdata { if (index($0, "]]>")) cdata = 0; next }
        /<!\[CDATA\[/ {
          rest = substr($0, index($0, "<![CDATA[") + 9)
          if (!index(rest, "]]>")) cdata = 1
        }
        /^[[:space:]]*<testcase / {
          flush()
          open = 1; failed = 0
          name = attribute("name"); suite = attribute("classname"); status = attribute("status"); result = attribute("result")
          if ($0 ~ /\/>[[:space:]]*$/) flush()
          next
        }
        /^[[:space:]]*<failure/ { failed = 1 }
        /^[[:space:]]*<\/testcase>/ { flush() }
        END { flush() }' "$file" >> "$list"
      if [ "$outcome" = failed ] && ! grep -q '<failure' "$file"; then
        echo "failed $name (the program failed after its cases: see its output)" >> "$list"
      fi
    else
      echo "$outcome $name" >> "$list"
    fi
  done
  if grep -q '^failed ' "$list"; then
    echo "Failed cases:"
    sed -n 's/^failed /  /p' "$list"
  fi
  echo "Tests: $(grep -c '^passed ' "$list") passed, $(grep -c '^failed ' "$list") failed, $(grep -c '^skipped ' "$list") skipped"
}

run_ctest() {
  # Below 4 cores one test more than there are cores: many tests wait on the X server, the
  # content server or a timer, and would leave a core idle.
  local jobs
  jobs=$(nproc)
  [ "$jobs" -ge 4 ] || jobs=$((jobs + 1))
  local run=(ctest --test-dir "$build" --output-on-failure -j "$jobs" --no-tests=error)
  if [ -z "${DISPLAY:-}" ]; then
    ov_with_display ov_test_env "${run[@]}"
  else
    ov_test_env "${run[@]}"
  fi
}
run_tests() {
  local status=0
  # Reports of an earlier run would count again.
  [ ! -d "$results" ] || find "$results" -name '*.xml' -delete
  if [ "$one_build" = 1 ]; then
    ov_test_env env OV_CLANG_BUILD_DIR="$build" OV_SANITIZE=1 "$root/scripts/sanitize.sh" 2>&1 | tee "$test_log" ||
      status=$?
  else
    run_ctest 2>&1 | tee "$test_log" || status=$?
    [ "$status" -eq 0 ] || "$root/scripts/failure-digest.sh" "$test_log"
  fi
  return "$status"
}
# The clang folder: the fuzz targets of the run and the test programs of the sanitizer stage.
clang_build() {
  local fuzzers targets
  "$root/scripts/clang-build.sh" --configure
  mapfile -t fuzzers < <("$root/scripts/fuzz.sh" --targets)
  mapfile -t targets < <("$root/scripts/sanitize.sh" --targets)
  [ $((${#fuzzers[@]} + ${#targets[@]})) -eq 0 ] || "$root/scripts/clang-build.sh" "${fuzzers[@]}" "${targets[@]}"
}

stage install "$root/scripts/install-deps.sh"
if [ "$one_build" = 1 ]; then
  # The libraries and test programs; the fuzzing stage builds the targets it runs.
  stage build env OV_CLANG_BUILD_DIR="$build" "$root/scripts/clang-build.sh" all
  stage "format check" "$root/scripts/format-check.sh"
  stage tests own_temporary_folder tests "$build" run_tests
  # The object-file readers must survive arbitrary bytes: a short, repeatable fuzzing run.
  stage fuzzing own_temporary_folder fuzzing "$build" ov_test_env env OV_CLANG_BUILD_DIR="$build" "$root/scripts/fuzz.sh"
else
  stage build env OV_DEPS_INSTALLED=1 "$root/scripts/build.sh"
  stage "format check" "$root/scripts/format-check.sh"
  stage tests own_temporary_folder tests "$build" run_tests
  stage "clang build" clang_build
  stage fuzzing own_temporary_folder fuzzing "$clang_build_folder" ov_test_env "$root/scripts/fuzz.sh"
  stage sanitizer own_temporary_folder sanitizer "$clang_build_folder" ov_test_env "$root/scripts/sanitize.sh"
fi
