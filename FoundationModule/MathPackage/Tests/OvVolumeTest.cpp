/*
 * Pins how the volume base class settles intersection, merging and assignment from the states of
 * the two volumes, before any shape geometry is asked. A probe subclass with a chosen state and
 * type counts the calls handed down to the finite-case hooks, so the tests check both the answer
 * and whether the hook was needed. Assignment tests go through a base reference to reach the base
 * operator. Real boxes appear only where actual geometry matters, in self-assignment and state
 * changes.
 */
#include "MathPackage/OvBox.h"
#include "MathPackage/OvVoidVolume.h"
#include "MathPackage/OvVolume.h"

#include <gtest/gtest.h>

#include <vector>

using namespace OvFoundation;

namespace {

// A volume of any kind and state that records what the base operations hand down to it.
class ProbeVolume : public OvVolume<double>
{
public:
  ProbeVolume(OvVolumeState state, OvVolumeType type = eVolume)
    : mState(state)
    , mType(type)
  {
  }

  OvVolumeType getType() const override { return mType; }
  OvVolumeState getState() const override { return mState; }
  void setNull() override
  {
    mState = eNull;
    ++mNullCalls;
  }
  void setFinite() override { mState = eFinite; }
  void setInfinite() override { mState = eInfinite; }
  // Returns a preset answer, so a test can tell a result passed up from here from one the base
  // decided alone.
  OvVolumeIntersectionState intersectsCaseFinite(const OvVolume<double>&) const override
  {
    ++mFiniteTests;
    return mFiniteAnswer;
  }

  OvVolumeState mState;
  OvVolumeType mType;
  OvVolumeIntersectionState mFiniteAnswer = eIntersecting;
  // Mutable because the intersection hook is const but still has to count its calls.
  mutable int mFiniteTests = 0;
  int mFiniteMerges = 0;
  int mNullCalls = 0;

private:
  // Private, yet the base merge reaches it through virtual dispatch. It turns the probe finite, as
  // merging a finite volume into a null one should.
  void mergeCaseFinite(const OvVolume<double>&) override
  {
    ++mFiniteMerges;
    mState = eFinite;
  }
};

const OvVolumeState cBadState = static_cast<OvVolumeState>(7);

} // namespace

TEST(OvVolumeTest, PlainVolumeIsNullAndEmpty)
{
  const OvVolume<float> volume;
  EXPECT_EQ(volume.getType(), eVolume);
  EXPECT_EQ(volume.getState(), eNull);
  EXPECT_TRUE(volume.isNull());
  EXPECT_FALSE(volume.isFinite());
  EXPECT_FALSE(volume.isInfinite());
  EXPECT_FALSE(volume.isPoint());
  EXPECT_TRUE(volume.getCenter() == OvVec3<float>());
  EXPECT_TRUE(volume.getMaximum() == OvVec3<float>());
  // Starts non-zero so that the write through the output parameter is visible.
  OvVec3<float> corner(1, 2, 3);
  volume.getMinimum(corner);
  EXPECT_TRUE(corner == OvVec3<float>());
  EXPECT_EQ(volume.getWidth(), 0.0f);
  EXPECT_EQ(volume.getRadius(), 0.0f);
  EXPECT_EQ(volume.getArea(), 0.0f);
  EXPECT_EQ(volume.getVolume(), 0.0f);
  EXPECT_FALSE(volume.contains(OvVec3<float>()));
  EXPECT_EQ(volume.intersectsCaseFinite(volume), eUndetermined);

  // Its setters do nothing.
  OvVolume<int> plain;
  plain.setInfinite();
  // setState() has no effect either: the plain volume's state is always null.
  plain.setState(eFinite);
  EXPECT_EQ(plain.getState(), eNull);
}

TEST(OvVolumeTest, BaseIsPointComparesCorners)
{
  ProbeVolume finite(eFinite);
  EXPECT_TRUE(finite.isPoint()); // base corners are both zero
  // A null volume is no point even though its corners coincide, so the state has to be considered
  // as well as the corners.
  ProbeVolume null(eNull);
  EXPECT_FALSE(null.isPoint());
}

