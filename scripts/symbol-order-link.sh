#!/usr/bin/env bash
# The link launcher of the engine libraries (CMakeLists.txt, OV_SYMBOL_ORDER):
#   symbol-order-link.sh <name list> <work folder> <link command...>
# runs the link command with one more object first among its inputs: an assembly file that
# declares the names of the list (cmake/OvSymbolOrder.txt, made by scripts/symbol-order.sh)
# which the linked objects define or reference. GNU ld enters the names of dynamic symbols in
# its string table in the order it meets them, so these come first, together: they are the ones
# the loader reads when it binds the library's relocations, and the start then maps a few pages
# of the table rather than every page. The object declares and defines nothing else: a name
# defined in the library stays defined as it was, a name it imports stays imported, and a name
# that the objects reference only weakly, or not at all, is left out, so the tables of dynamic
# symbols keep the same entries.
set -euo pipefail
list=$1
work=$2
shift 2
command=("$@")
output=""
objects=()
for ((i = 0; i < ${#command[@]}; ++i)); do
  argument=${command[i]}
  case $argument in
    -o) output=${command[i + 1]} ;;
    @*) while read -r word; do [[ $word == *.o ]] && objects+=("$word"); done < <(tr -s ' \n' '\n' < "${argument#@}") ;;
    *.o) objects+=("$argument") ;;
  esac
done
if [ -z "$output" ] || [ ${#objects[@]} -eq 0 ] || [ ! -s "$list" ]; then
  exec "${command[@]}"
fi
mkdir -p "$work"
base=$work/$(basename "$output").symbol-order
# Names the objects define, or reference strongly, other than thread-local ones (an undefined
# weak reference stays weak: a strong declaration would make the library require it; a
# declaration is not thread-local).
readelf -sW "${objects[@]}" |
  awk 'NF >= 8 && $1 ~ /^[0-9]+:$/ && ($5 == "GLOBAL" || $5 == "WEAK" || $5 == "UNIQUE") && $4 != "TLS" &&
       !($7 == "UND" && $5 == "WEAK") { print $8 }' | sort -u > "$base.names"
{
  awk 'NR == FNR { known[$1] = 1; next } ($1 in known) { print "\t.globl\t" $1 }' "$base.names" "$list"
  printf '\t.section\t.note.GNU-stack,"",@progbits\n'
} > "$base.s"
"${command[0]}" -c -x assembler "$base.s" -o "$base.o"
linked=()
for ((i = 0; i < ${#command[@]}; ++i)); do
  linked+=("${command[i]}")
  if [ "${command[i]}" = "-o" ]; then
    linked+=("${command[i + 1]}" "$base.o")
    i=$((i + 1))
  fi
done
exec "${linked[@]}"
