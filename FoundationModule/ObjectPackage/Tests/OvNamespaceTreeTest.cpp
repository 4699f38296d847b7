// Every library declares its code in its own namespace: OvFoundation for FoundationModule (the
// OvMemory library of MemoryPackage included), OvGraphics for the graphics floors of SceneModule
// and OvScene for its scene-graph floors and everything above them, OvApplication for
// ApplicationModule, Talvessa for LearningContent. Helpers nest inside the library's namespace
// (OvGraphics::Codecs, OvApplication::LuaBind, OvFoundation::Detail, ...). This check reads the
// tree the build was made from (OV_SOURCE_ROOT) and names, in the library code outside the Tests
// folders:
// - a class header (a package header named after its class) whose class is declared outside
//   the namespace of its library, or of its floor group in SceneModule;
// - a top-level namespace that is none of the libraries', of the few outside namespaces that
//   library code reopens (std, boost and luabind for their specialisations, Ui for the classes
//   Qt generates from forms) or of the former names still kept for callers (Ov, OvCodecs,
//   OvOpenGL);
// - a block of another library's namespace, or of a former name, that holds more than forward
//   declarations and using-declarations;
// - a SceneModule package in neither floor group.

#include "OvSourceTreeScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// SceneModule's packages by floor group; a new package joins one of the two.
const char* const cGraphicsPackages[] = {
    "GraphicsObjectPackage", "ResourcePackage",  "GraphicsPackage", "GraphicsPlatformPackage",
    "MeshPackage",           "MeshToolsPackage", "ViewPackage",     "FontPackage"};
const char* const cScenePackages[] = {"SceneGraphPackage", "ScenePassPackage",  "SceneToolsPackage",
                                      "AtmospherePackage", "VegetationPackage", "SceneTypesPackage"};

const std::set<std::string> cLibraryNamespaces = {"OvFoundation", "OvGraphics", "OvScene", "OvApplication", "Talvessa"};
// Namespaces of other code that the libraries reopen.
const std::set<std::string> cOutsideNamespaces = {"std", "boost", "luabind", "Ui"};
// Former names kept for the callers that use them: using-declarations only.
const std::set<std::string> cFormerNamespaces = {"Ov", "OvCodecs", "OvOpenGL"};

bool startsWith(const std::string& text, const std::string& prefix)
{
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The namespace the code of the file belongs in; empty for a SceneModule package in no group
// and for a file outside the libraries.
std::string libraryNamespace(const std::string& path)
{
  if (startsWith(path, "FoundationModule/"))
    return "OvFoundation";
  if (startsWith(path, "ApplicationModule/"))
    return "OvApplication";
  if (startsWith(path, "LearningContent/"))
    return "Talvessa";
  if (startsWith(path, "SceneModule/")) {
    const std::string package = path.substr(12, path.find('/', 12) - 12);
    for (const char* name : cGraphicsPackages)
      if (package == name)
        return "OvGraphics";
    for (const char* name : cScenePackages)
      if (package == name)
        return "OvScene";
  }
  return std::string();
}

bool isWordCharacter(char c)
{
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The text with comments, the contents of string and character literals and preprocessor lines
// turned into spaces; line ends and offsets stay.
std::string blankCode(const std::string& text)
{
  std::string code = text;
  const std::string::size_type size = text.size();
  auto blank = [&code](std::string::size_type from, std::string::size_type to) {
    for (std::string::size_type i = from; i < to && i < code.size(); ++i)
      if (code[i] != '\n')
        code[i] = ' ';
  };
  std::string::size_type i = 0;
  bool lineStart = true;
  while (i < size) {
    const char c = text[i];
    if (c == '/' && i + 1 < size && text[i + 1] == '/') {
      const std::string::size_type end = std::min(text.find('\n', i), size);
      blank(i, end);
      i = end;
      continue;
    }
    if (c == '/' && i + 1 < size && text[i + 1] == '*') {
      const std::string::size_type close = text.find("*/", i + 2);
      const std::string::size_type end = close == std::string::npos ? size : close + 2;
      blank(i, end);
      i = end;
      continue;
    }
    if (c == '#' && lineStart) {
      std::string::size_type end = i;
      while (true) {
        end = std::min(text.find('\n', end), size);
        if (end < size && end > 0 && text[end - 1] == '\\') {
          ++end;
          continue;
        }
        break;
      }
      blank(i, end);
      i = end;
      continue;
    }
    if (c == 'R' && i + 1 < size && text[i + 1] == '"' && (i == 0 || !isWordCharacter(text[i - 1]))) {
      const std::string::size_type open = text.find('(', i + 2);
      if (open != std::string::npos) {
        const std::string delimiter = ")" + text.substr(i + 2, open - i - 2) + "\"";
        const std::string::size_type close = text.find(delimiter, open);
        const std::string::size_type end = close == std::string::npos ? size : close + delimiter.size();
        blank(i + 2, end - 1);
        i = end;
        lineStart = false;
        continue;
      }
    }
    if (c == '"' || (c == '\'' && (i == 0 || !isWordCharacter(text[i - 1])))) {
      std::string::size_type j = i + 1;
      while (j < size && text[j] != c && text[j] != '\n')
        j += text[j] == '\\' ? 2 : 1;
      blank(i + 1, j);
      i = j + 1;
      lineStart = false;
      continue;
    }
    if (c == '\n')
      lineStart = true;
    else if (c != ' ' && c != '\t' && c != '\r')
      lineStart = false;
    ++i;
  }
  return code;
}

std::string::size_type skipSpaces(const std::string& code, std::string::size_type i)
{
  while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i])) != 0)
    ++i;
  return i;
}

