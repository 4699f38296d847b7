// The signal rows of the registration block: how an object numbers, names and finds the
// signals its classes publish, through three levels of classes (one without rows of its own,
// which answers as its base does).

#include "ObjectPackage/OvFieldManager.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSignal0.h"
#include "ObjectPackage/OvSignal1.h"
#include "ObjectPackage/OvSignalRow.h"
#include "ObjectPackage/OvType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OvFoundation;

namespace OvSignalRowTesting {

// Three signals: two members (one private) and one every object shares.
class OvRowBase : public OvObject
{
  OV_CLASS_REGISTRATION(OvRowBase)
  OV_CLASS_SIGNALS(OvRowBase)

public:
  OvSignal0 mFirst;
  OvSignal0 mPublishedBelow;
  static OvSignal0 msShared;

  OvSignal1<int>& editSecond() { return mSecond; }

private:
  OvSignal1<int> mSecond;
};

OvSignal0 OvRowBase::msShared;

OV_CLASS_DEFINITION(OvRowBase, "OvSignalRowTestBase", OvObject, 0)
{
  block.signal("first", &OvRowBase::mFirst, eAccessReadWrite);
  block.signal("second", &OvRowBase::mSecond, eAccessWrite);
  block.signal("shared", &OvRowBase::msShared, eAccessRead);
}

// No rows: its objects publish the base's signals.
class OvRowMiddle : public OvRowBase
{
  OV_CLASS_REGISTRATION(OvRowMiddle)
};

OV_CLASS_DEFINITION(OvRowMiddle, "OvSignalRowTestMiddle", OvRowBase, 0) {}

// Its own signal, a row of its own over a base member, and a row that takes the base's name
// "first" for another signal.
class OvRowLeaf : public OvRowMiddle
{
  OV_CLASS_REGISTRATION(OvRowLeaf)
  OV_CLASS_SIGNALS(OvRowLeaf)

public:
  OvSignal0 mLeaf;
  OvSignal0 mOtherFirst;
};

OV_CLASS_DEFINITION(OvRowLeaf, "OvSignalRowTestLeaf", OvRowMiddle, 0)
{
  block.signal("leaf", &OvRowLeaf::mLeaf, eAccessReadWrite);
  block.signal("publishedBelow", &OvRowBase::mPublishedBelow, eAccessWrite);
  block.signal("first", &OvRowLeaf::mOtherFirst, eAccessRead);
}

} // namespace OvSignalRowTesting

using namespace OvSignalRowTesting;

namespace {

const unsigned cNoAccess = 0xFFFFFFFFu;

class OvSignalRowTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvType::initializeClass();
    OvException::initializeClass();
    OvFieldManager::initializeClass();
    OvObject::initializeClass();
    OvRowLeaf::initializeClass();
  }

  void TearDown() override
  {
    OvRowLeaf::finalizeClass();
    OvRowMiddle::finalizeClass();
    OvRowBase::finalizeClass();
    OvObject::finalizeClass();
    OvFieldManager::finalizeClass();
    OvException::finalizeClass();
    OvType::finalizeClass();
  }
};

} // namespace

