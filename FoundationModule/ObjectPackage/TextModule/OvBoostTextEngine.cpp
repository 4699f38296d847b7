// The text module: Boost.Regex and Boost.Locale behind the foundation library's text engine.
// Loaded by the library on the first expression matched or text converted, never unloaded.

#include "ObjectPackage/Src/OvTextEngine.h"

#include <boost/locale/encoding.hpp>
#include <boost/locale/generator.hpp>
#include <boost/locale/info.hpp>
#include <boost/locale/util.hpp>
#include <boost/regex.hpp>

#include <locale>
#include <memory>

namespace OvFoundation {
namespace {

// The encoding is looked up for the current default locale name on every call, so a
// changed environment is honoured; generating a Boost locale is costly, hence the
// per-thread memo of the last name.
std::string getSystemCharset()
{
  thread_local std::string tlLocaleName;
  thread_local std::string tlCharset;
  thread_local bool tlKnown = false;

  std::string name = boost::locale::util::get_system_locale();
  if (!tlKnown || name != tlLocaleName) {
    boost::locale::generator generator;
    std::locale locale = generator(name);
    tlCharset = std::use_facet<boost::locale::info>(locale).encoding();
    tlLocaleName = name;
    tlKnown = true;
  }
  return tlCharset;
}

const boost::regex& expressionOf(const void* expression)
{
  return *static_cast<const boost::regex*>(expression);
}

class OvBoostTextEngine final : public OvTextEngine
{
public:
  void* compile(const std::string& pattern, bool caseSensitive) override
  {
    boost::regex::flag_type flags = boost::regex::perl | boost::regex::no_except;
    if (!caseSensitive)
      flags |= boost::regex::icase;
    try {
      std::unique_ptr<boost::regex> expression(new boost::regex);
      expression->assign(pattern, flags);
      // The engine throws when asked to match with an expression that did not compile.
      if (expression->status() != 0 || expression->empty())
        return nullptr;
      return expression.release();
    } catch (...) {
      // no_except covers syntax errors only; anything else (memory) also leaves the
      // expression unusable.
      return nullptr;
    }
  }

  void destroy(void* expression) override { delete static_cast<boost::regex*>(expression); }

  bool exactMatch(const void* expression, const std::string& text) override
  {
    try {
      return boost::regex_match(text, expressionOf(expression));
    } catch (...) {
      return false;
    }
  }

  int search(const void* expression, const std::string& text, std::size_t start, OvGroups& groups) override
  {
    groups.clear();
    boost::match_results<std::string::const_iterator> match;
    try {
      if (!boost::regex_search(text.begin() + start, text.end(), match, expressionOf(expression)))
        return -1;
    } catch (...) {
      return -1;
    }
    groups.reserve(match.size());
    for (std::size_t i = 0; i < match.size(); ++i) {
      if (match[i].matched)
        groups.emplace_back(match[i].first - text.begin(), match[i].second - text.begin());
      else
        groups.emplace_back(text.size(), text.size());
    }
    return static_cast<int>(match[0].first - text.begin());
  }

  std::string replace(const void* expression, const std::string& text, const std::string& format) override
  {
    try {
      return boost::regex_replace(text, expressionOf(expression), format);
    } catch (...) {
      return text;
    }
  }

  std::string convertCharset(const std::string& text, bool toUnicode) override
  {
    try {
      const std::string charset = getSystemCharset();
      if (toUnicode)
        return boost::locale::conv::between(text, "UTF-8", charset, boost::locale::conv::skip);
      return boost::locale::conv::between(text, charset, "UTF-8", boost::locale::conv::skip);
    } catch (...) {
      // An unknown character set or a failing converter: the text is the best we have.
      return text;
    }
  }
};

} // namespace
} // namespace OvFoundation

extern "C" __attribute__((visibility("default"))) OvFoundation::OvTextEngine* ovCreateTextEngine()
{
  return new OvFoundation::OvBoostTextEngine;
}
