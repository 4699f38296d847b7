#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers) into
# the clang folder the sanitizer stage shares (scripts/clang-build.sh) and runs each one for a
# fixed number of inputs from a fixed seed, starting from the seed files in
# Tests/Fuzz/Corpus/<Name>/ and with the dictionary Tests/Fuzz/<Name>.dict when there is one.
# A run is meant to repeat, so that a run that passed here passes in CI. That takes address-space
# randomisation off (setarch -R): the targets order objects by address here and there, which
# steers the coverage feedback and with it every later input. (A clone in another folder still
# drifts a little: other path lengths move the heap.)
# The number of inputs is OV_FUZZ_RUNS (50,000 by default, half below 4 cores) or, for a target that runs far
# fewer inputs a second (one that drives widgets, builds font atlases, starts a fresh script
# state or probes a clip per input), the number in Tests/Fuzz/<Name>.runs, chosen so that no
# target takes much longer than the others: the run's groups then take about the same time.
# OV_FUZZ_SECONDS (300 by default) only bounds a target that is far slower than expected; a run
# it cuts short tried fewer inputs, and says so. Each run starts by replaying the target's seed
# files (which hold every input a campaign found slow), and no input may take OV_FUZZ_HANG_SECONDS
# (10 by default, with the sanitizers: far above a sound input's time even on a small, loaded
# machine, a fraction of a second alone) or more: libFuzzer's -timeout fails the run, and as its
# alarm may reach another thread than the fuzzing one, the run is also ended from outside once
# it passes its bound and an input's. The targets run
# side by side, OV_FUZZ_JOBS at a time (one per core by default).
# A crash, leak, sanitizer report or time-out of any target fails the script.
# Below 4 cores (a small CI machine, where fuzzing every target would take a quarter of the
# run) the targets are dealt into OV_FUZZ_SHARES groups (4 there by default, 1 elsewhere) of
# about equal running time: the longest first, each to the group that has the least time so
# far, a target's time being its line in scripts/fuzz-seconds.txt (measured on a full run) or,
# for a target not yet measured, the measured targets' median. The one group run is the number
# of commits of HEAD modulo that count (OV_FUZZ_GROUP picks another): four consecutive commits
# fuzz every target. --targets prints the targets of the run, one a line, for the clang build.
# --seconds <folder> prints every target's seconds from the logs a full run left in <folder>
# (<clang build>/fuzz), in the form of scripts/fuzz-seconds.txt.
#
# Campaign mode, for the long runs CI cannot afford:
#   scripts/fuzz.sh --campaign MINUTES [TARGET...]
# runs every target (or the ones named) for MINUTES minutes each with a fresh random seed,
# OV_FUZZ_JOBS at a time. Each target starts from its working corpus, kept outside the tree in
# OV_FUZZ_CAMPAIGN_DIR (default ${XDG_CACHE_HOME:-$HOME/.cache}/ov-fuzz), and from its seed
# files; the inputs that add coverage are merged back into the working corpus at the end, so
# that the next campaign goes on from there. A crash, leak, time-out or out-of-memory input is
# kept in <campaign dir>/findings/<Name>/ beside its report (<input>.log), and the target goes
# on with another seed until its minutes are used up. An input that takes a second or more
# (OV_FUZZ_CAMPAIGN_SLOW_SECONDS) is timed again alone by the campaign itself and is a "slow"
# finding: libFuzzer's -timeout does not fire when its alarm reaches another thread than the
# fuzzing one. Every input libFuzzer kept as slow or timed out is copied into the target's seed
# folder as slow-<SHA-1 of its bytes> (once: not when a seed file holds the same bytes), and the
# campaign prints each one it copied, for CI's run to replay; but not one slower than CI's run
# can afford, as nearly every input made from a slow seed is as slow: the target's inputs
# (<Name>.runs or OV_FUZZ_RUNS) at its time must fit in what its measured time
# (scripts/fuzz-seconds.txt) leaves of OV_FUZZ_SECONDS (or OV_FUZZ_CAMPAIGN_SEED_MS bounds it).
# The campaign prints each one it passed over, with its time and the bound. The campaign ends with a table
# (also written to <campaign dir>/campaign-<time>.md): target, inputs run, coverage at start
# and end, peak memory, slowest input and result.
# Findings do not fail the script; a target that cannot run does.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${OV_CLANG_BUILD_DIR:-$root/build-clang}
campaign_minutes=""
campaign_targets=()
if [ "${1:-}" = --campaign ]; then
  campaign_minutes=${2:-}
  if ! [[ "$campaign_minutes" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 --campaign MINUTES [TARGET...]" >&2
    exit 2
  fi
  shift 2
  campaign_targets=("$@")
fi
if [ "${1:-}" = --seconds ]; then
  # The seconds libFuzzer gives at the end of each target's log.
  for log in "${2:?usage: $0 --seconds <folder of the logs of a full run>}"/*Fuzz.log; do
    grep -a -o -E '^Done [0-9]+ runs in [0-9]+ second' "$log" |
      awk -v name="$(basename "$log" .log)" '{ print name, $5 }'
  done | sort
  exit 0
fi
runs=${OV_FUZZ_RUNS:-50000}
# Below 4 cores (a small CI machine) each target runs the first half of its inputs: with the
# same seed they are the same inputs as the longer run's first half, so what fails here fails
# there too.
share=1
[ -z "${OV_FUZZ_RUNS:-}" ] && [ "$(nproc)" -lt 4 ] && share=2
runs=$((runs / share))
# The seed of every target's run: CI keeps 1; a developer tries others to search further.
seed=${OV_FUZZ_SEED:-1}
seconds=${OV_FUZZ_SECONDS:-300}
hang=${OV_FUZZ_HANG_SECONDS:-10}

# Every package's targets, at any depth of the tree (the build folders left out).
mapfile -t sources < <(find "$root" -mindepth 1 \( -name 'build*' -prune \) -o -path '*/Tests/Fuzz/*Fuzz.cpp' -print | sort)
# A target starts from the seed folder of its own name: one without it (or with a folder of
# another name) would start from one empty input and fuzz far less than it seems to.
missing_seeds=()
for source in "${sources[@]}"; do
  [ -n "$(ls -A "$(dirname "$source")/Corpus/$(basename "$source" .cpp)" 2> /dev/null)" ] ||
    missing_seeds+=("$(basename "$source" .cpp)")
done
if [ ${#missing_seeds[@]} -gt 0 ]; then
  echo "Fuzz targets without seed files in Tests/Fuzz/Corpus/<Name>/: ${missing_seeds[*]}" >&2
  exit 2
fi
if [ -z "$campaign_minutes" ]; then
  shares=${OV_FUZZ_SHARES:-1}
  [ -z "${OV_FUZZ_SHARES:-}" ] && [ "$(nproc)" -lt 4 ] && shares=4
  if [ "$shares" -gt 1 ] && [ ${#sources[@]} -gt 0 ]; then
    group=${OV_FUZZ_GROUP:-$(git -C "$root" rev-list --count HEAD 2> /dev/null || echo 0)}
    group=$((group % shares))
    dealt=()
    mapfile -t dealt < <(for source in "${sources[@]}"; do echo "$(basename "$source" .cpp) $source"; done |
      awk -v shares="$shares" -v group="$group" -v table="$root/scripts/fuzz-seconds.txt" '
        BEGIN {
          while ((getline line < table) > 0)
            if (line !~ /^#/ && split(line, field, " ") == 2) seconds[field[1]] = field[2]
        }
        { name[NR] = $1; path[NR] = $2; if ($1 in seconds) known[++measured] = seconds[$1] }
        END {
          # The median of the measured times stands for a target not yet measured.
          for (i = 2; i <= measured; ++i)
            for (j = i; j > 1 && known[j - 1] > known[j]; --j) { t = known[j]; known[j] = known[j - 1]; known[j - 1] = t }
          median = measured > 0 ? known[int((measured + 1) / 2)] : 1
          for (i = 1; i <= NR; ++i) printf "%.3f %s %s\n", (name[i] in seconds) ? seconds[name[i]] : median, name[i], path[i]
        }' | sort -k1,1gr -k2,2 | awk -v shares="$shares" -v group="$group" '
        {
          best = 0
          for (i = 1; i < shares; ++i) if (load[i] < load[best]) best = i
          load[best] += $1
          if (best == group) print $3
        }' | sort)
    share_note="Fuzzing on $(nproc) cores: share $group of $shares (${#dealt[@]} of the ${#sources[@]} targets)"
    sources=("${dealt[@]}")
  fi
fi
if [ "${1:-}" = --targets ]; then
  for source in "${sources[@]}"; do basename "$source" .cpp; done
  exit 0
fi
[ ${#sources[@]} -gt 0 ] || exit 0
[ -z "${share_note:-}" ] || echo "$share_note"

# The targets of the run (all of them, or the share's), built in the clang folder.
# A campaign of named targets builds only those (an unknown name is reported by the campaign).
targets=()
for source in "${sources[@]}"; do
  name=$(basename "$source" .cpp)
  if [ ${#campaign_targets[@]} -gt 0 ] && [[ " ${campaign_targets[*]} " != *" $name "* ]]; then
    continue
  fi
  targets+=("$name")
done
[ ${#targets[@]} -eq 0 ] || "$root/scripts/clang-build.sh" "${targets[@]}"

# Leaks inside system libraries are suppressed as in the sanitizer stage.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# The dynamic TLS record is left off as in the sanitizer stage (scripts/sanitize.sh says why).
export ASAN_OPTIONS="intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

if [ -n "$campaign_minutes" ]; then
  # shellcheck source=scripts/fuzz-campaign.sh
  source "$root/scripts/fuzz-campaign.sh"
  run_campaign
  exit $?
fi

# Address-space randomisation off for the targets, where the system lets a process ask.
fixed_layout=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
  fixed_layout=(setarch "$(uname -m)" -R)
else
  echo "setarch -R is refused here: fuzzing runs with a random address layout and may not repeat" >&2
fi

artifacts="$build/fuzz/artifacts"
mkdir -p "$artifacts"

# One target: its seeds copied into a fresh corpus folder, its log in <build>/fuzz/<Name>.log.
fuzz_one() {
  local source=$1 name corpus seeds status=0
  name=$(basename "$source" .cpp)
  corpus=$(mktemp -d)
  seeds="$(dirname "$source")/Corpus/$name"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  local dictionary=() count=$runs
  [ -f "$(dirname "$source")/$name.dict" ] && dictionary=(-dict="$(dirname "$source")/$name.dict")
  [ -z "${OV_FUZZ_RUNS:-}" ] && [ -f "$(dirname "$source")/$name.runs" ] &&
    count=$(($(head -n 1 "$(dirname "$source")/$name.runs") / share))
  # The first input also starts the engine, in the hang bound too. A run still going after its
  # bound and one more input's (libFuzzer's bound is checked between inputs) hangs.
  timeout -s KILL $((seconds + 2 * hang + 30)) \
    "${fixed_layout[@]}" "$build/fuzz/$name" -seed="$seed" -runs="$count" -max_total_time="$seconds" -max_len=4096 \
    -timeout="$hang" -rss_limit_mb=2048 "${dictionary[@]}" -artifact_prefix="$artifacts/$name-" "$corpus" \
    > "$build/fuzz/$name.log" 2>&1 || status=$?
  if [ "$status" -eq 137 ]; then
    echo "$name: an input hung past the ${hang}-second bound without libFuzzer's time-out firing" >> "$build/fuzz/$name.log"
  fi
  if [ "$status" -eq 0 ] && ! grep -aq "^Done $count runs" "$build/fuzz/$name.log"; then
    echo "$name: cut short by the $seconds-second bound ($(grep -a '^Done' "$build/fuzz/$name.log"))" >&2
  fi
  rm -rf "$corpus"
  return "$status"
}

# The targets run side by side, one per core; each is repeatable on its own (fixed seed and
# input count), so the order of their ends does not matter.
jobs=${OV_FUZZ_JOBS:-$(nproc)}
declare -A running=()
failed=""
report() {
  local pid=$1 name=${running[$1]} status=0
  wait "$pid" || status=$?
  unset "running[$pid]"
  echo "Fuzzed $name: $(grep -a -E '^#[0-9]+[[:space:]]+DONE' "$build/fuzz/$name.log" | tail -n 1)"
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$build/fuzz/$name.log" >&2
    echo "$name failed (status $status); the input is in $artifacts" >&2
    failed="$failed $name"
  fi
}
for source in "${sources[@]}"; do
  name=$(basename "$source" .cpp)
  # A target with a <Name>.skip file beside it is built but not run; the file says why.
  if [ -f "$(dirname "$source")/$name.skip" ]; then
    echo "Skipping $name: $(head -n 1 "$(dirname "$source")/$name.skip")"
    continue
  fi
  while [ "${#running[@]}" -ge "$jobs" ]; do
    wait -n || true
    for pid in "${!running[@]}"; do
      kill -0 "$pid" 2>/dev/null || report "$pid"
    done
  done
  echo "Fuzzing $name"
  fuzz_one "$source" &
  running[$!]=$name
done
for pid in "${!running[@]}"; do
  report "$pid"
done
if [ -n "$failed" ]; then
  echo "Fuzz targets failed:$failed" >&2
  exit 1
fi
