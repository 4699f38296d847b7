/*
 * Checks how label states keep shader texts, metadata comments and define macros, how program
 * states hold label states and fall back on a parent, and how parameter values follow a set from
 * one program to the next. Cases with many variants are tables of rows run by one loop.
 * Reference-counted objects are kept alive with a reference and ended through release(). Streaming
 * tests turn an object into text in memory and back, and some alter the text in between. Labels,
 * registered sources and registered program states are shared by the whole process, which is why
 * source names are removed after use and some other names carry a number.
 */
#include "GraphicsPackage/OvAutoParameter.h"
#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvMetaProgram.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramParameter.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "GraphicsPackage/OvProgramState.h"
#include "FieldPackage/OvField.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace OvGraphics;
using OvFoundation::OvObject;

namespace {

// A label state that exposes its metadata extraction.
class OvInspectedLabelState : public OvProgramLabelState
{
public:
  using OvProgramLabelState::extractMetaDataFromSource;
};

// Gives the state a holder for the length of a test and returns the same pointer, so that creation
// and reference fit in one expression. Pair it with release().
OvProgramLabelState* held(OvProgramLabelState* state)
{
  state->addReference();
  return state;
}

// Gives back the caller's reference first and only then destroys the object; null is accepted and
// does nothing. The cast is needed for destroy() alone, since removeReference() is called on the
// const object as it is.
void release(const OvGraphicsObject* object)
{
  if (object != nullptr) {
    object->removeReference();
    const_cast<OvGraphicsObject*>(object)->destroy(true);
  }
}

// Writes one object as K4 text. The inner block ends the stream before the buffer is read, so
// whatever the stream writes on its way out is part of the result. A failed save is recorded as a
// test failure, yet the text written so far is still returned.
std::string save(const OvObject& object)
{
  std::stringbuf buffer;
  {
    OvFoundation::OvK4TextStream stream(&buffer);
    EXPECT_TRUE(stream.save("", std::vector<const OvObject*>{&object}));
  }
  return buffer.str();
}

// Reads K4 text and hands its root object to the caller, who has to destroy it. The result is null
// unless exactly one root entry came back, so callers check the pointer before they use it. The
// text is added to the message when the load fails.
OvObject* load(const std::string& text)
{
  std::stringbuf buffer(text, std::ios_base::in);
  OvFoundation::OvK4TextStream stream(&buffer);
  std::vector<OvObject*> objects;
  EXPECT_TRUE(stream.load("", objects, nullptr)) << text;
  return objects.size() == 1 ? objects[0] : nullptr;
}

TEST(OvProgramLabelManagerTest, HandsOutDenseIdentifiers)
{
  OvProgramLabelManager& manager = *OvProgramLabelManager::get();
  // These four numbers are fixed, and later tests build on them: a label state created with 1 is
  // saved under the name Shadow and one created with 2 under Particle.
  EXPECT_EQ(manager.getId("Default"), 0);
  EXPECT_EQ(manager.getId("Shadow"), 1);
  EXPECT_EQ(manager.getId("Particle"), 2);
  EXPECT_EQ(manager.getId("LinearDepth"), 3);
  // Registering a known name again gives its existing identifier and not a new one.
  EXPECT_EQ(manager.addLabel("Shadow"), 1);
  EXPECT_EQ(manager.getId("NeverRegistered"), -1);
  EXPECT_EQ(manager.getLabel(100000), "");
  std::vector<std::pair<std::string, int>> labels;
  manager.getAllLabel(labels);
  // Identifiers run from 0 without gaps, so the number of labels is also the identifier the next
  // new label gets. With four labels, numbered 0 to 3, the next one is 4.
  const int next = static_cast<int>(labels.size());
  // A name no run of the test before in the same process gave: labels stay for the process.
  const std::string fresh = "OvLabelTestNew" + std::to_string(next);
  EXPECT_EQ(manager.addLabel(fresh), next);
  EXPECT_EQ(manager.getLabel(next), fresh);
}

// One declaration with its comment, the parameter to look up and the metadata text expected for
// it. The strings are literals, so the plain pointers stay valid for as long as the tests run.
struct MetaDataRow
{
  const char* name;
  const char* source;
  const char* parameter;
  // Selects the extra step at the end of the test, and has an effect only in rows whose metaData
  // is empty.
  bool found;
  const char* metaData;
};

class OvMetaDataTest : public ::testing::TestWithParam<MetaDataRow>
{
};

// The row's text is given as the vertex source and the fragment source is left empty, so the
// metadata first read comes from the vertex stage alone.
TEST_P(OvMetaDataTest, FindsTheCommentsOfTheDeclarations)
{
  const MetaDataRow& row = GetParam();
  OvProgramLabelState* state = held(OvProgramLabelState::create(row.source, "", 0));
  state->generateMetaData();
  EXPECT_EQ(state->getMetaData(row.parameter), row.metaData);
  // A found empty body and a missing entry both read as empty: tell them apart by adding a
  // second stage that names the same parameter.
  if (row.found && *row.metaData == '\0') {
    state->setProgramSource(eFragmentProgram,
                            std::string("uniform float ") + row.parameter + ";\n/*OvMetaData{k=v;}*/\n");
    // Metadata is not refreshed when a source is set; generateMetaData() has to run again before
    // the new text shows.
    state->generateMetaData();
    EXPECT_EQ(state->getMetaData(row.parameter), "k=v;");
  }
  release(state);
}

// The rows vary where the comment stands (on the next line, after one blank, directly behind the
// semicolon), how blanks inside the body are reduced, and which bodies are kept. An array suffix
// is not part of the name: uLights[4] is looked up as uLights.
const MetaDataRow gMetaDataRows[] = {
    {"NextLine", "uniform mat4 uOvModelViewMatrix;\n/*OvMetaData{tracked_state=ModelViewMatrix;}*/",
     "uOvModelViewMatrix", true, "tracked_state=ModelViewMatrix;"},
    {"SingleSpace", "uniform float uA; /*OvMetaData{default=1;}*/", "uA", true, "default=1;"},
    {"NoSpaceIsNotAComment", "uniform float uA;/*OvMetaData{default=1;}*/", "uA", false, ""},
    {"SpacesAreDropped", "uniform float uA;\n/* OvMetaData { default = 0.25 ; step=0.005; } */", "uA", true,
     "default=0.25;step=0.005;"},
    {"PlainWordsAreNotStored", "uniform float uA;\n/*OvMetaData{just words}*/", "uA", false, ""},
    {"EmptyBodyIsStored", "uniform float uA;\n/*OvMetaData{}*/", "uA", true, ""},
    // The components of a vector default stay together, one blank apart.
    {"ValueOfSeveralWords", "uniform vec3 uA;\n/* OvMetaData { default=0.5  0.5\t0.5 ; step=0.1; } */", "uA", true,
     "default=0.5 0.5 0.5;step=0.1;"},
    {"ArrayDeclaration", "uniform vec4 uLights[4];\n/*OvMetaData{tracked_state=LightDiffuseColor;}*/", "uLights", true,
     "tracked_state=LightDiffuseColor;"},
    {"Attribute", "attribute vec3 aNormal;\n/*OvMetaData{tracked_state=AttributeSemantic;}*/", "aNormal", true,
     "tracked_state=AttributeSemantic;"},
};

// The row's name becomes the last part of the test name. GoogleTest takes only letters, digits and
// underscores there and needs each name to be unique, so a new row has to keep to that.
INSTANTIATE_TEST_SUITE_P(Comments, OvMetaDataTest, ::testing::ValuesIn(gMetaDataRows),
                         [](const ::testing::TestParamInfo<MetaDataRow>& info) {
                           return std::string(info.param.name);
                         });

TEST(OvProgramLabelStateTest, TheFragmentStageHasTheLastWord)
{
  OvProgramLabelState* state = held(OvProgramLabelState::create(
      "uniform float uA;\n/*OvMetaData{from=vertex;}*/", "uniform float uA;\n/*OvMetaData{from=fragment;}*/", 0));
  // The geometry text is set after the fragment text, so the expected result cannot come from the
  // order of the calls. It is the stage that decides which metadata wins.
  state->setProgramSource(eGeometryProgram, "uniform float uA;\n/*OvMetaData{from=geometry;}*/");
  state->generateMetaData();
  EXPECT_EQ(state->getMetaData("uA"), "from=fragment;");
  release(state);
}

// The comments name ZED, ALPHA and ZED again. The list is ordered by name, so ALPHA is at index 0
// and ZED at 1, and the repeated name makes no third entry: the later default of 3 replaces the 2.
// A line break between the name and the metadata is accepted as well as a blank.
TEST(OvProgramLabelStateTest, DefinesAreSortedAndTheSecondCommentWins)
{
  OvProgramLabelState* state = held(OvProgramLabelState::create("/*OvDefine ZED OvMetaData{default=2;}*/\n"
                                                                "/*OvDefine ALPHA\nOvMetaData{default=1;}*/\n"
                                                                "/*OvDefine ZED OvMetaData{default=3;}*/\n",
                                                                "", 0));
  state->generateMetaData();
  const int version = state->getDefineVersion();
  std::unique_ptr<OvGraphicsDevice> device(OvGraphicsDevice::createTemporaryDevice());
  state->generateDefines(*device);
  // The version goes up by one for the whole generation, not by one for each define found.
  EXPECT_EQ(state->getDefineVersion(), version + 1);
  ASSERT_EQ(state->getNbDefineParameters(), 2u);
  EXPECT_EQ(state->getDefineParameter(0)->getParameterName(), "ALPHA");
  EXPECT_EQ(state->getDefineParameter(1)->getParameterName(), "ZED");
  EXPECT_EQ(state->getDefineParameter(1)->getMetaData(), "default=3;");

  OvAutoParameterSet set;
  // The set builds its own define values from the label state's list, so the state must have
  // generated that list first.
  set.generateDefines(state);
  std::string text;
  set.computeAutoDefineString(text);
  // Position 0 shows that ALPHA is written first, and the line break in the next check shows that
  // ZED starts a line of its own. Both checks compare only the beginning of the value, so they do
  // not settle how the number goes on.
  EXPECT_EQ(text.find("#define ALPHA 1"), 0u) << text;
  EXPECT_NE(text.find("\n#define ZED 3"), std::string::npos) << text;
  release(state);
}

// A define parameter that counts its ends.
class OvCountedDefine : public OvAutoParameter
{
public:
  // Makes a float define of one element. The counter is passed by reference, so several parameters
  // can add to the same one.
  OvCountedDefine(const char* name, int& ends)
    : OvAutoParameter(OvAutoParameter::eFloat, 1)
    , mEnds(ends)
  {
    setParameterName(name);
  }
  ~OvCountedDefine() override { ++mEnds; }

private:
  // Belongs to the test, and has to outlive the parameter because the destructor writes to it.
  int& mEnds;
};

// The define list is edited by index: out of range gives null or false and changes nothing;
// a removal ends what it takes or hands it back; none of it counts as a change of the state.
TEST(OvProgramLabelStateTest, DefineParametersAreInsertedAndRemovedByIndex)
{
  // Each row starts from the list A, B, C and says what one edit does to it: the names left in the
  // list, how many parameters it destroyed, and which ones pass to the caller.
  const struct
  {
    const char* label;
    // Called only when handedBack is empty. For a row that hands parameters back, the loop makes
    // the removal itself, because it has to take care of the parameters afterwards.
    std::function<void(OvProgramLabelState&)> edit;
    std::vector<std::string> left;
    // Destructors run by the edit itself, without those the test causes later.
    int ended;
    // Names in list order of the parameters the caller has to destroy. A list that is not empty
    // also selects the other branch of the loop.
    std::vector<std::string> handedBack;
  } rows[] = {
      {"removeAllDefineParameter(true)", [](OvProgramLabelState& s) { s.removeAllDefineParameter(true); }, {}, 3, {}},
      {"removeAllDefineParameter(false)",
       [](OvProgramLabelState& s) { s.removeAllDefineParameter(false); },
       {},
       0,
       {"A", "B", "C"}},
      {"removeDefineParameter(1, true)",
       [](OvProgramLabelState& s) { EXPECT_EQ(s.removeDefineParameter(1, true), nullptr); },
       {"A", "C"},
       1,
       {}},
      {"removeDefineParameter(3, true)",
       [](OvProgramLabelState& s) { EXPECT_EQ(s.removeDefineParameter(3, true), nullptr); },
       {"A", "B", "C"},
       0,
       {}},
      {"insertDefineParameter(null, 0)",
       [](OvProgramLabelState& s) { EXPECT_FALSE(s.insertDefineParameter(nullptr, 0)); },
       {"A", "B", "C"},
       0,
       {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    int ends = 0;
    OvProgramLabelState* state = held(OvProgramLabelState::create());
    // Inserted at the end past the count, before an index below it.
    ASSERT_TRUE(state->insertDefineParameter(new OvCountedDefine("C", ends), 7));
    // The list grows as C, then A C, then A B C: index 7 on an empty list puts C at 0, index 0
    // puts A before it, and index 1 puts B between the two.
    ASSERT_TRUE(state->insertDefineParameter(new OvCountedDefine("A", ends), 0));
    ASSERT_TRUE(state->insertDefineParameter(new OvCountedDefine("B", ends), 1));
    std::vector<const OvAutoParameter*> all;
    for (unsigned i = 0; i < 3; ++i)
      all.push_back(state->getDefineParameter(i));
    // Index 3 equals the count and is the first one out of range, the value at which an off-by-one
    // in the bounds check would show.
    EXPECT_EQ(state->getDefineParameter(3), nullptr);
    EXPECT_EQ(state->editDefineParameter(3), nullptr);
    // The mark is cleared and both versions are noted after the three insertions, so the
    // comparisons below show the effect of the row's edit alone.
    state->resetIsUsageModified();
    const uint32_t version = state->getVersion();
    const int defineVersion = state->getDefineVersion();

    if (row.handedBack.empty()) {
      row.edit(*state);
    } else {
      // With false the list lets go of its parameters without destroying them, so the pointers
      // collected in `all` before the call are still good. They are the only way left to reach the
      // parameters.
      state->removeAllDefineParameter(false);
      std::vector<std::string> names;
      for (const OvAutoParameter* parameter : all) {
        names.push_back(parameter->getParameterName());
        const_cast<OvAutoParameter*>(parameter)->destroy();
      }
      EXPECT_EQ(names, row.handedBack);
      EXPECT_EQ(ends, 3) << "the caller ends them";
      // The three ends just counted were caused by the test, not by the removal. Back at 0, the
      // counter can be compared with the row's `ended`.
      ends = 0;
    }
    std::vector<std::string> left;
    for (unsigned i = 0; i < state->getNbDefineParameters(); ++i)
      left.push_back(state->getDefineParameter(i)->getParameterName());
    EXPECT_EQ(left, row.left);
    EXPECT_EQ(ends, row.ended);
    EXPECT_EQ(state->getVersion(), version);
    EXPECT_EQ(state->getDefineVersion(), defineVersion);
    EXPECT_FALSE(state->isUsageModified());

    // Taken out without ending it, a parameter is the caller's.
    OvAutoParameter* taken = state->removeDefineParameter(0, false);
    // Rows that emptied the list have no index 0 any more, so the removal gives null and there is
    // nothing to destroy.
    if (row.left.empty()) {
      EXPECT_EQ(taken, nullptr);
    } else {
      ASSERT_NE(taken, nullptr);
      EXPECT_EQ(taken->getParameterName(), row.left[0]);
      EXPECT_EQ(state->getNbDefineParameters(), row.left.size() - 1);
      // The counter already holds what the edit ended, so the effect of this one destroy() is
      // measured as a difference.
      const int before = ends;
      taken->destroy();
      EXPECT_EQ(ends, before + 1);
    }
    // The rest end with the state.
    const int before = ends;
    // The count is read before release(), since the state cannot be asked afterwards. In the row
    // that removes index 1, B makes the counter 1, destroying A makes it 2, and C, the one left,
    // ends with the state and makes it 3.
    const unsigned rest = state->getNbDefineParameters();
    release(state);
    EXPECT_EQ(ends, before + int(rest));
  }
}

TEST(OvProgramLabelStateTest, SourcesDefinesAndVersions)
{
  OvProgramLabelState* state = held(OvProgramLabelState::create());
  state->setProgramSource(eVertexProgram, "void main() {}");
  const uint32_t version = state->getVersion();
  EXPECT_TRUE(state->isUsageModified());
  state->resetIsUsageModified();
  // Giving the text the state already holds is no change: neither the version nor the usage mark
  // moves. Without this, setting the same source repeatedly would keep marking the state.
  state->setProgramSource(eVertexProgram, "void main() {}");
  EXPECT_EQ(state->getVersion(), version);
  EXPECT_FALSE(state->isUsageModified());
  state->setProgramTypeState(eVertexProgram, false);
  EXPECT_FALSE(state->isUsageModified()) << "a stage switch does not mark the state";
  EXPECT_FALSE(state->isProgramTypeActive(eVertexProgram));

  state->addDefineMacro("AB=2");
  state->addDefineMacro("A");
  // Each macro is stored with a blank behind it, the last one too. The expected strings in these
  // tests therefore end in a blank whenever a macro is left.
  EXPECT_EQ(state->getDefines(), "AB=2 A ");
  state->resetIsUsageModified();
  const uint32_t before = state->getVersion();
  state->removeDefineMacro("A");
  EXPECT_EQ(state->getDefines(), "AB=2 ") << "the macro A goes, not the longer macro that begins with its letter";
  // One removal raises the version by exactly one and sets the usage mark, as the comparison with
  // `before` shows.
  EXPECT_EQ(state->getVersion(), before + 1);
  EXPECT_TRUE(state->isUsageModified());
  release(state);
}

// A macro is removed whole, by its text or, for a macro with a value, by its name; a text that
// is only part of a macro removes nothing.
TEST(OvProgramLabelStateTest, RemovingADefineMacroTakesThatMacroOnly)
{
  // Removal compares whole macros: AB takes AB=2 out by its name, while B and B=2 match only its
  // tail and take nothing. Macros behind the removed one keep their order, and of two equal macros
  // one stays.
  const struct
  {
    std::vector<const char*> macros;
    const char* removed;
    const char* expected;
  } rows[] = {
      {{"AB=2", "A"}, "A", "AB=2 "},
      {{"AB=2", "A"}, "AB=2", "A "},
      {{"AB=2", "A"}, "AB", "A "},
      {{"A=1", "AB=2"}, "A", "AB=2 "},
      {{"AB=2", "A"}, "B=2", "AB=2 A "},
      {{"AB=2", "A"}, "B", "AB=2 A "},
      {{"X", "A", "B"}, "A", "X B "},
      {{"NB=4", "NB"}, "NB=4", "NB "},
      {{"LONG_NAME"}, "LONG", "LONG_NAME "},
      {{"A"}, "", "A "},
      {{"A", "A"}, "A", "A "},
  };
  // The state is new for each row, so the expected string depends on that row's macros alone.
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string("without ") + row.removed);
    OvProgramLabelState* state = held(OvProgramLabelState::create());
    for (const char* macro : row.macros)
      state->addDefineMacro(macro);
    state->removeDefineMacro(row.removed);
    EXPECT_EQ(state->getDefines(), row.expected);
    release(state);
  }
}

// A label state's text is resolved by the registered sources as they stand when it is given,
// however the registry changes before the text is first read (by getProgramSource or by a
// save), and a text taken from the registry by name is the registered one at that moment.
struct OvRegistryChangeRow
{
  // One change of the registry: its content before, the text given to the states, the change made
  // afterwards, and the vertex text both states must still report.
  const char* label;
  // The registry before the state takes its text.
  void (*before)(OvProgramSourceManager& sources);
  // The vertex text given, or with `byName` the registered name it is taken from.
  const char* text;
  // False passes `text` to setProgramSource() as source code; true passes it to
  // setProgramSourceFromRegistry() as a name.
  bool byName;
  // Runs after both states were given their text and before either of them is read.
  void (*after)(OvProgramSourceManager& sources);
  // An empty text means that the name was not registered when it was asked for. The vertex stage
  // is then expected to be inactive as well.
  const char* expected;
};

// Stands at namespace scope so that the characters outlive each registration that refers to them.
// The rows pass sizeof minus one, which leaves out the closing zero: 12 characters of an array of
// 13.
const char cLasting[] = "lasting text";

// An include directive is replaced together with the blank in front of it, so "a #include
// \"OvLateInc\" b" becomes "afirst b" when the include holds "first". A missing include leaves an
// error comment at the same place, and registering the name later does not change that text.
const OvRegistryChangeRow gRegistryChangeRows[] = {
    {"an include registered later", [](OvProgramSourceManager& sources) { sources.remove("OvLateInc"); },
     "a #include \"OvLateInc\" b", false,
     [](OvProgramSourceManager& sources) { sources.add("OvLateInc", "late", true); },
     "a/* INCLUDE ERROR: cannot open file 'OvLateInc' */ b"},
    {"an include replaced later", [](OvProgramSourceManager& sources) { sources.add("OvLateInc", "first", true); },
     "a #include \"OvLateInc\" b", false,
     [](OvProgramSourceManager& sources) { sources.add("OvLateInc", "second", true); }, "afirst b"},
    {"an include removed later", [](OvProgramSourceManager& sources) { sources.add("OvLateInc", "kept", true); },
     "#include \"OvLateInc\"", false, [](OvProgramSourceManager& sources) { sources.remove("OvLateInc"); }, "kept"},
    {"an include given lasting text later",
     [](OvProgramSourceManager& sources) { sources.add("OvLateInc", "copied", true); }, "#include \"OvLateInc\"", false,
     [](OvProgramSourceManager& sources) { sources.addLasting("OvLateInc", cLasting, sizeof cLasting - 1); }, "copied"},
    {"another name changed", [](OvProgramSourceManager& sources) { sources.add("OvLateInc", "one", true); },
     "#include \"OvLateInc\"", false,
     [](OvProgramSourceManager& sources) {
       // An unrelated name comes and goes, which changes the registry without touching the
       // include. The name is removed right here because the test's own clean-up does not cover
       // it.
       sources.add("OvOtherInc", "other", true);
       sources.remove("OvOtherInc");
     },
     "one"},
    {"a registered text replaced", [](OvProgramSourceManager& sources) { sources.add("OvNamed", "named", true); },
     "OvNamed", true, [](OvProgramSourceManager& sources) { sources.add("OvNamed", "replaced", true); }, "named"},
    {"a registered text removed",
     [](OvProgramSourceManager& sources) { sources.addLasting("OvNamed", cLasting, sizeof cLasting - 1); }, "OvNamed",
     true, [](OvProgramSourceManager& sources) { sources.remove("OvNamed"); }, "lasting text"},
    {"a registered text whose include changes",
     [](OvProgramSourceManager& sources) {
       // A registered text may itself contain an include. Both levels are settled when the text is
       // taken: "x #include \"OvLateInc\" y" with "inner" gives "xinner y", and the later
       // "changed" is not seen.
       sources.add("OvLateInc", "inner", true);
       sources.add("OvNamed", "x #include \"OvLateInc\" y", true);
     },
     "OvNamed", true, [](OvProgramSourceManager& sources) { sources.add("OvLateInc", "changed", true); }, "xinner y"},
    {"a name not registered", [](OvProgramSourceManager& sources) { sources.remove("OvNamed"); }, "OvNamed", true,
     [](OvProgramSourceManager& sources) { sources.add("OvNamed", "late", true); }, ""},
};

TEST(OvProgramLabelStateTest, TextsAreResolvedByTheRegistryAsItStoodWhenGiven)
{
  OvProgramSourceManager& sources = OvProgramSourceManager::get();
  for (const OvRegistryChangeRow& row : gRegistryChangeRows) {
    SCOPED_TRACE(row.label);
    // One state read by getProgramSource, one first read by its save.
    OvProgramLabelState* read = held(OvProgramLabelState::create());
    OvProgramLabelState* saved = held(OvProgramLabelState::create());
    // Each row sets up the names it needs, because the registry still holds what the row before
    // left in it.
    row.before(sources);
    for (OvProgramLabelState* state : {read, saved}) {
      if (row.byName)
        state->setProgramSourceFromRegistry(eVertexProgram, row.text);
      else
        state->setProgramSource(eVertexProgram, row.text);
    }
    row.after(sources);
    // The save has to be the first thing that reads `saved`. Calling getProgramSource() on it
    // earlier would let the two states take the same path and leave the save untested.
    const std::string text = save(*saved);
    EXPECT_EQ(read->getProgramSource(eVertexProgram), row.expected);
    // A stage counts as active exactly when it has a text, and here only the row with the
    // unregistered name has none.
    EXPECT_EQ(read->isProgramTypeActive(eVertexProgram), row.expected[0] != '\0');
    // The search is skipped for an empty expectation, since find() with an empty string succeeds
    // in whatever text it is given.
    if (row.expected[0] != '\0') {
      EXPECT_NE(text.find(row.expected), std::string::npos) << text;
    }
    // Reading the state after the save must give the same text, so saving neither loses nor alters
    // it.
    EXPECT_EQ(saved->getProgramSource(eVertexProgram), row.expected);
    release(read);
    release(saved);
  }
  sources.remove("OvLateInc");
  sources.remove("OvNamed");
}

TEST(OvProgramLabelStateTest, ARegisteredTextTakenTwiceRaisesTheVersionOnce)
{
  OvProgramSourceManager& sources = OvProgramSourceManager::get();
  sources.add("OvNamedTwice", "void main() {}", true);
  OvProgramLabelState* state = held(OvProgramLabelState::create());
  state->setProgramSourceFromRegistry(eFragmentProgram, "OvNamedTwice");
  const uint32_t version = state->getVersion();
  state->resetIsUsageModified();
  state->setProgramSourceFromRegistry(eFragmentProgram, "OvNamedTwice");
  // The same characters given directly are no change either. What counts is the resolved text and
  // not whether it came from the registry.
  state->setProgramSource(eFragmentProgram, "void main() {}");
  EXPECT_EQ(state->getVersion(), version);
  EXPECT_FALSE(state->isUsageModified());
  // A name that is not registered replaces the earlier text by an empty one. That is a real
  // change, so the version has to rise, though the test does not say by how much.
  state->setProgramSourceFromRegistry(eFragmentProgram, "OvNotRegisteredAnywhere");
  EXPECT_EQ(state->getProgramSource(eFragmentProgram), "");
  EXPECT_GT(state->getVersion(), version);
  // A state that ends before it read its text leaves the registry free to change.
  OvProgramLabelState* unread = held(OvProgramLabelState::create());
  unread->setProgramSourceFromRegistry(eVertexProgram, "OvNamedTwice");
  release(unread);
  // Removed while `state` still exists: a label state does not need the registered entry to stay.
  sources.remove("OvNamedTwice");
  release(state);
}

TEST(OvProgramLabelStateTest, MetaProgramsFollowTheKey)
{
  OvProgramLabelState* state = held(OvProgramLabelState::create("void main() {}", "void main() {}", 0));
  OvAutoParameterSet set;
  OvMetaProgram* first = state->getMetaProgram(&set);
  ASSERT_NE(first, nullptr);
  // The same set and an unchanged state give the same key, so the second call returns the stored
  // program and builds no other.
  EXPECT_EQ(state->getMetaProgram(&set), first);
  EXPECT_NE(first->getVertexProgram(), nullptr);
  EXPECT_NE(first->getFragmentProgram(), nullptr);
  // The state was created with two texts only, and a stage without a text gets no program.
  EXPECT_EQ(first->getGeometryProgram(), nullptr);
  EXPECT_EQ(first->editVertexProgram(), first->getVertexProgram());
  EXPECT_EQ(first->editFragmentProgram(), first->getFragmentProgram());
  EXPECT_EQ(first->editGeometryProgram(), nullptr);
  EXPECT_TRUE(first->isUsageModified());
  // Asking for a meta program does not compile it; it starts out marked as modified and not
  // compiled.
  EXPECT_EQ(first->getCompilationStatus(), OvMetaProgram::eNotCompiled);
  // The state drops its stored meta programs here, so `first` is not used below this line.
  state->reset();
  EXPECT_EQ(state->getNbMetaPrograms(), 0u);
  release(state);
}

TEST(OvMetaProgramTest, StagesStatusAndAttributes)
{
  OvProgramLabelState* state = held(OvProgramLabelState::create("void main() {}", "void main() {}", 0));
  OvMetaProgram* metaProgram = OvMetaProgram::create(state);
  const OvProgram* vertex = metaProgram->getVertexProgram();
  OvProgram* fragment = OvProgram::create(eFragmentProgram, metaProgram);
  metaProgram->setProgram(eVertexProgram, fragment);
  EXPECT_EQ(metaProgram->getVertexProgram(), vertex) << "a program of another stage";
  // The vertex slot refused the fragment program and kept its own, so the program still belongs to
  // the test, which has to destroy it.
  fragment->destroy();

  metaProgram->setCompilationStatus(OvMetaProgram::eCompilationFailed);
  const uint32_t version = metaProgram->getVersion();
  // Setting the define string to its present value must leave both the version and the failed
  // status alone. Only a different string, as a few lines below, puts the program back to not
  // compiled.
  metaProgram->setAutoDefineString(metaProgram->getAutoDefineString());
  EXPECT_EQ(metaProgram->getVersion(), version);
  EXPECT_EQ(metaProgram->getCompilationStatus(), OvMetaProgram::eCompilationFailed);
  metaProgram->setAutoDefineString("#define X 1\n");
  EXPECT_EQ(metaProgram->getCompilationStatus(), OvMetaProgram::eNotCompiled);

  metaProgram->setCompilationStatus(OvMetaProgram::eCompiled);
  // The creation policy sets the usage mark without touching the status: a compiled program stays
  // compiled, unlike after a change of its define string.
  metaProgram->setCreationPolicy(eAlways);
  EXPECT_TRUE(metaProgram->isUsageModified());
  EXPECT_EQ(metaProgram->getCompilationStatus(), OvMetaProgram::eCompiled);

  EXPECT_EQ(metaProgram->getAttributeParameter(0), nullptr);
  EXPECT_FALSE(metaProgram->insertAttributeParameter(nullptr, 0));

  // The handle is the device object: a valid one recorded clears the mark, an invalid one
  // leaves it.
  metaProgram->setAutoDefineString("#define X 2\n");
  ASSERT_TRUE(metaProgram->isUsageModified());
  metaProgram->setHandle(OvGraphicsObject::cInvalidDeviceObject);
  EXPECT_TRUE(metaProgram->isUsageModified());
  metaProgram->setHandle(5);
  EXPECT_EQ(metaProgram->getHandle(), 5u);
  EXPECT_EQ(metaProgram->getDeviceObject(), 5u);
  EXPECT_FALSE(metaProgram->isUsageModified());
  // A valid handle clears the usage mark but says nothing about compilation. The status is still
  // the one left by the last change of the define string.
  EXPECT_EQ(metaProgram->getCompilationStatus(), OvMetaProgram::eNotCompiled);
  metaProgram->setHandle(OvGraphicsObject::cInvalidDeviceObject);
  EXPECT_EQ(metaProgram->getHandle(), OvGraphicsObject::cInvalidDeviceObject);
  metaProgram->destroy();
  release(state);
}

TEST(OvProgramLabelStateTest, StreamsItsSourcesAndRejectsExtraStages)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  OvProgramLabelState* state = held(OvProgramLabelState::create("void main() {}", "void f() {}", 0));
  state->setLabel("OvStreamedLabel");
  // Whether a stage is switched on is stored apart from its text, so after the load the fragment
  // source has to be there although the stage is off.
  state->setProgramTypeState(eFragmentProgram, false);
  state->addDefineMacro("N=2");
  const std::string text = save(*state);

