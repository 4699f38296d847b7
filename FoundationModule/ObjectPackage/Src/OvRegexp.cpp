#include "ObjectPackage/OvRegexp.h"

#include <boost/regex.hpp>

#include <mutex>

namespace OvFoundation {

// The pattern is compiled when the expression is first matched, once for all the copies
// that share it, whichever threads match at once: a library that registers expressions
// while it starts pays for the engine only when one is used.
struct OvRegexp::OvCompiledExpression
{
  OvCompiledExpression(const std::string& text, bool caseSensitive)
    : pattern(text)
    , sensitive(caseSensitive)
  {
  }

  // The compiled form, made on the first call.
  const OvCompiledExpression& compiled() const
  {
    std::call_once(once, [this] { compile(); });
    return *this;
  }

  // The engine throws when asked to match with an expression that did not compile.
  bool isUsable() const
  {
    compiled();
    return !failed && expression.status() == 0 && !expression.empty();
  }

  const std::string pattern;
  const bool sensitive;
  mutable std::once_flag once;
  mutable boost::regex expression;
  mutable bool failed = false;

private:
  void compile() const
  {
    boost::regex::flag_type flags = boost::regex::perl | boost::regex::no_except;
    if (!sensitive)
      flags |= boost::regex::icase;
    try {
      expression.assign(pattern, flags);
    } catch (...) {
      // no_except covers syntax errors only; anything else (memory) also leaves the
      // expression unusable.
      failed = true;
    }
  }
};

namespace {

std::string replaceWith(const boost::regex& expression, const std::string& text, const std::string& format)
{
  try {
    return boost::regex_replace(text, expression, format);
  } catch (...) {
    return text;
  }
}

} // namespace

OvRegexp::OvRegexp(const std::string& pattern, bool caseSensitive)
{
  if (!pattern.empty())
    mExpression = std::make_shared<const OvCompiledExpression>(pattern, caseSensitive);
}

OvRegexp::OvRegexp(const OvRegexp& other) = default;
OvRegexp& OvRegexp::operator=(const OvRegexp& other) = default;
OvRegexp::~OvRegexp() = default;

bool OvRegexp::exactMatch(const std::string& text) const
{
  if (!mExpression || !mExpression->isUsable())
    return false;
  try {
    return boost::regex_match(text, mExpression->expression);
  } catch (...) {
    return false;
  }
}

int OvRegexp::search(const std::string& text, unsigned start) const
{
  std::vector<std::pair<std::string::const_iterator, std::string::const_iterator>> groups;
  return search(text, groups, start);
}

int OvRegexp::search(const std::string& text,
                     std::vector<std::pair<std::string::const_iterator, std::string::const_iterator>>& groups,
                     unsigned start) const
{
  groups.clear();
  if (!mExpression || !mExpression->isUsable() || start > text.size())
    return -1;

  boost::match_results<std::string::const_iterator> match;
  try {
    if (!boost::regex_search(text.begin() + start, text.end(), match, mExpression->expression))
      return -1;
  } catch (...) {
    return -1;
  }

  groups.reserve(match.size());
  for (std::size_t i = 0; i < match.size(); ++i) {
    if (match[i].matched)
      groups.emplace_back(match[i].first, match[i].second);
    else
      groups.emplace_back(text.end(), text.end());
  }
  return static_cast<int>(match[0].first - text.begin());
}

std::string OvRegexp::replace(const std::string& text, const std::string& format) const
{
  if (!mExpression || !mExpression->isUsable())
    return text;
  return replaceWith(mExpression->expression, text, format);
}

std::string OvRegexp::replace(const std::string& text, const std::string& pattern, const std::string& format)
{
  if (pattern.empty())
    return text;
  const OvCompiledExpression compiled(pattern, false);
  if (!compiled.isUsable())
    return text;
  return replaceWith(compiled.expression, text, format);
}

} // namespace OvFoundation