// The offset of the brace closing the one at `open`, or npos.
std::string::size_type matchingBrace(const std::string& code, std::string::size_type open)
{
  int depth = 0;
  for (std::string::size_type i = open; i < code.size(); ++i) {
    if (code[i] == '{')
      ++depth;
    else if (code[i] == '}' && --depth == 0)
      return i;
  }
  return std::string::npos;
}

struct OvNamespaceBlock
{
  std::string name;   // as written ("OvGraphics::Codecs"); empty for an anonymous namespace
  bool alias = false; // "namespace X = Y;"
  std::string::size_type start = 0;
  std::string::size_type bodyBegin = 0;
  std::string::size_type bodyEnd = 0;
};

// The namespace blocks and aliases at file scope, in order.
std::vector<OvNamespaceBlock> topLevelNamespaces(const std::string& code)
{
  std::vector<OvNamespaceBlock> blocks;
  int depth = 0;
  std::string::size_type i = 0;
  while (i < code.size()) {
    const char c = code[i];
    if (c == '{')
      ++depth;
    else if (c == '}')
      --depth;
    else if (depth == 0 && c == 'n' && code.compare(i, 9, "namespace") == 0 &&
             (i == 0 || !isWordCharacter(code[i - 1])) && (i + 9 >= code.size() || !isWordCharacter(code[i + 9]))) {
      OvNamespaceBlock block;
      block.start = i;
      std::string::size_type j = skipSpaces(code, i + 9);
      const std::string::size_type nameBegin = j;
      while (j < code.size() && (isWordCharacter(code[j]) || code[j] == ':'))
        ++j;
      block.name = code.substr(nameBegin, j - nameBegin);
      j = skipSpaces(code, j);
      if (j < code.size() && code[j] == '=') {
        block.alias = true;
        const std::string::size_type end = code.find(';', j);
        block.bodyBegin = block.bodyEnd = end == std::string::npos ? code.size() : end;
        blocks.push_back(block);
        i = block.bodyEnd;
        continue;
      }
      if (j < code.size() && code[j] == '{') {
        const std::string::size_type close = matchingBrace(code, j);
        block.bodyBegin = j + 1;
        block.bodyEnd = close == std::string::npos ? code.size() : close;
        blocks.push_back(block);
        i = block.bodyEnd + 1;
        continue;
      }
      i = j;
      continue;
    }
    ++i;
  }
  return blocks;
}

std::string firstName(const std::string& qualified)
{
  return qualified.substr(0, qualified.find("::"));
}

