// A reference that a class keeps is held by an owning pointer (OvRCPointer,
// OvGraphicsObjectPointer, OvDestroyingPointer): this check reads the tree the build was made
// from (OV_SOURCE_ROOT) and names each call of addReference or removeReference in library
// code outside the pointer classes, the counts themselves and the files listed below, where
// an interface hands a raw pointer over. A listed file makes exactly the number of calls
// listed for it and says why at each of them, in a comment that starts with "boundary"; the
// list as a whole stays within cMaxBoundaryCalls.

#include "OvSourceTreeScan.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

// Where counting by hand is the job: the pointer classes and the counts they call.
const char* const cCountingFiles[] = {
    "FoundationModule/ObjectPackage/OvRCPointer.h",
    "FoundationModule/ObjectPackage/OvRCIPointer.h",
    "FoundationModule/ObjectPackage/OvReferenceCounted.h",
    "FoundationModule/ObjectPackage/OvReferenceCounter.h",
    "SceneModule/GraphicsObjectPackage/OvGraphicsObjectPointer.h",
    "SceneModule/GraphicsObjectPackage/OvGraphicsObject.h",
    "SceneModule/GraphicsObjectPackage/Src/OvGraphicsObject.cpp",
    "SceneModule/ResourcePackage/OvResourceCacheData.h",
    "SceneModule/ResourcePackage/Src/OvResourceCacheData.cpp",
    "SceneModule/FontPackage/OvFontFormat.h",
    "SceneModule/FontPackage/Src/OvFontFormat.cpp",
    "SceneModule/ViewPackage/OvGraphicsPipe.h",
};

// The boundaries: files whose interface hands raw references over, how many calls each makes
// and what it hands. Every other reference is held by a pointer, so the calls of a file are
// counted exactly: one more is a hand count that a pointer should hold, one fewer a count to
// lower here.
struct OvBoundaryFile
{
  const char* path;
  unsigned nbCalls;
  const char* reason;
};

const std::vector<OvBoundaryFile>& getBoundaryFiles()
{
  static const std::vector<OvBoundaryFile> files = {
      {"SceneModule/GraphicsPackage/Src/OvAutoParameter.cpp", 3, "textures as raw values of a parameter's data"},
      {"SceneModule/ResourcePackage/Src/OvCacheDataLoaderItem.cpp", 2, "the data's raw back pointer to its loader"},
      {"SceneModule/ResourcePackage/Src/OvObjectResourceCacheData.cpp", 3, "a wrapper held through a raw value"},
      {"SceneModule/ResourcePackage/Src/OvResourceCacheEntry.cpp", 2, "a release whose loader ends the data"},
      {"SceneModule/FontPackage/Src/OvTextCommand.cpp", 2, "the texts exposed as a raw list"},
      {"SceneModule/GraphicsPackage/Src/OvFrameBuffer.cpp", 2, "the light's C-style hooks"},
      {"SceneModule/ViewPackage/Src/OvPipeHolder.cpp", 2, "the pipe manager's count of a pipe"},
      {"SceneModule/ViewPackage/Src/OvGraphicsViewMultiPass.cpp", 2, "the passes exposed as a raw list"},
      {"SceneModule/ViewPackage/Src/OvShapeCommand.cpp", 2, "a geometry written into a raw field per draw"},
      {"SceneModule/SceneGraphPackage/Src/OvCacheGroupLoaderItem.cpp", 1, "cache data handed over raw"},
      {"SceneModule/SceneGraphPackage/Src/OvCacheGroupNode.cpp", 1, "cache data handed over raw"},
      {"SceneModule/SceneGraphPackage/Src/OvNodeRendererContext.cpp", 1, "the pipe manager's count of a pipe"},
      {"SceneModule/SceneGraphPackage/Src/OvSceneNode.cpp", 3, "the passes exposed as a raw list"},
      {"ApplicationModule/LuaPackage/Src/OvLuaBinder.cpp", 2, "Lua userdata released by its collector"},
      {"ApplicationModule/LuaPackage/Src/OvScriptEngine.cpp", 2, "Lua userdata released by its collector"},
      {"ApplicationModule/ToolsPackage/Src/OvQGraphicsPipeEditor.cpp", 1, "the pipe manager's count of a pipe"},
  };
  return files;
}

// The most hand calls the library makes, and the most files that make them: a new boundary
// takes the place of one given up.
const unsigned cMaxBoundaryCalls = 32;
const size_t cMaxBoundaryFiles = 16;

// How many lines above a call its "boundary" comment may stand (a comment may head a block).
const long cCommentReach = 8;

struct OvCall
{
  long line;
  bool commented;
};

// The calls of addReference/removeReference in the text (declarations and definitions are no
// calls), each with whether a "// boundary" comment stands on its line or above it.
std::vector<OvCall> findCalls(const std::string& text)
{
  static const std::regex cCall(R"((^|[^\w:])(addReference|removeReference)\s*\(\s*\))");
  static const std::regex cDeclaration(R"((void|bool)\s+(\w+::)?(addReference|removeReference)\s*\()");
  static const std::regex cComment(R"(//\s*boundary\b)");
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  for (std::string::size_type end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  std::vector<OvCall> calls;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string code = line.substr(0, line.find("//"));
    // The expressions only run on the lines that can hold a call: they are most of the scan's
    // time over the whole tree.
    if (code.find("addReference") == std::string::npos && code.find("removeReference") == std::string::npos)
      continue;
    if (!std::regex_search(code, cCall) || std::regex_search(code, cDeclaration))
      continue;
    bool commented = false;
    for (long j = long(i); j >= 0 && j >= long(i) - cCommentReach && !commented; --j)
      commented = std::regex_search(lines[size_t(j)], cComment);
    calls.push_back({long(i) + 1, commented});
  }
  return calls;
}

