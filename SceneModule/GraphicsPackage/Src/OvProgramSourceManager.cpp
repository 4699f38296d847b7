/*
 * Stores shader source texts by name and expands the include directives in a source. A text is
 * either copied in or kept as a pointer to lasting characters, which become a std::string only
 * when one is asked for. Before a stored text is replaced or removed, label states that still wait
 * for their sources are made to resolve them, so that they get the text as it was. resolveInclude
 * looks for an included name in the base folder first and among the stored texts second.
 */
#include "GraphicsPackage/OvProgramSourceManager.h"

#include "GraphicsPackage/OvProgramLabelState.h"
#include "ObjectPackage/OvURL.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

using namespace OvGraphics;

OvProgramSourceManager* OvProgramSourceManager::msInstance = nullptr;

namespace {

bool isBlank(char c)
{
  return c == ' ' || c == '\t';
}

// The first include directive at or after `from`: blanks, '#', blanks, "include", blanks and
// a name of at least one character between double quotes (it may span lines). The directive
// starts with the blanks before its '#' (not before `from`), runs [start, end) and its name
// [nameStart, nameEnd). False when there is none.
bool findDirective(const std::string& text, size_t from, size_t& start, size_t& end, size_t& nameStart, size_t& nameEnd)
{
  static const char cKeyword[] = "include";
  const size_t keywordLength = sizeof cKeyword - 1;
  for (size_t hash = text.find('#', from); hash != std::string::npos; hash = text.find('#', hash + 1)) {
    size_t i = hash + 1;
    while (i < text.size() && isBlank(text[i]))
      ++i;
    // i may equal text.size() here, which compare accepts: the rest is then empty and does not
    // match. A '#' that fails this or a later test only moves the search on to the next '#'.
    if (text.compare(i, keywordLength, cKeyword) != 0)
      continue;
    i += keywordLength;
    while (i < text.size() && isBlank(text[i]))
      ++i;
    if (i >= text.size() || text[i] != '"')
      continue;
    const size_t close = text.find('"', i + 1);
    if (close == std::string::npos || close == i + 1)
      continue;
    // For two blanks followed by #include "a.glsl", searched from 0, the '#' is at 2 and the
    // quotes are at 11 and 18. The result is start 0, nameStart 12, nameEnd 18 and end 19, so the
    // leading blanks are replaced together with the directive.
    start = hash;
    while (start > from && isBlank(text[start - 1]))
      --start;
    nameStart = i + 1;
    nameEnd = close;
    end = close + 1;
    return true;
  }
  return false;
}

// A name that could reach outside the folder of its base: absolute (POSIX, Windows drive or
// share) or with a ".." component.
bool isOutsideName(const std::string& name)
{
  if (name.empty() || name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':'))
    return true;
  // Only a whole component equal to ".." counts, with either slash as separator: "a/../b" is
  // refused, while "a..b/c" is accepted.
  size_t start = 0;
  while (start <= name.size()) {
    const size_t end = name.find_first_of("/\\", start);
    const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part == "..")
      return true;
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
  return false;
}

// On failure content is left untouched, so the caller's string stays empty. A file that opens but
// holds nothing is a success with empty content.
bool readFile(const std::string& path, std::string& content)
{
  std::ifstream file(path);
  if (!file.is_open())
    return false;
  std::ostringstream text;
  text << file.rdbuf();
  content = text.str();
  return true;
}

// The failure is written into the source as a block comment, which the shader compiler skips but a
// reader of the resolved text can see.
std::string errorComment(const std::string& name)
{
  return "/* INCLUDE ERROR: cannot open file '" + name + "' */";
}

} // namespace

OvProgramSourceManager::OvStoredText::OvStoredText(const std::string& text)
  : copy(text)
{
}

// Stores just the pointer and the size, so the characters must outlive this object and its copies.
// They need no terminating zero, because both view and string go by the size.
OvProgramSourceManager::OvStoredText::OvStoredText(const char* text, std::size_t size)
  : lasting(text)
  , lastingSize(size)
  , copied(false)
{
}

OvProgramSourceManager::OvStoredText::OvStoredText(const OvStoredText& other)
  : lasting(other.lasting)
  , lastingSize(other.lastingSize)
{
  // A lasting text is copied again on need, so that the copy reads no half-made string.
  if (lasting == nullptr)
    copy = other.copy;
  copied.store(lasting == nullptr);
}

OvProgramSourceManager::OvStoredText& OvProgramSourceManager::OvStoredText::operator=(const OvStoredText& other)
{
  if (this == &other)
    return *this;
  lasting = other.lasting;
  lastingSize = other.lastingSize;
  if (lasting == nullptr)
    copy = other.copy;
  else
    copy.clear();
  copied.store(lasting == nullptr);
  return *this;
}

// Makes no copy and takes no lock. The view is valid only as long as the lasting characters or
// this object's own string stay unchanged.
std::string_view OvProgramSourceManager::OvStoredText::view() const
{
  return lasting != nullptr ? std::string_view(lasting, lastingSize) : std::string_view(copy);
}

// Builds the string of a lasting text on the first call. The acquire load pairs with the release
// store, so a thread that sees copied as true also sees the finished string. The second test,
// under the lock, catches a thread that waited while another one made the copy; without it the
// string would be assigned again while others already read it.
const std::string& OvProgramSourceManager::OvStoredText::string() const
{
  if (!copied.load(std::memory_order_acquire)) {
    static std::mutex sCopyLock;
    std::lock_guard<std::mutex> lock(sCopyLock);
    if (!copied.load(std::memory_order_relaxed)) {
      copy.assign(lasting, lastingSize);
      copied.store(true, std::memory_order_release);
    }
  }
  return copy;
}

