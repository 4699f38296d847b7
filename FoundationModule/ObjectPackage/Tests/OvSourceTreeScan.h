#pragma once

// Reads the library sources of the tree the build was made from (OV_SOURCE_ROOT, set on the
// sources that include this), for the checks that hold the whole tree to one idiom. Test
// programs and fixtures (the Tests folders) are not read.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace OvSourceTreeScan {

// The 1-based line of the text at the given offset.
inline long lineAt(const std::string& text, std::string::size_type offset)
{
  return 1 + std::count(text.begin(), text.begin() + static_cast<std::string::difference_type>(offset), '\n');
}

inline bool isHeader(const std::string& path)
{
  return path.size() > 2 && path.compare(path.size() - 2, 2, ".h") == 0;
}

// Calls visit(relative path with '/', text) for every C++ header and source of the libraries
// outside the Tests folders; answers the number of files read.
inline unsigned forEachLibrarySource(const std::function<void(const std::string&, const std::string&)>& visit)
{
  const std::filesystem::path root(OV_SOURCE_ROOT);
  unsigned nbFiles = 0;
  for (const char* module : {"FoundationModule", "SceneModule", "ApplicationModule", "LearningContent"}) {
    const std::filesystem::path folder = root / module;
    if (!std::filesystem::is_directory(folder))
      continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file())
        continue;
      const std::filesystem::path relative = std::filesystem::relative(entry.path(), root);
      if (std::find(relative.begin(), relative.end(), std::filesystem::path("Tests")) != relative.end())
        continue;
      const std::string extension = relative.extension().string();
      if (extension != ".h" && extension != ".hpp" && extension != ".cpp")
        continue;
      std::ifstream file(entry.path(), std::ios::binary);
      std::ostringstream text;
      text << file.rdbuf();
      ++nbFiles;
      visit(relative.generic_string(), text.str());
    }
  }
  return nbFiles;
}

// One line a finding, for a failure message.
inline std::string joinLines(const std::vector<std::string>& lines)
{
  std::string joined;
  for (const std::string& line : lines)
    joined += line + "\n";
  return joined;
}

} // namespace OvSourceTreeScan