bool isCountingFile(const std::string& path)
{
  for (const char* file : cCountingFiles)
    if (path == file)
      return true;
  return false;
}

// "path:line: ..." for each call the rules refuse in one file.
std::vector<std::string> check(const std::string& path, const std::string& text, bool isBoundary)
{
  std::vector<std::string> violations;
  if (isCountingFile(path))
    return violations;
  for (const OvCall& call : findCalls(text)) {
    const std::string where = path + ":" + std::to_string(call.line) + ": ";
    if (!isBoundary)
      violations.push_back(where + "reference counted by hand (hold it in an owning pointer member)");
    else if (!call.commented)
      violations.push_back(where + "boundary call without its \"// boundary: ...\" comment");
  }
  return violations;
}

} // namespace

TEST(OvReferenceBoundaryTreeTest, TheRulesFindEachCallAndTellBoundariesByTheirComment)
{
  struct Case
  {
    const char* name;
    const char* text;
    bool isBoundary;
    std::vector<long> refusedLines;
  };
  const Case cases[] = {
      {"a hand pair outside the boundaries",
       "void A::f()\n{\n  mB->addReference();\n  mB->removeReference();\n}\n",
       false,
       {3, 4}},
      {"a call on a reference", "  object.addReference();\n", false, {1}},
      {"a self hold", "  addReference();\n  read();\n  removeReference();\n", false, {1, 3}},
      {"declarations and definitions",
       "  void addReference() const;\n  bool removeReference() const override;\n"
       "void A::addReference() const {}\n",
       false,
       {}},
      {"a comment naming the call", "  // removeReference() is the holder's\n", false, {}},
      {"a commented boundary",
       "  // boundary: the caller takes the reference over\n  if (b)\n    b->addReference();\n",
       true,
       {}},
      {"a boundary call without its comment", "  b->addReference();\n", true, {1}},
      {"a comment too far above", "  // boundary: x\n\n\n\n\n\n\n\n\n  b->removeReference();\n", true, {10}},
      {"another name", "  b->addReferences();\n  c->removeReferenceCount();\n", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<long> refused;
    for (const std::string& violation : check("A/Src/A.cpp", c.text, c.isBoundary))
      refused.push_back(std::stol(violation.substr(violation.find(':') + 1)));
    EXPECT_EQ(refused, c.refusedLines);
  }
  EXPECT_TRUE(check("FoundationModule/ObjectPackage/OvRCPointer.h", "  mPointer->addReference();\n", false).empty());
}

TEST(OvReferenceBoundaryTreeTest, LibraryCodeCountsReferencesOnlyInThePointersAndAtItsBoundaries)
{
  std::vector<std::string> violations;
  std::map<std::string, unsigned> listedCalls;
  unsigned nbListedCalls = 0;
  for (const OvBoundaryFile& file : getBoundaryFiles()) {
    EXPECT_TRUE(listedCalls.emplace(file.path, file.nbCalls).second) << file.path << " is listed twice";
    EXPECT_GT(file.nbCalls, 0u) << file.path;
    EXPECT_NE(std::string(file.reason), "") << file.path;
    nbListedCalls += file.nbCalls;
  }
  EXPECT_LE(nbListedCalls, cMaxBoundaryCalls);
  EXPECT_LE(getBoundaryFiles().size(), cMaxBoundaryFiles);
  std::map<std::string, unsigned> foundCalls;
  unsigned nbFoundCalls = 0;
  const unsigned nbFiles =
      OvSourceTreeScan::forEachLibrarySource([&](const std::string& path, const std::string& text) {
        const bool isBoundary = listedCalls.count(path) != 0;
        if (isBoundary) {
          foundCalls[path] = unsigned(findCalls(text).size());
          nbFoundCalls += foundCalls[path];
        }
        for (const std::string& violation : check(path, text, isBoundary))
          violations.push_back(violation);
      });
  EXPECT_GT(nbFiles, 500u);
  // A boundary file counts exactly its listed calls: one more is a reference a pointer should
  // hold, one fewer leaves its count here to lower (or the file to leave the list).
  for (const auto& file : listedCalls) {
    const unsigned found = foundCalls.count(file.first) != 0 ? foundCalls[file.first] : 0u;
    if (found > file.second)
      violations.push_back(file.first + ": " + std::to_string(found) + " calls by hand, more than the " +
                           std::to_string(file.second) + " listed");
    else if (found < file.second)
      violations.push_back(file.first + ": " + std::to_string(found) + " calls by hand, fewer than the " +
                           std::to_string(file.second) + " listed");
  }
  EXPECT_LE(nbFoundCalls, nbListedCalls);
  EXPECT_TRUE(violations.empty()) << OvSourceTreeScan::joinLines(violations);
}
