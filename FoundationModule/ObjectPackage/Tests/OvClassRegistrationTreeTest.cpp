// Every reflected class of the libraries registers through the block of
// ObjectPackage/OvClassRegistration.h: this check reads the tree the build was made from
// (OV_SOURCE_ROOT) and names each file and line that declares, builds or guards a type by
// hand. Test programs and fixtures (the Tests folders) are not read: they make types of
// their own to test the registry itself.

#include "OvSourceTreeScan.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

struct OvRule
{
  const char* name;
  // Only headers, or only sources and headers alike.
  bool headersOnly;
  // A word every match holds: the expression only runs over the files that have it, which
  // takes most of the scan's time over the whole tree away.
  const char* word;
  std::regex pattern;
  const char* advice;
};

const std::vector<OvRule>& getRules()
{
  static const std::vector<OvRule> rules = {
      {"hand-declared type", true, "OvType", std::regex(R"(static\s+(?:OvFoundation::)?OvType\s*\*\s*ms\w*Type\s*;)"),
       "declare the type with OV_CLASS_REGISTRATION(Class)"},
      {"hand-built type", false, "OvType", std::regex(R"(new\s+(?:OvFoundation::)?OvType\s*\()"),
       "build the type in OV_CLASS_DEFINITION(Class, Name, Parent, Version)"},
      {"hand-written guard", false, "msType",
       std::regex(R"(if\s*\(\s*(?:msType\s*!=\s*(?:nullptr|NULL|0)|msType)\s*\)\s*\{?\s*return\b)"),
       "the block's initializeType returns once the type exists; class state uses enterClassState()"},
  };
  return rules;
}

// "path:line: rule (advice)" for every violation in the text; the path is as given.
std::vector<std::string> scan(const std::string& path, const std::string& text)
{
  std::vector<std::string> violations;
  const bool isHeader = OvSourceTreeScan::isHeader(path);
  for (const OvRule& rule : getRules()) {
    if ((rule.headersOnly && !isHeader) || text.find(rule.word) == std::string::npos)
      continue;
    for (std::sregex_iterator it(text.begin(), text.end(), rule.pattern), end; it != end; ++it) {
      const long line = OvSourceTreeScan::lineAt(text, static_cast<std::string::size_type>(it->position()));
      violations.push_back(path + ":" + std::to_string(line) + ": " + rule.name + " (" + rule.advice + ")");
    }
  }
  return violations;
}

// The block itself holds the one guard and the one construction.
bool isScanned(const std::string& path)
{
  return path != "FoundationModule/ObjectPackage/OvClassRegistration.h";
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
  std::vector<std::string> violations;
  const unsigned nbFiles =
      OvSourceTreeScan::forEachLibrarySource([&](const std::string& path, const std::string& text) {
        if (isScanned(path))
          for (const std::string& violation : scan(path, text))
            violations.push_back(violation);
      });
  // The tree was read: the block's users alone are several hundred files.
  EXPECT_GT(nbFiles, 500u);
  EXPECT_TRUE(violations.empty()) << OvSourceTreeScan::joinLines(violations);
}
