/*
 * Exercises OvType descriptors: their registration by name, the parent chain, and the methods,
 * constructors, enums, hooks and metadata text each one holds. A type enters the registry in its
 * constructor and leaves it in its destructor, so the tests build short-lived types under names no
 * other test here uses. Methods are told apart by running them through answerOf. The fixture
 * collects what the code reports, and takeReports() hands it over, which lets a test demand an
 * exact text or silence. The last test shuts the registry down and has to start it again before it
 * ends.
 */
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

// answerOne and answerTwo differ only in their result, which shows a test which of two methods
// registered under one name a look-up returned.
int answerOne()
{
  return 1;
}

int answerTwo()
{
  return 2;
}

// The three hooks and the factory serve only as addresses to store and look up; no test here calls
// them, so their results carry no meaning.
bool writeHook(OvStream&, const OvObject*)
{
  return true;
}

OvObject* createHook(OvStream&, const OvType*)
{
  return nullptr;
}

bool readHook(OvStream&, OvObject&)
{
  return true;
}

OvObject* factory()
{
  return nullptr;
}

// Which method a descriptor is: what it answers when invoked.
int answerOf(const OvMethod* method)
{
  OvField result;
  // The null object is enough because the descriptors given here wrap free functions. A missing
  // descriptor and a failed call both give -1, which neither answer function returns.
  if (method == nullptr || !method->invoke(nullptr, result))
    return -1;
  return static_cast<int>(result.toInt());
}

// Inherits mReports and takeReports(); the last test uninstalls and reinstalls mReports itself.
class OvTypeTest : public OvFoundation::Testing::OvReportingTest
{
};

} // namespace

TEST_F(OvTypeTest, SameNameRegistrationKeepsTheLastAndEitherDestructionRemovesIt)
{
  auto first = std::make_unique<OvType>("OvTypeTestDuplicate", nullptr, 0);
  auto second = std::make_unique<OvType>("OvTypeTestDuplicate", nullptr, 3);
  EXPECT_EQ(second.get(), OvType::getType("OvTypeTestDuplicate"));
  EXPECT_FALSE(*first == *second);

  // Removal goes by name, not by identity: this drops the entry that pointed to second, so the
  // look-up gives nullptr although second is still alive and keeps its version 3.
  first.reset();
  EXPECT_EQ(nullptr, OvType::getType("OvTypeTestDuplicate"));
  EXPECT_EQ(3, second->getVersion());
  EXPECT_TRUE(takeReports().empty()) << "look-ups and replacements report nothing";
}

// Whichever of the types of one name ends, the name's entry goes, and a later type of the
// name is found by it again.
TEST_F(OvTypeTest, ANameIsFoundAgainAfterEitherOfItsTypesEnds)
{
  for (const bool newerEndsFirst : {true, false}) {
    SCOPED_TRACE(newerEndsFirst ? "the newer ends first" : "the older ends first");
    // The string behind c_str() is gone after this statement, so the type has to keep its own copy
    // of the name for the look-ups further down to work.
    auto older = std::make_unique<OvType>(std::string("OvTypeTestReused").c_str(), nullptr, 1);
    auto newer = std::make_unique<OvType>(std::string("OvTypeTestReused").c_str(), nullptr, 2);
    (newerEndsFirst ? newer : older).reset();
    EXPECT_EQ(nullptr, OvType::getType("OvTypeTestReused"));
    // Takes the freed name while one of the two old types is still alive. When that old type ends
    // below, it removes this one's entry, again because removal goes by name.
    OvType later("OvTypeTestReused", nullptr, 3);
    const std::string name = "OvTypeTestReused";
    EXPECT_EQ(&later, OvType::getType(name));
    std::vector<OvType*> types;
    OvType::getTypes(types);
    // Listed once, even with another type of the same name alive.
    EXPECT_EQ(1, std::count(types.begin(), types.end(), &later));
    (newerEndsFirst ? older : newer).reset();
    EXPECT_EQ(nullptr, OvType::getType(name)) << "the same name's entry goes with it";
  }
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvTypeTest, RegistryListsEveryTypeInOneStableOrder)
{
  // The program may have registered types of its own already, so the counts are taken relative to
  // this one.
  const unsigned before = OvType::getNbTypes();
  OvType a("OvTypeTestA", nullptr, 0);
  OvType b("OvTypeTestB", &a, 0);
  ASSERT_EQ(before + 2, OvType::getNbTypes());

  // The null element stands for earlier content. With 10 types before, getTypes returns 12, the
  // number it appended, while the vector holds 13, and type i sits at types[i + 1].
  std::vector<OvType*> types{nullptr};
  EXPECT_EQ(before + 2, OvType::getTypes(types));
  ASSERT_EQ(before + 3, types.size()) << "the vector keeps what it held";
  for (unsigned i = 0; i < OvType::getNbTypes(); ++i)
    EXPECT_EQ(types[i + 1], OvType::getType(i));
  // An index equal to the count is one past the last type and gives nullptr, as an unknown name
  // does.
  EXPECT_EQ(nullptr, OvType::getType(OvType::getNbTypes()));
  EXPECT_EQ(nullptr, OvType::getType("OvTypeTestUnknown"));
}