  OvProgramLabelState* read = OvProgramLabelState::cast(load(text));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getProgramSource(eVertexProgram), "void main() {}");
  EXPECT_EQ(read->getProgramSource(eFragmentProgram), "void f() {}");
  EXPECT_FALSE(read->getProgramTypeState(eFragmentProgram));
  EXPECT_EQ(read->getDefines(), "N=2 ");
  EXPECT_EQ(read->getLabel(), "OvStreamedLabel");
  EXPECT_TRUE(read->isUsageModified());
  read->destroy();
  // An undamaged file must load without a report. This also makes sure that the report examined
  // further down comes from the altered text.
  EXPECT_TRUE(reports.take().empty());

  // A count above the three stages reads the three and is reported.
  std::string tampered = text;
  const size_t at = tampered.find("programsCount");
  ASSERT_NE(at, std::string::npos);
  // The first 3 behind the key is the number of stages. The value put in its place is above the
  // largest signed 32-bit number and still fits in an unsigned one, so it reaches the reader as a
  // huge count and not as a number it cannot hold.
  const size_t digit = tampered.find('3', at);
  tampered.replace(digit, 1, "4000000000");
  OvProgramLabelState* bounded = OvProgramLabelState::cast(load(tampered));
  // The wrong count does not make the load fail: the object comes back with its sources, and the
  // report is the only sign that something was wrong.
  ASSERT_NE(bounded, nullptr);
  EXPECT_EQ(bounded->getProgramSource(eVertexProgram), "void main() {}");
  const std::vector<std::string> labels = reports.take();
  ASSERT_FALSE(labels.empty());
  EXPECT_NE(labels[0].find("\"programsCount\" is 4000000000"), std::string::npos) << labels[0];
  bounded->destroy();
  release(state);
}

