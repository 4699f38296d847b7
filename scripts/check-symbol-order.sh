#!/usr/bin/env bash
# Checks of the symbol-name layout of the engine libraries (scripts/symbol-order-link.sh):
#   check-symbol-order.sh launcher <C++ compiler> <work folder>
#     links a small shared library with and without the launcher (the names it reads from the
#     first link, and a list given) and compares them: the same
#     dynamic symbols (names, kinds, bindings, visibility, sections), a weak reference still
#     weak, no executable stack, and the listed names first among the symbol names;
#   check-symbol-order.sh libraries <library>...
#     the names that each built library's relocations look up sit together at the front of its
#     symbol names.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The strings of the symbol names of $1, as "offset name" with a decimal offset.
string_offsets() {
  readelf -p .dynstr "$1" | sed -n 's/^ *\[ *\([0-9a-f]*\)\]  \(.*\)$/\1 \2/p' |
    awk 'BEGIN { for (i = 0; i < 16; ++i) digit[substr("0123456789abcdef", i + 1, 1)] = i }
         { value = 0; for (i = 1; i <= length($1); ++i) value = value * 16 + digit[substr($1, i, 1)]; print value, $2 }'
}

# The names that the loader looks up for the relocations of $1.
looked_up() {
  bash "$here/symbol-order-link.sh" --looked-up "$1"
}

# The dynamic symbols of $1 without their index and value, sorted.
symbols() {
  readelf -W --dyn-syms "$1" | awk 'NR > 3 && NF >= 8 { $1 = ""; $2 = ""; print }' | sort
}

fail() {
  echo "check-symbol-order: $*" >&2
  exit 1
}

case ${1:-} in
  launcher)
    compiler=$2
    work=$3
    rm -rf "$work"
    mkdir -p "$work"
    cat > "$work/sample.cpp" << 'EOF'
#include <string>
#include <typeinfo>
extern "C" void sampleWeakHook() __attribute__((weak));
thread_local int sampleCounter = 0;
struct SampleBase { virtual ~SampleBase(); virtual int value() const; };
struct SampleDerived : SampleBase { int value() const override; };
SampleBase::~SampleBase() = default;
int SampleBase::value() const { return 1; }
int SampleDerived::value() const { return 2 + ++sampleCounter; }
const std::type_info& sampleType() { return typeid(SampleDerived); }
std::string sampleName(const SampleBase& base) { if (sampleWeakHook) sampleWeakHook(); return std::to_string(base.value()); }
int sampleExportedFunction() { return 3; }
EOF
    "$compiler" -fPIC -O2 -c "$work/sample.cpp" -o "$work/sample.o"
    "$compiler" -shared -fuse-ld=bfd -o "$work/plain.so" "$work/sample.o"
    # The names read from the first link; then a list naming what the plain library looks up, a
    # name it neither defines nor references, its weak reference and its thread-local variable.
    { looked_up "$work/plain.so"; echo sampleWeakHook; echo _Z13sampleNowhere; echo sampleCounter; } > "$work/list.txt"
    for list in "$work/none.txt" "$work/list.txt"; do
      rm -rf "$work/order"
      bash "$here/symbol-order-link.sh" "$list" "$work/order" \
        "$compiler" -shared -fuse-ld=bfd -o "$work/ordered.so" "$work/sample.o"
      how=$([ -f "$list" ] && echo "with a list: " || true)
      diff <(symbols "$work/plain.so") <(symbols "$work/ordered.so") > "$work/symbols.diff" ||
        fail "${how}the launcher changed the dynamic symbols: $(cat "$work/symbols.diff")"
      readelf -W --dyn-syms "$work/ordered.so" | grep -q " WEAK .* UND sampleWeakHook" ||
        fail "${how}the weak reference is no longer weak"
      if readelf -lW "$work/ordered.so" | grep GNU_STACK | grep -q "RWE"; then
        fail "${how}the launcher's object asks for an executable stack"
      fi
      # Every name the launcher declared comes before every other C++ name.
      sed -n 's/^\t\.globl\t//p' "$work/order/ordered.so.symbol-order.s" > "$work/declared.txt"
      grep -q . "$work/declared.txt" || fail "${how}the launcher declared no name"
      string_offsets "$work/ordered.so" | awk -v list="$work/declared.txt" '
        BEGIN { while ((getline name < list) > 0) wanted[name] = 1 }
        { offset = $1 + 0; if ($2 in wanted) { if (offset > last) last = offset } else if ($2 ~ /^_Z/ && (first == "" || offset < first)) first = offset }
        END { if (last == "" || first == "" || last > first) { print "looked-up names end at " last ", others start at " first; exit 1 } }' ||
        fail "${how}the listed names are not first among the symbol names"
    done
    echo "check-symbol-order: the launcher keeps the symbols and lays the listed names first"
    ;;
  libraries)
    shift
    for library in "$@"; do
      list=$(mktemp)
      looked_up "$library" > "$list"
      # The front block: as many pages as the looked-up names fill, and two more.
      string_offsets "$library" | awk -v list="$list" -v library="$library" '
        BEGIN { while ((getline name < list) > 0) wanted[name] = 1 }
        ($2 in wanted) { offset[$2] = $1 + 0; ++count; bytes += length($2) + 1 }
        END {
          front = (int(bytes / 4096) + 2) * 4096
          for (name in offset) if (offset[name] < front) ++inside
          printf "%s: %d of %d looked-up names in the first %d bytes of the symbol names\n", library, inside, count, front
          if (count == 0 || inside < 0.9 * count) exit 1
        }' || fail "$library: the looked-up names are spread"
      rm -f "$list"
    done
    ;;
  *)
    fail "usage: check-symbol-order.sh launcher <compiler> <work folder> | libraries <library>..."
    ;;
esac