TEST_F(OvTypeTest, IsAByNameFollowsNamesAndByDescriptorFollowsIdentity)
{
  OvType root("OvTypeTestRoot", nullptr, 0);
  OvType middle("OvTypeTestMiddle", &root, 0);
  OvType leaf("OvTypeTestLeaf", &middle, 0);
  // Registered last, so a registry look-up of the name now leads here and no longer to root. That
  // leaf.isA still accepts the name shows that it compares names along leaf's own parents.
  OvType impostor("OvTypeTestRoot", nullptr, 0);

  EXPECT_TRUE(leaf.isA(root));
  EXPECT_TRUE(leaf.isA(&leaf));
  EXPECT_FALSE(root.isA(leaf));
  EXPECT_TRUE(leaf.isA("OvTypeTestRoot"));
  // A mere prefix of an ancestor's name is no match.
  EXPECT_FALSE(leaf.isA("OvTypeTestRoo"));
  EXPECT_FALSE(leaf.isA(impostor)) << "same name, other descriptor";
  EXPECT_TRUE(impostor.isA("OvTypeTestRoot"));
}

TEST_F(OvTypeTest, DerivedTypesIncludeTheTypeAndIndirectSubclasses)
{
  OvType root("OvTypeTestDRoot", nullptr, 0);
  OvType middle("OvTypeTestDMiddle", &root, 0);
  OvType leaf("OvTypeTestDLeaf", &middle, 0);
  OvType sibling("OvTypeTestDSibling", &root, 0);
  OvType unrelated("OvTypeTestDUnrelated", nullptr, 0);

  std::vector<OvType*> derived;
  EXPECT_EQ(2u, OvType::getDerivedTypes(middle, derived));
  // The order of the derived types is not part of the contract tested here, so both lists are
  // sorted by address before they are compared.
  std::sort(derived.begin(), derived.end());
  std::vector<OvType*> expected{&middle, &leaf};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, derived);

  derived.clear();
  // root itself, middle, leaf and sibling; unrelated has no path to root.
  EXPECT_EQ(4u, OvType::getDerivedTypes(root, derived));
}