// Saves an object through one stream form and loads it back (null unless one object came back).
template <class Stream> OvObject* roundTrip(const OvObject& object)
{
  // Does what save() and load() do together, with the stream class left open. The writing stream
  // ends with its block before the buffer is copied into a second one opened for reading.
  std::stringbuf buffer;
  {
    Stream stream(&buffer);
    EXPECT_TRUE(stream.save("", std::vector<const OvObject*>{&object}));
  }
  std::stringbuf input(buffer.str(), std::ios_base::in);
  Stream stream(&input);
  std::vector<OvObject*> objects;
  EXPECT_TRUE(stream.load("", objects, nullptr));
  if (objects.size() == 1)
    return objects[0];
  // With another number of roots the caller gets null and could not reach these objects, so they
  // are destroyed here.
  for (OvObject* read : objects)
    read->destroy();
  return nullptr;
}

// A label is any text: it comes back whole in every form, and so do the fields after it.
TEST(OvProgramLabelStateTest, LabelsOfAnyTextComeBackWithTheRestOfTheState)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  // The labels hold what a text or tag format has to treat with care: leading and inner blanks, a
  // tab and a line break, quotes, a closing backslash, markup, no characters at all, and a
  // character of two bytes.
  const char* const labels[] = {"OvLabelPlain",  "Ov label with blanks", "",          " OvLabelLead",
                                "Ov\ttab\nline", "Ov \"quoted\" label",  "OvLabel\\", "<!--",
                                "</label>",      "OvLabel\xc3\xa9"};
  // The three instantiations of roundTrip() have the same signature, so plain function pointers
  // let them share one table.
  typedef OvObject* (*RoundTrip)(const OvObject&);
  const std::pair<const char*, RoundTrip> forms[] = {{"K3 text", &roundTrip<OvFoundation::OvK3TextStream>},
                                                     {"K3 binary", &roundTrip<OvFoundation::OvK3BinaryStream>},
                                                     {"K4 text", &roundTrip<OvFoundation::OvK4TextStream>}};
  for (const char* label : labels) {
    SCOPED_TRACE(label);
    OvProgramLabelState* state = held(OvProgramLabelState::create("void main() {}", "void f() {}", 0));
    state->setLabel(label);
    state->addDefineMacro("N=2");
    for (const auto& form : forms) {
      SCOPED_TRACE(form.first);
      OvProgramLabelState* read = OvProgramLabelState::cast(form.second(*state));
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(read->getLabel(), label);
      // These two fields catch a label that was read too short or too long. The label alone might
      // look right while the reader stands at the wrong place for what follows it.
      EXPECT_EQ(read->getProgramSource(eFragmentProgram), "void f() {}");
      EXPECT_EQ(read->getDefines(), "N=2 ");
      read->destroy();
    }
    release(state);
  }
  // Ten labels in three forms make 30 round trips, and none of them may have caused a report.
  EXPECT_TRUE(reports.take().empty());
}