TEST(OvVolumeTest, VoidVolume)
{
  const OvVoidVolume voidVolume;
  EXPECT_EQ(voidVolume.getType(), eVoidVolume);
  // A void volume also reports the null state, so only its type tells it from an ordinary empty
  // volume.
  EXPECT_EQ(voidVolume.getState(), eNull);
  EXPECT_FALSE(voidVolume.isPoint());
}

struct IntersectsCase
{
  OvVolumeState receiver;
  OvVolumeState argument;
  OvVolumeIntersectionState expected;
  bool asksFiniteTest;
};

TEST(OvVolumeTest, IntersectsSettlesTheStates)
{
  // The argument's state is what mainly decides. A null argument gives outside unless the receiver
  // is infinite. A finite one asks the hook unless the receiver is null or infinite. With any
  // other argument a finite receiver intersects and the rest are inside. The operation is not
  // symmetric: infinite against finite is inside, finite against infinite is intersecting.
  const std::vector<IntersectsCase> cases = {
      {eNull, eNull, eOutside, false},
      {eFinite, eNull, eOutside, false},
      {eInfinite, eNull, eInside, false},
      {eNull, eFinite, eOutside, false},
      {eFinite, eFinite, eIntersecting, true},
      {eInfinite, eFinite, eInside, false},
      // Anything but a finite receiver is inside an infinite argument, a null one included.
      {eNull, eInfinite, eInside, false},
      {eFinite, eInfinite, eIntersecting, false},
      {eInfinite, eInfinite, eInside, false},
      // States no kind produces.
      {cBadState, eFinite, eIntersecting, true},
      {cBadState, eNull, eOutside, false},
      {eFinite, cBadState, eIntersecting, false},
      {eNull, cBadState, eInside, false},
      {eInfinite, cBadState, eInside, false},
  };
  for (const IntersectsCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "receiver " << c.receiver << ", argument " << c.argument);
    ProbeVolume a(c.receiver);
    ProbeVolume b(c.argument);
    EXPECT_EQ(a.intersects(b), c.expected);
    EXPECT_EQ(a.mFiniteTests, c.asksFiniteTest ? 1 : 0);
    // The finite test is always put to the receiver, never to the argument.
    EXPECT_EQ(b.mFiniteTests, 0);
  }
}

TEST(OvVolumeTest, FiniteAnswerIsPassedOnUnchanged)
{
  for (OvVolumeIntersectionState answer : {eOutside, eIntersecting, eInside, eUndetermined}) {
    ProbeVolume a(eFinite);
    a.mFiniteAnswer = answer;
    EXPECT_EQ(a.intersects(ProbeVolume(eFinite)), answer);
  }
}

TEST(OvVolumeTest, VoidVolumeMeetsEverything)
{
  const OvVoidVolume voidVolume;
  for (OvVolumeState state : {eNull, eFinite, eInfinite}) {
    SCOPED_TRACE(state);
    ProbeVolume other(state);
    // The void type outranks the state table, where two null volumes would be outside each other.
    EXPECT_EQ(voidVolume.intersects(other), eIntersecting);
    EXPECT_EQ(other.intersects(voidVolume), eIntersecting);
    EXPECT_EQ(other.mFiniteTests, 0);
  }
  EXPECT_EQ(voidVolume.intersects(voidVolume), eIntersecting);
}

struct MergeCase
{
  OvVolumeState receiver;
  OvVolumeState argument;
  OvVolumeState expected;
  bool mergesFinite;
};

// A null argument changes nothing, an infinite one makes the result infinite, and a finite one
// calls the hook unless the receiver is already infinite. An argument in an unknown state is
// ignored.
const std::vector<MergeCase> cMergeCases = {
    {eNull, eNull, eNull, false},
    {eFinite, eNull, eFinite, false},
    {eInfinite, eNull, eInfinite, false},
    {eNull, eFinite, eFinite, true},
    {eFinite, eFinite, eFinite, true},
    {eInfinite, eFinite, eInfinite, false},
    {eNull, eInfinite, eInfinite, false},
    {eFinite, eInfinite, eInfinite, false},
    {eInfinite, eInfinite, eInfinite, false},
    {eFinite, cBadState, eFinite, false},
};