TEST_F(OvTypeTest, MethodLookupPrefersTheSubclassAndListsBoth)
{
  OvType parent("OvTypeTestMParent", nullptr, 0);
  OvType child("OvTypeTestMChild", &parent, 0);
  parent.pushMethod("answer", createStaticMethod(&answerOne));
  parent.pushMethod("onlyParent", createStaticMethod(&answerOne));
  child.pushMethod("answer", createStaticMethod(&answerTwo));

  EXPECT_EQ(2, answerOf(child.getMethod("answer")));
  EXPECT_EQ(1, answerOf(child.getMethod("onlyParent")));
  EXPECT_EQ(nullptr, child.getMethod("missing"));
  // Counts the child's own table only, whereas getMethod goes on to the parent when the child has
  // no such name.
  EXPECT_EQ(1u, child.getNbMethods());

  OvType::OvNamedMethodVector all;
  // With true the parent's methods are listed too, and overriding hides nothing: "answer" appears
  // twice, the child's (2) before the parent's (1).
  child.getAllMethods(all, true);
  ASSERT_EQ(3u, all.size());
  EXPECT_EQ("answer", all[0].first);
  EXPECT_EQ(2, answerOf(all[0].second));
  EXPECT_EQ("answer", all[1].first);
  EXPECT_EQ(1, answerOf(all[1].second));
  EXPECT_EQ("onlyParent", all[2].first);

  all.clear();
  child.getAllMethods(all, false);
  EXPECT_EQ(1u, all.size());

  child.pushStaticMethod("make", createStaticMethod(&answerTwo));
  EXPECT_EQ(2, answerOf(child.getStaticMethod("make")));
  // Look-up goes from child to parent, never down: what the child registers stays unknown to the
  // parent.
  EXPECT_EQ(nullptr, parent.getStaticMethod("make"));
}

// The method tables list their methods in name order as strings compare (bytes unsigned,
// a prefix first) and find each by name through any sequence of pushes, pops and releases of
// spare room; a name is compared whole, however long, and may hold any byte.
TEST_F(OvTypeTest, MethodTablesKeepNameOrderThroughPushesAndPops)
{
  // In the expected order these run: the empty name, Zed, a, a\0a, a\0b, the two long get names,
  // set, setValue, setValues, and last the one starting with byte C3. That byte counts as 195;
  // read as signed it would be -61 and come first. The names holding a zero byte need their length
  // given, or they would end at it.
  const std::string names[] = {"setValue",
                               "set",
                               "",
                               "getAVeryLongMethodNameThatNoShortStringHolds",
                               "getAVeryLongMethodNameThatNoShortStringHoldsToo",
                               "\xC3\xA9t\xC3\xA9",
                               "Zed",
                               std::string("a\0b", 3),
                               std::string("a\0a", 3),
                               "a",
                               "setValues"};
  // A name's step: a push, or a pop of a name pushed before.
  struct OvStep
  {
    unsigned name;
    bool push;
  };
  // Each push is of a name not in the table and each pop of one that is, since the test ends by
  // demanding no reports. setValue is pushed, popped and pushed again; the first long name goes
  // while the longer one starting with it stays. Twelve pushes and four pops leave 8 names.
  const OvStep steps[] = {{0, true}, {1, true}, {2, true},  {3, true}, {4, true}, {0, false}, {5, true},  {6, true},
                          {7, true}, {8, true}, {3, false}, {9, true}, {0, true}, {2, false}, {10, true}, {6, false}};
  for (const bool isStatic : {false, true}) {
    SCOPED_TRACE(isStatic ? "static methods" : "methods");
    OvType type("OvTypeTestTable", nullptr, 0);
    // The model the table is checked against after each step: std::map keeps its keys in the very
    // order the table has to list.
    std::map<std::string, const OvMethod*> expected;
    for (const OvStep& step : steps) {
      const std::string& name = names[step.name];
      if (step.push) {
        OvMethod* method = createStaticMethod(&answerOne);
        // A new descriptor for each push, so that comparing pointers also tells the second
        // setValue from the first.
        expected[name] = method;
        if (isStatic)
          type.pushStaticMethod(name, method);
        else
          type.pushMethod(name, method);
      } else {
        expected.erase(name);
        if (isStatic)
          type.popStaticMethod(name);
        else
          type.popMethod(name);
      }
      // True for names 0, 3, 6 and 9, which is 8 of the 16 steps, so later pushes and pops also
      // work on a table that has just given up its spare room.
      if (step.name % 3 == 0)
        type.releaseSpareRoom();

      OvType::OvNamedMethodVector all;
      if (isStatic)
        type.getAllStaticMethods(all, true);
      else
        type.getAllMethods(all, true);
      const std::vector<std::pair<std::string, const OvMethod*>> listed(all.begin(), all.end());
      EXPECT_EQ(listed, (std::vector<std::pair<std::string, const OvMethod*>>(expected.begin(), expected.end())));
      EXPECT_EQ(isStatic ? type.getNbStaticMethods() : type.getNbMethods(), expected.size());
      // Goes through all the names, not just those registered, so a name popped or not yet pushed
      // must give nullptr.
      for (const std::string& known : names) {
        const auto found = expected.find(known);
        const OvMethod* method = isStatic ? type.getStaticMethod(known) : type.getMethod(known);
        EXPECT_EQ(method, found != expected.end() ? found->second : nullptr) << "\"" << known << "\"";
      }
    }
    EXPECT_EQ(isStatic ? type.getNbMethods() : type.getNbStaticMethods(), 0u) << "the other table stays empty";
  }
  EXPECT_TRUE(takeReports().empty());
}