TEST(OvProgramStateTest, LabelStatesByIdentifierAndParent)
{
  OvProgramState* parent = OvProgramState::create();
  parent->addReference();
  OvProgramState* child = OvProgramState::create();
  child->addReference();
  EXPECT_TRUE(parent->addProgramsAsString("void main() {}", "void main() {}", 1));
  // Adding refuses a label that is already present, and replacing overwrites it. Either way label
  // 1 keeps a single entry, so the count stays at 1.
  EXPECT_FALSE(parent->addProgramsAsString("other", "other", 1));
  EXPECT_EQ(parent->getProgramLabelStateById(1, false)->getProgramSource(eVertexProgram), "void main() {}");
  EXPECT_TRUE(parent->addOrReplaceProgramsAsString("replaced", "replaced", 1));
  EXPECT_EQ(parent->getProgramLabelStateById(1, false)->getProgramSource(eVertexProgram), "replaced");
  EXPECT_EQ(parent->getNbProgramLabelState(), 1u);

  child->setParent(parent);
  // The second argument decides whether the parent is searched. The child has no label state of
  // its own yet, so false gives null and true gives the very object the parent holds, not a copy.
  EXPECT_EQ(child->getProgramLabelStateById(1, false), nullptr);
  EXPECT_EQ(child->getProgramLabelStateById(1, true), parent->getProgramLabelStateById(1, false));
  // The child already has this state as its parent, so accepting the call would close a loop. It
  // is refused and leaves the parent without one; the self-reference below is refused too, and the
  // child keeps its earlier parent.
  parent->setParent(child);
  EXPECT_EQ(parent->getParent(), nullptr) << "no cycle";
  child->setParent(child);
  EXPECT_EQ(child->getParent(), parent);

  // With the label -1 the two stages are not gathered in one label state: after both calls a
  // single one is left, and the vertex text "v" is not in it. Looking up -1 finds nothing, even
  // with the parent included.
  child->setProgramAsString(eVertexProgram, "v", -1);
  child->setProgramAsString(eFragmentProgram, "f", -1);
  ASSERT_EQ(child->getNbProgramLabelState(), 1u);
  EXPECT_EQ(child->getProgramLabelStateByIndex(0)->getProgramSource(eVertexProgram), "");
  EXPECT_EQ(child->getProgramLabelStateById(-1, true), nullptr);

  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  // Two empty texts are refused with exactly one report, and the label stays unused.
  EXPECT_FALSE(child->addOrReplaceProgramsAsString("", "", 3));
  const std::vector<std::string> labels = reports.take();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0],
            "OvProgramState::addOrReplacePrograms() : Both the vertex program and the fragment don't exist.");
  // The child refers to the parent, so it is released first.
  release(child);
  release(parent);
}

