/*
 * Checks how a frame buffer creates, swaps, counts and releases its attached textures, both when
 * driven directly and through scripts, lights and streams. Most tests build one from nothing, edit
 * it, then read back its attachment bitfield, texture pointers, faces, size and modified flag.
 * OvHeld keeps the object alive for the length of a scope, and resetDataModified is called before
 * an edit whose effect on the flag matters. The stream tests write a frame buffer, read it again
 * as a new object and compare the two. Reference counts are compared with exact numbers, so an
 * extra holder added to a test changes what it must expect.
 */
#include "OvViewTestSupport.h"

#include "GraphicsPackage/OvLight.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvTexture.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "ViewPackage/OvFrameBufferManager.h"
#include "ObjectPackage/Tests/OvAssertionTestSupport.h"
#include "StreamPackage/OvK3TextStream.h"
#include "ResourcePackage/OvImageSet.h"
#include <sstream>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvFrameBufferTestCases {

using namespace OvGraphics;
using OvFoundation::OvVec2;
using Testing::OvEncoding;

namespace {

// Each call looks the format up by name instead of keeping a pointer, since a registered format
// disappears with its last holder.
OvPixelFormat* rgba()
{
  return OvPixelFormat::create("R8G8B8A8");
}

// Pixel formats are compared by address further down, which works because a second call returns
// the registered object for as long as a texture or format still holds it.
OvPixelFormat* depth()
{
  return OvPixelFormat::create("D32");
}

// A frame buffer held as its holders hold it.
class OvHeld
{
public:
  // Takes one reference at once, so a count read while the holder lives includes it. The pointer
  // must not be null: it is used without a check.
  explicit OvHeld(OvFrameBuffer* frameBuffer)
    : mFrameBuffer(frameBuffer)
  {
    mFrameBuffer->addReference();
  }
  ~OvHeld()
  {
    // Undoes the constructor: the holder's own reference goes first, then destruction is
    // requested. The pointer must not be used after this pair.
    mFrameBuffer->removeReference();
    mFrameBuffer->destroy(true);
  }
  // A copy would give back a reference it never took, so one holder stands for exactly one
  // reference.
  OvHeld(const OvHeld&) = delete;
  OvHeld& operator=(const OvHeld&) = delete;
  // The holder's constness does not extend to the frame buffer: the pointer returned is not const,
  // so edits remain possible through a const holder.
  OvFrameBuffer* operator->() const { return mFrameBuffer; }
  OvFrameBuffer& operator*() const { return *mFrameBuffer; }

private:
  OvFrameBuffer* mFrameBuffer;
};

// The texture comes back with no reference counted. A test that keeps using it after a frame
// buffer lets go must add its own, and one that hands it over leaves the frame buffer as the only
// holder.
OvTexture* makeTexture(unsigned width, unsigned height, bool allocate = false)
{
  return OvTexture::create(*rgba(), width, height, allocate);
}

// Measures the first image of the positive X set. A texture with no image gives 0, so a test
// comparing widths fails normally instead of following a null pointer.
unsigned imageWidth(const OvTexture& texture)
{
  const OvImage* image = texture.getImageSet(OvTexture::ePositiveX).getImage(0);
  return image != nullptr ? image->getWidth() : 0;
}

TEST(OvFrameBufferFormatTest, HoldsOneReferencePerFormatAndComparesByIdentity)
{
  // Registered formats leave the registry with their last holder: the test holds one.
  OvPixelFormat* color = rgba();
  color->addReference();
  // Other holders of the same format may exist, so the test compares with this starting count
  // instead of a fixed number.
  const int32_t before = color->getNbReferences();
  {
    // Two colour buffers share one format and cost one reference, not two: the count goes to
    // before + 1, and to before + 2 with the copy.
    OvFrameBufferFormat format(2, color, depth(), nullptr);
    EXPECT_EQ(color->getNbReferences(), before + 1);
    OvFrameBufferFormat copy(format);
    EXPECT_EQ(color->getNbReferences(), before + 2);
    EXPECT_TRUE(copy == format);
    EXPECT_TRUE(copy.hasZBuffer());
    EXPECT_FALSE(copy.hasStencilBuffer());
    // Equality covers the depth format and the number of colour buffers alike: changing either one
    // makes the copies differ, and assignment makes them equal again.
    copy.setZBufferPixelFormat(nullptr);
    EXPECT_TRUE(copy != format);
    copy = format;
    EXPECT_TRUE(copy == format);
    copy.setNbColorBuffer(1);
    EXPECT_TRUE(copy != format);
  }
  // Both formats have ended here. The count is back at its start only if the assignment above
  // neither leaked nor dropped a reference.
  EXPECT_EQ(color->getNbReferences(), before);
  color->removeReference();
  color->destroy(true);
}

TEST(OvFrameBufferTest, GenerateRefusesWhatCannotBeATarget)
{
  struct OvRow
  {
    const char* name;
    unsigned width, height;
    OvFrameBufferFormat format;
    OvCreationPolicy policy;
  };
  // Each row breaks a single condition, so a refusal can be traced to it. The last one has a valid
  // size and format and is refused for its policy alone.
  const OvRow rows[] = {
      {"zero width", 0, 10, OvFrameBufferFormat(1, rgba(), nullptr, nullptr), eLazy},
      {"zero height", 10, 0, OvFrameBufferFormat(1, rgba(), nullptr, nullptr), eLazy},
      {"no colour buffer, with depth", 10, 10, OvFrameBufferFormat(0, rgba(), depth(), nullptr), eLazy},
      {"no colour format", 10, 10, OvFrameBufferFormat(2, nullptr, depth(), nullptr), eLazy},
      {"user managed", 10, 10, OvFrameBufferFormat(1, rgba(), nullptr, nullptr), eUserManaged},
  };
  for (const OvRow& row : rows) {
    SCOPED_TRACE(row.name);
    OvHeld frameBuffer(OvFrameBuffer::create());
    // The policy has to be set before generate, which takes it into account when deciding whether
    // to refuse.
    frameBuffer->setCreationPolicy(row.policy);
    EXPECT_FALSE(frameBuffer->generate(row.width, row.height, row.format));
    // A refused request leaves the new frame buffer as it was: no colour slot, no depth texture
    // and the default size.
    EXPECT_EQ(frameBuffer->getNbColorTexture(), 0u);
    EXPECT_EQ(frameBuffer->getZBufferTexture(), nullptr);
    EXPECT_EQ(frameBuffer->getSize(), OvVec2<int>());
  }
}

TEST(OvFrameBufferTest, GenerateMakesClampedTexturesAndKeepsThemForTheSameRequest)
{
  OvHeld frameBuffer(OvFrameBuffer::create());
  const OvFrameBufferFormat format(2, rgba(), depth(), nullptr);
  ASSERT_TRUE(frameBuffer->generate(64, 32, format));
  ASSERT_EQ(frameBuffer->getNbColorTexture(), 2u);
  // Colour buffer i takes bit i and the depth texture bit 16, so two colours with depth give 0x3 +
  // 0x10000 = 0x10003.
  EXPECT_EQ(frameBuffer->getAttachmentBitfield(), 0x10003u);
  // Generated colour buffers start with the all-ones face while the depth face starts at 0. A
  // resize later brings both kinds to 0.
  EXPECT_EQ(frameBuffer->getColorTextureFace(0), 0xFFFFFFFFu);
  EXPECT_EQ(frameBuffer->getZBufferTextureFace(), 0u);
  EXPECT_TRUE(frameBuffer->isUsageModified());
  const OvTexture* first = frameBuffer->getColorTexture(0);
  const OvTexture* zBuffer = frameBuffer->getZBufferTexture();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(zBuffer, nullptr);
  EXPECT_EQ(first->getWrapS(), OvTexture::eClampEdge);
  EXPECT_EQ(first->getWrapT(), OvTexture::eClampEdge);
  EXPECT_EQ(imageWidth(*first), 64u);
  EXPECT_EQ(&zBuffer->getImageSet(OvTexture::ePositiveX).getImage(0)->getPixelFormat(), depth());
  // An index equal to the count gives null here, whereas asking for the face at such an index
  // asserts.
  EXPECT_EQ(frameBuffer->getColorTexture(2), nullptr);

  // The first generate raised the flag. Clearing it lets the check below prove that an identical
  // request changes nothing.
  frameBuffer->resetDataModified();
  // The request passes a copy of the format, so the textures are kept because the formats are
  // equal, not because they are the same object.
  EXPECT_TRUE(frameBuffer->generate(64, 32, OvFrameBufferFormat(format)));
  EXPECT_EQ(frameBuffer->getColorTexture(0), first);
  EXPECT_EQ(frameBuffer->getZBufferTexture(), zBuffer);
  EXPECT_FALSE(frameBuffer->isUsageModified());

  // Another format drops the depth texture.
  ASSERT_TRUE(frameBuffer->generate(64, 32, OvFrameBufferFormat(1, rgba(), nullptr, nullptr)));
  EXPECT_EQ(frameBuffer->getAttachmentBitfield(), 0x1u);
  EXPECT_EQ(frameBuffer->getZBufferTexture(), nullptr);
}

TEST(OvFrameBufferTest, MipmapSwitchesFiltersBothWays)
{
  OvHeld frameBuffer(OvFrameBuffer::create(16, 16, 2, rgba(), depth(), nullptr, true));
  // The two textures start with different filters so that each mapping is seen: linear becomes
  // linear-mipmap-linear, nearest becomes nearest-mipmap-linear, and disabling must restore each
  // to its own start.
  frameBuffer->editColorTexture(0)->setMinifyFilter(OvTexture::eMinLinear);
  frameBuffer->editColorTexture(1)->setMinifyFilter(OvTexture::eMinNearest);
  frameBuffer->enableMipmap(0x1, true);
  EXPECT_EQ(frameBuffer->getMipmapEnabled(), 0x1u);
  EXPECT_EQ(frameBuffer->getColorTexture(0)->getMinifyFilter(), OvTexture::eMinLinearMipmapLinear);
  EXPECT_TRUE(frameBuffer->getColorTexture(0)->isManualMipmapGeneration());
  // The mask uses the attachment bits and adds to what is already enabled: 0x1 with 0x10002 gives
  // 0x10003. Only the named buffers change.
  frameBuffer->enableMipmap(0x10002, true);
  EXPECT_EQ(frameBuffer->getMipmapEnabled(), 0x10003u);
  EXPECT_EQ(frameBuffer->getColorTexture(1)->getMinifyFilter(), OvTexture::eMinNearestMipmapLinear);
  frameBuffer->enableMipmap(0x10003, false);
  EXPECT_EQ(frameBuffer->getMipmapEnabled(), 0u);
  EXPECT_FALSE(frameBuffer->isMipmapEnabled());
  EXPECT_EQ(frameBuffer->getColorTexture(0)->getMinifyFilter(), OvTexture::eMinLinear);
  EXPECT_EQ(frameBuffer->getColorTexture(1)->getMinifyFilter(), OvTexture::eMinNearest);
  // Without a device texture nothing can be regenerated.
  frameBuffer->enableMipmap(0x1, true);
  // The request names 0x10003 but only 0x1 is enabled. The first mask is 0 as nothing was
  // regenerated, and the second is 0x1, the bit common to the request and the enabled mask.
  const std::pair<uint32_t, uint32_t> done = frameBuffer->generateMipmap(nullptr, 0x10003);
  EXPECT_EQ(done.first, 0u);
  EXPECT_EQ(done.second, 0x1u);
}

TEST(OvFrameBufferTest, ResizeKeepsTexturesAndResetsFaces)
{
  OvHeld frameBuffer(OvFrameBuffer::create(32, 32, 1, rgba(), depth(), nullptr, true));
  const OvTexture* color = frameBuffer->getColorTexture(0);
  // The same texture is set again merely to give it face 3, and the depth texture gets face 2
  // below. With non-zero faces, the return to 0 after the resize can be seen.
  ASSERT_TRUE(frameBuffer->setColorTexture(frameBuffer->editColorTexture(0), 3, 0));
  frameBuffer->setZBufferTexture(frameBuffer->editZBufferTexture(), 2);
  frameBuffer->resetDataModified();
  ASSERT_TRUE(frameBuffer->resize(640, 480));
  // Resizing changes the images inside the existing textures, so pointers taken earlier still name
  // the attachments.
  EXPECT_EQ(frameBuffer->getColorTexture(0), color);
  EXPECT_EQ(frameBuffer->getSize(), OvVec2<int>(640, 480));
  EXPECT_EQ(imageWidth(*color), 640u);
  EXPECT_EQ(imageWidth(*frameBuffer->getZBufferTexture()), 640u);
  EXPECT_EQ(frameBuffer->getColorTextureFace(0), 0u);
  EXPECT_EQ(frameBuffer->getZBufferTextureFace(), 0u);
  EXPECT_TRUE(frameBuffer->isUsageModified());

  // A zero side is refused and the former size of 640 by 480 stays in force.
  EXPECT_FALSE(frameBuffer->resize(0, 480));
  EXPECT_EQ(frameBuffer->getSize(), OvVec2<int>(640, 480));
  // A frame buffer wrapping an existing handle behaves differently: it accepts a zero width and
  // reports the new size as given.
  OvHeld wrapped(OvFrameBuffer::create(7u, nullptr, 100u, 100u));
  EXPECT_TRUE(wrapped->resize(0, 480));
  EXPECT_EQ(wrapped->getSize(), OvVec2<int>(0, 480));
}

TEST(OvFrameBufferTest, AttachmentEditsCountReferencesAndSetTheModifiedBit)
{
  OvTexture* a = makeTexture(8, 8);
  OvTexture* b = makeTexture(8, 8);
  // With these references the textures outlive the frame buffer below, and each count starts at 1.
  a->addReference();
  b->addReference();
  {
    OvHeld frameBuffer(OvFrameBuffer::create());
    // Runs one edit and checks its result, the number of colour slots and the references on a. The
    // flag is cleared first, so a successful edit must raise it itself; after a refused edit the
    // flag is not examined.
    const auto step = [&](const char* name, const std::function<bool()>& edit, bool result, unsigned count,
                          int32_t referencesOfA) {
      SCOPED_TRACE(name);
      frameBuffer->resetDataModified();
      EXPECT_EQ(edit(), result);
      EXPECT_EQ(frameBuffer->getNbColorTexture(), count);
      EXPECT_EQ(a->getNbReferences(), referencesOfA);
      if (result) {
        EXPECT_TRUE(frameBuffer->isUsageModified());
      }
    };
    // The arguments are texture, face and index. Index 5 in an empty list appends, and the count
    // on a goes from 1 to 2.
    step(
        "append a", [&] { return frameBuffer->insertColorTexture(a, 1, 5); }, true, 1, 2);
    step(
        "insert b before", [&] { return frameBuffer->insertColorTexture(b, 2, 0); }, true, 2, 2);
    // A null texture still takes a slot, so the count becomes 3, and index 9 is brought back to
    // the end of the list.
    step(
        "null appended", [&] { return frameBuffer->insertColorTexture(nullptr, 0, 9); }, true, 3, 2);
    // Setting, unlike inserting, needs an existing slot: with three slots, index 3 is refused and
    // a gains no reference.
    step(
        "set past the end", [&] { return frameBuffer->setColorTexture(a, 0, 3); }, false, 3, 2);
    step(
        "remove past the end", [&] { return frameBuffer->removeColorTexture(3); }, false, 3, 2);
    // References are counted per slot, not per texture: a now sits at indices 1 and 2 and has two
    // from the frame buffer plus the test's own.
    step(
        "a over the null", [&] { return frameBuffer->setColorTexture(a, 4, 2); }, true, 3, 3);
    step(
        "remove b", [&] { return frameBuffer->removeColorTexture(0); }, true, 2, 3);
    // Removing b moved the later slots down by one, and each face travelled with its texture: face
    // 4, set at index 2, is now found at index 1.
    EXPECT_EQ(frameBuffer->getColorTexture(0), a);
    EXPECT_EQ(frameBuffer->getColorTextureFace(1), 4u);
    EXPECT_EQ(b->getNbReferences(), 1);
    // Attaching a twice as depth with another face costs a single reference, taking the count from
    // 3 to 4.
    frameBuffer->setZBufferTexture(a, 1);
    frameBuffer->setZBufferTexture(a, 2);
    EXPECT_EQ(a->getNbReferences(), 4);
    frameBuffer->setStencilTexture(b, 0);
    // The stencil texture has bit 17: 0x20000 + 0x10000 + 0x3 = 0x30003.
    EXPECT_EQ(frameBuffer->getAttachmentBitfield(), 0x30003u);
    // Clearing the colours gives back the two references their slots held, 4 down to 2, and leaves
    // depth and stencil attached.
    frameBuffer->removeAllColorTexture();
    EXPECT_EQ(a->getNbReferences(), 2);
    EXPECT_EQ(frameBuffer->getAttachmentBitfield(), 0x30000u);
  }
  EXPECT_EQ(a->getNbReferences(), 1);
  EXPECT_EQ(b->getNbReferences(), 1);
  for (OvTexture* texture : {a, b}) {
    texture->removeReference();
    texture->destroy(true);
  }
}

TEST(OvFrameBufferTest, AWrappedFramebufferObjectTakesNewHandlesOnly)
{
  OvTexture* color = makeTexture(4, 4);
  OvHeld wrapped(OvFrameBuffer::create(7u, color, 320u, 200u));
  // Creating from a handle sets the user-managed policy, and with it generate refuses to run. The
  // modified flag stays down.
  EXPECT_EQ(wrapped->getCreationPolicy(), eUserManaged);
  EXPECT_EQ(wrapped->getDeviceObject(), 7u);
  EXPECT_EQ(wrapped->getColorTexture(0), color);
  EXPECT_FALSE(wrapped->isUsageModified());
  EXPECT_FALSE(wrapped->generate(16, 16, OvFrameBufferFormat(1, rgba(), nullptr, nullptr)));
  // Replaces the handle, colour texture and size together. The null texture keeps its slot, so the
  // count stays 1. The test does not touch color again, as the frame buffer was its only holder.
  EXPECT_TRUE(wrapped->updateFrameBufferHandle(9u, nullptr, 640u, 400u));
  EXPECT_EQ(wrapped->getDeviceObject(), 9u);
  EXPECT_EQ(wrapped->getNbColorTexture(), 1u);
  EXPECT_EQ(wrapped->getColorTexture(0), nullptr);
  EXPECT_EQ(wrapped->getSize(), OvVec2<int>(640, 400));
  EXPECT_FALSE(wrapped->isUsageModified());

  OvHeld lazy(OvFrameBuffer::create());
  // A frame buffer that is not user managed refuses a handle and keeps the invalid device object.
  EXPECT_FALSE(lazy->updateFrameBufferHandle(3u, 1u, 1u));
  EXPECT_EQ(lazy->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  // A change of policy must move the version as well as raise the modified flag.
  const uint32_t version = lazy->getVersion();
  lazy->setCreationPolicy(eNever);
  EXPECT_NE(lazy->getVersion(), version);
  EXPECT_TRUE(lazy->isUsageModified());
}

TEST(OvFrameBufferTest, ScriptsSeeTheAttachmentsAsAttributes)
{
  OvHeld frameBuffer(OvFrameBuffer::create(8, 8, 2, rgba(), depth(), nullptr, true));
  const OvFoundation::OvType& type = OvFrameBuffer::getType();
  EXPECT_EQ(type.getName(), "OvFrameBuffer");
  EXPECT_EQ(type.getParent(), &OvGraphicsObject::getType());
  for (const char* name : {"ZBufferTexture", "StencilTexture", "ColorTexture"})
    EXPECT_NE(frameBuffer->getAttribute(name), nullptr) << name;
  unsigned count = 0;
  // The attribute works on a raw object pointer, which is obtained by calling the holder's arrow
  // operator by name.
  ASSERT_TRUE(frameBuffer->getAttribute("ColorTexture")->getNbValues(frameBuffer.operator->(), count));
  EXPECT_EQ(count, 2u);
  // These names are looked up as strings at run time, so renaming a published method shows up here
  // and not as a compile error.
  for (const char* name : {"getNbColorTexture", "insertColorTexture", "setZBufferTexture", "getFrameBufferFormat"})
    EXPECT_NE(type.getMethod(name), nullptr) << name;
}

TEST(OvFrameBufferTest, TheDefaultFrameBufferHasNoAttachment)
{
  ASSERT_NE(OvFrameBuffer::msDefault, nullptr);
  EXPECT_EQ(OvFrameBuffer::msDefault->getAttachmentBitfield(), 0u);
  // The default frame buffer is shared by the whole program, so a reference left on it by another
  // test would make this count fail.
  EXPECT_EQ(OvFrameBuffer::msDefault->getNbReferences(), 1);
}

TEST(OvFrameBufferTest, LightsReachTheDepthTextureOfTheirShadowFrameBuffer)
{
  OvLight* light = OvLight::create();
  light->addReference();
  OvFrameBuffer* withDepth = OvFrameBuffer::create(128, 64, 1, rgba(), depth(), nullptr, true);
  OvFrameBuffer* withoutDepth = OvFrameBuffer::create(32, 32, 1, rgba(), nullptr, nullptr, true);
  // This one is read after the light is gone, so the test holds it too. The other gets no such
  // reference: its count of 1 is the light's, and it must not be used once replaced.
  withoutDepth->addReference();
  light->editShadowParameter().setEnabled(true);
  light->editShadowParameter().setFrameBuffer(withDepth);
  EXPECT_EQ(withDepth->getNbReferences(), 1);
  EXPECT_TRUE(light->isShadowCaster());
  EXPECT_EQ(light->getShadowParameter().getPixelSize(), OvVec2<int>(128, 64));
  // Replacing it releases the first frame buffer, which nothing else holds.
  light->editShadowParameter().setFrameBuffer(withoutDepth);
  EXPECT_EQ(withoutDepth->getNbReferences(), 2);
  // Shadows are still enabled, yet the light casts none, because its new frame buffer has no depth
  // texture to offer.
  EXPECT_FALSE(light->isShadowCaster());
  light->removeReference();
  light->destroy(true);
  // Destroying the light gives back the reference its shadow parameters held, 2 down to 1.
  EXPECT_EQ(withoutDepth->getNbReferences(), 1);
  withoutDepth->removeReference();
  withoutDepth->destroy(true);
}

class OvFrameBufferStreamTest : public Testing::OvViewStreamTest
{
};

// Each parameterised test runs once in text and once in binary, so a field must survive both
// encodings.
INSTANTIATE_TEST_SUITE_P(Encodings, OvFrameBufferStreamTest, ::testing::Values(OvEncoding::eText, OvEncoding::eBinary),
                         Testing::encodingName);

TEST_P(OvFrameBufferStreamTest, TexturesFacesAndFlagsComeBack)
{
  // Textures with pixels: images without pixels or URL are written as none.
  OvHeld source(OvFrameBuffer::create());
  // The faces 5, 3 and 2 all differ and none is 0, so a swapped or dropped face cannot pass
  // unnoticed.
  source->insertColorTexture(makeTexture(16, 8, true), 5, 0);
  source->insertColorTexture(makeTexture(16, 8, true), 3, 1);
  source->setZBufferTexture(makeTexture(16, 8, true), 2);
  source->setAutoResize(true);
  // A new frame buffer is persistent, so false is the value that shows whether the flag was really
  // written.
  source->setPersistent(false);
  OvFrameBuffer* copy = roundTrip<OvFrameBuffer>(*source, GetParam());
  ASSERT_NE(copy, nullptr);
  OvHeld held(copy);
  ASSERT_EQ(copy->getNbColorTexture(), 2u);
  ASSERT_NE(copy->getColorTexture(0), nullptr);
  ASSERT_NE(copy->getColorTexture(1), nullptr);
  // Two textures alike in size and format must come back as two objects, not merged into one.
  EXPECT_NE(copy->getColorTexture(0), copy->getColorTexture(1));
  EXPECT_EQ(imageWidth(*copy->getColorTexture(1)), 16u);
  // Faces of cube and 3D targets come back as they were written.
  EXPECT_EQ(copy->getColorTextureFace(0), 5u);
  EXPECT_EQ(copy->getColorTextureFace(1), 3u);
  ASSERT_NE(copy->getZBufferTexture(), nullptr);
  EXPECT_EQ(copy->getZBufferTextureFace(), 2u);
  EXPECT_EQ(copy->getStencilTexture(), nullptr);
  EXPECT_TRUE(copy->isAutoResize());
  EXPECT_FALSE(copy->isPersistent());
  EXPECT_TRUE(copy->isUsageModified());
  // The copy is the texture's only holder: reading must not leave a reference of its own behind.
  EXPECT_EQ(copy->getColorTexture(0)->getNbReferences(), 1);
  EXPECT_EQ(mReports.take(), std::vector<std::string>());
}

TEST_P(OvFrameBufferStreamTest, AnEmptyFrameBufferComesBackEmpty)
{
  OvHeld source(OvFrameBuffer::create());
  OvFrameBuffer* copy = roundTrip<OvFrameBuffer>(*source, GetParam());
  ASSERT_NE(copy, nullptr);
  OvHeld held(copy);
  EXPECT_EQ(copy->getAttachmentBitfield(), 0u);
  EXPECT_TRUE(copy->isPersistent());
}

} // namespace
} // namespace OvFrameBufferTestCases

