#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with CTest. Tests that need a
# display get one X server (Xvfb) for the whole run when there is no display.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/build.sh"
build=${OV_BUILD_DIR:-$root/build}
# The object-file readers must survive arbitrary bytes: a short, repeatable fuzzing run first.
"$root/scripts/fuzz.sh"
jobs=$(nproc)
run=(ctest --test-dir "$build" --output-on-failure -j "$jobs" --no-tests=error)
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}"
else
  "${run[@]}"
fi