TEST(OvProgramStateTest, StoringTheStateAlreadyHeldKeepsItAlive)
{
  OvProgramState* state = OvProgramState::create();
  state->addReference();
  OvProgramLabelState* label = OvProgramLabelState::create("v", "f", 2);
  ASSERT_TRUE(state->setProgramLabelState(label));
  // The label state was created without a holder, so this one reference is the program state's.
  EXPECT_EQ(label->getNbReferences(), 1u);
  // Here the old and the new entry are the same object. Dropping the old reference before taking
  // the new one would bring the count to 0 and end the object that is about to be stored.
  EXPECT_TRUE(state->setProgramLabelState(label)) << "the same object again";
  EXPECT_EQ(label->getNbReferences(), 1u);
  // Replacing an entry by itself displaces nothing, so no earlier label state is returned and the
  // count stays at 1.
  EXPECT_EQ(state->setProgramLabelStateByIndex(label, 0), nullptr);
  EXPECT_EQ(label->getNbReferences(), 1u);
  EXPECT_EQ(state->getProgramLabelStateById(2, false)->getProgramSource(eFragmentProgram), "f");

  // With false the label states are returned to the caller and not destroyed, so the test has to
  // release the one it gets.
  std::vector<OvProgramLabelState*> taken = state->removeAllProgramProgramLabelStates(false);
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_TRUE(state->isUsageModified());
  release(taken[0]);
  release(state);
}