// A name registered with no method still hides the parent's and pops without a report.
TEST_F(OvTypeTest, ANameWithoutMethodHidesTheParents)
{
  OvType parent("OvTypeTestNParent", nullptr, 0);
  OvType child("OvTypeTestNChild", &parent, 0);
  parent.pushMethod("answer", createStaticMethod(&answerOne));
  parent.pushStaticMethod("make", createStaticMethod(&answerOne));
  child.pushMethod("answer", nullptr);
  child.pushStaticMethod("make", nullptr);
  // The child's entry ends the search even though it holds no method; nullptr here does not mean
  // that the name is unknown, and the entry still counts as one method.
  EXPECT_EQ(nullptr, child.getMethod("answer"));
  EXPECT_EQ(nullptr, child.getStaticMethod("make"));
  EXPECT_EQ(1u, child.getNbMethods());
  child.popMethod("answer");
  child.popStaticMethod("make");
  EXPECT_TRUE(takeReports().empty());
  // With the child's entry popped, the search reaches the parent again.
  EXPECT_EQ(1, answerOf(child.getMethod("answer")));
  EXPECT_EQ(1, answerOf(child.getStaticMethod("make")));
}

TEST_F(OvTypeTest, ConstructorsAndEnumsAreNeverInherited)
{
  OvType parent("OvTypeTestCParent", nullptr, 0);
  OvType child("OvTypeTestCChild", &parent, 0);
  parent.pushConstructor("OvTypeTestCParent", createStaticMethod(&answerOne));
  parent.pushEnum("Mode", {{"Once", 0}});
  child.pushConstructor("OvTypeTestCChild", createStaticMethod(&answerOne));
  // Constructors may share a name, unlike methods, where a second push of the same name is
  // refused.
  child.pushConstructor("OvTypeTestCChild", createStaticMethod(&answerTwo));

  OvType::OvNamedMethodVector constructors;
  // The child's two only; the parent's constructor is not added.
  EXPECT_EQ(2u, child.getConstructors(constructors));
  ASSERT_EQ(2u, constructors.size());
  EXPECT_EQ(1, answerOf(constructors[0].second)) << "push order";
  EXPECT_EQ(2, answerOf(constructors[1].second));
  // The parent's enum stays out of reach by name, although getAllEnumValues can collect the values
  // of parents.
  EXPECT_EQ(nullptr, child.getEnum("Mode"));
  ASSERT_NE(nullptr, parent.getEnum("Mode"));

  child.popConstructors();
  EXPECT_EQ(0u, child.getNbConstructors());
}

