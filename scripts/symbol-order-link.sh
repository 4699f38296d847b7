#!/usr/bin/env bash
# The link launcher of the engine libraries (CMakeLists.txt, OV_SYMBOL_ORDER):
#   symbol-order-link.sh <name list> <work folder> <link command...>
# links the library, reads from it the names that the loader looks up when it binds its
# relocations (type information and its names, vtables, the other library's functions in
# vtables, imported functions and data; not thread-local ones), and links it again with one
# more object first among its inputs: an assembly file that declares those names and the ones
# of the list (cmake/OvSymbolOrder.txt, made by scripts/symbol-order.sh from the libraries of a
# build: the names the other engine libraries look up in this one, which its own link cannot
# know; a stale list only lays fewer of them first). GNU ld enters
# the names of dynamic symbols in its string table in the order it meets them, so these come
# first, together, and the start maps a few pages of the table rather than nearly every page.
# The object declares and defines nothing else: a name defined in the library stays defined as
# it was, a name it imports stays imported, and a name that the objects reference only weakly,
# or not at all, is left out, so the tables of dynamic symbols keep the same entries.
#   symbol-order-link.sh --looked-up <library>...
# prints those names of the given libraries, once each, sorted (scripts/symbol-order.sh and
# scripts/check-symbol-order.sh read them so).
set -euo pipefail
looked_up() {
  readelf -rW "$@" |
    awk '$1 ~ /^[0-9a-f]+$/ && NF >= 5 && $3 !~ /TPOFF|DTPMOD|DTPOFF/ { name = $5; sub(/@.*/, "", name); print name }' |
    sort -u
}
if [ "${1:-}" = --looked-up ]; then
  shift
  looked_up "$@"
  exit 0
fi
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
if [ -z "$output" ] || [ ${#objects[@]} -eq 0 ]; then
  exec "${command[@]}"
fi
"${command[@]}"
mkdir -p "$work"
base=$work/$(basename "$output").symbol-order
{
  looked_up "$output"
  [ ! -f "$list" ] || cat "$list"
} | awk '!seen[$0]++' > "$base.list"
[ -s "$base.list" ] || exit 0
# Names the objects define, or reference strongly, other than thread-local ones (an undefined
# weak reference stays weak: a strong declaration would make the library require it; a
# declaration is not thread-local).
readelf -sW "${objects[@]}" |
  awk 'NF >= 8 && $1 ~ /^[0-9]+:$/ && ($5 == "GLOBAL" || $5 == "WEAK" || $5 == "UNIQUE") && $4 != "TLS" &&
       !($7 == "UND" && $5 == "WEAK") { print $8 }' | sort -u > "$base.names"
{
  awk 'NR == FNR { known[$1] = 1; next } ($1 in known) { print "\t.globl\t" $1 }' "$base.names" "$base.list"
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