namespace OvFrameBufferTestCases {

// A colour buffer record that is the image set of a file already read: loaded from the same
// URL, it is the set the texture read before owns, which is not the frame buffer's to end.
TEST(OvFrameBufferStreamTest, AColourBufferRecordNamingATexturesOwnImageSetLeavesItToTheTexture)
{
  OvTexture* source = makeTexture(8, 8);
  OvFrameBuffer* written = OvFrameBuffer::create();
  written->addReference();
  // The same texture fills both slots, so the second is written as a short reference to the first.
  // That reference is the text replaced further down.
  written->insertColorTexture(source, 1, 0);
  written->insertColorTexture(source, 1, 1);
  std::stringbuf out;
  {
    // The inner scope ends the stream before its output is read.
    OvFoundation::OvK3TextStream stream(&out);
    ASSERT_TRUE(stream.save("KOA_File_1.0", {written}));
  }
  written->removeReference();
  written->destroy(true);
  const std::string url = " file:///nonexistent/frame-buffer-colour.png ";
  std::string text = out.str();
  // The texture's image comes from a URL; the second colour buffer names the image's set.
  const std::size_t images = text.find("<images>\n<array>\n");
  const std::size_t imagesEnd = text.find("</array>\n</images>");
  ASSERT_NE(images, std::string::npos);
  ASSERT_NE(imagesEnd, std::string::npos);
  // The new text replaces everything up to the closing array tag, which stays, so the record
  // remains well formed.
  text.replace(images, imagesEnd - images,
               "<images>\n<array>\n<OvImage.1 def=\" 40 \"  url=\"" + url + "\" >\n</OvImage.1>\n \n");
  // The search depends on the number the writer gives the texture. If that numbering or the layout
  // changes, the assertion below stops the test before it loads an unaltered record.
  const std::string use = "<OvTexture.2 use=\" 2 \" >\n</OvTexture.2>";
  const std::size_t at = text.find(use);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, use.size(), "<OvImageSet.0 def=\" 41 \"  url=\"" + url + "\" >\n</OvImageSet.0>");

