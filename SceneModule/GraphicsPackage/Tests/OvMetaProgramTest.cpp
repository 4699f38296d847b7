/*
 * Checks the bookkeeping of a meta program: which stage programs it makes from a label state, what
 * marks it for compiling again, and what it owns. Nothing is compiled here; settled() sets the
 * status by hand, and each test then looks at whether a call moves the version, the modified flag
 * and the status. Label states are borrowed by the meta program, so the tests hold them and
 * release them after it is destroyed, while its programs, attribute parameters and parameter
 * structure go with it. The last test sends one through the streams.
 */
#include "GraphicsPackage/OvAutoAttribute.h"
#include "GraphicsPackage/OvMetaProgram.h"
#include "GraphicsPackage/OvProgram.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvStructParameter.h"
#include "ObjectPackage/OvGuardedObject.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK4TextStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvMetaProgramTestCases {

using namespace OvGraphics;
using OvFoundation::OvGuardedObject;
using OvFoundation::OvObject;

namespace {

// The stages also serve as indexes into a row's programs array, so the expected values in the rows
// are written in the order vertex, fragment, geometry.
const OvProgramType cStages[] = {eVertexProgram, eFragmentProgram, eGeometryProgram};

// A geometry source is set only when one is given, so a state with two stages is left just as
// create() made it. The reference is the test's own, since a meta program takes none on its label
// state.
OvProgramLabelState* heldLabelState(const std::string& vertex, const std::string& fragment,
                                    const std::string& geometry = std::string())
{
  OvProgramLabelState* state = OvProgramLabelState::create(vertex, fragment, 0);
  if (!geometry.empty())
    state->setProgramSource(eGeometryProgram, geometry);
  state->addReference();
  return state;
}

// Takes the common base type, so label states and programs can both be given back this way. The
// reference goes first, then the object; the pointer is dead afterwards.
void release(OvGraphicsObject* object)
{
  object->removeReference();
  object->destroy(true);
}

// A meta program of a label state with a vertex and a fragment stage, compiled and linked as
// far as its marks go: flag clear, status "compiled".
OvMetaProgram* settled(OvProgramLabelState* state)
{
  // A new meta program starts out modified and not compiled, which would hide whether a later call
  // marked it. The flag is cleared last, so it is clear whatever the earlier lines did to it.
  OvMetaProgram* metaProgram = OvMetaProgram::create(state);
  metaProgram->setCompilationStatus(OvMetaProgram::eCompiled);
  metaProgram->resetIsUsageModified();
  return metaProgram;
}

TEST(OvMetaProgramTest, ANewMetaProgramHasAProgramForEachStageWithASource)
{
  OvProgramLabelState* twoStages = heldLabelState("void main() {}", "void f() {}");
  OvProgramLabelState* threeStages = heldLabelState("void main() {}", "void f() {}", "void g() {}");
  OvProgramLabelState* noStage = heldLabelState("", "");
  OvProgramLabelState* fragmentOnly = heldLabelState("", "void f() {}");
  // What to expect for one label state: whether each stage gets a program, and whether the new
  // meta program counts as modified. The flag is expected exactly where at least one program was
  // made.
  struct Row
  {
    const char* name;
    OvProgramLabelState* state;
    bool programs[3];
    bool modified;
  };
  const Row rows[] = {
      {"without label state", nullptr, {false, false, false}, false},
      {"without source", noStage, {false, false, false}, false},
      {"fragment only", fragmentOnly, {false, true, false}, true},
      {"vertex and fragment", twoStages, {true, true, false}, true},
      {"three stages", threeStages, {true, true, true}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The row without a label state goes through the create() that takes no argument, so both ways
    // of making a meta program are covered.
    OvMetaProgram* metaProgram = row.state != nullptr ? OvMetaProgram::create(row.state) : OvMetaProgram::create();
    EXPECT_EQ(metaProgram->getProgramLabelState(), row.state);
    for (OvProgramType stage : cStages) {
      SCOPED_TRACE(gProgramTypeNames[stage]);
      const OvProgram* program = metaProgram->getProgram(stage);
      // Asserted because the checks on the program below rely on the pointer being there.
      ASSERT_EQ(program != nullptr, row.programs[stage]);
      // The switch of a stage starts on even when the stage has no program. Whether the stage is
      // active depends on both, so an empty stage is inactive although its switch is on.
      EXPECT_TRUE(metaProgram->getProgramTypeState(stage));
      EXPECT_EQ(metaProgram->isProgramTypeActive(stage), row.programs[stage]);
      if (program != nullptr) {
        EXPECT_EQ(program->getProgramType(), stage);
        // The program points back to its meta program, while the single reference counted below
        // runs the other way, from the meta program to the program.
        EXPECT_EQ(program->getMetaProgram(), metaProgram);
        EXPECT_EQ(program->getSourceType(), OvProgram::eGLSLSource);
        EXPECT_EQ(program->getNbReferences(), 1) << "the meta program's";
      }
    }
    EXPECT_EQ(metaProgram->isUsageModified(), row.modified);
    EXPECT_EQ(metaProgram->getCompilationStatus(), OvMetaProgram::eNotCompiled);
    EXPECT_FALSE(metaProgram->getAreProgramsLinked());
    EXPECT_EQ(metaProgram->getParameter(), nullptr);
    // -1 is the version before any parameters have been found; the modified flag and the status
    // have no influence on it.
    EXPECT_EQ(metaProgram->getParameterVersion(), -1);
    EXPECT_EQ(metaProgram->getNbAttributeParameters(), 0u);
    EXPECT_EQ(metaProgram->getAutoDefineString(), "");
    EXPECT_EQ(metaProgram->getCreationPolicy(), eLazy);
    EXPECT_EQ(metaProgram->getHandle(), OvGraphicsObject::cInvalidDeviceObject);
    if (row.state != nullptr) {
      EXPECT_EQ(metaProgram->getLabel(), row.state->getLabel());
      EXPECT_EQ(metaProgram->getLabelId(), row.state->getLabelId());
      // With no reference of its own, the meta program depends on the caller to keep the label
      // state alive. That is why the states are released after the loop, when every meta program
      // made from them is gone.
      EXPECT_EQ(row.state->getNbReferences(), 1) << "the meta program takes none";
    }
    metaProgram->destroy();
  }
  for (OvProgramLabelState* state : {twoStages, threeStages, noStage, fragmentOnly})
    release(state);
}

// Only a program of the stage, other than the one held, takes the stage: the one before is
// let go of, and the meta program is marked for compiling again.
TEST(OvMetaProgramTest, AStageTakesOnlyANewProgramOfItsOwnType)
{
  OvProgramLabelState* state = heldLabelState("void main() {}", "void f() {}");
  // One offer of a program to a stage. The type matters for eNew alone, where it is the type of
  // the program to create; for the other offers the row merely fills it in.
  struct Row
  {
    const char* name;
    OvProgramType stage;
    // The program offered: of this type, the one held, or none.
    enum Offer
    {
      eNone,
      eHeld,
      eNew
    } offer;
    OvProgramType type;
    bool taken;
  };
  const Row rows[] = {
      {"null", eVertexProgram, Row::eNone, eVertexProgram, false},
      {"the one held", eVertexProgram, Row::eHeld, eVertexProgram, false},
      {"a fragment program for the vertex stage", eVertexProgram, Row::eNew, eFragmentProgram, false},
      {"a vertex program for the geometry stage", eGeometryProgram, Row::eNew, eVertexProgram, false},
      {"a new vertex program", eVertexProgram, Row::eNew, eVertexProgram, true},
      {"a geometry program for the empty stage", eGeometryProgram, Row::eNew, eGeometryProgram, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvMetaProgram* metaProgram = settled(state);
    // Null for the geometry stage, as the label state has no source for it. The rows for that
    // stage therefore test an offer to an empty place.
    OvProgram* before = metaProgram->editProgram(row.stage);
    if (before != nullptr)
      before->addReference();
    // The three kinds of offer: nothing, the program already in the stage, or a new one of the
    // row's type. The new program is made before the version is read, so making it cannot count as
    // a change.
    OvProgram* offered = row.offer == Row::eNone   ? nullptr
                         : row.offer == Row::eHeld ? before
                                                   : OvProgram::create(row.type, metaProgram);
    // The test's reference keeps a refused program alive, so its count can still be read. The
    // program already held got its extra reference above and must not get a second one here.
    if (offered != nullptr && offered != before)
      offered->addReference();
    const uint32_t version = metaProgram->getVersion();

    metaProgram->setProgram(row.stage, offered);
    EXPECT_EQ(metaProgram->getProgram(row.stage), row.taken ? offered : before);
    // A program that is taken raises the version by exactly one, and sets the flag and resets the
    // status along with it. A refused one leaves all three alone.
    EXPECT_EQ(metaProgram->getVersion(), row.taken ? version + 1 : version);
    EXPECT_EQ(metaProgram->isUsageModified(), row.taken);
    EXPECT_EQ(metaProgram->getCompilationStatus(), row.taken ? OvMetaProgram::eNotCompiled : OvMetaProgram::eCompiled);
    if (before != nullptr) {
      // Two references at the start, the test's and the meta program's. A replaced program drops
      // to 1 and stays alive through the test's; one that keeps its place stays at 2.
      EXPECT_EQ(before->getNbReferences(), row.taken ? 1 : 2) << "the program before";
    }
    if (offered != nullptr && offered != before) {
      // The count goes the other way for a new program: 1 from the test, and 2 once the stage has
      // taken it.
      EXPECT_EQ(offered->getNbReferences(), row.taken ? 2 : 1) << "the program offered";
    }

    // The other stages stay as they were.
    for (OvProgramType stage : cStages)
      if (stage != row.stage) {
        EXPECT_EQ(metaProgram->getProgram(stage) != nullptr, stage != eGeometryProgram) << gProgramTypeNames[stage];
      }
    // The meta program goes first and lets go of the program it holds. What remains on both
    // programs is the test's reference, which release() then gives back; the condition keeps a
    // program offered to its own stage from being released twice.
    metaProgram->destroy();
    if (offered != nullptr && offered != before)
      release(offered);
    if (before != nullptr)
      release(before);
  }
  release(state);
}

// A stage's switch is read back as stored and decides with the program whether the stage is
// active; storing it changes nothing else.
TEST(OvMetaProgramTest, AStageIsActiveWhenItHasAProgramAndItsSwitchIsOn)
{
  OvProgramLabelState* state = heldLabelState("void main() {}", "void f() {}");
  OvMetaProgram* metaProgram = settled(state);
  const uint32_t version = metaProgram->getVersion();
  // The off round comes first because the switches start on, so each round really changes every
  // switch. After the second round all are on again.
  for (bool on : {false, true})
    for (OvProgramType stage : cStages) {
      SCOPED_TRACE(std::string(gProgramTypeNames[stage]) + (on ? " on" : " off"));
      metaProgram->setProgramTypeState(stage, on);
      EXPECT_EQ(metaProgram->getProgramTypeState(stage), on);
      // The label state has no geometry source, so that stage stays inactive even with its switch
      // on; the other two follow their switches.
      EXPECT_EQ(metaProgram->isProgramTypeActive(stage), on && stage != eGeometryProgram);
      EXPECT_EQ(metaProgram->getVersion(), version);
      EXPECT_FALSE(metaProgram->isUsageModified());
      // Switching a stage does not ask for compiling again: the status stays as settled() left it,
      // and so do the version and the flag.
      EXPECT_EQ(metaProgram->getCompilationStatus(), OvMetaProgram::eCompiled);
    }
  metaProgram->destroy();
  release(state);
}

// A new label state gives new programs to the stages it has sources for and leaves the
// others; none releases the programs; the label state already held changes nothing.
TEST(OvMetaProgramTest, ALabelStateGivenReplacesTheProgramsOfItsStages)
{
  OvProgramLabelState* first = heldLabelState("void main() {}", "void f() {}");
  OvProgramLabelState* vertexOnly = heldLabelState("void v() {}", "");
  OvMetaProgram* metaProgram = settled(first);
  // Kept for comparing addresses only. No reference is taken, so the old vertex program must not
  // be used through this pointer once the stage has a new one.
  const OvProgram* vertex = metaProgram->getVertexProgram();
  const OvProgram* fragment = metaProgram->getFragmentProgram();
  const uint32_t version = metaProgram->getVersion();

  // Giving the label state already held must not create the programs anew, as that would mark the
  // meta program for compiling without need.
  metaProgram->setProgramLabelState(first);
  EXPECT_EQ(metaProgram->getVersion(), version);
  EXPECT_FALSE(metaProgram->isUsageModified());

  metaProgram->setProgramLabelState(vertexOnly);
  EXPECT_EQ(metaProgram->getProgramLabelState(), vertexOnly);
  ASSERT_NE(metaProgram->getVertexProgram(), nullptr);
  EXPECT_NE(metaProgram->getVertexProgram(), vertex);
  // The new state has no fragment source, so the fragment program made from the first state stays
  // in place. After this call the stages come from two different label states.
  EXPECT_EQ(metaProgram->getFragmentProgram(), fragment);
  EXPECT_EQ(metaProgram->getGeometryProgram(), nullptr);
  EXPECT_TRUE(metaProgram->isUsageModified());
  EXPECT_EQ(metaProgram->getCompilationStatus(), OvMetaProgram::eNotCompiled);
  // Neither taking the new label state nor leaving the old one moves a count, which confirms that
  // both are merely borrowed.
  EXPECT_EQ(first->getNbReferences(), 1);
  EXPECT_EQ(vertexOnly->getNbReferences(), 1);

  metaProgram->setProgramLabelState(nullptr);
  EXPECT_EQ(metaProgram->getProgramLabelState(), nullptr);
  // Null empties every stage, including the fragment stage that the change before had left alone.
  for (OvProgramType stage : cStages)
    EXPECT_EQ(metaProgram->getProgram(stage), nullptr) << gProgramTypeNames[stage];
  metaProgram->destroy();
  release(vertexOnly);
  release(first);
}

// Attribute parameters go before the index given, or last past the count; out of range the
// operations answer null or false and change nothing; a removal without destruction hands the
// parameter to the caller.
TEST(OvMetaProgramTest, AttributeParametersByIndex)
{
  OvMetaProgram* metaProgram = OvMetaProgram::create();
  OvAutoAttribute* a = new OvAutoAttribute(OvAutoParameter::eVec4f, 1);
  OvAutoAttribute* b = new OvAutoAttribute(OvAutoParameter::eVec3f, 1);
  OvAutoAttribute* c = new OvAutoAttribute(OvAutoParameter::eVec2f, 1);
  OvAutoAttribute* d = new OvAutoAttribute(OvAutoParameter::eFloat, 1);
  // Each guard reads as true while its object lives and as false once it is destroyed, so the test
  // can ask about an object without touching it.
  const OvGuardedObject watchA(a), watchB(b), watchC(c), watchD(d);
  const uint32_t version = metaProgram->getVersion();
  // The list grows as follows: a; then a, b, as 7 lies past the count of 1 and means last; then a,
  // c, b; then a, c, b, d, as 3 equals the count. Null is refused and takes no place.
  EXPECT_TRUE(metaProgram->insertAttributeParameter(a, 0));
  EXPECT_TRUE(metaProgram->insertAttributeParameter(b, 7));
  EXPECT_TRUE(metaProgram->insertAttributeParameter(c, 1));
  EXPECT_TRUE(metaProgram->insertAttributeParameter(d, 3));
  EXPECT_FALSE(metaProgram->insertAttributeParameter(nullptr, 1));
  // Reads the list afresh through the public getters on each call, so the same check can follow
  // every change.
  const auto list = [metaProgram]() {
    std::vector<const OvAutoAttribute*> attributes;
    for (unsigned i = 0; i < metaProgram->getNbAttributeParameters(); ++i)
      attributes.push_back(metaProgram->getAttributeParameter(i));
    return attributes;
  };
  EXPECT_EQ(list(), (std::vector<const OvAutoAttribute*>{a, c, b, d}));
  EXPECT_EQ(metaProgram->editAttributeParameter(2), b);
  // With four entries, 4 is the first index out of range. ~0u is the largest unsigned value, where
  // a bounds test that added one to the index would wrap to 0 and let it through.
  for (unsigned index : {4u, 5u, ~0u}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(metaProgram->getAttributeParameter(index), nullptr);
    EXPECT_EQ(metaProgram->editAttributeParameter(index), nullptr);
    EXPECT_EQ(metaProgram->removeAttributeParameter(index, true), nullptr);
  }
  EXPECT_EQ(list(), (std::vector<const OvAutoAttribute*>{a, c, b, d}));

  EXPECT_EQ(metaProgram->removeAttributeParameter(1, false), c);
  EXPECT_TRUE(watchC) << "handed to the caller";
  // The answer is null although index 0 is valid, because the parameter is destroyed and there is
  // nothing left to hand over. Null alone therefore does not tell a caller that the index was out
  // of range.
  EXPECT_EQ(metaProgram->removeAttributeParameter(0, true), nullptr);
  EXPECT_FALSE(watchA) << "destroyed";
  EXPECT_EQ(list(), (std::vector<const OvAutoAttribute*>{b, d}));
  metaProgram->removeAllAttributeParameter(false);
  EXPECT_EQ(metaProgram->getNbAttributeParameters(), 0u);
  // Emptying the list without destruction leaves b and d to the test, just as c was left to it by
  // the single removal.
  EXPECT_TRUE(watchB);
  EXPECT_TRUE(watchD);
  EXPECT_EQ(metaProgram->getVersion(), version) << "the list is the program's findings, not a change";
  EXPECT_FALSE(metaProgram->isUsageModified());

  // What is held at the end goes with the meta program.
  metaProgram->insertAttributeParameter(b, 0);
  metaProgram->destroy();
  EXPECT_FALSE(watchB);
  // The meta program destroyed b, and a went with its removal. The two that were handed back and
  // not inserted again are left for the test to destroy.
  c->destroy();
  d->destroy();
}

// A structure given is stored; the one before is left to whoever else holds it.
TEST(OvMetaProgramTest, AParameterStructureGivenLeavesTheOneBeforeAlive)
{
  OvMetaProgram* metaProgram = OvMetaProgram::create();
  OvStructParameter* first = new OvStructParameter;
  OvStructParameter* second = new OvStructParameter;
  const OvGuardedObject watchFirst(first), watchSecond(second);
  // No reference is taken on either structure, so whether one lives depends on what the meta
  // program does with it.
  metaProgram->setParameter(first);
  EXPECT_EQ(metaProgram->getParameter(), first);
  metaProgram->setParameter(second);
  EXPECT_EQ(metaProgram->getParameter(), second);
  EXPECT_TRUE(watchFirst);
  EXPECT_EQ(metaProgram->getParameterVersion(), -1) << "raised by the program's findings only";
  metaProgram->destroy();
  EXPECT_FALSE(watchSecond) << "the meta program owns the structure it holds";
  // The first structure was replaced, not destroyed, so whoever gave it must destroy it; the
  // second has already gone with the meta program.
  first->destroy();
}

// The policy: a new one raises the version and marks the meta program without touching its
// status; the policy it has changes nothing.
TEST(OvMetaProgramTest, TheCreationPolicyItHasChangesNothing)
{
  OvProgramLabelState* state = heldLabelState("void main() {}", "void f() {}");
  // Run with both statuses, so a policy change that reset the status to not compiled, as a new
  // program does, would be noticed after success and after failure alike.
  for (OvMetaProgram::OvProgramCompilationStatus status :
       {OvMetaProgram::eCompiled, OvMetaProgram::eCompilationFailed}) {
    SCOPED_TRACE(status);
    OvMetaProgram* metaProgram = settled(state);
    // Replaces the status settled() gave. The flag is still expected to be clear a few lines on,
    // so setting a status must not mark the meta program.
    metaProgram->setCompilationStatus(status);
    const uint32_t version = metaProgram->getVersion();
    // eLazy is the policy a new meta program has, so this call gives it the one it already holds.
    metaProgram->setCreationPolicy(eLazy);
    EXPECT_EQ(metaProgram->getVersion(), version);
    EXPECT_FALSE(metaProgram->isUsageModified());
    metaProgram->setCreationPolicy(eNever);
    EXPECT_EQ(metaProgram->getCreationPolicy(), eNever);
    EXPECT_EQ(metaProgram->getVersion(), version + 1);
    EXPECT_TRUE(metaProgram->isUsageModified());
    EXPECT_EQ(metaProgram->getCompilationStatus(), status);
    // Clearing the mark leaves the status too.
    metaProgram->resetIsUsageModified();
    EXPECT_EQ(metaProgram->getCompilationStatus(), status);
    metaProgram->destroy();
  }
  release(state);
}

// Saves one object and loads it again through the given stream type. The caller owns the result
// and destroys it. Anything other than exactly one object read gives null, and whatever was read
// is destroyed first so that it does not leak.
template <class Stream> OvObject* roundTrip(const OvObject& object)
{
  std::stringbuf buffer;
  {
    Stream stream(&buffer);
    // EXPECT is used and not ASSERT, since an ASSERT returns from the function without a value and
    // can stand only in one that returns void.
    EXPECT_TRUE(stream.save("", std::vector<const OvObject*>{&object}));
  }
  std::stringbuf input(buffer.str(), std::ios_base::in);
  Stream stream(&input);
  std::vector<OvObject*> objects;
  EXPECT_TRUE(stream.load("", objects, nullptr));
  if (objects.size() == 1)
    return objects[0];
  for (OvObject* read : objects)
    read->destroy();
  return nullptr;
}

// Only the object's own part is stored: a meta program read back has no label state, no
// programs and none of what the program gave it.
TEST(OvMetaProgramTest, AMetaProgramReadBackHasOnlyItsObjectPart)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  OvProgramLabelState* state = heldLabelState("void main() {}", "void f() {}", "void g() {}");
  OvMetaProgram* metaProgram = OvMetaProgram::create(state);
  // Everything set from here on differs from what a new meta program has, so any part that did get
  // stored would show up in the object read back.
  metaProgram->setName("OvStoredMetaProgram");
  metaProgram->setAutoDefineString("#define OV_A 1\n");
  // The structure and the attribute parameter belong to the meta program once given, so the test
  // keeps no pointers to them and they go when it is destroyed.
  metaProgram->setParameter(new OvStructParameter);
  metaProgram->insertAttributeParameter(new OvAutoAttribute(OvAutoParameter::eVec4f, 1), 0);
  metaProgram->setProgramTypeState(eFragmentProgram, false);
  // Names the function type, so the two instances of the template, one for each stream, can stand
  // in the same table.
  typedef OvObject* (*RoundTrip)(const OvObject&);
  const std::pair<const char*, RoundTrip> forms[] = {{"K4 text", &roundTrip<OvFoundation::OvK4TextStream>},
                                                     {"K3 binary", &roundTrip<OvFoundation::OvK3BinaryStream>}};
  for (const auto& form : forms) {
    SCOPED_TRACE(form.first);
    OvMetaProgram* read = OvMetaProgram::cast(form.second(*metaProgram));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getName(), "OvStoredMetaProgram");
    EXPECT_EQ(read->getProgramLabelState(), nullptr);
    for (OvProgramType stage : cStages) {
      EXPECT_EQ(read->getProgram(stage), nullptr) << gProgramTypeNames[stage];
      // The fragment switch was turned off before saving and reads back on, the value of a new
      // meta program, so the switches are not stored either.
      EXPECT_TRUE(read->getProgramTypeState(stage)) << gProgramTypeNames[stage];
    }
    EXPECT_EQ(read->getAutoDefineString(), "");
    EXPECT_EQ(read->getParameter(), nullptr);
    EXPECT_EQ(read->getNbAttributeParameters(), 0u);
    EXPECT_EQ(read->getParameterVersion(), -1);
    EXPECT_EQ(read->getCompilationStatus(), OvMetaProgram::eNotCompiled);
    read->destroy();
  }
  metaProgram->destroy();
  release(state);
  // Collected once for both forms: no save or load may have reported anything, although the stored
  // object had parts that are left out of the stream.
  EXPECT_TRUE(reports.take().empty());
}

} // namespace
} // namespace OvMetaProgramTestCases
