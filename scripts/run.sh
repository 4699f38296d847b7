#!/usr/bin/env bash
# Installs what is missing, builds, and starts Content Workbench with the given arguments.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/build.sh"
build=${OV_BUILD_DIR:-$root/build}
program="$build/bin/ContentWorkbench"
if [ ! -x "$program" ]; then
  echo "ContentWorkbench is not built yet; the libraries are in $build/lib." >&2
  exit 1
fi
exec "$program" "$@"