// True when the body declares only: forward declarations of classes (templates too) and
// enumerations, using-declarations, aliases and nested blocks of the same.
bool holdsDeclarationsOnly(const std::string& body)
{
  static const std::regex cDeclaration(
      R"(^(template\s*<[^;{}]*>\s*)?(class|struct|union)\s+\w+$|^enum(\s+class)?\s+\w+(\s*:\s*[\w:]+)?$|)"
      R"(^using\s+(::)?\w+(::\w+)*$|^using\s+\w+\s*=\s*[\w:<>,\s*&]+$|^namespace\s+\w+\s*=\s*(::)?\w+(::\w+)*$)");
  std::string::size_type i = 0;
  while (true) {
    i = skipSpaces(body, i);
    if (i >= body.size())
      return true;
    const std::string::size_type brace = body.find('{', i);
    const std::string::size_type semicolon = body.find(';', i);
    if (brace < semicolon) {
      // Only a nested namespace block may open a brace.
      static const std::regex cNestedNamespace(R"(^namespace\s+\w+(::\w+)*\s*$)");
      if (!std::regex_match(body.substr(i, brace - i), cNestedNamespace))
        return false;
      const std::string::size_type close = matchingBrace(body, brace);
      if (close == std::string::npos || !holdsDeclarationsOnly(body.substr(brace + 1, close - brace - 1)))
        return false;
      i = close + 1;
      continue;
    }
    if (semicolon == std::string::npos)
      return false;
    std::string statement = body.substr(i, semicolon - i);
    while (!statement.empty() && std::isspace(static_cast<unsigned char>(statement.back())) != 0)
      statement.pop_back();
    if (!std::regex_match(statement, cDeclaration))
      return false;
    i = semicolon + 1;
  }
}

// The top-level namespace holding the definition of the class named `name`: "" for the global
// namespace, "-" when the file defines no such class.
std::string classNamespace(const std::string& code, const std::vector<OvNamespaceBlock>& blocks,
                           const std::string& name)
{
  // The expression only runs on a short stretch before each occurrence of the name.
  const std::regex definition("(^|\\W)(class|struct)\\s+(\\w+_API\\s+)?" + name + "\\s*(final\\s*)?[:{]");
  for (std::string::size_type at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
    const std::string::size_type from = at > 80 ? at - 80 : 0;
    const std::string::size_type end = at + name.size();
    if ((at > 0 && isWordCharacter(code[at - 1])) || (end < code.size() && isWordCharacter(code[end])))
      continue;
    if (!std::regex_search(code.substr(from, end + 16 - from), definition))
      continue;
    for (const OvNamespaceBlock& block : blocks)
      if (!block.alias && at > block.bodyBegin && at < block.bodyEnd)
        return block.name;
    return std::string();
  }
  return "-";
}

// "line: what" for each finding in the file at `path` (relative, with '/').
std::vector<std::string> findNamespaceFaults(const std::string& path, const std::string& text)
{
  std::vector<std::string> found;
  const std::string own = libraryNamespace(path);
  if (own.empty()) {
    found.push_back("1: the package is in neither of SceneModule's floor groups (add it to one)");
    return found;
  }
  const std::string code = blankCode(text);
  const std::vector<OvNamespaceBlock> blocks = topLevelNamespaces(code);
  for (const OvNamespaceBlock& block : blocks) {
    const std::string where = std::to_string(OvSourceTreeScan::lineAt(code, block.start)) + ": ";
    const std::string top = firstName(block.name);
    if (block.name.empty() || top == own || cOutsideNamespaces.count(top) != 0)
      continue;
    if (block.alias) {
      found.push_back(where + "namespace alias " + block.name + " at file scope (declare it inside " + own + ")");
      continue;
    }
    if (cLibraryNamespaces.count(top) == 0 && cFormerNamespaces.count(top) == 0) {
      found.push_back(where + "top-level namespace " + block.name + " (nest it inside " + own + ")");
      continue;
    }
    if (!holdsDeclarationsOnly(code.substr(block.bodyBegin, block.bodyEnd - block.bodyBegin)))
      found.push_back(where + "namespace " + block.name + " defines code of this file (it belongs in " + own + ")");
  }
  // A class header: a package header (not under Src/) named after the class it defines.
  if (OvSourceTreeScan::isHeader(path) && path.find("/Src/") == std::string::npos) {
    const std::string name = path.substr(path.rfind('/') + 1, path.size() - path.rfind('/') - 3);
    const std::string holder = classNamespace(code, blocks, name);
    if (holder != "-" && firstName(holder) != own)
      found.push_back("1: class " + name + " is declared in " + (holder.empty() ? "the global namespace" : holder) +
                      ", not in " + own);
  }
  return found;
}

} // namespace

