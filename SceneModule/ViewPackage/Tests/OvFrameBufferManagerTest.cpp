#include "GraphicsPackage/Tests/OvViewTestSupport.h"

#include "GraphicsPackage/OvFrameBuffer.h"
#include "GraphicsPackage/OvFrameBufferFormat.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ViewPackage/OvFrameBufferManager.h"

#include <gtest/gtest.h>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvFrameBufferManagerTestCases {

using namespace OvGraphics;
using OvFoundation::OvVec2;

namespace {

OvPixelFormat* rgba()
{
  return OvPixelFormat::create("R8G8B8A8");
}

OvPixelFormat* depth()
{
  return OvPixelFormat::create("D32");
}

} // namespace

TEST(OvFrameBufferManagerTest, PoolsPerFormatObjectAndSize)
{
  OvFrameBufferManager* manager = OvFrameBufferManager::create();
  const OvFrameBufferFormat format(1, rgba(), depth(), nullptr);
  const OvFrameBufferFormat sameValueOtherPass(format);
  OvFrameBuffer* fallback = manager->lock(OvVec2<int>(0, 0), OvVec2<int>(800, 600), &format, 0);
  ASSERT_NE(fallback, nullptr);
  EXPECT_TRUE(fallback->isPersistent());
  EXPECT_EQ(fallback->getSize(), OvVec2<int>(800, 600));
  EXPECT_EQ(manager->lock(OvVec2<int>(0, 0), OvVec2<int>(800, 600), &format, 0), fallback);
  // A component below 1 takes the first entry and resizes it.
  EXPECT_EQ(manager->lock(OvVec2<int>(0, 300), OvVec2<int>(1024, 768), &format, 0), fallback);
  EXPECT_EQ(fallback->getSize(), OvVec2<int>(1024, 300));
  OvFrameBuffer* exact = manager->lock(OvVec2<int>(256, 256), OvVec2<int>(800, 600), &format, 0);
  ASSERT_NE(exact, fallback);
  EXPECT_EQ(exact->getSize(), OvVec2<int>(256, 256));
  EXPECT_EQ(manager->lock(OvVec2<int>(256, 256), OvVec2<int>(1, 1), &format, 0), exact);
  // Another format object is another pool, even with equal values.
  OvFrameBuffer* other = manager->lock(OvVec2<int>(256, 256), OvVec2<int>(1, 1), &sameValueOtherPass, 0);
  EXPECT_NE(other, exact);
  // A mipmap request finds only frame buffers mipmapped on exactly those attachments.
  OvFrameBuffer* mipmapped = manager->lock(OvVec2<int>(256, 256), OvVec2<int>(1, 1), &format, 0x1);
  EXPECT_NE(mipmapped, exact);
  EXPECT_EQ(mipmapped->getMipmapEnabled(), 0x1u);
  EXPECT_EQ(manager->lock(OvVec2<int>(256, 256), OvVec2<int>(1, 1), &format, 0x1), mipmapped);
  EXPECT_EQ(manager->getNbFrameBuffers(), 4u);
  EXPECT_EQ(exact->getNbReferences(), 1);
  EXPECT_EQ(manager->lock(OvVec2<int>(1, 1), OvVec2<int>(1, 1), nullptr, 0), nullptr);
  manager->destroy(true);
}

} // namespace OvFrameBufferManagerTestCases
