#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with CTest. Tests that need a
# display get one X server (Xvfb) for the whole run when there is no display; it does not reset
# when its last client leaves, so that a test starting as another ends finds it accepting. Then the
# fuzzing run and the sanitizer stage, which share one clang build folder (OV_SANITIZE=0
# skips the sanitizer stage), and the layout check of the files the last commit touches.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/build.sh"
"$root/scripts/format-check.sh"
build=${OV_BUILD_DIR:-$root/build}
jobs=$(nproc)
run=(ctest --test-dir "$build" --output-on-failure -j "$jobs" --no-tests=error)
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "${run[@]}"
else
  "${run[@]}"
fi
# The object-file readers must survive arbitrary bytes: a short, repeatable fuzzing run.
"$root/scripts/fuzz.sh"
"$root/scripts/sanitize.sh"
