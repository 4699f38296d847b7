/*
 * Checks the process-wide registry of program sources and the resolver that replaces include
 * directives in a text. The fixture copies the registry, writes three small files to a temporary
 * folder and registers three sources, and puts the copy back afterwards, so a test may add or
 * clear sources freely. A table covers single directives and their edge cases, and a randomised
 * test compares the resolver with a reference loop built on a regular expression. The remaining
 * tests cover adding, removing, texts that are referred to instead of copied, and lookups from
 * several threads.
 */
#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "GraphicsPackage/Tests/OvAskedAtOnce.h"
#include "ObjectPackage/OvRegexp.h"
#include "ObjectPackage/OvURL.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace OvGraphics;
using OvFoundation::OvURL;

namespace {

// A copy of the registry, to give the process its sources back after a test.
class OvSourceSnapshot : public OvProgramSourceManager
{
public:
  explicit OvSourceSnapshot(const OvProgramSourceManager& registry)
    : OvProgramSourceManager(registry)
  {
  }
  ~OvSourceSnapshot() override = default;
};

// A folder with a few include files, and registered sources, for the resolver. The sources
// the process registered (the shader library) are there again after each test.
class OvProgramSourceManagerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The copy has to be taken before the add calls below, or TearDown would restore the test's
    // own sources as well.
    mSaved = std::make_unique<OvSourceSnapshot>(manager());
    std::string folder = OvFoundation::Testing::temporaryBase() + "/OvProgramSourceXXXXXX";
    // mkdtemp writes the final name over the trailing X characters, so it needs a writable buffer;
    // the name is stored once that has succeeded.
    ASSERT_NE(mkdtemp(&folder[0]), nullptr);
    mFolder = folder;
    write("light.glsl", "uniform vec3 uLight;");
    write("empty.glsl", "");
    write("nested.glsl", "#include \"light.glsl\"\nfloat n;");
    manager().add("OvCommon_defs.glsl", "#define OV_PI 3.14159", true);
    manager().add("OvChain_defs.glsl", "#include \"OvCommon_defs.glsl\"", true);
    // Shares its name with a file in the folder but has another text, so a result shows which of
    // the two was used.
    manager().add("light.glsl", "registered light", true);
  }
  void TearDown() override
  {
    for (const char* file : {"light.glsl", "empty.glsl", "nested.glsl"})
      std::remove((mFolder + "/" + file).c_str());
    // rmdir removes an empty folder and nothing else, so the files go first; a test that writes a
    // further file has to remove it itself.
    rmdir(mFolder.c_str());
    // Assigns into the existing manager, so references to it stay valid.
    manager() = *mSaved;
  }

  void write(const std::string& name, const std::string& text) { std::ofstream(mFolder + "/" + name) << text; }
  static OvProgramSourceManager& manager() { return OvProgramSourceManager::get(); }
  OvURL base() const
  {
    OvURL url;
    url.fromLocalPath(mFolder);
    return url;
  }

  std::string mFolder;
  std::unique_ptr<OvSourceSnapshot> mSaved;
};

// One case of the resolver. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct IncludeRow
{
  const char* name;
  const char* source;
  // False passes an empty OvURL, which leaves the registry as the place to look a name up.
  bool useFolder;
  // When true, a name met a second time is replaced by nothing. Names are compared as written:
  // "light.glsl" and "./light.glsl" both expand.
  bool once;
  const char* expected;
};

class OvIncludeTest : public OvProgramSourceManagerTest, public ::testing::WithParamInterface<IncludeRow>
{
};

TEST_P(OvIncludeTest, ResolvesOneLevelOfDirectives)
{
  const IncludeRow& row = GetParam();
  std::string text = row.source;
  manager().resolveInclude(text, row.useFolder ? base() : OvURL(), row.once);
  EXPECT_EQ(text, row.expected);
}