  std::stringbuf in(text);
  OvFoundation::OvK3TextStream stream(&in);
  std::vector<OvFoundation::OvObject*> objects;
  stream.load("KOA_File_1.0", objects, nullptr);
  ASSERT_EQ(objects.size(), 1u);
  OvFrameBuffer* read = dynamic_cast<OvFrameBuffer*>(objects[0]);
  ASSERT_NE(read, nullptr);
  read->addReference();
  ASSERT_EQ(read->getNbColorTexture(), 2u);
  const OvTexture* texture = read->getColorTexture(0);
  ASSERT_NE(texture, nullptr);
  // The second slot is kept but empty: the image set it names already belongs to the texture in
  // the first.
  EXPECT_EQ(read->getColorTexture(1), nullptr);
  // The texture still holds its own set, with the image loaded for the URL.
  ASSERT_EQ(texture->getImageSet(OvTexture::ePositiveX).getNbImages(), 1u);
  EXPECT_EQ(texture->getImageSet(OvTexture::ePositiveX).getOwner(), texture);
  read->removeReference();
  read->destroy(true);
}

// The face of a colour texture has no null answer: an index past them asserts.
TEST(OvFrameBufferDeathTest, TheFaceOfATexturePastTheCountAsserts)
{
  // The expected failure exists only in builds with assertions, so the test is skipped elsewhere.
  OV_SKIP_WITHOUT_ASSERTIONS();
  OvHeld frameBuffer(OvFrameBuffer::create());
  const OvFrameBufferFormat format(1, rgba(), depth(), nullptr);
  ASSERT_TRUE(frameBuffer->generate(8, 8, format));
  const OvFrameBuffer* held = &*frameBuffer;
  // With one colour texture the valid index is 0, so 1 is the first to assert. The expected text
  // has to follow any change to the message.
  OvFoundation::expectAssertionFailures({{"face", [held] { held->getColorTextureFace(1); },
                                          "OvFrameBuffer::getColorTextureFace: the index must be below the count"}});
  EXPECT_EQ(held->getColorTexture(1), nullptr);
}

