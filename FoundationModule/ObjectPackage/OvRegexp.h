#pragma once

#include "OvFoundationExport.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace OvFoundation {

// A compiled Perl-syntax regular expression. Copies share the compiled form, which never
// changes after construction. An expression made from an empty pattern is empty; one whose
// pattern did not compile is invalid. Neither ever matches: searches give -1, replacements
// return the text unchanged. Nothing here throws, neither for a bad pattern nor for a
// match that exhausts the engine (which counts as no match).
class OV_FOUNDATION_API OvRegexp
{
public:
  explicit OvRegexp(const std::string& pattern, bool caseSensitive = true);
  OvRegexp(const OvRegexp& other);
  OvRegexp& operator=(const OvRegexp& other);
  ~OvRegexp();

  // True when the whole text matches.
  bool exactMatch(const std::string& text) const;

  // Index in text of the leftmost match found from start on, or -1. The character at start
  // is the beginning of the input for anchors and word boundaries; a start beyond the end
  // of the text finds nothing.
  int search(const std::string& text, unsigned start = 0) const;

  // The same search; groups is cleared, then receives the whole match followed by every
  // capture group, as positions in text (an unmatched group is the empty pair end, end).
  int search(const std::string& text,
             std::vector<std::pair<std::string::const_iterator, std::string::const_iterator>>& groups,
             unsigned start = 0) const;

  // Every match replaced by format ($&, $1, ... as the engine's default format syntax).
  std::string replace(const std::string& text, const std::string& format) const;

  // As the member form with pattern compiled without regard to letter case.
  static std::string replace(const std::string& text, const std::string& pattern, const std::string& format);

private:
  struct OvCompiledExpression;

  // Null for an empty expression.
  std::shared_ptr<const OvCompiledExpression> mExpression;
};

} // namespace OvFoundation