void OvProgramSourceManager::initializeSingleton()
{
  if (msInstance == nullptr)
    msInstance = new OvProgramSourceManager;
}

void OvProgramSourceManager::finalizeSingleton()
{
  OvProgramLabelState::resolveAllWaitingSources();
  // msInstance is cleared only after the delete, so that the destructor still recognizes itself as
  // the singleton.
  delete msInstance;
  msInstance = nullptr;
}

// Without replace, an existing text wins and the call does nothing. Otherwise the label states
// waiting on this name are resolved with the former text, or an empty view if there was none,
// before the assignment. The order is essential: the view points into the entry that the
// assignment overwrites.
void OvProgramSourceManager::add(const std::string& name, const std::string& text, bool replace)
{
  if (!replace && mSources.count(name) != 0)
    return;
  OvProgramLabelState::resolveWaitingSourcesNaming(name, getSourceView(name));
  mSources[name] = OvStoredText(text);
}

// Always replaces an existing text, and keeps the pointer instead of copying, so the characters
// must stay in place for as long as the entry or a view of it is used.
void OvProgramSourceManager::addLasting(const std::string& name, const char* text, std::size_t size)
{
  if (text == nullptr)
    text = "";
  OvProgramLabelState::resolveWaitingSourcesNaming(name, getSourceView(name));
  mSources[name] = OvStoredText(text, size);
}

bool OvProgramSourceManager::contains(const std::string& name) const
{
  return mSources.count(name) != 0;
}

// An unknown name returns a static empty string, so the reference is valid in either case. An
// unknown name and a stored empty text look alike here; contains tells them apart.
const std::string& OvProgramSourceManager::getSource(const std::string& name) const
{
  static const std::string empty;
  const auto found = mSources.find(name);
  return found != mSources.end() ? found->second.string() : empty;
}

std::string_view OvProgramSourceManager::getSourceView(const std::string& name) const
{
  const auto found = mSources.find(name);
  return found != mSources.end() ? found->second.view() : std::string_view();
}

void OvProgramSourceManager::remove(const std::string& name)
{
  OvProgramLabelState::resolveWaitingSourcesNaming(name, getSourceView(name));
  mSources.erase(name);
}

void OvProgramSourceManager::removeAll()
{
  OvProgramLabelState::resolveAllWaitingSources();
  mSources.clear();
}

// The assignment can change any entry, so all waiting sources are resolved first and not only
// those of one name.
OvProgramSourceManager& OvProgramSourceManager::operator=(const OvProgramSourceManager& other)
{
  if (this != &other) {
    OvProgramLabelState::resolveAllWaitingSources();
    mSources = other.mSources;
  }
  return *this;
}

// A copy of the manager can be destroyed without disturbing the waiting label states; only the end
// of the singleton resolves them.
OvProgramSourceManager::~OvProgramSourceManager()
{
  if (this == msInstance)
    OvProgramLabelState::resolveAllWaitingSources();
}

// Works on a copy and hands it over at the end. With once set, the first directive for a name
// inserts its text and later directives for the same name are removed, leaving nothing in their
// place. An empty base skips the folder and goes straight to the stored texts.
void OvProgramSourceManager::resolveInclude(std::string& source, const OvFoundation::OvURL& base, bool once) const
{
  std::string work = source;
  std::vector<std::string> included;
  const std::string folder = base.isEmpty() ? std::string() : base.getLocalPath();
  size_t offset = 0;
  while (offset <= work.size()) {
    size_t matchStart = 0;
    size_t matchEnd = 0;
    size_t nameStart = 0;
    size_t nameEnd = 0;
    if (!findDirective(work, offset, matchStart, matchEnd, nameStart, nameEnd))
      break;
    const size_t matchLength = matchEnd - matchStart;
    const std::string name(work, nameStart, nameEnd - nameStart);

    // replacement owns a text that was read from a file or built as an error comment, whereas
    // inserted is just a view of what goes in. A stored text is thus inserted without an
    // intermediate copy. Both stay empty for a name already seen.
    std::string replacement;
    std::string_view inserted;
    const bool seen = once && std::find(included.begin(), included.end(), name) != included.end();
    if (!seen) {
      if (isOutsideName(name)) {
        replacement = errorComment(name);
        inserted = replacement;
      } else if (!folder.empty() && readFile(folder + "/" + name, replacement)) {
        inserted = replacement;
      } else {
        const auto found = mSources.find(name);
        if (found != mSources.end()) {
          inserted = found->second.view();
        } else {
          replacement = errorComment(name);
          inserted = replacement;
        }
      }
    }
    // inserted points to replacement or to a stored text, never into work, so changing work here
    // does not disturb it.
    work.replace(matchStart, matchLength, inserted.data(), inserted.size());
    if (once)
      included.push_back(name);
    // The search resumes behind the inserted text: a match at 100 replaced by 50 characters
    // continues at 150. Directives inside an inserted text are therefore left as they are, and a
    // text that includes itself cannot cause an endless loop.
    offset = matchStart + inserted.size();
  }
  // The text is kept (label states hold it for their whole life): no room left over from
  // the replacements.
  work.shrink_to_fit();
  source.swap(work);
}
