// Every reflected class of the libraries registers through the block of
// ObjectPackage/OvClassRegistration.h: this check reads the tree the build was made from
// (OV_SOURCE_ROOT) and names each file and line that declares, builds or guards a type by
// hand, or publishes its signals by overriding the object's signal operations instead of
// the block's signal rows. Test programs and fixtures (the Tests folders) are not read: they make types of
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
      {"hand-written signal table", false, "Signal",
       std::regex(R"(\b(?:getNbSignals|editSignal|getSignalName|getSignalAccess)\s*\([^;(){}]*\)\s*(?:const\s*)?)"
                  R"((?:override|final)\b)"),
       "publish the signal with block.signal(name, &Class::member, access)"},
      {"hand-written signal table", false, "Signal",
       std::regex(R"(\b(?!OvObject::)\w+::(?:getNbSignals|editSignal|getSignalName|getSignalAccess)\s*)"
                  R"(\([^;(){}]*\)\s*(?:const\s*)?\{)"),
       "publish the signal with block.signal(name, &Class::member, access)"},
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

// The block itself holds the one guard, and its builder's base the one construction.
bool isScanned(const std::string& path)
{
  return path != "FoundationModule/ObjectPackage/OvClassRegistration.h" &&
         path != "FoundationModule/ObjectPackage/Src/OvClassRegistrationBase.cpp";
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
      {"signal count override", "A/OvThing.h", "  unsigned getNbSignals(bool inherited) const override;\n", 1},
      {"signal look-up overrides", "A/OvThing.h",
       "  OvFoundation::OvSignal* editSignal(const std::string& name) override;\n"
       "  OvSignal* editSignal(unsigned index) final;\n",
       2},
      {"inline signal name override", "A/OvThing.h",
       "  std::string getSignalName(const OvSignal& s) override { return {}; }\n", 1},
      {"signal access definition", "A/Src/OvThing.cpp",
       "unsigned OvThing::getSignalAccess(const OvFoundation::OvSignal& signal) const\n{\n", 1},
      {"root's own definition", "A/Src/OvObject.cpp", "unsigned OvObject::getNbSignals(bool inherited) const\n{\n", 0},
      {"call of the inherited count", "A/Src/OvThing.cpp", "  return OvNode::getNbSignals(true) + 1;\n", 0},
      {"caller walking the signals", "A/Src/OvThing.cpp",
       "  for (unsigned i = 0; i < object.getNbSignals(true); ++i) {\n", 0},
      {"signal row", "A/Src/OvThing.cpp",
       "  block.signal(\"sizeChanged\", &OvThing::mSizeChanged, OvFoundation::eAccessReadWrite);\n", 0},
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
