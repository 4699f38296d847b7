#include "GraphicsPackage/OvProgramSourceManager.h"

#include "ObjectPackage/OvRegexp.h"
#include "SystemPackage/OvURL.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

using namespace OvGraphics;

OvProgramSourceManager* OvProgramSourceManager::msInstance = nullptr;

namespace {

const OvFoundation::OvRegexp& directivePattern()
{
  static const OvFoundation::OvRegexp pattern("[[:blank:]]*#[[:blank:]]*include[[:blank:]]*\"([^\"]+)\"", true);
  return pattern;
}

// A name that could reach outside the folder of its base: absolute (POSIX, Windows drive or
// share) or with a ".." component.
bool isOutsideName(const std::string& name)
{
  if (name.empty() || name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':'))
    return true;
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

std::string errorComment(const std::string& name)
{
  return "/* INCLUDE ERROR: cannot open file '" + name + "' */";
}

} // namespace

void OvProgramSourceManager::initializeSingleton()
{
  if (msInstance == nullptr)
    msInstance = new OvProgramSourceManager;
}

void OvProgramSourceManager::finalizeSingleton()
{
  delete msInstance;
  msInstance = nullptr;
}

void OvProgramSourceManager::add(const std::string& name, const std::string& text, bool replace)
{
  if (!replace && mSources.count(name) != 0)
    return;
  mSources[name] = text;
}

bool OvProgramSourceManager::contains(const std::string& name) const
{
  return mSources.count(name) != 0;
}

const std::string& OvProgramSourceManager::getSource(const std::string& name) const
{
  static const std::string empty;
  const auto found = mSources.find(name);
  return found != mSources.end() ? found->second : empty;
}

void OvProgramSourceManager::remove(const std::string& name)
{
  mSources.erase(name);
}

void OvProgramSourceManager::removeAll()
{
  mSources.clear();
}

void OvProgramSourceManager::resolveInclude(std::string& source, const OvFoundation::OvURL& base, bool once) const
{
  const OvFoundation::OvRegexp& pattern = directivePattern();
  std::string work = source;
  std::vector<std::string> included;
  const std::string folder = base.isEmpty() ? std::string() : base.getLocalPath();
  std::vector<std::pair<std::string::const_iterator, std::string::const_iterator>> groups;
  size_t offset = 0;
  while (offset <= work.size()) {
    const std::string& text = work;
    if (pattern.search(text, groups, static_cast<unsigned>(offset)) < 0 || groups.size() < 2)
      break;
    const size_t matchStart = static_cast<size_t>(groups[0].first - text.begin());
    const size_t matchLength = static_cast<size_t>(groups[0].second - groups[0].first);
    const std::string name(groups[1].first, groups[1].second);

    std::string replacement;
    const bool seen = once && std::find(included.begin(), included.end(), name) != included.end();
    if (!seen) {
      if (isOutsideName(name))
        replacement = errorComment(name);
      else if (!(!folder.empty() && readFile(folder + "/" + name, replacement)))
        replacement = contains(name) ? getSource(name) : errorComment(name);
    }
    work.replace(matchStart, matchLength, replacement);
    if (once)
      included.push_back(name);
    offset = matchStart + replacement.size();
  }
  source = work;
}