TEST(OvProgramStateTest, ALabelStateIsReleasedOnlyByItsHolders)
{
  OvProgramState* state = OvProgramState::create();
  state->addReference();
  OvProgramLabelState* label = OvProgramLabelState::create("v", "f", 2);
  state->insertProgramLabelState(label, 0);
  ASSERT_EQ(label->getNbReferences(), 1u);

  // A meta program holds no reference on its label state: moving it to another label
  // state must not release the first one.
  OvProgramLabelState* other = held(OvProgramLabelState::create("v2", "f2", 3));
  OvMetaProgram* metaProgram = OvMetaProgram::create(label);
  metaProgram->setProgramLabelState(other);
  EXPECT_EQ(label->getNbReferences(), 1u);
  // The lookup reads the first label state's text after the move, which would fail if the move had
  // ended that state.
  EXPECT_EQ(state->getProgramLabelStateById(2, false)->getProgramSource(eVertexProgram), "v");
  // The meta program now refers to `other` without holding it, so it is destroyed before `other`
  // is released.
  metaProgram->destroy();

  EXPECT_TRUE(state->removeProgramLabelStateById(2));
  // The first call took the entry out, so the same label is no longer found and the result is
  // false.
  EXPECT_FALSE(state->removeProgramLabelStateById(2));
  release(other);
  release(state);
}

TEST(OvProgramStateTest, StreamsLabelStatesAndKeepsTheFirstOfALabel)
{
  OvProgramState* state = OvProgramState::create();
  state->addReference();
  const std::string empty = save(*state);
  OvProgramState* readEmpty = OvProgramState::cast(load(empty));
  ASSERT_NE(readEmpty, nullptr);
  EXPECT_EQ(readEmpty->getNbProgramLabelState(), 0u);
  EXPECT_EQ(readEmpty->getParent(), nullptr);
  readEmpty->destroy();

  state->addProgramsAsString("first", "first", 1);
  // Index 9 lies beyond the single entry present; the label state is stored all the same, and two
  // are counted after the load.
  state->insertProgramLabelState(OvProgramLabelState::create("other", "other", 2), 9);
  std::string text = save(*state);
  OvProgramState* read = OvProgramState::cast(load(text));
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->getNbProgramLabelState(), 2u);
  EXPECT_EQ(read->getProgramLabelStateById(2, false)->getProgramSource(eVertexProgram), "other");
  read->destroy();

  // Give the second label state the first one's label: the reader keeps the first.
  const size_t particle = text.find("\"Particle\"");
  ASSERT_NE(particle, std::string::npos) << text;
  // The 10 characters replaced are the eight letters of Particle and its two quotes. This works
  // because a label state is saved under its label's name and not under its number.
  text.replace(particle, 10, "\"Shadow\"");
  OvProgramState* duplicate = OvProgramState::cast(load(text));
  ASSERT_NE(duplicate, nullptr);
  ASSERT_EQ(duplicate->getNbProgramLabelState(), 1u);
  EXPECT_EQ(duplicate->getProgramLabelStateByIndex(0)->getProgramSource(eVertexProgram), "first");
  duplicate->destroy();

  // A name no run of the test before in the same process registered: the states stay registered
  // for the process.
  static int sRuns = 0;
  const std::string registered = "OvStreamTestState" + std::to_string(++sRuns);
  EXPECT_TRUE(OvProgramState::registerProgramState(registered, state));
  OvProgramState* second = OvProgramState::create();
  // The name is taken, so the second state is refused and remains the test's to destroy. The
  // lookup further down must still give the first one.
  EXPECT_FALSE(OvProgramState::registerProgramState(registered, second));
  second->destroy();
  EXPECT_EQ(OvProgramState::getRegisterProgramState(registered), state);
  ASSERT_NE(OvProgramState::getDefaultProgramState(OvProgramState::eFixedQuality), nullptr);
  EXPECT_EQ(OvProgramState::getDefaultProgramState(OvProgramState::eFixedQuality)->getNbProgramLabelState(), 1u);
  release(state);
}

