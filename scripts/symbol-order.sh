#!/usr/bin/env bash
# Makes cmake/OvSymbolOrder.txt: the names that the loader looks up when it loads libOvFoundation
# and libOvScene, one a line. They are the names their dynamic relocations give (type
# information and its names, vtables, the foundation's functions in the scene library's vtables,
# imported functions and data); thread-local ones are left out. Each library's link
# (scripts/symbol-order-link.sh, CMakeLists.txt, OV_SYMBOL_ORDER) lays the names it looks up itself
# (read from a first link) and those of the list that it defines or references first in its
# table of dynamic symbol names, so that the start reads a few pages of that table rather than
# all of them; the list brings what the other library looks up in it. Rerun after the libraries
# change much (a stale list only lays fewer names first); a name that a library neither defines
# nor references is passed over when linking it. Reads the libraries of the
# given build folder (default: build).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
libraries=("$build/lib/libOvFoundation.so" "$build/lib/libOvScene.so")
for library in "${libraries[@]}"; do
  [ -e "$library" ] || { echo "symbol-order: no $library (build the libraries)" >&2; exit 1; }
done
bash "$root/scripts/symbol-order-link.sh" --looked-up "${libraries[@]}" > "$root/cmake/OvSymbolOrder.txt"
echo "symbol-order: $(wc -l < "$root/cmake/OvSymbolOrder.txt") names in cmake/OvSymbolOrder.txt"
