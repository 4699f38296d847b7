# shellcheck shell=bash disable=SC2154
# The campaign mode of scripts/fuzz.sh (`scripts/fuzz.sh --campaign MINUTES [TARGET...]`),
# sourced by it once the targets are built: root, build, sources, campaign_minutes and
# campaign_targets are set there. The tree receives only the slow inputs that CI's fixed run
# can afford (campaign_seed_bound), in the seed folder of their target (Tests/Fuzz/Corpus/<Name>/),
# so that CI's run replays them under its hang bound;
# the working corpora, the findings with their reports, the logs and the tables live in the
# campaign folder. Campaigns may share a folder, also at the same time: they share the corpora
# and the findings, and each keeps its logs and rows in a folder of its own,
# logs/<start time>.<id>/, and its table in campaign-<start time>.<id>.md.

campaign_dir=${OV_FUZZ_CAMPAIGN_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ov-fuzz}
mkdir -p "$campaign_dir"
campaign_dir=$(cd "$campaign_dir" && pwd)
case "$campaign_dir/" in
  "$root"/*)
    echo "The campaign folder must lie outside the tree: $campaign_dir" >&2
    exit 2
    ;;
esac
# A target that finds something on every input would otherwise start over without end.
campaign_max_findings=${OV_FUZZ_CAMPAIGN_MAX_FINDINGS:-10}
# An input that takes this many seconds or more is a finding ("slow"). libFuzzer's own
# -timeout cannot be trusted for it: its alarm signal may reach any of the threads of a target
# that starts the libraries (about 25), and then never stops the input. The campaign has
# libFuzzer keep every input that was the slowest so far at this bound or above (slow-unit-*),
# then replays each one alone and times it itself, under a hard time limit of its own.
campaign_slow_seconds=${OV_FUZZ_CAMPAIGN_SLOW_SECONDS:-1}
campaign_replay_limit=${OV_FUZZ_CAMPAIGN_REPLAY_LIMIT:-60}

# The number after `key` in the last line of a log that has it ("cov: 123", "rss: 45Mb").
last_number() {
  grep -a -o -E "$2[[:space:]]*[0-9]+" "$1" | tail -n 1 | grep -o -E '[0-9]+$' || true
}

# What a finding is, from the report libFuzzer and the sanitizers printed.
finding_kind() {
  if grep -aq 'ERROR: libFuzzer: timeout' "$1"; then
    echo timeout
  elif grep -aq -E 'ERROR: libFuzzer: out-of-memory|ERROR: AddressSanitizer: (out of memory|allocation-size-too-big)' "$1"; then
    echo oom
  elif grep -aq 'ERROR: LeakSanitizer' "$1"; then
    echo leak
  else
    echo crash
  fi
}

# Milliseconds that target $1 takes to run input $2 alone (its log in $3), measured here under a
# hard limit, not by libFuzzer's -timeout. An empty input runs first, so that the time is the
# input's own and not also the engine's start: the time libFuzzer gives for the input ("Executed
# <input> in N ms"). A run that ends without it (killed at the replay limit, crashed) counts as
# the whole run, and a killed one as at least the limit.
campaign_time_input() {
  local start end status=0 empty executed elapsed
  empty=$(mktemp)
  start=$(date +%s%N)
  timeout -s KILL "$campaign_replay_limit" "$build/fuzz/$1" -runs=1 -rss_limit_mb=2048 "$empty" "$2" > "$3" 2>&1 ||
    status=$?
  end=$(date +%s%N)
  rm -f "$empty"
  elapsed=$(((end - start) / 1000000))
  executed=$(grep -a -F "Executed $2 in " "$3" | tail -n 1 | grep -o -E '[0-9]+ ms$' | grep -o -E '^[0-9]+' || true)
  if [ -n "$executed" ]; then
    echo "$executed"
  elif [ "$status" -eq 137 ] && [ "$elapsed" -lt $((campaign_replay_limit * 1000)) ]; then
    echo $((campaign_replay_limit * 1000))
  else
    echo "$elapsed"
  fi
}

# The milliseconds an input of target $1 (its source folder $2) may take to join its seed folder,
# then "|" and how the bound was reached. CI runs the target for its number of inputs
# (<Name>.runs, else OV_FUZZ_RUNS, 50,000) within OV_FUZZ_SECONDS (300), and nearly every input
# libFuzzer makes from a slow seed is as slow as the seed: so all of the target's inputs at a
# seed's time must fit in the part of the bound its own run leaves free (its line in
# scripts/fuzz-seconds.txt). Four seeds of 4 s each once made a 20,000-input target run 245 of
# its inputs in its 300 s. OV_FUZZ_CAMPAIGN_SEED_MS sets one bound for every target instead.
campaign_seed_bound() {
  local name=$1 folder=$2 count=${OV_FUZZ_RUNS:-50000} bound=${OV_FUZZ_SECONDS:-300} measured=0 line
  if [ -n "${OV_FUZZ_CAMPAIGN_SEED_MS:-}" ]; then
    echo "$OV_FUZZ_CAMPAIGN_SEED_MS|the bound OV_FUZZ_CAMPAIGN_SEED_MS sets"
    return
  fi
  [ -n "${OV_FUZZ_RUNS:-}" ] || [ ! -f "$folder/$name.runs" ] || count=$(head -n 1 "$folder/$name.runs")
  [ "$count" -gt 0 ] || count=1
  line=$(grep -a -E "^$name [0-9]+$" "$root/scripts/fuzz-seconds.txt" 2> /dev/null | tail -n 1 || true)
  [ -z "$line" ] || measured=${line##* }
  local free=$((bound - measured))
  [ "$free" -ge 0 ] || free=0
  echo "$((free * 1000 / count))|$count inputs in the $free s that the target's own $measured s leave of CI's $bound-second bound"
}

# Copies every slow input of target $1 (libFuzzer's slow-unit-* and timeout-* files in its
# findings folder $2) that CI's run can afford (campaign_seed_bound; $4 is the target's source
# folder) into its seed folder $3 under the name slow-<SHA-1 of the content>, unless a seed file
# there already holds the same bytes, and says so for each one copied. An input above the bound
# stays a finding only, and the campaign says that it passed it over and why. An input not yet
# timed alone (a time-out) is timed first. The copy is renamed into place, so that a campaign
# beside this one never reads half a file.
campaign_keep_slow_inputs() {
  local name=$1 findings=$2 seeds=$3 folder=$4 input hash known="" file bound_ms reason
  IFS='|' read -r bound_ms reason < <(campaign_seed_bound "$name" "$folder")
  for input in "$findings"/slow-unit-* "$findings"/timeout-*; do
    if [ ! -f "$input" ] || [[ "$(basename "$input")" == *.* ]]; then continue; fi
    if [ -z "$known" ]; then
      mkdir -p "$seeds"
      known=" "
      for file in "$seeds"/*; do
        if [ -f "$file" ]; then known="$known$(sha1sum < "$file" | cut -d ' ' -f 1) "; fi
      done
    fi
    hash=$(sha1sum < "$input" | cut -d ' ' -f 1)
    [[ "$known" != *" $hash "* ]] || continue
    local timed_ms=""
    [ ! -f "$input.log" ] || timed_ms=$(grep -a -o -E '^Timed alone: [0-9]+ ms' "$input.log" | tail -n 1 |
      grep -o -E '[0-9]+' || true)
    if [ -z "$timed_ms" ]; then
      local time_log
      time_log=$(mktemp)
      timed_ms=$(campaign_time_input "$name" "$input" "$time_log")
      cat "$time_log" >> "$input.log"
      rm -f "$time_log"
      echo "Timed alone: $timed_ms ms" >> "$input.log"
    fi
    if [ "$timed_ms" -gt "$bound_ms" ]; then
      echo "$name: slow input $(basename "$input") ($timed_ms ms alone) passed over: above the $bound_ms ms a seed may take ($reason)"
      continue
    fi
    cp "$input" "$seeds/.slow-$hash.$$"
    mv -f "$seeds/.slow-$hash.$$" "$seeds/slow-$hash"
    known="$known$hash "
    echo "$name: slow input $(basename "$input") ($timed_ms ms alone) copied to $seeds/slow-$hash"
  done
}

# One target for the campaign's minutes: rounds with fresh seeds until the time is used up,
# new inputs gathered in a folder of their own, then merged into the working corpus. Writes
# <campaign logs>/<Name>.summary: the table row.
campaign_one() {
  local source=$1 name folder seeds corpus findings logs work
  name=$(basename "$source" .cpp)
  folder=$(dirname "$source")
  seeds="$folder/Corpus/$name"
  corpus="$campaign_dir/corpus/$name"
  findings="$campaign_dir/findings/$name"
  logs=$campaign_logs
  mkdir -p "$corpus" "$findings" "$logs"
  work=$(mktemp -d)
  local dictionary=() inputs_dirs=("$work" "$corpus")
  [ -f "$folder/$name.dict" ] && dictionary=(-dict="$folder/$name.dict")
  [ -d "$seeds" ] && inputs_dirs+=("$seeds")

  local deadline=$(($(date +%s) + campaign_minutes * 60))
  local inputs=0 coverage_start="" coverage_end="" peak=0 round=0 found=0 results="" broken="" slowest_ms=0
  while :; do
    local remaining=$((deadline - $(date +%s)))
    [ "$remaining" -ge 5 ] || break
    round=$((round + 1))
    local seed round_log status=0
    seed=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')
    [ "$seed" -gt 0 ] || seed=1
    round_log="$logs/$name.round$round.log"
    echo "seed $seed, $remaining s" > "$round_log"
    # The hard limit ends a round whose input hangs where -timeout did not fire.
    timeout -s KILL $((remaining + campaign_replay_limit)) \
      "$build/fuzz/$name" -seed="$seed" -max_total_time="$remaining" -max_len=4096 -timeout=30 -rss_limit_mb=2048 \
      -report_slow_units="$campaign_slow_seconds" -print_final_stats=1 "${dictionary[@]}" \
      -artifact_prefix="$findings/" "${inputs_dirs[@]}" >> "$round_log" 2>&1 || status=$?

    # Each input libFuzzer kept as slow, timed alone (its name has no dot: the reports beside
    # the inputs are not inputs).
    local unit unit_ms
    for unit in "$findings"/slow-unit-*; do
      if [ ! -f "$unit" ] || [[ "$(basename "$unit")" == *.* ]] || [ -f "$unit.log" ]; then continue; fi
      unit_ms=$(campaign_time_input "$name" "$unit" "$unit.log")
      echo "Timed alone: $unit_ms ms" >> "$unit.log"
      [ "$unit_ms" -le "$slowest_ms" ] || slowest_ms=$unit_ms
      if [ "$unit_ms" -ge $((campaign_slow_seconds * 1000)) ]; then
        results="$results${results:+, }slow $(basename "$unit") (${unit_ms} ms)"
        found=$((found + 1))
      fi
    done

    local round_inputs round_peak
    [ -n "$coverage_start" ] || coverage_start=$(grep -a -m 1 -E '^#[0-9]+[[:space:]]+INITED' "$round_log" |
      grep -o -E 'cov: [0-9]+' | grep -o -E '[0-9]+' || true)
    coverage_end=$(last_number "$round_log" 'cov:')
    round_inputs=$(last_number "$round_log" 'stat::number_of_executed_units:')
    [ -n "$round_inputs" ] || round_inputs=$(grep -a -o -E '^#[0-9]+' "$round_log" | tail -n 1 | tr -d '#')
    inputs=$((inputs + ${round_inputs:-0}))
    round_peak=$(last_number "$round_log" 'stat::peak_rss_mb:')
    [ -n "$round_peak" ] || round_peak=$(last_number "$round_log" 'rss:')
    [ "${round_peak:-0}" -le "$peak" ] || peak=$round_peak
    [ "$status" -eq 0 ] && continue
    [ "$found" -lt "$campaign_max_findings" ] || break
    if [ "$status" -eq 137 ]; then
      results="$results${results:+, }hang (round $round killed after its time; see $round_log)"
      found=$((found + 1))
      continue
    fi

    # A finding: the input libFuzzer kept, with the report beside it.
    local artifact kind
    artifact=$(grep -a -o -E "Test unit written to [^ ]+" "$round_log" | tail -n 1 | sed 's/^Test unit written to //')
    if [ -z "$artifact" ] || [ ! -f "$artifact" ]; then
      broken="stopped with status $status and no input (see $round_log)"
      break
    fi
    kind=$(finding_kind "$round_log")
    cp "$round_log" "$artifact.log"
    results="$results${results:+, }$kind $(basename "$artifact")"
    found=$((found + 1))
    [ "$found" -lt "$campaign_max_findings" ] || break
  done
  # Every slow input CI's run can afford, also one kept by an earlier campaign, joins the seeds
  # CI replays; the others stay findings.
  campaign_keep_slow_inputs "$name" "$findings" "$seeds" "$folder"

  # The new inputs that add coverage join the working corpus.
  local before after
  before=$(find "$corpus" -type f | wc -l)
  "$build/fuzz/$name" -merge=1 -max_len=4096 -timeout=30 -rss_limit_mb=2048 "$corpus" "$work" \
    > "$logs/$name.merge.log" 2>&1 || echo "$name: merging into $corpus failed (see $logs/$name.merge.log)" >&2
  after=$(find "$corpus" -type f | wc -l)
  rm -rf "$work"

  local result=${broken:-${results:-clean}}
  local slowest="under ${campaign_slow_seconds} s"
  [ "$slowest_ms" -eq 0 ] || slowest="${slowest_ms} ms"
  local added=$((after - before)) rounds="rounds" files="files"
  [ "$round" != 1 ] || rounds="round"
  [ "$added" -ne 1 ] || files="file"
  printf '%s|%s|%s|%s|%s|%s|%s (%s %s, %s new corpus %s)\n' "$name" "$inputs" "${coverage_start:-?}" \
    "${coverage_end:-?}" "$peak" "$slowest" "$result" "$round" "$rounds" "$added" "$files" > "$logs/$name.summary"
  [ -z "$broken" ]
}

run_campaign() {
  local selected=() source name
  if [ ${#campaign_targets[@]} -eq 0 ]; then
    for source in "${sources[@]}"; do
      name=$(basename "$source" .cpp)
      if [ -f "$(dirname "$source")/$name.skip" ]; then
        echo "Skipping $name: $(head -n 1 "$(dirname "$source")/$name.skip")"
        continue
      fi
      selected+=("$source")
    done
  else
    local wanted found
    for wanted in "${campaign_targets[@]}"; do
      found=""
      for source in "${sources[@]}"; do
        [ "$(basename "$source" .cpp)" = "$wanted" ] && found=$source
      done
      if [ -z "$found" ]; then
        echo "No fuzz target is named $wanted" >&2
        return 2
      fi
      selected+=("$found")
    done
  fi

  local jobs=${OV_FUZZ_JOBS:-$(nproc)} started run
  started=$(date -u +%Y%m%dT%H%M%SZ)
  mkdir -p "$campaign_dir/logs"
  campaign_logs=$(mktemp -d "$campaign_dir/logs/$started.XXXXXX")
  run=$(basename "$campaign_logs")
  echo "Campaign of ${#selected[@]} targets, $campaign_minutes min each, $jobs at a time, in $campaign_dir (logs in $campaign_logs)"
  declare -A running=()
  local failed="" pid
  for source in "${selected[@]}"; do
    while [ "${#running[@]}" -ge "$jobs" ]; do
      wait -n || true
      for pid in "${!running[@]}"; do
        if ! kill -0 "$pid" 2> /dev/null; then
          wait "$pid" || failed="$failed ${running[$pid]}"
          echo "Ended ${running[$pid]}"
          unset "running[$pid]"
        fi
      done
    done
    name=$(basename "$source" .cpp)
    echo "Fuzzing $name"
    campaign_one "$source" &
    running[$!]=$name
  done
  for pid in "${!running[@]}"; do
    wait "$pid" || failed="$failed ${running[$pid]}"
    echo "Ended ${running[$pid]}"
  done

  local table="$campaign_dir/campaign-$run.md"
  {
    echo "Campaign $run: $campaign_minutes min per target, $jobs at a time."
    echo
    echo "| target | inputs run | coverage at start | coverage at end | peak memory (MB) | slowest input | result |"
    echo "|---|---:|---:|---:|---:|---:|---|"
    for source in "${selected[@]}"; do
      name=$(basename "$source" .cpp)
      if [ -f "$campaign_logs/$name.summary" ]; then
        IFS='|' read -r name inputs start end peak slowest result < "$campaign_logs/$name.summary"
        echo "| $name | $inputs | $start | $end | $peak | $slowest | $result |"
      else
        echo "| $name | | | | | | did not run |"
      fi
    done
  } > "$table"
  cat "$table"
  echo "Table: $table; findings: $campaign_dir/findings/"
  if [ -n "$failed" ]; then
    echo "Targets that could not run:$failed" >&2
    return 1
  fi
  return 0
}