TEST(OvNamespaceTreeTest, TheRulesFindEachMisplacedNamespace)
{
  struct Case
  {
    const char* name;
    const char* path;
    const char* text;
    std::vector<std::string> findings;
  };
  const Case cases[] = {
      {"a class in its library's namespace",
       "ApplicationModule/QtIntegration/OvThing.h",
       "#pragma once\nnamespace OvGraphics {\nclass OvView;\n}\nnamespace OvApplication {\n"
       "class OV_APPLICATION_API OvThing : public OvBase\n{\n};\n} // namespace OvApplication\n",
       {}},
      {"a class in the graphics namespace of the application library",
       "ApplicationModule/QtIntegration/OvThing.h",
       "namespace OvGraphics {\n\nclass OV_APPLICATION_API OvThing\n{\n  int mValue;\n};\n}\n",
       {"1: namespace OvGraphics defines code of this file (it belongs in OvApplication)",
        "1: class OvThing is declared in OvGraphics, not in OvApplication"}},
      {"a class in the global namespace",
       "FoundationModule/MemoryPackage/OvThing.h",
       "#include \"x.h\"\nclass OV_MEMORY_API OvThing\n{\n};\n",
       {"1: class OvThing is declared in the global namespace, not in OvFoundation"}},
      {"the former names kept by using-declarations",
       "SceneModule/FontPackage/OvThing.h",
       "namespace OvGraphics::Codecs {\nclass OvThing final : public OvLoader\n{\n};\n}\n"
       "namespace OvCodecs {\nusing OvGraphics::Codecs::OvThing;\n}\n"
       "namespace OvGraphics {\nnamespace Old = OvGraphics::Codecs;\n}\n",
       {}},
      {"a former name that defines code",
       "SceneModule/FontPackage/Src/OvThing.cpp",
       "namespace OvCodecs {\nvoid load() {}\n}\n",
       {"1: namespace OvCodecs defines code of this file (it belongs in OvGraphics)"}},
      {"a new top-level helper namespace",
       "SceneModule/MeshToolsPackage/Src/OvThing.cpp",
       "namespace OvGraphics {\nnamespace Kit {\nvoid f();\n}\n}\n\nnamespace OvThingKit {\nvoid g();\n}\n"
       "namespace Alias = OvGraphics::Kit;\n",
       {"7: top-level namespace OvThingKit (nest it inside OvGraphics)",
        "10: namespace alias Alias at file scope (declare it inside OvGraphics)"}},
      {"the scene-graph floors use the scene namespace",
       "SceneModule/SceneGraphPackage/OvThing.h",
       "namespace OvFoundation {\ntemplate <typename T> class OvVec3;\nenum class OvMode : int;\n}\n"
       "namespace OvGraphics {\nstruct OvThing\n{\n};\n}\n",
       {"5: namespace OvGraphics defines code of this file (it belongs in OvScene)",
        "1: class OvThing is declared in OvGraphics, not in OvScene"}},
      {"outside namespaces, anonymous namespaces, comments and strings",
       "ApplicationModule/LuaPackage/Src/OvThing.cpp",
       "namespace luabind {\ntemplate <> struct default_converter<int> {};\n}\nnamespace Ui {\nclass OvForm;\n}\n"
       "namespace {\nint f();\n}\n// namespace Hidden {\nconst char* t = \"namespace Text {\";\n"
       "/* namespace Block { */\n#define SPACE namespace Macro {\n",
       {}},
      {"a SceneModule package in no floor group",
       "SceneModule/NewPackage/OvThing.h",
       "namespace OvScene {\nclass OvThing\n{\n};\n}\n",
       {"1: the package is in neither of SceneModule's floor groups (add it to one)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(findNamespaceFaults(c.path, c.text), c.findings);
  }
}

TEST(OvNamespaceTreeTest, EveryLibraryDeclaresItsCodeInItsNamespace)
{
  std::vector<std::string> violations;
  const unsigned nbFiles =
      OvSourceTreeScan::forEachLibrarySource([&violations](const std::string& path, const std::string& text) {
        for (const std::string& finding : findNamespaceFaults(path, text))
          violations.push_back(path + ":" + finding);
      });
  EXPECT_GT(nbFiles, 1000u);
  EXPECT_TRUE(violations.empty()) << OvSourceTreeScan::joinLines(violations);
}
