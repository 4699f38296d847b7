// Inside each library the packages stand in floors: a package includes only packages below it.
// This check reads the tree the build was made from (OV_SOURCE_ROOT): the include lines of the
// library code (Tests folders aside) between the package folders of one library, and the floors
// docs/architecture.md lists under "## Floors", bottom first, one package a line. It fails on a
// cycle among a library's packages, on an include that climbs the listed order, and on a package
// folder the list leaves out or names twice.

#include "OvSourceTreeScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const cLibraries[] = {"FoundationModule", "SceneModule", "ApplicationModule", "LearningContent"};

struct IncludeLine
{
  std::string file;
  long line = 0;
};

// library -> including package -> included package -> the include lines.
using IncludeGraph = std::map<std::string, std::map<std::string, std::map<std::string, std::vector<IncludeLine>>>>;

bool isPackageFolder(const std::string& library, const std::string& name)
{
  return std::filesystem::is_directory(std::filesystem::path(OV_SOURCE_ROOT) / library / name);
}

const IncludeGraph& getIncludeGraph()
{
  static const IncludeGraph graph = [] {
    IncludeGraph result;
    static const std::regex cInclude(R"(^[ \t]*#[ \t]*include[ \t]*"([^"/]+)/.*)");
    OvSourceTreeScan::forEachLibrarySource([&result](const std::string& path, const std::string& text) {
      const std::string::size_type first = path.find('/');
      const std::string::size_type second = path.find('/', first + 1);
      if (first == std::string::npos || second == std::string::npos)
        return;
      const std::string library = path.substr(0, first);
      const std::string package = path.substr(first + 1, second - first - 1);
      std::istringstream lines(text);
      std::string line;
      long number = 0;
      while (std::getline(lines, line)) {
        ++number;
        std::smatch match;
        if (line.find("include") == std::string::npos || !std::regex_match(line, match, cInclude))
          continue;
        const std::string target = match[1].str();
        if (target != package && isPackageFolder(library, target))
          result[library][package][target].push_back({path, number});
      }
    });
    return result;
  }();
  return graph;
}

// The floors of each library as docs/architecture.md lists them: under "## Floors", a line of
// four spaces and the library folder opens a library, a line of six spaces and a package folder
// names its next floor up.
std::map<std::string, std::vector<std::string>> readDocumentedFloors()
{
  std::ifstream file(std::filesystem::path(OV_SOURCE_ROOT) / "docs" / "architecture.md");
  std::map<std::string, std::vector<std::string>> floors;
  std::string line;
  bool inSection = false;
  std::string library;
  static const std::regex cLibraryLine(R"(^    (\w+)(\s.*)?$)");
  static const std::regex cPackageLine(R"(^      (\w+)(\s.*)?$)");
  while (std::getline(file, line)) {
    if (line.rfind("## ", 0) == 0) {
      inSection = line == "## Floors";
      continue;
    }
    if (!inSection)
      continue;
    std::smatch match;
    if (std::regex_match(line, match, cLibraryLine))
      library = match[1].str();
    else if (!library.empty() && std::regex_match(line, match, cPackageLine))
      floors[library].push_back(match[1].str());
  }
  return floors;
}

// The package folders of a library: every folder holding a Src folder or a header.
std::set<std::string> listPackageFolders(const std::string& library)
{
  std::set<std::string> packages;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(OV_SOURCE_ROOT) / library)) {
    if (!entry.is_directory())
      continue;
    bool isPackage = std::filesystem::is_directory(entry.path() / "Src");
    for (const auto& file : std::filesystem::directory_iterator(entry.path()))
      isPackage = isPackage || file.path().extension() == ".h";
    if (isPackage)
      packages.insert(entry.path().filename().string());
  }
  return packages;
}

std::string describe(const IncludeLine& include)
{
  return include.file + ":" + std::to_string(include.line);
}

TEST(OvPackageFloorsTreeTest, NoLibraryHasACycleAmongItsPackages)
{
  const IncludeGraph& graph = getIncludeGraph();
  ASSERT_FALSE(graph.empty()) << "no include between packages found under " << OV_SOURCE_ROOT;
  std::vector<std::string> cycles;
  for (const auto& libraryEdges : graph) {
    const std::string& library = libraryEdges.first;
    const auto& edges = libraryEdges.second;
    // Depth-first search; an edge back to a package on the current path closes a cycle.
    std::map<std::string, int> state; // 1 on the path, 2 done
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& package) {
      state[package] = 1;
      path.push_back(package);
      const auto found = edges.find(package);
      if (found != edges.end()) {
        for (const auto& [target, lines] : found->second) {
          if (state[target] == 1) {
            std::string cycle = library + ": ";
            for (auto it = std::find(path.begin(), path.end(), target); it != path.end(); ++it)
              cycle += *it + " -> ";
            cycles.push_back(cycle + target + " (" + describe(lines.front()) + ")");
          } else if (state[target] == 0) {
            visit(target);
          }
        }
      }
      path.pop_back();
      state[package] = 2;
    };
    for (const auto& edge : edges)
      if (state[edge.first] == 0)
        visit(edge.first);
  }
  EXPECT_TRUE(cycles.empty()) << OvSourceTreeScan::joinLines(cycles);
}

TEST(OvPackageFloorsTreeTest, EveryIncludeGoesDownTheDocumentedFloors)
{
  const std::map<std::string, std::vector<std::string>> floors = readDocumentedFloors();
  std::vector<std::string> findings;
  for (const char* library : cLibraries) {
    const auto documented = floors.find(library);
    if (documented == floors.end()) {
      findings.push_back(std::string(library) + ": no floors listed");
      continue;
    }
    std::map<std::string, size_t> level;
    for (size_t i = 0; i < documented->second.size(); ++i) {
      const std::string& package = documented->second[i];
      if (!level.emplace(package, i).second)
        findings.push_back(std::string(library) + ": " + package + " listed twice");
      if (!isPackageFolder(library, package))
        findings.push_back(std::string(library) + ": " + package + " listed but no such folder");
    }
    for (const std::string& package : listPackageFolders(library))
      if (level.count(package) == 0)
        findings.push_back(std::string(library) + ": the package " + package + " is not listed");
    const auto edges = getIncludeGraph().find(library);
    if (edges == getIncludeGraph().end())
      continue;
    for (const auto& [package, targets] : edges->second)
      for (const auto& [target, lines] : targets)
        if (level.count(package) != 0 && level.count(target) != 0 && level.at(target) > level.at(package))
          for (const IncludeLine& include : lines)
            findings.push_back(describe(include) + ": " + package + " includes " + target + ", a floor above it");
  }
  EXPECT_TRUE(findings.empty()) << OvSourceTreeScan::joinLines(findings);
}

} // namespace
