#!/usr/bin/env bash
# failure-digest.sh <log of a CTest run with --output-on-failure>: what failed, in a few lines.
# The output of a failed test program can run to thousands of lines, and a reader of a long run
# often sees only its end; this prints, for every failed test, its name, its first failed case
# and the first failed check (where it is and its message's first lines) or the first sanitizer
# report. At most four lines a test, each cut at 240 characters, and at most five tests.
set -euo pipefail
log=${1:?usage: $0 <log of a CTest run>}
awk '
  function cut(text) { return length(text) > 240 ? substr(text, 1, 237) "..." : text }
  function flush() {
    if (name == "") return
    ++failed
    if (failed <= 5) {
      print "  " name (test_case != "" ? ": " test_case : "")
      if (what == "") print "    (no failed check or sanitizer report in its output)"
      for (i = 1; i <= lines; ++i) print "    " cut(what_line[i])
    }
    name = ""; test_case = ""; what = ""; lines = 0; taking = 0
  }
  /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
    flush()
    if ($0 ~ /\*\*\*(Failed|Exception|Timeout)|Not Run/ && $0 !~ /Not Run \(Disabled\)/) {
      name = $0
      sub(/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /, "", name)
      sub(/ .*/, "", name)
    }
    next
  }
  /^ +Start +[0-9]+: / { flush(); next }
  name == "" { next }
  taking > 0 { what_line[++lines] = $0; --taking; next }
  what == "" && (/: Failure$/ || /ERROR: [A-Za-z]+Sanitizer: / || /runtime error: /) {
    what = $0; what_line[++lines] = $0; taking = 2; next
  }
  test_case == "" && /^\[  FAILED  \] / { test_case = $4 }
  END {
    flush()
    if (failed > 5) print "  and " (failed - 5) " more"
  }
' "$log" | { printf 'What failed:\n'; cat; }