TEST(OvVolumeTest, MergeSettlesTheStates)
{
  for (const MergeCase& c : cMergeCases) {
    SCOPED_TRACE(testing::Message() << "receiver " << c.receiver << ", argument " << c.argument);
    ProbeVolume a(c.receiver);
    a.merge(ProbeVolume(c.argument));
    EXPECT_EQ(a.getState(), c.expected);
    EXPECT_EQ(a.mFiniteMerges, c.mergesFinite ? 1 : 0);
  }
}

TEST(OvVolumeTest, AssignmentIsNullThenMerge)
{
  for (const MergeCase& c : cMergeCases) {
    SCOPED_TRACE(testing::Message() << "receiver " << c.receiver << ", argument " << c.argument);
    ProbeVolume a(c.receiver);
    ProbeVolume b(c.argument);
    // The base reference is needed because the probe's implicit assignment hides the base operator
    // and would also copy the members, call counters included.
    OvVolume<double>& target = a;
    EXPECT_EQ(&(target = b), &target);
    EXPECT_EQ(a.mNullCalls, 1);
    // The receiver's own state no longer matters: it was made null first.
    const bool isFinite = c.argument == eFinite;
    EXPECT_EQ(a.getState(), isFinite ? eFinite : (c.argument == eInfinite ? eInfinite : eNull));
    EXPECT_EQ(a.mFiniteMerges, isFinite ? 1 : 0);
  }
}

TEST(OvVolumeTest, VoidVolumesTakePartInNoMergeOrAssignment)
{
  OvVoidVolume voidVolume;
  for (OvVolumeState state : {eFinite, eInfinite}) {
    ProbeVolume a(eFinite);
    // Even an infinite state is ignored when the type is void, so the type has to be checked
    // before the state.
    a.merge(ProbeVolume(state, eVoidVolume));
    EXPECT_EQ(a.getState(), eFinite);
    EXPECT_EQ(a.mFiniteMerges, 0);

    ProbeVolume b(state);
    OvVolume<double>& target = b;
    target = voidVolume;
    // The target was made null first and the merge then added nothing, so assigning a void volume
    // empties it.
    EXPECT_EQ(b.getState(), eNull);
    EXPECT_EQ(b.mFiniteMerges, 0);
  }
  ProbeVolume infinite(eInfinite);
  // As a receiver the void volume is just as inert: neither merging nor assigning an infinite
  // volume changes its state.
  voidVolume.merge(infinite);
  OvVolume<double>& target = voidVolume;
  target = infinite;
  EXPECT_EQ(voidVolume.getState(), eNull);
}

TEST(OvVolumeTest, SelfAssignmentKeepsTheVolume)
{
  OvBox<double> box(OvVec3<double>(1, 2, 3), OvVec3<double>(4, 5, 6));
  const OvBox<double> copy(box);
  OvVolume<double>& volume = box;
  // Assignment nulls the target before merging, so without a check for the same object this would
  // erase the box it is about to read.
  volume = volume;
  EXPECT_TRUE(box == copy);
}

TEST(OvVolumeTest, SetStateCallsTheSetters)
{
  OvBox<float> box(OvVec3<float>(1, 1, 1), OvVec3<float>(2, 2, 2));
  box.setState(eInfinite);
  EXPECT_TRUE(box.isInfinite());
  box.setState(eNull);
  EXPECT_TRUE(box.isNull());
  box.setState(eFinite);
  EXPECT_TRUE(box.isFinite());
  // Going from null to finite gives a box whose corners coincide; the extent it had at
  // construction does not come back.
  EXPECT_TRUE(box.isPoint());
  // A value that is none of the three states calls no setter, so the box stays finite.
  box.setState(cBadState);
  EXPECT_TRUE(box.isFinite());
}
