#!/usr/bin/env bash
# Checks the layout of every C++ file changed since the layout was set for the whole tree
# (the commit that added .clang-format), committed or not, with clang-format; a file off the
# layout fails the check. With --fix the files are laid out instead.
# Without a .clang-format at the root there is nothing to check.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
[ -f .clang-format ] || exit 0
base=$(git log -1 --format=%H --diff-filter=A -- .clang-format 2> /dev/null || true)
[ -n "$base" ] || exit 0

files=()
while IFS= read -r file; do
  case "$file" in
    *.h|*.hpp|*.cpp|*.cc|*.cxx) [ -f "$file" ] && files+=("$file") ;;
  esac
done < <({ git diff --name-only --diff-filter=d "$base"; git ls-files --others --exclude-standard; } | sort -u)
[ ${#files[@]} -eq 0 ] && exit 0
# One clang-format per core, on batches of files.
if [ "${1:-}" = --fix ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 64 -P "$(nproc)" clang-format -i
  echo "Laid out ${#files[@]} changed C++ files"
else
  echo "Checking the layout of ${#files[@]} changed C++ files"
  printf '%s\0' "${files[@]}" | xargs -0 -n 64 -P "$(nproc)" clang-format --dry-run --Werror
fi
