#pragma once

// Regular expressions and character-set conversion on Boost (Boost.Regex, Boost.Locale and
// ICU behind both). Their code lives in the text module (OvFoundationText), which the library
// loads when an expression is first matched or a text first converted, so that neither the
// library nor the programs that link it load Boost's compiled libraries and ICU at start.
// The module links Boost alone: what crosses between the library and the module is this
// interface and standard types.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace OvFoundation {

class OvTextEngine
{
public:
  // Positions of a match and of its groups in the text searched, as offsets from its start.
  typedef std::vector<std::pair<std::size_t, std::size_t>> OvGroups;

  virtual ~OvTextEngine() = default;

  // A compiled Perl-syntax expression; null when the pattern does not compile (or the engine
  // fails to compile it).
  virtual void* compile(const std::string& pattern, bool caseSensitive) = 0;
  virtual void destroy(void* expression) = 0;
  // As OvRegexp's operations; none throws, and a match that exhausts the engine is no match.
  virtual bool exactMatch(const void* expression, const std::string& text) = 0;
  // The leftmost match from start on (start <= text size), or -1; groups receives the whole
  // match and every capture group, an unmatched group as (size, size).
  virtual int search(const void* expression, const std::string& text, std::size_t start, OvGroups& groups) = 0;
  virtual std::string replace(const void* expression, const std::string& text, const std::string& format) = 0;

  // The text from the character set of the current default locale to UTF-8 (toUnicode) or
  // back; characters that have no equivalent are left out, and the text is returned as it is
  // when no converter can be made.
  virtual std::string convertCharset(const std::string& text, bool toUnicode) = 0;
};

// The engine of the text module, loaded on the first call and kept to the end of the process;
// null when the module cannot be loaded, which is reported once.
OvTextEngine* getTextEngine();

// The module's entry point: the engine, made once by the first caller and never destroyed.
using OvTextEngineFactory = OvTextEngine* (*)();
#define OV_TEXT_ENGINE_FACTORY "ovCreateTextEngine"

} // namespace OvFoundation
