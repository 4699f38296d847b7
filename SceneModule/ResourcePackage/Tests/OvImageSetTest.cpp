/*
 * Checks how a set of images keeps its list, its byte size, its references and the owner its
 * images point to. A set takes a reference on an image that is pushed or set and drops it when the
 * image is popped or replaced; the set inside a texture also makes itself the owner of its images.
 * Expected messages are read with mReports.take(), which hands over what was reported since the
 * call before it. The last tests write a set to a stream and read it back in the text and the
 * binary encoding.
 */
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvImageSetTestCases {

using namespace OvGraphics;
using OvGraphics::Testing::OvEncoding;

namespace {

class OvImageSetTest : public Testing::OvResourceReportTest
{
protected:
  // Makes a flat, borderless image with pixels allocated. It comes back without a reference, so
  // the set that takes it holds the only one and lets the image go with it.
  static OvImage* image(const char* formatName, uint32_t width, uint32_t height = 2)
  {
    return OvImage::create(*OvPixelFormat::create(formatName), width, height, 0, false, true);
  }
};

// Reading slot 0 and popping both have to give null when the list is empty.
TEST_F(OvImageSetTest, AnEmptySetIsInvalidAndHoldsNothing)
{
  OvImageSet set;
  EXPECT_FALSE(set.isValid());
  EXPECT_EQ(set.getSize(), 0u);
  EXPECT_EQ(set.getNbImages(), 0u);
  EXPECT_EQ(set.getImage(0), nullptr);
  EXPECT_EQ(set.pop(), nullptr);
}

TEST_F(OvImageSetTest, ImagesOfAnotherFormatAreReportedAndKept)
{
  OvImageSet set;
  set.push(*image("R8G8B8", 4, 4));
  set.push(*image("R8G8B8A8", 2, 2));
  EXPECT_EQ(mReports.take(), std::vector<std::string>{"No coherency in the pixel format of the image."});
  EXPECT_EQ(set.getNbImages(), 2u);
  EXPECT_TRUE(set.isValid());
  // 4 x 4 pixels of 3 bytes make 48 and 2 x 2 pixels of 4 bytes make 16: the image that was
  // reported still counts in the sum.
  EXPECT_EQ(set.getSize(), 48u + 16u);
  // Another type is incoherent too.
  set.push(*image("R8G8B8", 4, 0));
  // Height 0 makes the image one-dimensional; the message is the same one as for a differing
  // format.
  EXPECT_EQ(mReports.take(), std::vector<std::string>{"No coherency in the pixel format of the image."});
}

// The size of a set is the exact sum of its images' sizes, past 4 GiB too (the images are
// sized, not filled).
TEST_F(OvImageSetTest, TheSizeIsTheExactSumOfLargeImages)
{
  struct Case
  {
    const char* name;
    std::vector<std::array<uint32_t, 2>> sides;
    uint64_t size;
  };
  // At 4 bytes a pixel, 16384 x 16384 is 1 GiB. The second case is 0x3FFFFFFF x 4 = 4294967292
  // bytes plus 4, exactly 2^32, where a 32-bit sum would wrap to 0. The last adds 16, 4 and 1 GiB.
  const Case cases[] = {
      {"two of 1 GiB", {{16384, 16384}, {16384, 16384}}, uint64_t(2) << 30},
      {"4 GiB less a pixel and a pixel", {{0x3FFFFFFF, 1}, {1, 1}}, uint64_t(1) << 32},
      {"one of 4 GiB", {{32768, 32768}}, uint64_t(4) << 30},
      {"levels past 4 GiB", {{65536, 65536}, {32768, 32768}, {16384, 16384}}, uint64_t(21) << 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvImageSet set;
    for (const std::array<uint32_t, 2>& side : c.sides) {
      // The last argument leaves the pixels unallocated, so gigabyte sizes cost no memory.
      OvImage* level = OvImage::create(*OvPixelFormat::create("R8G8B8A8"), side[0], side[1], 0, false, false);
      ASSERT_NE(level, nullptr);
      set.push(*level);
    }
    EXPECT_EQ(set.getSize(), c.size);
    // Asked again, the cached sum.
    EXPECT_EQ(set.getSize(), c.size);
  }
}

// An image of the set resized in place counts with its new size, in a set of its own and in
// a texture's.
TEST_F(OvImageSetTest, TheSizeFollowsAnImageResizedInPlace)
{
  for (const bool inTexture : {false, true}) {
    SCOPED_TRACE(inTexture ? "in a texture" : "alone");
    OvImageSet alone;
    alone.push(*image("R8G8B8A8", 4, 4));
    alone.push(*image("R8G8B8A8", 2, 2));
    OvTexture* texture = inTexture ? OvTexture::create(alone) : nullptr;
    const OvImageSet& set = inTexture ? texture->getImageSet(OvTexture::ePositiveX) : alone;
    // This first call also fills the cached sum, so the check after the resize fails if a stale
    // value is kept.
    EXPECT_EQ(set.getSize(), 64u + 16u);
    // The resize goes straight to the image, not through the set: 8 x 8 x 4 = 256 bytes replace
    // the 64, and the second level keeps its 16.
    const_cast<OvImage*>(set.getImage(0))->resize(8, 8, 0);
    EXPECT_EQ(set.getSize(), 256u + 16u);
    if (texture != nullptr)
      texture->destroy(true);
  }
}

TEST_F(OvImageSetTest, AnInvalidImageMakesTheSetInvalidUntilReplaced)
{
  // Made from a colour, an image of width 0 is an invalid object and not null, so it can be put in
  // a set. Its report is taken on the next line.
  OvImage* invalid = OvImage::create(OvFoundation::OvColor(1, 1, 1, 1), 0, 0);
  mReports.take();
  OvImageSet set(*invalid);
  EXPECT_FALSE(set.isValid());
  OvImage* valid = image("R8G8B8A8", 2);
  set.setImage(*valid, 0);
  EXPECT_TRUE(set.isValid());
  EXPECT_EQ(set.getImage(0), valid);
  EXPECT_EQ(set.getLevel(*valid), 0u);
  // The replaced image had only the set's reference: it is gone, and unknown to the set.
  OvImage* other = image("R8G8B8A8", 2);
  EXPECT_EQ(set.getLevel(*other), OvImageSet::cNoLevel);
  // The set has one image, so index 5 names no slot: the call changes nothing, takes no reference,
  // and the test destroys the image itself.
  set.setImage(*other, 5);
  EXPECT_EQ(set.getImage(0), valid);
  other->destroy(true);
}

TEST_F(OvImageSetTest, AssignmentSharesTheImages)
{
  OvImage* first = image("L8", 4);
  OvImageSet set(*first);
  EXPECT_EQ(first->getNbReferences(), 1);
  OvImageSet copy;
  copy = set;
  EXPECT_EQ(copy.getImage(0), first);
  EXPECT_EQ(first->getNbReferences(), 2);
  // Self-assignment has to leave the image in place and the count at 2, one for each set.
  copy = copy;
  EXPECT_EQ(first->getNbReferences(), 2);
  EXPECT_TRUE(copy.isValid());
  OvImageSet third(copy);
  EXPECT_EQ(first->getNbReferences(), 3);
}

TEST_F(OvImageSetTest, PopReleasesTheLastImage)
{
  OvImage* base = image("L8", 4);
  OvImage* level = image("L8", 2);
  // The extra reference keeps the level alive once pop() has released the set's own, so the
  // returned pointer can still be used. The test gives it back at the end.
  level->addReference();
  OvImageSet set(*base);
  set.push(*level);
  EXPECT_EQ(set.pop(), level);
  EXPECT_EQ(set.getNbImages(), 1u);
  EXPECT_EQ(level->getNbReferences(), 1);
  level->removeReference();
  level->destroy(true);
}

TEST_F(OvImageSetTest, ATextureMakesItselfTheOwnerOfItsImages)
{
  OvImage* base = image("L8", 4);
  OvTexture* texture = OvTexture::create(OvImageSet(*base));
  const OvImageSet& own = texture->getImageSet(OvTexture::ePositiveX);
  EXPECT_EQ(own.getOwner(), texture);
  EXPECT_EQ(base->getOwner(), &own);
  // A second texture taking the same images reports it and takes them over.
  OvTexture* second = OvTexture::create(own);
  // An image has one owner at a time: the later texture's set wins, and the first set still lists
  // the image without being its owner.
  EXPECT_EQ(mReports.take(),
            std::vector<std::string>{"OvImageSet::operator=() : The images are already attached to a texture object."});
  EXPECT_EQ(base->getOwner(), &second->getImageSet(OvTexture::ePositiveX));
  second->destroy(true);
  texture->destroy(true);
}

// A texture's set keeps its images pointing at it through every change of its list: an image
// pushed, set or popped is taken over or let go, and one that another texture's set holds is
// reported and taken over.
TEST_F(OvImageSetTest, AnOwnedSetTakesOverAndLetsGoOfTheImagesItChanges)
{
  OvTexture* texture = OvTexture::create(OvImageSet(*image("L8", 4)));
  // The texture hands out its set as const; the cast lets the test change the list behind the
  // texture's back, as the owner links must follow any such change.
  OvImageSet& own = const_cast<OvImageSet&>(texture->getImageSet(OvTexture::ePositiveX));
  OvImage* level = image("L8", 2);
  level->addReference();
  own.push(*level);
  EXPECT_EQ(level->getOwner(), &own);
  EXPECT_EQ(own.pop(), level);
  EXPECT_EQ(level->getOwner(), nullptr);
  EXPECT_EQ(level->getNbReferences(), 1);

  OvImage* replacement = image("L8", 4);
  replacement->addReference();
  OvImage* replaced = own.editImage(0);
  // Held by the test so that its owner and count can still be read after setImage() has dropped
  // the set's reference.
  replaced->addReference();
  own.setImage(*replacement, 0);
  EXPECT_EQ(replacement->getOwner(), &own);
  EXPECT_EQ(replaced->getOwner(), nullptr);
  EXPECT_EQ(replaced->getNbReferences(), 1);
  // Taking over an image that has no owner is silent; only one held by another texture's set is
  // reported.
  EXPECT_TRUE(mReports.take().empty());

  // An image of another texture's set.
  OvTexture* other = OvTexture::create(OvImageSet(*image("L8", 4)));
  OvImage* theirs = const_cast<OvImageSet&>(other->getImageSet(OvTexture::ePositiveX)).editImage(0);
  own.push(*theirs);
  EXPECT_EQ(mReports.take(),
            std::vector<std::string>{"OvImage::setOwner() : The image is already attached to a texture object."});
  EXPECT_EQ(theirs->getOwner(), &own);
  EXPECT_EQ(own.getNbImages(), 2u);

  std::vector<const OvGraphicsObject*> objects;
  texture->getSubGraphicsObjects(objects, true);
  // The set itself comes first, then its images in level order.
  EXPECT_EQ(objects, (std::vector<const OvGraphicsObject*>{&own, replacement, theirs}));
  texture->destroy(true);
  other->destroy(true);
  // These three were given a reference by the test and are let go here; the other images belong to
  // the textures' sets.
  for (OvImage* held : {level, replacement, replaced}) {
    held->removeReference();
    held->destroy(true);
  }
}

class OvImageSetStreamTest : public Testing::OvResourceReportTest, public ::testing::WithParamInterface<OvEncoding>
{
};

TEST_P(OvImageSetStreamTest, ASetRoundTripsWithItsLevels)
{
  OvImageSet* set = OvImageSet::create();
  OvImage* base = OvImage::create(*OvPixelFormat::create("L8"), 4, 2, 0, false, true);
  OvImage* level = OvImage::create(*OvPixelFormat::create("L8"), 2, 1, 0, false, true);
  // Marks the last pixel of the first line, so the check after reading shows that real pixel data
  // came back.
  base->editData()[3] = 42;
  set->push(*base);
  set->push(*level);
  OvImageSet* copy = Testing::roundTrip<OvImageSet>(*set, GetParam());
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->getNbImages(), 2u);
  EXPECT_EQ(copy->getImage(0)->getWidth(), 4u);
  EXPECT_EQ(copy->getImage(0)->getData()[3], 42);
  EXPECT_EQ(copy->getImage(1)->getWidth(), 2u);
  EXPECT_TRUE(copy->isValid());
  EXPECT_TRUE(mReports.take().empty());
  copy->destroy(true);
  set->destroy(true);
}

TEST_P(OvImageSetStreamTest, AnImageWithoutPixelsAndURLIsWrittenAsNull)
{
  OvImageSet* set = OvImageSet::create();
  set->push(*OvImage::create(*OvPixelFormat::create("L8"), 4, 2, 0, false, true));
  // The second level has neither pixels nor a URL. Its place is written as null and the set read
  // back holds only the first image.
  set->push(*OvImage::create(*OvPixelFormat::create("L8"), 2, 1, 0, false, false));
  OvImageSet* copy = Testing::roundTrip<OvImageSet>(*set, GetParam());
  EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvImageSet::write() : image has no data buffer and no URL, "
                                                      "write NULL instead."});
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->getNbImages(), 1u);
  EXPECT_EQ(copy->getImage(0)->getWidth(), 4u);
  copy->destroy(true);
  set->destroy(true);
}

INSTANTIATE_TEST_SUITE_P(Encodings, OvImageSetStreamTest, ::testing::Values(OvEncoding::eText, OvEncoding::eBinary),
                         [](const ::testing::TestParamInfo<OvEncoding>& info) {
                           return info.param == OvEncoding::eText ? "Text" : "Binary";
                         });

} // namespace

} // namespace OvImageSetTestCases