// Scripts name any index: past the colour textures the published face row fails without
// reaching the asserting member and leaves the result alone.
TEST(OvFrameBufferTest, TheFaceRowFailsForAnIndexPastTheTextures)
{
  OvHeld frameBuffer(OvFrameBuffer::create());
  const OvFrameBufferFormat format(1, rgba(), depth(), nullptr);
  ASSERT_TRUE(frameBuffer->generate(8, 8, format));
  ASSERT_EQ(frameBuffer->getNbColorTexture(), 1u);
  // Covers the first index past the end, the next, a large one and the greatest unsigned value,
  // which would turn into -1 if taken as signed.
  for (unsigned index : {1u, 2u, 1000000u, ~0u}) {
    SCOPED_TRACE(index);
    // The 7 is a marker: finding it unchanged shows that the failed call wrote nothing to the
    // result.
    OvFoundation::OvField result(7);
    EXPECT_FALSE(frameBuffer->invoke("getColorTextureFace", result, {OvFoundation::OvField(index)}));
    EXPECT_EQ(result.toInt(), 7);
    OvFoundation::OvField value;
    EXPECT_FALSE(frameBuffer->getAttributeContainerValue("ColorTexture", value, index));
  }
  OvFoundation::OvField face;
  // The counterpart with a valid index shows that the failures above come from the index and not
  // from the method's name or arguments.
  ASSERT_TRUE(frameBuffer->invoke("getColorTextureFace", face, {OvFoundation::OvField(0u)}));
  // The field gives back a signed integer, so the cast restores the unsigned face: the all-ones
  // value of a generated buffer would otherwise read as -1.
  EXPECT_EQ(static_cast<uint32_t>(face.toInt()), frameBuffer->getColorTextureFace(0));
}

} // namespace OvFrameBufferTestCases