// Blanks before the hash belong to the directive, line breaks and what follows the closing quote
// do not: in the first row "  \t# include \"light.glsl\"" goes, while "a\n" and " // lights" stay.
// A name found nowhere leaves an error comment in the text, and so do the rows with absolute or
// climbing names.
const IncludeRow gIncludeRows[] = {
    {"FileBeforeRegistry", "a\n  \t# include \"light.glsl\" // lights\nb", true, true,
     "a\nuniform vec3 uLight; // lights\nb"},
    {"RegistryWithoutBase", "#include \"light.glsl\"", false, true, "registered light"},
    {"RegisteredSource", "x #include\"OvCommon_defs.glsl\" y", false, true, "x#define OV_PI 3.14159 y"},
    {"InsertedDirectiveStays", "#include \"OvChain_defs.glsl\"", false, true, "#include \"OvCommon_defs.glsl\""},
    {"NestedFileOneLevel", "#include \"nested.glsl\"", true, true, "#include \"light.glsl\"\nfloat n;"},
    {"UpperCaseIsNoDirective", "#Include \"light.glsl\"", true, true, "#Include \"light.glsl\""},
    {"AngleBracketsAreNoDirective", "#include <light.glsl>", true, true, "#include <light.glsl>"},
    {"OnceSkipsTheSecond", "#include \"light.glsl\"\n#include \"light.glsl\"", true, true, "uniform vec3 uLight;\n"},
    {"WithoutOnceBothExpand", "#include \"light.glsl\"\n#include \"light.glsl\"", true, false,
     "uniform vec3 uLight;\nuniform vec3 uLight;"},
    {"TwoNamesForOneFile", "#include \"light.glsl\"\n#include \"./light.glsl\"", true, true,
     "uniform vec3 uLight;\nuniform vec3 uLight;"},
    {"Missing", "#include \"nothing.glsl\"", true, true, "/* INCLUDE ERROR: cannot open file 'nothing.glsl' */"},
    {"EmptyFile", "a#include \"empty.glsl\"b", true, true, "ab"},
    {"NoDirective", "void main() {}", true, true, "void main() {}"},
    {"ClimbingOut", "#include \"../light.glsl\"", true, true, "/* INCLUDE ERROR: cannot open file '../light.glsl' */"},
    {"ClimbingInside", "#include \"sub/../../etc/passwd\"", true, true,
     "/* INCLUDE ERROR: cannot open file 'sub/../../etc/passwd' */"},
    {"Absolute", "#include \"/etc/hostname\"", true, true, "/* INCLUDE ERROR: cannot open file '/etc/hostname' */"},
    {"WindowsDrive", "#include \"C:\\\\x.glsl\"", true, true, "/* INCLUDE ERROR: cannot open file 'C:\\\\x.glsl' */"},
    {"EmptyNameIsNoDirective", "#include \"\" #include \"light.glsl\"", false, true, "#include \"\"registered light"},
    {"NameAcrossLines", "#include \"li\nght\"", false, true, "/* INCLUDE ERROR: cannot open file 'li\nght' */"},
    {"UnclosedName", "  #include \"light.glsl", false, true, "  #include \"light.glsl"},
    {"SecondHashOfAPair", "a ##include \"light.glsl\"", false, true, "a #registered light"},
    {"BlanksAfterAnInsertionGo", "#include \"empty.glsl\" \t#include \"light.glsl\"", true, true,
     "uniform vec3 uLight;"},
};

INSTANTIATE_TEST_SUITE_P(Directives, OvIncludeTest, ::testing::ValuesIn(gIncludeRows),
                         [](const ::testing::TestParamInfo<IncludeRow>& info) { return std::string(info.param.name); });

// A source read from elsewhere than the local file system (its base is no local folder) names
// no local file, not even one at its base's path: its names are the registry's.
TEST_F(OvProgramSourceManagerTest, ABaseThatIsNoLocalFolderReadsNoLocalFile)
{
  // Both addresses end in the real folder's path, where the two files exist, so a resolver that
  // dropped the scheme would find them. Instead light.glsl comes from the registry, and
  // nested.glsl, registered nowhere, gives the error. The blank between the directives goes with
  // the second one.
  for (const char* scheme : {"http://host", "ftp://host"}) {
    SCOPED_TRACE(scheme);
    std::string text = "#include \"light.glsl\" #include \"nested.glsl\"";
    manager().resolveInclude(text, OvURL(scheme + mFolder + "/", OvURL::eURL), true);
    EXPECT_EQ(text, "registered light/* INCLUDE ERROR: cannot open file 'nested.glsl' */");
  }
}