// Constructors under the type's own name and under other names, short, long and empty, come
// back each with its own name and method, in push order, and again after a pop and new pushes.
TEST_F(OvTypeTest, ConstructorsComeBackWithTheNamesTheyWerePushedUnder)
{
  OvType type("OvTypeTestNamedConstructors", nullptr, 0);
  // Mixes the type's own name, used twice, with others; the last is that name short of its final
  // letter, which a comparison by prefix would confuse with it.
  const std::vector<std::pair<std::string, int>> pushed = {
      {"OvTypeTestNamedConstructors", 1},        {"create", 2}, {"OvTypeTestNamedConstructors", 2},
      {"createFromAVeryLongListOfArguments", 1}, {"", 2},       {"OvTypeTestNamedConstructor", 1}};
  // The second round repeats the pushes on a table that popConstructors has emptied, so names left
  // over from the first would show.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (const auto& entry : pushed)
      type.pushConstructor(entry.first, createStaticMethod(entry.second == 1 ? &answerOne : &answerTwo));
    OvType::OvNamedMethodVector constructors{{"kept", nullptr}};
    EXPECT_EQ(pushed.size(), type.getConstructors(constructors));
    ASSERT_EQ(pushed.size() + 1, constructors.size()) << "appended after what the vector held";
    EXPECT_EQ("kept", constructors[0].first);
    for (std::size_t index = 0; index < pushed.size(); ++index) {
      EXPECT_EQ(pushed[index].first, constructors[index + 1].first);
      EXPECT_EQ(pushed[index].second, answerOf(constructors[index + 1].second));
    }
    type.popConstructors();
    EXPECT_EQ(0u, type.getNbConstructors());
  }
}

TEST_F(OvTypeTest, AllEnumValuesListTheRootFirstThenNameOrder)
{
  OvType root("OvTypeTestERoot", nullptr, 0);
  OvType child("OvTypeTestEChild", &root, 0);
  // Pushed out of name order here and below: "second" before "first", Zeta before Alpha, "b"
  // before "a".
  root.pushEnum("Root", {{"second", 2}, {"first", 1}});
  child.pushEnum("Zeta", {{"z", 26}});
  child.pushEnum("Alpha", {{"b", -2}, {"a", -1}});

  OvType::OvEnumValueVector values;
  child.getAllEnumValues(values, true);
  // Names decide the order, not values: a (-1) comes before b (-2). The root's values come first,
  // although the call is made on the child.
  const OvType::OvEnumValueVector expected{{"first", 1}, {"second", 2}, {"a", -1}, {"b", -2}, {"z", 26}};
  EXPECT_EQ(expected, values);

  values.clear();
  child.getAllEnumValues(values, false);
  EXPECT_EQ((OvType::OvEnumValueVector{{"a", -1}, {"b", -2}, {"z", 26}}), values);
}

