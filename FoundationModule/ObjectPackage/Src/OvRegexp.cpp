#include "ObjectPackage/OvRegexp.h"

#include "ObjectPackage/Src/OvTextEngine.h"

#include <mutex>

namespace OvFoundation {

// The pattern is compiled when the expression is first matched, once for all the copies
// that share it, whichever threads match at once: a library that registers expressions
// while it starts pays for the engine (and loads the text module) only when one is used.
struct OvRegexp::OvCompiledExpression
{
  OvCompiledExpression(const std::string& text, bool caseSensitive)
    : pattern(text)
    , sensitive(caseSensitive)
  {
  }

  ~OvCompiledExpression()
  {
    if (expression != nullptr)
      engine->destroy(expression);
  }

  // The engine's compiled form, made on the first call; null when the pattern did not compile
  // or the text module cannot be loaded.
  const void* compiled() const
  {
    std::call_once(once, [this] {
      engine = getTextEngine();
      if (engine != nullptr)
        expression = engine->compile(pattern, sensitive);
    });
    return expression;
  }

  const std::string pattern;
  const bool sensitive;
  mutable std::once_flag once;
  mutable OvTextEngine* engine = nullptr;
  mutable void* expression = nullptr;
};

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
  const void* expression = mExpression ? mExpression->compiled() : nullptr;
  return expression != nullptr && mExpression->engine->exactMatch(expression, text);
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
  const void* expression = mExpression && start <= text.size() ? mExpression->compiled() : nullptr;
  if (expression == nullptr)
    return -1;
  OvTextEngine::OvGroups found;
  const int position = mExpression->engine->search(expression, text, start, found);
  if (position < 0)
    return -1;
  groups.reserve(found.size());
  for (const std::pair<std::size_t, std::size_t>& group : found)
    groups.emplace_back(text.begin() + group.first, text.begin() + group.second);
  return position;
}

std::string OvRegexp::replace(const std::string& text, const std::string& format) const
{
  const void* expression = mExpression ? mExpression->compiled() : nullptr;
  if (expression == nullptr)
    return text;
  return mExpression->engine->replace(expression, text, format);
}

std::string OvRegexp::replace(const std::string& text, const std::string& pattern, const std::string& format)
{
  if (pattern.empty())
    return text;
  const OvCompiledExpression compiled(pattern, false);
  const void* expression = compiled.compiled();
  if (expression == nullptr)
    return text;
  return compiled.engine->replace(expression, text, format);
}

} // namespace OvFoundation
