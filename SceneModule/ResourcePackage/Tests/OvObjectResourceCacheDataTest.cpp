/*
 * Checks how a cacheable object and its cache wrapper own each other, using a small object type
 * registered at run time. The wrapper is reached through the object's "ResourceCacheData"
 * attribute, whose getter and setter are bound by name to the class's methods. The tests end the
 * pair from either side, object first or wrapper first, and a static count of destructor runs
 * shows that the object ended exactly once. Creation is also tried on null and on an object of
 * another type.
 */
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvSlot.h"
#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvCacheLevelDescription.h"
#include "ResourcePackage/OvObjectResourceCacheData.h"

#include <gtest/gtest.h>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvObjectResourceCacheDataTestCases {

using namespace OvGraphics;

// An object that can be cached: its attribute "ResourceCacheData" holds its wrapper, which it
// lets go of when it ends first.
class OvCachedThing : public OvFoundation::OvObject
{
public:
  static OvFoundation::OvType* msType;
  static int msEnded;

  static void registerType()
  {
    // The type lives in a static and SetUp calls this before each test, so later calls must leave
    // the first registration in place.
    if (msType != nullptr)
      return;
    msType = new OvFoundation::OvType("OvCachedThing", OvFoundation::OvObject::msType, 0);
    msType->setObjectFactoryMethod([]() -> OvFoundation::OvObject* { return new OvCachedThing; });
    msType->pushMethod("getResourceCacheData",
                       OvFoundation::createMemberMethod<OvCachedThing>(&OvCachedThing::getResourceCacheData));
    msType->pushMethod("setResourceCacheData",
                       OvFoundation::createMemberMethod<OvCachedThing>(&OvCachedThing::setResourceCacheData));
    // Both methods must already be pushed, since getMethod looks them up by name here.
    msType->pushAttribute("ResourceCacheData",
                          new OvFoundation::OvClassAttribute(msType->getMethod("getResourceCacheData"),
                                                             msType->getMethod("setResourceCacheData"), nullptr));
  }

  OvObjectResourceCacheData* getResourceCacheData() const { return mWrapper; }
  // Stores the bare pointer and takes no reference; the destructor gives the hold back through
  // reset.
  void setResourceCacheData(OvObjectResourceCacheData* wrapper) { mWrapper = wrapper; }
  // Dereferences msType, so registerType must have run before an object is asked for its type.
  const OvFoundation::OvType& getObjectType() const override { return *msType; }

  ~OvCachedThing() override
  {
    ++msEnded;
    // After the wrapper has cleared the attribute this is a null pointer, which reset accepts.
    OvObjectResourceCacheData::reset(mWrapper);
  }

private:
  OvObjectResourceCacheData* mWrapper = nullptr;
};
OvFoundation::OvType* OvCachedThing::msType = nullptr;
int OvCachedThing::msEnded = 0;

class OvLoadedCounter : public OvFoundation::OvHasSlots
{
public:
  void count(OvObjectResourceCacheData* wrapper)
  {
    ++mCount;
    mLast = wrapper;
  }
  int mCount = 0;
  OvObjectResourceCacheData* mLast = nullptr;
};

class OvObjectResourceCacheDataTest : public Testing::OvResourceReportTest
{
protected:
  void SetUp() override
  {
    Testing::OvResourceReportTest::SetUp();
    OvCachedThing::registerType();
    // The count is static and would otherwise carry over: one object ended in an earlier test
    // would make the next expect 1 and find 2.
    OvCachedThing::msEnded = 0;
  }
};

TEST_F(OvObjectResourceCacheDataTest, AnObjectGetsOneWrapperThatItsAttributeHolds)
{
  OvCachedThing* thing = new OvCachedThing;
  OvObjectResourceCacheData* wrapper = OvObjectResourceCacheData::create(thing);
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->getObject(), thing);
  EXPECT_EQ(thing->getResourceCacheData(), wrapper);
  EXPECT_EQ(OvObjectResourceCacheData::create(thing), wrapper) << "the wrapper the attribute holds";
  // Still 1 after two create calls: the second returned the existing wrapper without adding a
  // reference.
  EXPECT_EQ(wrapper->getNbReferences(), 1) << "the object's hold";

  wrapper->setResourceSize(1234);
  EXPECT_EQ(wrapper->getResourceSize(), 1234u);
  OvLoadedCounter counter;
  wrapper->loadedSignal.connect(
      OvFoundation::OvSlot1<OvLoadedCounter, OvObjectResourceCacheData*>(&counter, &OvLoadedCounter::count));
  wrapper->loaded();
  EXPECT_EQ(counter.mCount, 1);
  EXPECT_EQ(counter.mLast, wrapper);

  // The object ends first: it lets go of its wrapper, which then ends without touching it.
  thing->destroy();
  EXPECT_EQ(OvCachedThing::msEnded, 1);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvObjectResourceCacheDataTest, AWrapperThatEndsClearsTheAttributeAndEndsTheObject)
{
  OvCachedThing* thing = new OvCachedThing;
  OvObjectResourceCacheData* wrapper = OvObjectResourceCacheData::create(thing);
  ASSERT_NE(wrapper, nullptr);
  // The object's hold handed over and let go, as a cache that evicts the wrapper would.
  wrapper->removeReference();
  // The object must not be destroyed or used after this, as the wrapper ends it too.
  wrapper->destroy(true);
  EXPECT_EQ(OvCachedThing::msEnded, 1) << "the wrapper ends the object, once";
}

TEST_F(OvObjectResourceCacheDataTest, OnlyObjectsWithAWrapperAttributeCanBeWrapped)
{
  EXPECT_EQ(OvObjectResourceCacheData::create(nullptr), nullptr);
  OvCacheLevelDescription* level = OvCacheLevelDescription::create();
  // This type is expected to offer no wrapper attribute, so creation gives null and the level
  // stays the test's to destroy.
  EXPECT_EQ(OvObjectResourceCacheData::create(level), nullptr);
  level->destroy();
  OvObjectResourceCacheData* none = nullptr;
  OvObjectResourceCacheData::reset(none);
  EXPECT_EQ(none, nullptr);
}

} // namespace OvObjectResourceCacheDataTestCases
