#include "ObjectPackage/OvObjectEndWatch.h"
#include "ObjectPackage/OvRCPointer.h"
#include "OvTestResources.h"

#include <gtest/gtest.h>

namespace OvCacheDataLoaderItemTestCases {

using namespace OvGraphics;
using OvFoundation::OvObjectEndWatch;
using OvFoundation::OvRCPointer;
using Testing::OvTestLoaderItem;
using Testing::OvTestResource;

// Stores loading data as a read on a loader thread does.
class OvStoringLoaderItem : public OvTestLoaderItem
{
public:
  void store(OvResourceCacheData* loaded) { setLoadingData(loaded); }
};

bool hasEnded(const OvObjectEndWatch& watch, const OvFoundation::OvObject* object)
{
  for (const auto& ended : watch.getEnded())
    if (ended.first == object)
      return true;
  return false;
}

class OvCacheDataLoaderItemTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvTestLoaderItem::registerType();
    mItem = OvRCPointer<OvStoringLoaderItem>(new OvStoringLoaderItem);
  }

  OvRCPointer<OvStoringLoaderItem> mItem;
};

// The loading data is held once: storing the same object again keeps it, storing another
// ends the one before, and clearing ends the last.
TEST_F(OvCacheDataLoaderItemTest, LoadingDataIsHeldOnceAndEndedWhenReplacedOrCleared)
{
  OvObjectEndWatch watch;
  OvTestResource* first = OvTestResource::create();
  mItem->store(first);
  mItem->store(first);
  EXPECT_FALSE(hasEnded(watch, first));
  ASSERT_EQ(mItem->getLoadingData(), first);
  EXPECT_EQ(first->getNbReferences(), 1);

  OvTestResource* second = OvTestResource::create();
  mItem->store(second);
  EXPECT_TRUE(hasEnded(watch, first));
  EXPECT_EQ(mItem->getLoadingData(), second);

  mItem->clearLoadingData();
  EXPECT_TRUE(hasEnded(watch, second));
  EXPECT_EQ(mItem->getLoadingData(), nullptr);
}

} // namespace OvCacheDataLoaderItemTestCases