// Random texts of directive fragments are resolved as the regular expression that defines a
// directive finds them, leftmost first, from the end of each insertion.
TEST_F(OvProgramSourceManagerTest, DirectivesAreFoundAsTheirPatternFindsThem)
{
  // Both names can be put together from the pieces below; the second shows that a name may run
  // across a line break. Neither text holds a directive.
  manager().add("a", "<A>", true);
  manager().add("b\nc", "<BC>", true);
  // Group 1 is the name. It needs at least one character, so an empty pair of quotes is no match.
  const OvFoundation::OvRegexp pattern("[[:blank:]]*#[[:blank:]]*include[[:blank:]]*\"([^\"]+)\"", true);
  auto expected = [&pattern](std::string text) {
    std::vector<std::pair<std::string::const_iterator, std::string::const_iterator>> groups;
    std::size_t offset = 0;
    while (pattern.search(text, groups, unsigned(offset)) >= 0 && groups.size() >= 2) {
      // The groups are iterators into text, which the replacement invalidates; position, length
      // and name are therefore copied out first.
      const std::size_t start = std::size_t(groups[0].first - text.cbegin());
      const std::size_t length = std::size_t(groups[0].second - groups[0].first);
      const std::string name(groups[1].first, groups[1].second);
      const std::string replacement =
          manager().contains(name) ? manager().getSource(name) : "/* INCLUDE ERROR: cannot open file '" + name + "' */";
      text.replace(start, length, replacement);
      // Continuing behind the insertion leaves directives inside it unresolved. For "#include
      // \"a\"" the match is 12 characters at 0, the replacement "<A>" has 3, and the search goes
      // on at 3.
      offset = start + replacement.size();
    }
    return text;
  };
  // The last piece is a whole directive, since the loose ones would seldom form one by chance.
  const char* const pieces[] = {"#", "include", " ", "\t", "\"", "a", "b", "\n", "c", "x", "#include \"a\""};
  // A fixed seed gives the same number sequence on each run, so a failure can be repeated.
  std::mt19937 random(29);
  std::uniform_int_distribution<std::size_t> piece(0, sizeof pieces / sizeof pieces[0] - 1);
  std::uniform_int_distribution<int> length(1, 14);
  unsigned resolved = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    for (int n = length(random); n > 0; --n)
      text += pieces[piece(random)];
    std::string ours = text;
    // No base and no once, because the reference loop asks the registry alone and keeps no record
    // of names already used.
    manager().resolveInclude(ours, OvURL(), false);
    const std::string theirs = expected(text);
    resolved += ours != text ? 1u : 0u;
    ASSERT_EQ(ours, theirs) << "text: \"" << text << '"';
  }
  // Without enough texts that really changed, the comparison above would mostly be between
  // untouched copies.
  EXPECT_GT(resolved, 400u);
}

TEST_F(OvProgramSourceManagerTest, AddKeepsOrReplacesAndUnknownNamesAreEmpty)
{
  manager().add("OvA_fp.glsl", "first", true);
  manager().add("OvA_fp.glsl", "second", false);
  EXPECT_EQ(manager().getSource("OvA_fp.glsl"), "first");
  manager().add("OvA_fp.glsl", "second", true);
  EXPECT_EQ(manager().getSource("OvA_fp.glsl"), "second");
  manager().add("OvEmpty_fp.glsl", "", true);
  EXPECT_TRUE(manager().contains("OvEmpty_fp.glsl"));
  EXPECT_FALSE(manager().contains("ova_fp.glsl"));
  // Compares addresses: two unknown names give the same empty string object.
  EXPECT_EQ(&manager().getSource("nothing"), &manager().getSource("else"));
  EXPECT_TRUE(manager().getSource("nothing").empty());
  manager().remove("OvA_fp.glsl");
  // Removing a name that is already gone must do no harm.
  manager().remove("OvA_fp.glsl");
  EXPECT_FALSE(manager().contains("OvA_fp.glsl"));
  // This also drops the sources the process had registered; TearDown brings them back.
  manager().removeAll();
  EXPECT_FALSE(manager().contains("OvCommon_defs.glsl"));
  EXPECT_FALSE(manager().contains("OvEmpty_fp.glsl"));
}