TEST_F(OvTypeTest, RefusalsReportTheirTexts)
{
  // Holds one method, one static method and one enum, so that pushing the same names again is
  // refused; the names popped in the cases were never pushed.
  OvType type("OvTypeTestR", nullptr, 0);
  type.pushMethod("m", createStaticMethod(&answerOne));
  type.pushStaticMethod("s", createStaticMethod(&answerOne));
  type.pushEnum("E", {{"v", 1}});

  // A refused push leaves the descriptor with the caller.
  std::unique_ptr<OvMethod> refusedMethod(createStaticMethod(&answerTwo));
  std::unique_ptr<OvMethod> refusedStatic(createStaticMethod(&answerTwo));

  struct Case
  {
    std::function<void()> call;
    std::string text;
  };
  const std::vector<Case> cases = {
      {[&] { type.pushMethod("m", refusedMethod.get()); }, "A method with the same name \"OvTypeTestR::m\" has already "
                                                           "been defined in this class. So, this will not be added.\n"},
      {[&] { type.pushStaticMethod("s", refusedStatic.get()); },
       "A static method with the same name \"s\" has already be defined in this class. So, this will not be added.\n"},
      {[&] {
         type.pushEnum("E", {{"w", 2}});
       },
       "An enum with the same name \"E\" has already be defined in this class. The second will not be added.\n"},
      {[&] { type.popAttribute("a"); }, "There isn't attribute \"a\". So, it's impossible to pop it.\n"},
      {[&] { type.popMethod("x"); }, "There is no method \"x\". So, it's impossible to pop it.\n"},
      {[&] { type.popStaticMethod("x"); }, "There isn't a static method \"x\". So, it's impossible to pop it.\n"},
      {[&] { type.popEnum("x"); }, "There is no \"x\" enum to pop.\n"},
  };
  for (const Case& c : cases) {
    c.call();
    // Exactly one report for each call. Taking the reports also empties the collector, so a case
    // does not see the text of the one before.
    EXPECT_EQ(std::vector<std::string>{c.text}, takeReports());
  }

  // The refused pushes changed nothing: both methods still answer 1, not the 2 of the refused
  // ones, and the enum still holds v, not w.
  EXPECT_EQ(1, answerOf(type.getMethod("m")));
  EXPECT_EQ(1, answerOf(type.getStaticMethod("s")));
  EXPECT_EQ((OvType::OvEnumValueMap{{"v", 1}}), *type.getEnum("E"));

  // Popping names that exist succeeds without a report.
  type.popMethod("m");
  type.popStaticMethod("s");
  type.popEnum("E");
  EXPECT_TRUE(takeReports().empty());
  EXPECT_EQ(nullptr, type.getMethod("m"));
  EXPECT_EQ(0u, type.getNbStaticMethods());
  EXPECT_EQ(0u, type.getNbEnums());
}

TEST_F(OvTypeTest, HooksComeFromTheParentButTheFactoryDoesNot)
{
  OvType root("OvTypeTestHRoot", nullptr, 0);
  root.setSerializationMethods(&writeHook, &createHook, &readHook);
  root.setObjectFactoryMethod(&factory);
  OvType child("OvTypeTestHChild", &root, 0);

  EXPECT_EQ(&writeHook, child.getWriteObjectMethod());
  EXPECT_EQ(&createHook, child.getCreateObjectMethod());
  EXPECT_EQ(&readHook, child.getReadObjectMethod());
  // No type in the chain sets this hook, so the search through the parents ends with nullptr.
  EXPECT_EQ(nullptr, child.getLoadObjectFromURLMethod());
  EXPECT_EQ(nullptr, child.getObjectFactoryMethod());
}

TEST_F(OvTypeTest, MetaDataTextIsKeptUntilTheObjectExists)
{
  OvType type("OvTypeTestMeta", nullptr, 0);
  type.setMetaData("a=1;");
  EXPECT_EQ("a=1;", type.getMetaData());
  // editMetaData gives access to the stored text itself, so what is appended here shows in the
  // next getMetaData.
  type.editMetaData() += "b=2;";
  EXPECT_EQ("a=1;b=2;", type.getMetaData());
}

TEST_F(OvTypeTest, TypeOutlivingTheRegistryLeavesItAlone)
{
  auto type = std::make_unique<OvType>("OvTypeTestLate", nullptr, 0);
  // The collector and OvException are taken down before OvType, and brought back below in the
  // opposite order.
  mReports.uninstall();
  OvException::finalizeClass();
  OvType::finalizeClass();
  EXPECT_EQ(nullptr, OvType::getType("OvTypeTestLate"));
  // Its destructor runs with the registry already gone and must not reach for the entry it once
  // had.
  type.reset();

  // Built while there is no registry, so it is not counted. It lives to the end of the test, so
  // its destructor runs after the registry is back and has to cope with never having been listed.
  OvType unlisted("OvTypeTestUnlisted", nullptr, 0);
  EXPECT_EQ(0u, OvType::getNbTypes());

  // The tests that follow in this process need the registry, the exception class and the collector
  // running again.
  OvType::initializeClass();
  OvException::initializeClass();
  mReports.install(16);
}
