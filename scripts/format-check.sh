#!/usr/bin/env bash
# Checks the layout of the C++ files the last commit touches (against its parent) with
# clang-format and the project's .clang-format; a file off the layout fails the check.
# Without a .clang-format at the root, or without a parent commit, there is nothing to check.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
[ -f .clang-format ] || exit 0
git rev-parse --verify -q HEAD~1 > /dev/null || exit 0

files=()
while IFS= read -r file; do
  case "$file" in
    *.h|*.hpp|*.cpp|*.cc|*.cxx) [ -f "$file" ] && files+=("$file") ;;
  esac
done < <(git diff --name-only --diff-filter=d HEAD~1)
[ ${#files[@]} -eq 0 ] && exit 0
echo "Checking the layout of ${#files[@]} changed C++ files"
clang-format --dry-run --Werror "${files[@]}"
