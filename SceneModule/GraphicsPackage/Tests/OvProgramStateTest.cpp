/*
 * Checks a program state: its ordered list of label states, its chain of parents, and how both
 * survive being written to text and read back. Ownership is followed through reference counts: the
 * test takes a reference on an object with held, gives it back with release, and reads the count
 * in between to see who else holds it. The operations on the list are rows of one table, run on a
 * rebuilt state and judged by answer, list, references and modification mark. The reading tests
 * save a state, in two cases edit the identifiers in the text, and load the result.
 */
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramState.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvK4TextStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvProgramStateTestCases {

using namespace OvGraphics;
using OvFoundation::OvObject;

namespace {

// Adds the test's own reference and passes the pointer through, so it can wrap a create call. Pair
// it with release.
template <class T> T* held(T* object)
{
  object->addReference();
  return object;
}

// Counterpart of held. The reference is dropped before destroy is called; an object that someone
// else still holds lives on, which the rows that release a label state handed back rely on, as the
// fixture uses it again afterwards.
void release(OvGraphicsObject* object)
{
  object->removeReference();
  object->destroy(true);
}

// A label state named by its two sources, "vertex/fragment".
std::string sources(const OvProgramLabelState* state)
{
  // A stage without source leaves its side empty, as in "x/" or "/x".
  return state->getProgramSource(eVertexProgram) + "/" + state->getProgramSource(eFragmentProgram);
}

// Reads by index, so a comparison covers the order of the list as well as its content.
std::vector<std::string> list(const OvProgramState& state)
{
  std::vector<std::string> names;
  for (unsigned i = 0; i < state.getNbProgramLabelState(); ++i)
    names.push_back(sources(state.getProgramLabelStateByIndex(i)));
  return names;
}

// The inner block ends the stream before the buffer's text is taken.
std::string save(const OvObject& object)
{
  std::stringbuf buffer;
  {
    OvFoundation::OvK4TextStream stream(&buffer);
    EXPECT_TRUE(stream.save("", std::vector<const OvObject*>{&object}));
  }
  return buffer.str();
}

// Gives null unless the text yields exactly one top-level object; a parent read along with its
// child is not counted. The test has no reference on the result yet, so a caller either adds one
// and uses release, or calls destroy.
OvObject* load(const std::string& text)
{
  std::stringbuf buffer(text, std::ios_base::in);
  OvFoundation::OvK4TextStream stream(&buffer);
  std::vector<OvObject*> objects;
  EXPECT_TRUE(stream.load("", objects, nullptr)) << text;
  return objects.size() == 1 ? objects[0] : nullptr;
}

// A state holding a (label 1), b (no label) and c (label 2), with its mark cleared; the test
// holds a reference of its own on each of the three.
class OvProgramStateListTest : public ::testing::Test
{
protected:
  // Also called by hand from the table test, so it has to build everything anew.
  void SetUp() override
  {
    mReports.install(8);
    mState = held(OvProgramState::create());
    mA = held(OvProgramLabelState::create("a", "a", 1));
    mB = held(OvProgramLabelState::create("b", "b", -1));
    mC = held(OvProgramLabelState::create("c", "c", 2));
    // An index past the end appends, which gives the order a, b, c. Inserting marks the state,
    // hence the reset that follows.
    for (OvProgramLabelState* state : {mA, mB, mC})
      ASSERT_TRUE(mState->insertProgramLabelState(state, ~0u));
    mState->resetIsUsageModified();
  }
  void TearDown() override
  {
    // The state goes first and lets go of its label states, after which the test's references are
    // the last ones.
    release(mState);
    for (OvProgramLabelState* state : {mA, mB, mC})
      release(state);
    mReports.uninstall();
  }

  // Whether the state still holds its reference on a, b and c.
  std::vector<bool> holds() const
  {
    // Two references are the test's own and the state's. A reference handed back to the caller
    // counts the same, so a row has to release it before this is read.
    std::vector<bool> holding;
    for (const OvProgramLabelState* state : {mA, mB, mC})
      holding.push_back(state->getNbReferences() == 2);
    return holding;
  }

  OvFoundation::Testing::OvReportCollector mReports;
  OvProgramState* mState = nullptr;
  OvProgramLabelState* mA = nullptr;
  OvProgramLabelState* mB = nullptr;
  OvProgramLabelState* mC = nullptr;
};

// Each operation on the list: its answer, the list it leaves, which of the label states before
// the state still holds, and whether the state is marked. Label states handed back to the caller
// carry the reference the state held.
TEST_F(OvProgramStateListTest, EachOperationLeavesTheListItSaysAndMarksOnlyAChange)
{
  // Gets a, b and c so that a row can compare pointers. It returns whether the answer was the
  // expected one, so a row that expects a refusal negates the call.
  typedef std::function<bool(OvProgramState&, OvProgramLabelState * a, OvProgramLabelState * b,
                             OvProgramLabelState * c)>
      Operation;
  // Makes a label state "n/n" on which the test holds no reference. Once accepted it belongs to
  // the state; when refused it is still the caller's to destroy.
  const auto fresh = [](int id) { return OvProgramLabelState::create("n", "n", id); };
  // One operation with what it must leave behind; holds follows the order a, b, c.
  struct Row
  {
    const char* name;
    Operation run;
    std::vector<std::string> list;
    std::vector<bool> holds;
    bool marked;
  };
  const std::vector<std::string> before = {"a/a", "b/b", "c/c"};
  const std::vector<bool> all = {true, true, true};
  const Row rows[] = {
      {"insert null", [](OvProgramState& s, auto, auto, auto) { return !s.insertProgramLabelState(nullptr, 0); },
       before, all, false},
      {"insert a label present",
       [&](OvProgramState& s, auto, auto, auto) {
         // Label 1 is a's, and insertion does not replace, so n stays with the caller. Label
         // states without label are exempt: the next row puts a second one beside b.
         OvProgramLabelState* n = fresh(1);
         const bool refused = !s.insertProgramLabelState(n, 0);
         n->destroy();
         return refused;
       },
       before, all, false},
      {"insert a second without label",
       [&](OvProgramState& s, auto, auto, auto) { return s.insertProgramLabelState(fresh(-1), 1); },
       {"a/a", "n/n", "b/b", "c/c"},
       all,
       true},
      {"insert first",
       [&](OvProgramState& s, auto, auto, auto) { return s.insertProgramLabelState(fresh(3), 0); },
       {"n/n", "a/a", "b/b", "c/c"},
       all,
       true},
      {"insert past the end",
       [&](OvProgramState& s, auto, auto, auto) { return s.insertProgramLabelState(fresh(3), 99); },
       {"a/a", "b/b", "c/c", "n/n"},
       all,
       true},
      {"set null", [](OvProgramState& s, auto, auto, auto) { return !s.setProgramLabelState(nullptr); }, before, all,
       false},
      {"set a label present",
       [&](OvProgramState& s, auto, auto, auto) { return s.setProgramLabelState(fresh(2)); },
       {"a/a", "b/b", "n/n"},
       {true, true, false},
       true},
      {"set one without label",
       [&](OvProgramState& s, auto, auto, auto) { return s.setProgramLabelState(fresh(-1)); },
       {"a/a", "n/n", "c/c"},
       {true, false, true},
       true},
      {"set a new label",
       [&](OvProgramState& s, auto, auto, auto) { return s.setProgramLabelState(fresh(5)); },
       {"a/a", "b/b", "c/c", "n/n"},
       all,
       true},
      {"set by index a label held at another index",
       [&](OvProgramState& s, auto, auto, auto) {
         // Label 2 is c's at index 2, so placing it at 0 would give the list the same label twice.
         // Null is also the answer of the rows where setting succeeds, so the unchanged list is
         // what shows the refusal.
         OvProgramLabelState* n = fresh(2);
         const bool answer = s.setProgramLabelStateByIndex(n, 0) == nullptr;
         n->destroy();
         return answer;
       },
       before, all, false},
      {"set by index a label held nowhere",
       [&](OvProgramState& s, auto, auto, auto) {
         // Index 1 holds b, which has no label, and label 7 is in no entry: setting by index
         // replaces a label state of the same label or puts in one without label, and does not
         // bring in a new label.
         OvProgramLabelState* n = fresh(7);
         const bool answer = s.setProgramLabelStateByIndex(n, 1) == nullptr;
         n->destroy();
         return answer;
       },
       before, all, false},
      {"set by index past the end",
       [&](OvProgramState& s, auto, auto, auto) {
         // The last index is 2. Inserting past the end appends, setting there is refused.
         OvProgramLabelState* n = fresh(-1);
         const bool answer = s.setProgramLabelStateByIndex(n, 3) == nullptr;
         n->destroy();
         return answer;
       },
       before, all, false},
      {"set by index null",
       [](OvProgramState& s, auto, auto, auto) { return !s.setProgramLabelStateByIndex(nullptr, 0); }, before, all,
       false},
      {"set by index the label at the index",
       [&](OvProgramState& s, auto, auto, auto) { return s.setProgramLabelStateByIndex(fresh(2), 2) == nullptr; },
       {"a/a", "b/b", "n/n"},
       {true, true, false},
       true},
      {"set by index one without label",
       [&](OvProgramState& s, auto, auto, auto) { return s.setProgramLabelStateByIndex(fresh(-1), 0) == nullptr; },
       {"n/n", "b/b", "c/c"},
       {false, true, true},
       true},
      {"remove by identifier without label",
       [](OvProgramState& s, auto, auto, auto) { return s.removeProgramLabelStateById(-1); },
       {"a/a", "c/c"},
       {true, false, true},
       true},
      {"remove by identifier absent",
       [](OvProgramState& s, auto, auto, auto) { return !s.removeProgramLabelStateById(9); }, before, all, false},
      {"remove by index past the end",
       [](OvProgramState& s, auto, auto, auto) { return s.removeProgramLabelStateByIndex(3, false) == nullptr; },
       before, all, false},
      {"remove by index, handed back",
       [](OvProgramState& s, auto, OvProgramLabelState* b, auto) {
         // With false, the state's reference passes to the caller: b keeps its count of 2, and the
         // release brings it down to the test's own 1, so holds reports false.
         OvProgramLabelState* taken = s.removeProgramLabelStateByIndex(1, false);
         const bool answer = taken == b && b->getNbReferences() == 2;
         release(taken);
         return answer;
       },
       {"a/a", "c/c"},
       {true, false, true},
       true},
      {"remove by index, released",
       [](OvProgramState& s, auto, auto, auto) { return s.removeProgramLabelStateByIndex(0, true) == nullptr; },
       {"b/b", "c/c"},
       {false, true, true},
       true},
      {"remove all, released",
       [](OvProgramState& s, auto, auto, auto) { return s.removeAllProgramProgramLabelStates(true).empty(); },
       {},
       {false, false, false},
       true},
      {"remove all, handed back in order",
       [](OvProgramState& s, OvProgramLabelState* a, OvProgramLabelState* b, OvProgramLabelState* c) {
         // Each label state comes with the reference the state had, so each needs its release; the
         // order is that of the list.
         const std::vector<OvProgramLabelState*> taken = s.removeAllProgramProgramLabelStates(false);
         const bool answer = taken == std::vector<OvProgramLabelState*>{a, b, c} && c->getNbReferences() == 2;
         for (OvProgramLabelState* state : taken)
           release(state);
         return answer;
       },
       {},
       {false, false, false},
       true},
      {"add a label present", [](OvProgramState& s, auto, auto, auto) { return !s.addProgramsAsString("x", "x", 1); },
       before, all, false},
      {"add one without label",
       [](OvProgramState& s, auto, auto, auto) { return s.addProgramsAsString("x", "y", -1); },
       {"a/a", "b/b", "c/c", "x/y"},
       all,
       true},
      {"add or replace a label present",
       [](OvProgramState& s, auto, auto, auto) { return s.addOrReplaceProgramsAsString("x", "", 1); },
       {"x/", "b/b", "c/c"},
       {false, true, true},
       true},
      {"add or replace without texts",
       [](OvProgramState& s, auto, auto, auto) { return !s.addOrReplaceProgramsAsString("", "", 1); }, before, all,
       false},
      // A source set on the label state held is a change of that label state, not of the list.
      {"a stage of a label present",
       [](OvProgramState& s, OvProgramLabelState* a, auto, auto) {
         // Label 1 is present, so a itself is edited: the pointer stays, a keeps its vertex
         // source, and the list counts as unchanged.
         s.setProgramAsString(eFragmentProgram, "x", 1);
         return s.getProgramLabelStateById(1, false) == a;
       },
       {"a/x", "b/b", "c/c"},
       all,
       false},
      {"a stage of a new label",
       [](OvProgramState& s, auto, auto, auto) {
         // Label 4 is new, so a label state with just this stage is appended, which does mark the
         // state.
         s.setProgramAsString(eVertexProgram, "x", 4);
         return s.getProgramLabelStateById(4, false) != nullptr;
       },
       {"a/a", "b/b", "c/c", "x/"},
       all,
       true},
      {"a stage without label",
       [](OvProgramState& s, auto, auto, auto) {
         // Without label there is nothing to edit in place: b is replaced by a new label state,
         // giving "/x" and not "b/x", and the state lets go of b.
         s.setProgramAsString(eFragmentProgram, "x", -1);
         return true;
       },
       {"a/a", "/x", "c/c"},
       {true, false, true},
       true},
      {"a parent",
       [](OvProgramState& s, auto, auto, auto) {
         // The test takes no reference on the parent, so it goes when the state releases it. A new
         // parent does not set the mark.
         OvProgramState* parent = OvProgramState::create();
         s.setParent(parent);
         return s.getParent() == parent;
       },
       before, all, false},
      {"the creation policy it has",
       [](OvProgramState& s, auto, auto, auto) {
         // Relies on eLazy being the policy of a newly created state; setting it again must not
         // raise the version.
         const uint32_t version = s.getVersion();
         s.setCreationPolicy(eLazy);
         return s.getVersion() == version;
       },
       before, all, false},
      {"a new creation policy",
       [](OvProgramState& s, auto, auto, auto) {
         const uint32_t version = s.getVersion();
         s.setCreationPolicy(eAlways);
         return s.getVersion() == version + 1 && s.getCreationPolicy() == eAlways;
       },
       before, all, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The fixture was already set up for the test, so each row first tears down and then rebuilds;
    // the objects of the last row are left to the fixture's own TearDown.
    TearDown();
    SetUp();
    EXPECT_TRUE(row.run(*mState, mA, mB, mC));
    EXPECT_EQ(list(*mState), row.list);
    EXPECT_EQ(holds(), row.holds);
    EXPECT_EQ(mState->isUsageModified(), row.marked);
    mReports.take();
  }
}

TEST_F(OvProgramStateListTest, LookupsByIndexAndIdentifier)
{
  EXPECT_EQ(mState->getNbProgramLabelState(), 3u);
  EXPECT_EQ(mState->getProgramLabelStateByIndex(1), mB);
  EXPECT_EQ(mState->editProgramLabelStateByIndex(2), mC);
  EXPECT_EQ(mState->getProgramLabelStateByIndex(3), nullptr);
  // The largest unsigned index stands for any index out of range: the answer is null.
  EXPECT_EQ(mState->editProgramLabelStateByIndex(~0u), nullptr);
  EXPECT_EQ(mState->getProgramLabelStateById(2, false), mC);
  EXPECT_EQ(mState->editProgramLabelStateById(1, true), mA);
  // An identifier of -1 finds nothing although b has no label, with or without the parents.
  // Removal differs: removeProgramLabelStateById(-1) does take b out.
  for (int id : {-1, -2, 3})
    for (bool inherited : {false, true}) {
      EXPECT_EQ(mState->getProgramLabelStateById(id, inherited), nullptr) << id;
      EXPECT_EQ(mState->editProgramLabelStateById(id, inherited), nullptr) << id;
    }
  // The edit variants hand out a modifiable label state, but calling them does not mark the state.
  EXPECT_FALSE(mState->isUsageModified());
}

// A parent is held for as long as it is the parent; a lookup through the chain finds the
// nearest state that has the label; the chain never closes.
TEST(OvProgramStateTest, TheParentChainIsHeldSearchedAndNeverClosed)
{
  OvProgramState* grandParent = held(OvProgramState::create());
  OvProgramState* parent = held(OvProgramState::create());
  OvProgramState* child = held(OvProgramState::create());
  // Label 2 is given to both grandParent and parent, so that a lookup from the child shows which
  // one wins.
  grandParent->addProgramsAsString("g1", "g1", 1);
  grandParent->addProgramsAsString("g2", "g2", 2);
  parent->addProgramsAsString("p2", "p2", 2);
  child->addProgramsAsString("c3", "c3", 3);
  parent->setParent(grandParent);
  child->setParent(parent);
  // The test's reference and that of the state one step below.
  EXPECT_EQ(grandParent->getNbReferences(), 2);
  EXPECT_EQ(parent->getNbReferences(), 2);

  struct Row
  {
    int id;
    const char* inherited;
    const char* own;
  };
  // From the child, label 1 is found two steps up, label 2 stops at the parent and hides "g2/g2",
  // label 3 is the child's own, and label 4 is nowhere. Without inheritance label 3 alone is
  // found.
  const Row rows[] = {{1, "g1/g1", nullptr}, {2, "p2/p2", nullptr}, {3, "c3/c3", "c3/c3"}, {4, nullptr, nullptr}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    const OvProgramLabelState* inherited = child->getProgramLabelStateById(row.id, true);
    const OvProgramLabelState* own = child->getProgramLabelStateById(row.id, false);
    // Null is turned into "none" on both sides, so that a missing label state is compared as text
    // and not dereferenced.
    EXPECT_EQ(inherited != nullptr ? sources(inherited) : "none", row.inherited != nullptr ? row.inherited : "none");
    EXPECT_EQ(own != nullptr ? sources(own) : "none", row.own != nullptr ? row.own : "none");
  }
  EXPECT_EQ(child->getNbProgramLabelState(), 1u) << "the parents' not counted";

  // A state counts as inheriting from itself, which is also why it cannot become its own parent.
  EXPECT_TRUE(child->inherits(child));
  EXPECT_TRUE(child->inherits(grandParent));
  EXPECT_FALSE(grandParent->inherits(child));
  EXPECT_FALSE(child->inherits(nullptr));

  // No cycle, from any depth.
  grandParent->setParent(child);
  // Refused because the child already leads up to grandParent. The call is not checked for an
  // answer here; the refusal shows in the parent that stays as it was.
  EXPECT_EQ(grandParent->getParent(), nullptr);
  parent->setParent(parent);
  // A refused parent leaves the former one in place instead of clearing it.
  EXPECT_EQ(parent->getParent(), grandParent);

  // Replaced, the parent before is let go of; none lets go of the last.
  child->setParent(grandParent);
  // Back to the test's own reference, as the child has moved on to grandParent.
  EXPECT_EQ(parent->getNbReferences(), 1);
  // The test, parent and now child hold it.
  EXPECT_EQ(grandParent->getNbReferences(), 3);
  child->setParent(nullptr);
  EXPECT_EQ(child->getParent(), nullptr);
  // The child has let go; the test and parent remain.
  EXPECT_EQ(grandParent->getNbReferences(), 2);

  // A state that ends lets go of its parent and its label states.
  OvProgramLabelState* label = held(OvProgramLabelState::create("l", "l", 5));
  child->insertProgramLabelState(label, 0);
  child->setParent(parent);
  EXPECT_EQ(label->getNbReferences(), 2);
  // The test's reference was the last on the child, so this ends it, and both its label state and
  // its parent fall back to 1.
  release(child);
  EXPECT_EQ(label->getNbReferences(), 1);
  EXPECT_EQ(parent->getNbReferences(), 1);
  release(label);
  release(parent);
  release(grandParent);
}

// A state written with its parent reads back with a parent holding the same label states, and
// lookups go through it.
TEST(OvProgramStateTest, AStateReadBackKeepsItsParentChain)
{
  OvProgramState* parent = held(OvProgramState::create());
  // Given to the parent alone, so finding label 1 from the state read back proves that the chain
  // was restored.
  parent->addProgramsAsString("p1", "p1", 1);
  OvProgramState* child = held(OvProgramState::create());
  child->addProgramsAsString("c2", "c2", 2);
  child->addProgramsAsString("n", "n", -1);
  child->setParent(parent);
  // The parent is written as part of the child's text, and the child is the one top-level object
  // that load gives back.
  OvProgramState* read = OvProgramState::cast(load(save(*child)));
  ASSERT_NE(read, nullptr);
  // Pairs with the release at the end, as load leaves the object without a reference from the
  // test.
  read->addReference();
  EXPECT_EQ(list(*read), (std::vector<std::string>{"c2/c2", "n/n"}));
  ASSERT_NE(read->getParent(), nullptr);
  // Reading builds a parent of its own and does not find the one still in memory.
  EXPECT_NE(read->getParent(), parent);
  EXPECT_EQ(list(*read->getParent()), (std::vector<std::string>{"p1/p1"}));
  EXPECT_EQ(read->getParent()->getParent(), nullptr);
  ASSERT_NE(read->getProgramLabelStateById(1, true), nullptr);
  EXPECT_EQ(sources(read->getProgramLabelStateById(1, true)), "p1/p1");
  // The list holds the label state and, below, the child holds the parent; one reference each
  // means that reading leaves none behind.
  EXPECT_EQ(read->getProgramLabelStateByIndex(0)->getNbReferences(), 1);
  EXPECT_EQ(read->getParent()->getNbReferences(), 1);
  // A state just read counts as modified.
  EXPECT_TRUE(read->isUsageModified());
  release(read);
  release(child);
  release(parent);
}

// An element of the list that reads as nothing (a null object, or one of a class this program
// does not know) is passed over: the label states after it are read as the others.
TEST(OvProgramStateTest, AnEmptyElementOfTheListLeavesTheLabelStatesAfterIt)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  OvProgramState* state = held(OvProgramState::create());
  state->addProgramsAsString("first", "first", 1);
  state->addProgramsAsString("second", "second", 2);
  state->addProgramsAsString("third", "third", -1);
  const std::string text = save(*state);
  // Looks for the first bracket behind the field's name. If the name is missing, npos is passed on
  // and the result is npos too, which the assertion catches.
  const size_t array = text.find('[', text.find("programLabelStates"));
  ASSERT_NE(array, std::string::npos) << text;
  const size_t close = text.find(']', array);
  // The elements are the identifiers of the label states' records, each followed by a separator.
  std::vector<std::pair<size_t, size_t>> places;
  std::vector<std::string> ids;
  // Records each run of digits up to the closing bracket as position and length, then resumes
  // behind it. When no digit is left, npos is larger than close and ends the loop as well.
  for (size_t at = text.find_first_of("0123456789", array); at < close;
       at = text.find_first_of("0123456789", at + places.back().second)) {
    places.emplace_back(at, text.find_first_not_of("0123456789", at) - at);
    ids.push_back(text.substr(at, places.back().second));
  }
  // The rows below use ids[0] to ids[2], so exactly three must have been found.
  ASSERT_EQ(ids.size(), 3u) << text.substr(array, close - array + 1);
  const auto withElements = [&](const std::vector<std::string>& elements) {
    std::string edited = text;
    // Replaces from the last element to the first: "-1" may differ in length from the identifier
    // it replaces, and that would shift the places behind it.
    for (size_t i = places.size(); i-- > 0;)
      edited.replace(places[i].first, places[i].second, elements[i]);
    return edited;
  };
  struct Row
  {
    const char* name;
    std::vector<std::string> elements;
    std::vector<std::string> list;
  };
  // The identifier -1 stands for a null object. The first row puts the same identifiers back,
  // which shows that the editing itself changes nothing.
  const Row rows[] = {
      {"as written", ids, {"first/first", "second/second", "third/third"}},
      {"first null", {"-1", ids[1], ids[2]}, {"second/second", "third/third"}},
      {"middle null", {ids[0], "-1", ids[2]}, {"first/first", "third/third"}},
      {"only nulls", {"-1", "-1", "-1"}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvProgramState* read = OvProgramState::cast(load(withElements(row.elements)));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(list(*read), row.list);
    // No reference was added to this one, so destroy is enough where release would take one too
    // many.
    read->destroy();
  }
  reports.take();
  release(state);
}

// A parent field that names an object other than a program state leaves the state without
// parent; the object, one of the state's own label states, stays with the state.
TEST(OvProgramStateTest, AParentOfAnotherClassReadsAsNoParent)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  OvProgramState* parent = held(OvProgramState::create());
  OvProgramState* state = held(OvProgramState::create());
  // Its record is the object of another class that the parent field will name below.
  state->addProgramsAsString("own", "own", 1);
  state->setParent(parent);
  std::string text = save(*state);
  const size_t array = text.find('[', text.find("programLabelStates"));
  // The text between the bracket and the next comma or closing bracket, which is the identifier of
  // the first and here single label state.
  const std::string labelId = text.substr(array + 1, text.find_first_of(",]", array) - array - 1);
  // The key includes the closing quote and the colon, so the value begins right behind it.
  const std::string key = "programStateParent\":";
  const size_t value = text.rfind(key);
  ASSERT_NE(value, std::string::npos) << text;
  const size_t valueStart = value + key.size();
  const size_t valueEnd = text.find_first_not_of("-0123456789", valueStart);
  // Swaps the parent's identifier for the label state's, so that one record is now named by both
  // the list and the parent field.
  text.replace(valueStart, valueEnd - valueStart, labelId);
  OvProgramState* read = OvProgramState::cast(load(text));
  ASSERT_NE(read, nullptr);
  // The load itself succeeds; an object of the wrong class is treated like an absent parent.
  EXPECT_EQ(read->getParent(), nullptr);
  EXPECT_EQ(list(*read), (std::vector<std::string>{"own/own"}));
  // The list's reference alone: the rejected parent field must not leave a second one on the label
  // state.
  EXPECT_EQ(read->getProgramLabelStateByIndex(0)->getNbReferences(), 1);
  read->destroy();
  reports.take();
  release(state);
  release(parent);
}

} // namespace
} // namespace OvProgramStateTestCases