// A file cut short or naming an unknown class: the objects the loader made and gave nobody
// are destroyed with the load; what is left is a root or held by one. (The sanitizer stage
// sees a leak.)
TEST(OvProgramStateTest, ALoadLeavesNoObjectThatNobodyHolds)
{
  OvProgramState* parent = OvProgramState::create();
  parent->addReference();
  parent->addProgramsAsString("parent", "parent", 1);
  OvProgramState* root = OvProgramState::create();
  root->addReference();
  root->addProgramsAsString("first", "first", 1);
  root->addProgramsAsString("second", "second", 2);
  root->setParent(parent);
  // Five objects are in this text: the root with its two label states, and the parent with its
  // one. Each row below counts how many of these five are left after a load.
  const std::string text = save(*root);
  release(root);
  release(parent);

  // The root's record comes last in the data.
  const size_t rootRecord = text.rfind('{', text.rfind("\"Id\":"));
  const size_t rootParent = text.rfind("programStateParent");
  ASSERT_NE(text.find("\"References\""), std::string::npos) << text;
  ASSERT_NE(rootParent, std::string::npos) << text;
  // The root's class renamed: its record is passed over, and nobody takes the others.
  const size_t roots = text.find("\"RootObjects\"");
  ASSERT_NE(roots, std::string::npos);
  // The text from the first digit onwards goes through stoi(), which stops at the first character
  // that is not a digit, so only the identifier is left.
  const std::string rootId = std::to_string(std::stoi(text.substr(text.find_first_of("0123456789", roots))));
  std::string unknownRoot = text;
  // The comma belongs to the search text so that an identifier such as 1 does not match the
  // beginning of 12.
  const size_t rootEntry = unknownRoot.find("\"OvProgramState\":" + rootId + ",");
  ASSERT_NE(rootEntry, std::string::npos) << text;
  // Both names have 14 letters, 16 characters with their quotes, so only the class changes and the
  // identifier behind it stays.
  unknownRoot.replace(rootEntry, 16, "\"OvUnknownState\"");

  // A label state listed as the root, held only by the program state nobody takes: it ends
  // with its holder, and the caller receives null.
  std::string heldRoot = text;
  const size_t labelEntry = heldRoot.find("\"OvProgramLabelState\":", heldRoot.find("\"Objects\""));
  ASSERT_NE(labelEntry, std::string::npos);
  // The entry's key is 22 characters long: 19 letters, two quotes and the colon. The identifier
  // starts right behind it.
  const std::string labelId = std::to_string(std::stoi(heldRoot.substr(labelEntry + 22)));
  heldRoot.replace(heldRoot.find_first_of("0123456789", heldRoot.find("\"RootObjects\"")), rootId.size(), labelId);

  // The root named as its own parent, and as the parent of its parent.
  const std::string parentKey = "programStateParent\":";
  std::string selfParent = text;
  // The last occurrence of the key is the root's own, because its record stands last. The value
  // reaches up to the next comma.
  const size_t rootParentValue = selfParent.rfind(parentKey) + parentKey.size();
  selfParent.replace(rootParentValue, selfParent.find(',', rootParentValue) - rootParentValue, rootId);
  std::string cycle = text;
  // A value of -1 stands for no parent, which in this data is the parent state's own entry. Naming
  // the root there closes the loop root, parent, root.
  const size_t noParent = cycle.find(parentKey + "-1");
  ASSERT_NE(noParent, std::string::npos) << text;
  cycle.replace(noParent + parentKey.size(), 2, rootId);
  // The same with a label state as the root: the state whose parent is refused lost its only
  // holder when the refused parent ended, and nobody else takes it.
  std::string cycleHeldRoot = cycle;
  cycleHeldRoot.replace(cycleHeldRoot.find_first_of("0123456789", cycleHeldRoot.find("\"RootObjects\"")), rootId.size(),
                        labelId);

  // The root lists itself among its label states.
  std::string listsItself = text;
  // The search starts at the root's record, so the number found is the first entry of the root's
  // list and not one of the parent's.
  const size_t rootList = listsItself.find_first_of("0123456789", listsItself.find("programLabelStates", rootRecord));
  listsItself.replace(rootList, listsItself.find_first_not_of("0123456789", rootList) - rootList, rootId);

  // The parent lists itself, and the file ends before the root's record: only the parent
  // itself named it.
  const std::string parentId = text.substr(rootParentValue, text.find(',', rootParentValue) - rootParentValue);
  std::string parentListsItself = text;
  // The first list in the text is taken to be the parent's. The assertion below confirms that it
  // lies before the root's record.
  const size_t parentList = parentListsItself.find_first_of("0123456789", parentListsItself.find("programLabelStates"));
  parentListsItself.replace(parentList, parentListsItself.find_first_not_of("0123456789", parentList) - parentList,
                            parentId);
  ASSERT_LT(parentList, rootRecord);
  // The start of the last record is searched again, since the number written above may have moved
  // it away from rootRecord.
  parentListsItself.resize(parentListsItself.rfind('{', parentListsItself.rfind("\"Id\":")));

  struct Row
  {
    const char* name;
    std::string text;
    bool loaded;
    // Entries of the result that are not null. A root that ended during the load still has its
    // place in the list, as null.
    size_t roots;
    // Objects of the five that still exist after the load, the roots among them.
    size_t alive;
  };
  // The last number follows from who holds whom. When the root lists itself, its first label state
  // is lost and four remain: the root, its second label state, the parent and the parent's label
  // state. When a parent is refused, it ends together with its label state, which leaves three.
  const Row rows[] = {
      // Made, but nothing read and nobody given anything.
      {"BeforeTheReferences", text.substr(0, text.find("\"References\"")), false, 0, 0},
      // The root is the caller's; its label states and parent were never given to it.
      {"BeforeTheRootsData", text.substr(0, rootRecord), false, 1, 1},
      // The root holds its two label states; its parent was never given to it.
      {"InTheRootsParentField", text.substr(0, rootParent + 5), false, 1, 3},
      {"UnknownRootClass", unknownRoot, true, 0, 0},
      {"RootHeldByAnObjectNobodyTakes", heldRoot, true, 0, 0},
      // The parent is refused; nobody else takes it.
      {"RootIsItsOwnParent", selfParent, true, 1, 3},
      {"ParentDescendsFromTheRoot", cycle, true, 1, 3},
      {"ParentDescendsFromAStateNobodyTakes", cycleHeldRoot, true, 0, 0},
      // The root keeps its second label state and its parent; its first nobody takes.
      {"RootListsItself", listsItself, true, 1, 4},
      {"AnObjectNobodyTakesListsItself", parentListsItself, false, 1, 1},
      {"Whole", text, true, 1, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::stringbuf buffer(row.text, std::ios_base::in);
    OvFoundation::OvK4TextStream stream(&buffer);
    std::vector<OvObject*> objects;
    EXPECT_EQ(stream.load("", objects, nullptr), row.loaded);
    // The stream keeps an entry for each of the five objects in each row, the shortest cut
    // included. A null entry is an object that does not exist any more or was never made.
    ASSERT_EQ(stream.getLoadedObjects().size(), 5u);
    size_t roots = 0;
    for (OvObject* object : objects)
      roots += object != nullptr ? 1 : 0;
    EXPECT_EQ(roots, row.roots);
    size_t alive = 0;
    for (const auto& entry : stream.getLoadedObjects()) {
      if (entry.second == nullptr)
        continue;
      ++alive;
      const bool isRoot = std::find(objects.begin(), objects.end(), entry.second) != objects.end();
      // Reference counts belong to graphics objects, so the plain object pointer has to be
      // converted before its holders can be counted.
      const OvGraphicsObject* object = dynamic_cast<const OvGraphicsObject*>(entry.second);
      ASSERT_NE(object, nullptr);
      // A survivor is either handed to the caller or has a holder. One with neither could not be
      // reached by anybody after the load.
      EXPECT_TRUE(isRoot || object->getNbReferences() >= 1) << entry.first;
    }
    EXPECT_EQ(alive, row.alive);
    // Runs after the survivors were checked: ending a root also ends what only it holds, so the
    // pointers in the stream's table are not used past this point.
    for (OvObject* object : objects)
      if (object != nullptr)
        object->destroy();
  }
}

} // namespace