// A text that lasts as long as the process is referred to, not copied, and reads like any
// other: through getSource, through the resolver and in a copy of the registry; add and
// addLasting replace each other's texts.
TEST_F(OvProgramSourceManagerTest, ALastingTextIsReferredToAndReadLikeACopiedOne)
{
  static const char cText[] = "#define OV_LASTING 1";
  const std::string name = "OvLasting_defs.glsl";
  // The size leaves out the terminating zero. The array is static because the registry keeps a
  // pointer to its characters.
  manager().addLasting(name, cText, sizeof cText - 1);
  EXPECT_TRUE(manager().contains(name));
  // Equal addresses, not just equal characters, prove that nothing was copied.
  EXPECT_EQ(manager().getSourceView(name).data(), cText);
  EXPECT_EQ(manager().getSourceView(name).size(), sizeof cText - 1);

  std::string text = "a #include \"OvLasting_defs.glsl\" b";
  manager().resolveInclude(text, OvURL(), true);
  EXPECT_EQ(text, "a#define OV_LASTING 1 b");

  {
    // A copied registry refers to the same characters as the first.
    const OvSourceSnapshot copy(manager());
    EXPECT_EQ(copy.getSourceView(name).data(), cText);
    EXPECT_EQ(copy.getSource(name), cText);
  }
  EXPECT_EQ(manager().getSource(name), cText);
  // The string made for getSource does not take the text's place.
  EXPECT_EQ(manager().getSourceView(name).data(), cText);

  manager().add(name, "kept", false);
  EXPECT_EQ(manager().getSource(name), cText);
  manager().add(name, "copied", true);
  EXPECT_EQ(manager().getSource(name), "copied");
  EXPECT_EQ(manager().getSourceView(name), "copied");
  // A length of 7 cuts the text to "#define", and neither the copied text nor a string made
  // earlier may show through.
  manager().addLasting(name, cText, 7);
  EXPECT_EQ(manager().getSource(name), "#define");
  EXPECT_EQ(manager().getSourceView(name), "#define");

  // A null text of length zero still counts as registered, which contains tells apart from an
  // unknown name.
  manager().addLasting("OvNothing_defs.glsl", nullptr, 0);
  EXPECT_TRUE(manager().contains("OvNothing_defs.glsl"));
  EXPECT_TRUE(manager().getSource("OvNothing_defs.glsl").empty());
  EXPECT_TRUE(manager().getSourceView("not registered").empty());
}

// Threads that ask for a lasting text's string at the same moment all get the one string.
TEST_F(OvProgramSourceManagerTest, ThreadsAskingForALastingTextAtOnceShareOneString)
{
  static const char cText[] = "uniform float uAskedAtOnce;";
  // A new name per round makes the threads meet a text whose string has not been asked for yet.
  for (int round = 0; round < 20; ++round) {
    const std::string name = "OvAskedAtOnce" + std::to_string(round) + "_defs.glsl";
    manager().addLasting(name, cText, sizeof cText - 1);
    // The addresses are collected, not the strings, so that the answers can be compared by
    // identity.
    const std::vector<const std::string*> answers =
        Testing::askedAtOnce(8, [&name]() { return &manager().getSource(name); });
    for (const std::string* answer : answers) {
      EXPECT_EQ(answer, answers.front());
      EXPECT_EQ(*answer, cText);
    }
  }
}

} // namespace