TEST_F(OvSignalRowTest, ObjectsNumberNameAndFindTheRowsOfTheirClassesRootFirst)
{
  OvRowMiddle middle;
  OvRowLeaf leaf;
  struct Expected
  {
    const char* name;
    OvSignal* signal;
    unsigned access;
  };
  struct Case
  {
    const char* label;
    OvObject& object;
    unsigned nbOwn;
    std::vector<Expected> signals;
  };
  const std::vector<Case> cases = {
      {"class without rows below one with rows",
       middle,
       3,
       {{"modifiedSignal", &middle.editModifiedSignal(), 0u},
        {"first", &middle.mFirst, 2u},
        {"second", &middle.editSecond(), 1u},
        {"shared", &OvRowBase::msShared, 0u}}},
      {"class with rows below one without",
       leaf,
       3,
       {{"modifiedSignal", &leaf.editModifiedSignal(), 0u},
        {"first", &leaf.mFirst, 2u},
        {"second", &leaf.editSecond(), 1u},
        {"shared", &OvRowBase::msShared, 0u},
        {"leaf", &leaf.mLeaf, 2u},
        {"publishedBelow", &leaf.mPublishedBelow, 1u},
        {"first", &leaf.mOtherFirst, 0u}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const unsigned count = static_cast<unsigned>(c.signals.size());
    EXPECT_EQ(count, c.object.getNbSignals(true));
    EXPECT_EQ(c.nbOwn, c.object.getNbSignals(false));
    for (unsigned i = 0; i < count; ++i) {
      const Expected& expected = c.signals[i];
      SCOPED_TRACE(i);
      EXPECT_EQ(expected.signal, c.object.editSignal(i));
      EXPECT_EQ(expected.signal, static_cast<const OvObject&>(c.object).getSignal(i));
      EXPECT_EQ(expected.name, c.object.getSignalName(*expected.signal));
      EXPECT_EQ(expected.access, c.object.getSignalAccess(*expected.signal));
    }
    EXPECT_EQ(nullptr, c.object.editSignal(count));
    EXPECT_EQ(nullptr, c.object.editSignal(cNoAccess));
    EXPECT_EQ(nullptr, c.object.editSignal("First"));
    EXPECT_EQ(nullptr, c.object.editSignal(""));
  }
  // By name, the most derived class's row comes first.
  EXPECT_EQ(&middle.mFirst, middle.editSignal("first"));
  EXPECT_EQ(&leaf.mOtherFirst, leaf.editSignal("first"));
  EXPECT_EQ(&leaf.mPublishedBelow, leaf.editSignal("publishedBelow"));
  EXPECT_EQ(nullptr, middle.editSignal("publishedBelow")) << "published by the leaf class only";
  EXPECT_EQ(&leaf.editModifiedSignal(), leaf.editSignal("modifiedSignal"));
  EXPECT_EQ(&OvRowBase::msShared, leaf.editSignal("shared"));
  // A class's own operations answer from its type: the base's know none of the leaf's rows.
  EXPECT_EQ(4u, leaf.OvRowBase::getNbSignals(true));
  EXPECT_EQ(&leaf.mFirst, leaf.OvRowBase::editSignal("first"));
  EXPECT_EQ(nullptr, leaf.OvRowBase::editSignal(4u));
  EXPECT_EQ("", leaf.OvRowBase::getSignalName(leaf.mLeaf));
}

TEST_F(OvSignalRowTest, SignalsOfOtherObjectsHaveNoNameAndNoAccess)
{
  OvRowLeaf leaf;
  OvRowLeaf other;
  OvRowMiddle middle;
  const std::vector<OvSignal*> foreign = {&other.mLeaf, &other.mFirst, &other.editSecond(), &other.editModifiedSignal(),
                                          &middle.mPublishedBelow};
  for (unsigned i = 0; i < foreign.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ("", leaf.getSignalName(*foreign[i]));
    EXPECT_EQ(cNoAccess, leaf.getSignalAccess(*foreign[i]));
  }
  // A member of the middle object that its class does not publish.
  EXPECT_EQ("", middle.getSignalName(middle.mPublishedBelow));
  EXPECT_EQ(cNoAccess, middle.getSignalAccess(middle.mPublishedBelow));
  // The shared signal is every object's.
  EXPECT_EQ("shared", middle.getSignalName(OvRowBase::msShared));
  // Asking does not make the object's own modification signal
  // (an object never asked for it answers the empty signal every such object shares).
  OvRowMiddle untouched;
  EXPECT_EQ(&static_cast<const OvObject&>(untouched).getModifiedSignal(),
            &static_cast<const OvObject&>(leaf).getModifiedSignal());
}

TEST_F(OvSignalRowTest, ATypeRefusesANullRowAndASecondRowOfOneName)
{
  OvType& type = const_cast<OvType&>(OvRowLeaf::getType());
  ASSERT_EQ(3u, type.getNbSignals());
  EXPECT_FALSE(type.pushSignal(nullptr));
  OvSharedSignalRow taken("leaf", eAccessRead, OvRowBase::msShared);
  EXPECT_FALSE(type.pushSignal(&taken));
  EXPECT_EQ(3u, type.getNbSignals());
  EXPECT_EQ("leaf", type.getSignalRow(0u)->getName());
  EXPECT_EQ(nullptr, type.getSignalRow(3u));
  EXPECT_EQ(nullptr, type.getSignalRow("second")) << "the base's row, not the leaf type's";
  // A free name is taken; the type owns the row from then on.
  EXPECT_TRUE(type.pushSignal(new OvSharedSignalRow("added", eAccessRead, OvRowBase::msShared)));
  OvRowLeaf leaf;
  EXPECT_EQ(8u, leaf.getNbSignals(true));
  EXPECT_EQ(&OvRowBase::msShared, leaf.editSignal(7u));
}

TEST_F(OvSignalRowTest, WithoutTheRootTypeAnObjectHasTheModificationSignalAlone)
{
  OvRowLeaf leaf;
  OvRowLeaf::finalizeClass();
  OvRowMiddle::finalizeClass();
  OvRowBase::finalizeClass();
  OvObject::finalizeClass();
  ASSERT_EQ(nullptr, OvObject::msType);
  OvSignal* modified = &leaf.editModifiedSignal();
  EXPECT_EQ(1u, leaf.getNbSignals(true));
  EXPECT_EQ(1u, leaf.getNbSignals(false));
  EXPECT_EQ(modified, leaf.editSignal(0u));
  EXPECT_EQ(modified, leaf.editSignal(4u));
  EXPECT_EQ(nullptr, leaf.editSignal("leaf"));
  EXPECT_EQ("", leaf.getSignalName(leaf.mLeaf));
  EXPECT_EQ("modifiedSignal", leaf.getSignalName(*modified));
  EXPECT_EQ(cNoAccess, leaf.getSignalAccess(leaf.mLeaf));
}
