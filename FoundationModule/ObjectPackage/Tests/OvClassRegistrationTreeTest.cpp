// Every reflected class of the libraries registers through the block of
// ObjectPackage/OvClassRegistration.h: this check reads the tree the build was made from
// (OV_SOURCE_ROOT) and names each file and line that declares, builds or guards a type by
// hand. Test programs and fixtures (the Tests folders) are not read: they make types of
// their own to test the registry itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct OvRule
{
  const char* name;
  // Only headers, or only sources and headers alike.
  bool headersOnly;
  std::regex pattern;
  const char* advice;
};

const std::vector<OvRule>& getRules()
{
  static const std::vector<OvRule> rules = {
      {"hand-declared type", true, std::regex(R"(static\s+(?:OvFoundation::)?OvType\s*\*\s*ms\w*Type\s*;)"),
       "declare the type with OV_CLASS_REGISTRATION(Class)"},
      {"hand-built type", false, std::regex(R"(new\s+(?:OvFoundation::)?OvType\s*\()"),
       "build the type in OV_CLASS_DEFINITION(Class, Name, Parent, Version)"},
      {"hand-written guard", false,
       std::regex(R"(if\s*\(\s*(?:msType\s*!=\s*(?:nullptr|NULL|0)|msType)\s*\)\s*\{?\s*return\b)"),
       "the block's initializeType returns once the type exists; class state uses enterClassState()"},
  };
  return rules;
}

// "path:line: rule (advice)" for every violation in the text; the path is as given.
std::vector<std::string> scan(const std::string& path, const std::string& text)
{
  std::vector<std::string> violations;
  const bool isHeader = path.size() > 2 && path.compare(path.size() - 2, 2, ".h") == 0;
  for (const OvRule& rule : getRules()) {
    if (rule.headersOnly && !isHeader)
      continue;
    for (std::sregex_iterator it(text.begin(), text.end(), rule.pattern), end; it != end; ++it) {
      const auto offset = static_cast<std::string::difference_type>(it->position());
      const long line = 1 + std::count(text.begin(), text.begin() + offset, '\n');
      violations.push_back(path + ":" + std::to_string(line) + ": " + rule.name + " (" + rule.advice + ")");
    }
  }
  return violations;
}

bool isScanned(const std::filesystem::path& relative)
{
  for (const auto& part : relative)
    if (part == "Tests")
      return false;
  // The block itself holds the one guard and the one construction.
  if (relative.filename() == "OvClassRegistration.h")
    return false;
  const std::string extension = relative.extension().string();
  return extension == ".h" || extension == ".hpp" || extension == ".cpp";
}

} // namespace

TEST(OvClassRegistrationTreeTest, TheRulesFindEachHandRegistrationAndNothingElse)
{
  struct Case
  {
    const char* name;
    const char* path;
    const char* text;
    unsigned nbViolations;
  };
  const Case cases[] = {
      {"header declaring the type", "A/OvThing.h", "class OvThing\n{\n  static OvFoundation::OvType* msType;\n};\n", 1},
      {"header declaring another type name", "A/OvThing.h", "  static OvType *msCubeType;\n", 1},
      {"source defining the pointer only", "A/Src/OvThing.cpp", "OvType* OvThing::msType = nullptr;\n", 0},
      {"source building a type", "A/Src/OvThing.cpp", "  msType = new OvType(\"OvThing\", OvObject::msType, 0);\n", 1},
      {"qualified construction", "A/Src/OvThing.cpp", "  msType = new OvFoundation::OvType(name, parent, 0);\n", 1},
      {"already-initialised guard", "A/Src/OvThing.cpp", "{\n  if (msType != nullptr)\n    return;\n}\n", 1},
      {"short guard", "A/Src/OvThing.cpp", "  if (msType) { return; }\n", 1},
      {"not-yet-registered check", "A/Src/OvThing.cpp", "  if (msType == nullptr)\n    return;\n", 0},
      {"use of the type", "A/Src/OvThing.cpp", "  if (msType != nullptr && other)\n    remove();\n", 0},
      {"block line", "A/OvThing.h", "  OV_CLASS_REGISTRATION(OvThing)\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> violations = scan(c.path, c.text);
    EXPECT_EQ(violations.size(), c.nbViolations);
  }
  const std::vector<std::string> guard = scan("A/Src/OvThing.cpp", "\n\n  if (msType != nullptr)\n    return;\n");
  ASSERT_EQ(guard.size(), 1u);
  EXPECT_EQ(guard[0].rfind("A/Src/OvThing.cpp:3: hand-written guard", 0), 0u) << guard[0];
}

TEST(OvClassRegistrationTreeTest, NoLibraryClassRegistersByHand)
{
  const std::filesystem::path root(OV_SOURCE_ROOT);
  std::vector<std::string> violations;
  unsigned nbFiles = 0;
  for (const char* module : {"FoundationModule", "SceneModule", "ApplicationModule", "LearningContent"}) {
    const std::filesystem::path folder = root / module;
    if (!std::filesystem::is_directory(folder))
      continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file())
        continue;
      const std::filesystem::path relative = std::filesystem::relative(entry.path(), root);
      if (!isScanned(relative))
        continue;
      std::ifstream file(entry.path(), std::ios::binary);
      std::ostringstream text;
      text << file.rdbuf();
      ++nbFiles;
      for (const std::string& violation : scan(relative.generic_string(), text.str()))
        violations.push_back(violation);
    }
  }
  // The tree was read: the block's users alone are several hundred files.
  EXPECT_GT(nbFiles, 500u);
  std::string report;
  for (const std::string& violation : violations)
    report += violation + "\n";
  EXPECT_TRUE(violations.empty()) << report;
}