namespace {

// A meta program carrying a hand-made parameter structure, as a link would leave it.
OvMetaProgram* metaProgramWith(
    std::initializer_list<std::pair<const char*, std::pair<OvAutoParameter::OvParameterType, uint32_t>>> parameters)
{
  // Each entry gives a name, a type and a number of elements. The meta program is the caller's and
  // has to be destroyed by it.
  OvMetaProgram* metaProgram = OvMetaProgram::create();
  OvStructParameter* structure = new OvStructParameter;
  for (const auto& entry : parameters) {
    OvAutoParameter* parameter = new OvAutoParameter(entry.second.first, entry.second.second);
    parameter->setParameterName(entry.first);
    parameter->initialize(true);
    // The tests look parameters up by name, so the order in which they are inserted does not
    // matter to them.
    structure->insertParameter(parameter, 0);
  }
  metaProgram->setParameter(structure);
  return metaProgram;
}

// Copies a parameter's bytes out as floats. The size is in bytes, so a float array of 4 elements
// has 16 and gives 4 values, and a single two-component vector gives 2. The set must already have
// its parameters, and the name must be among them, since neither is checked.
std::vector<float> floatsOf(const OvAutoParameterSet& set, const char* name)
{
  const OvAutoParameter* parameter = static_cast<const OvAutoParameter*>(set.getParameters()->getParameter(name));
  std::vector<float> values(parameter->getDataSize() / 4);
  std::memcpy(values.data(), parameter->getData(), values.size() * 4);
  return values;
}

TEST(OvAutoParameterSetTest, ValuesCarryOverByNameAcrossPrograms)
{
  OvAutoParameterSet set;
  // The set has no parameter structure yet, so these values wait as init values, stored by name
  // and index.
  set.setParameterValue("uArray", 1.0f, 0);
  set.setParameterValue("uArray", 2.0f, 1);
  set.setParameterValue("uArray", 3.0f, 2);
  set.setParameterValue("uArray", 4.0f, 3);
  set.setParameterValue("uChanging", 7.0f, 0);

  OvMetaProgram* small =
      metaProgramWith({{"uArray", {OvAutoParameter::eFloat, 2}}, {"uChanging", {OvAutoParameter::eFloat, 1}}});
  set.generateParameters(small);
  // The array has two elements and takes indices 0 and 1. The values 3 and 4 have no place in it
  // and are kept for a larger one.
  EXPECT_EQ(floatsOf(set, "uArray"), (std::vector<float>{1, 2})) << "init values at their indices";
  set.setParameterValue("uArray", 10.0f, 0);
  // The valid indices are 0 and 1, so index 2 does not reach the array. It replaces the waiting
  // init value 3 by 99.
  set.setParameterValue("uArray", 99.0f, 2);
  EXPECT_EQ(floatsOf(set, "uArray"), (std::vector<float>{10, 2})) << "index at the size becomes an init value";

  OvMetaProgram* large =
      metaProgramWith({{"uArray", {OvAutoParameter::eFloat, 4}}, {"uChanging", {OvAutoParameter::eVec2f, 1}}});
  set.generateParameters(large);
  // Elements 0 and 1 come from the smaller array, where 10 had replaced 1. Elements 2 and 3 are
  // new and take the init values 99 and 4.
  EXPECT_EQ(floatsOf(set, "uArray"), (std::vector<float>{10, 2, 99, 4}))
      << "kept elements, then the init values for the new ones";
  // The value does not carry over from a float to a vector. The init value 7 fills the first
  // component, and the second, for which none was given, is 0.
  EXPECT_EQ(floatsOf(set, "uChanging"), (std::vector<float>{7, 0})) << "another type starts from the init values";
  EXPECT_EQ(set.getMetaProgramUseForGeneration(), large);

  small->destroy();
  large->destroy();
}

TEST(OvAutoParameterSetTest, StreamsItsLabelAndParameters)
{
  OvAutoParameterSet set;
  set.setProgramLabelId(3);
  OvMetaProgram* metaProgram = metaProgramWith({{"uA", {OvAutoParameter::eFloat, 1}}});
  set.generateParameters(metaProgram);
  // Set after the parameters were generated, so the value sits in the structure itself and the
  // load has to bring it back from there.
  set.setParameterValue("uA", 0.5f, 0);
  const std::string text = save(set);
  OvAutoParameterSet* read = dynamic_cast<OvAutoParameterSet*>(load(text));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getProgramLabelId(), 3);
  // A loaded set keeps its values but not its link to a program, and -1 records that.
  EXPECT_EQ(read->getParameterVersion(), -1) << "rebuilt at the next application";
  ASSERT_NE(read->getParameters(), nullptr);
  EXPECT_EQ(floatsOf(*read, "uA"), std::vector<float>{0.5f});
  read->destroy();

  OvAutoParameterSet user;
  OvStructParameter* own = new OvStructParameter;
  user.setUserParameters(own);
  // The version -2 marks parameters supplied by the user. It has to survive the stream, or a
  // loaded set would look like one with generated parameters.
  EXPECT_EQ(user.getParameterVersion(), -2);
  OvAutoParameterSet* readUser = dynamic_cast<OvAutoParameterSet*>(load(save(user)));
  ASSERT_NE(readUser, nullptr);
  EXPECT_EQ(readUser->getParameterVersion(), -2);
  readUser->destroy();
  metaProgram->destroy();
}

TEST(OvAutoParameterSetTest, ADestroyedInitTextureLeavesANullValue)
{
  OvAutoParameterSet set;
  OvStructParameter* texture = new OvStructParameter; // stands for a texture: a graphics object
  set.setParameterValue("uMap", OvFoundation::OvField(static_cast<OvObject*>(texture)), 0);
  texture->destroy();
  OvFoundation::OvField value;
  // The entry itself is still found after its object has ended; only the pointer in it has become
  // null. Code that reads such a value has to expect null even when the lookup succeeds.
  ASSERT_TRUE(set.getInitParameterValue("uMap", value, 0));
  EXPECT_EQ(value.toOvObject(), nullptr);
}

} // namespace
