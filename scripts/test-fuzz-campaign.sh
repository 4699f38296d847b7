#!/usr/bin/env bash
# Checks the campaign's rule for the seeds it adds to the tree (scripts/fuzz-campaign.sh) with a
# small real libFuzzer target built here by clang: an input "sleep N" sleeps N ms, and the
# target's first input also sleeps as long as an engine's start. Each case puts one slow input
# into a fresh findings folder, lets the campaign time it and keep it or pass it over, and checks
# the seed folder and what the campaign said. Exits non-zero on the first case that fails.
set -euo pipefail
source_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The target's start: long enough that an input timed with it would land on the wrong side of
# every bound below.
start_ms=1500
mkdir -p "$work/build/fuzz" "$work/tree/scripts" "$work/tree/Tests/Fuzz"
cat > "$work/SleepFuzz.cpp" << EOF
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static bool started = false;
  if (!started)
  {
    started = true;
    usleep($start_ms * 1000);
  }
  const std::string text(reinterpret_cast<const char *>(data), size);
  unsigned milliseconds = 0;
  if (std::sscanf(text.c_str(), "sleep %u", &milliseconds) == 1)
    usleep(milliseconds * 1000);
  return 0;
}
EOF
clang++ -std=c++17 -O1 -fsanitize=fuzzer "$work/SleepFuzz.cpp" -o "$work/build/fuzz/SleepFuzz"
# The target's own run as CI measured it.
echo "SleepFuzz 10" > "$work/tree/scripts/fuzz-seconds.txt"

# What fuzz.sh sets before it sources the campaign.
root=$work/tree
build=$work/build
export OV_FUZZ_CAMPAIGN_DIR=$work/campaign
# shellcheck source=scripts/fuzz-campaign.sh
source "$source_root/scripts/fuzz-campaign.sh"

failed=""
# case | .runs file ("" for none) | OV_FUZZ_SECONDS | OV_FUZZ_CAMPAIGN_SEED_MS | input file name |
# input | kept or passed | words the campaign's line must hold
cases=(
  "own time under the bound, start left out|10|30||slow-unit-a|sleep 1100|kept|ms alone) copied to"
  "above the bound of runs and free seconds|10|30||slow-unit-b|sleep 2600|passed|above the 2000 ms a seed may take (10 inputs in the 20 s that the target's own 10 s leave of CI's 30-second bound)"
  "a time-out is timed before it is kept|10|30||timeout-c|sleep 1100|kept|copied to"
  "a time-out above the bound|10|30||timeout-d|sleep 2600|passed|passed over"
  "the default number of inputs||300||slow-unit-e|sleep 1100|passed|above the 5 ms a seed may take (50000 inputs"
  "a bound set for every target|10|30|3000|slow-unit-f|sleep 2600|kept|copied to"
  "the target's run leaves nothing free|10|8||slow-unit-g|sleep 1100|passed|above the 0 ms"
)
for row in "${cases[@]}"; do
  IFS='|' read -r title runs_file seconds seed_ms file input expected words <<< "$row"
  case_dir=$(mktemp -d "$work/case.XXXXXX")
  mkdir -p "$case_dir/findings" "$case_dir/seeds"
  rm -f "$work/tree/Tests/Fuzz/SleepFuzz.runs"
  [ -z "$runs_file" ] || echo "$runs_file" > "$work/tree/Tests/Fuzz/SleepFuzz.runs"
  printf '%s' "$input" > "$case_dir/findings/$file"
  said=$(
    unset OV_FUZZ_RUNS OV_FUZZ_CAMPAIGN_SEED_MS
    export OV_FUZZ_SECONDS=$seconds
    [ -z "$seed_ms" ] || export OV_FUZZ_CAMPAIGN_SEED_MS=$seed_ms
    campaign_keep_slow_inputs SleepFuzz "$case_dir/findings" "$case_dir/seeds" "$work/tree/Tests/Fuzz"
  )
  seed="$case_dir/seeds/slow-$(printf '%s' "$input" | sha1sum | cut -d ' ' -f 1)"
  problem=""
  if [ "$expected" = kept ] && ! cmp -s "$seed" "$case_dir/findings/$file"; then
    problem="the input is not in the seed folder"
  elif [ "$expected" = passed ] && [ -n "$(ls -A "$case_dir/seeds")" ]; then
    problem="the seed folder received $(ls -A "$case_dir/seeds")"
  elif [ "$expected" = passed ] && [[ "$said" != *"SleepFuzz: slow input $file ("*" ms alone) passed over: "* ]]; then
    problem="the campaign did not say it passed the input over"
  elif [[ "$said" != *"$words"* ]]; then
    problem="the campaign's line lacks \"$words\""
  elif ! grep -q -E '^Timed alone: [0-9]+ ms$' "$case_dir/findings/$file.log"; then
    problem="the input's log does not give its time alone"
  fi
  if [ -n "$problem" ]; then
    echo "FAILED: $title: $problem; the campaign said: $said" >&2
    failed=yes
  else
    echo "ok: $title: $said"
  fi
done
[ -z "$failed" ]
