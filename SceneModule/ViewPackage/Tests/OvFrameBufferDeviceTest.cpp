/*
 * Runs frame buffers on a real off-screen device and checks them against what OpenGL itself
 * reports and what can be read back. The canvas unit creates a frame buffer's device object when
 * it is bound, so most tests build a target, bind it through unit(), query the context, then draw
 * and read pixels. Later tests put the pixel-pack uploader and the frame-buffer manager's pool on
 * top of that. Targets have to be unbound and destroyed while their device is current, and the
 * pool tests count live OpenGL names before and after to show that none is left behind.
 */
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvSmallDeviceTest.h"
#include "GraphicsPackage/Tests/OvTestTextures.h"
#include "GraphicsPackage/OvAPITextureUnit.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvTexture.h"
#include "ViewPackage/OvFBOUploader.h"
#include "ViewPackage/OvFrameBufferManager.h"
#include "GraphicsPackage/OvFrameBufferFormat.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "GraphicsPackage/OvFrameBufferCanvasUnit.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvFrameBufferDeviceTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvVec2;

namespace {

OvPixelFormat* rgba()
{
  return OvPixelFormat::create("R8G8B8A8");
}

GLint integer(GLenum name)
{
  // A failed query leaves the variable untouched, so -1 tells an error apart from a real answer of
  // 0.
  GLint value = -1;
  glGetIntegerv(name, &value);
  return value;
}

GLint attachmentParameter(GLenum attachment, GLenum name)
{
  // Asks about the frame buffer bound at the moment of the call, so the target under test must
  // still be bound. As above, -1 remains if the query fails.
  GLint value = -1;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, name, &value);
  return value;
}

std::array<unsigned char, 4> readPixel(int x, int y)
{
  std::array<unsigned char, 4> pixel{};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Reads from the bound frame buffer's current read buffer, with y counted from the bottom row.
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  return pixel;
}

// Clears depth to the far value along with colour. The scissor test limits it like any clear,
// which the uploader's drawFrame() uses to paint a single line.
void clearTo(float r, float g, float b, float a)
{
  glClearColor(r, g, b, a);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// A frame buffer held as its holders hold it.
struct OvHeldFrameBuffer
{
  explicit OvHeldFrameBuffer(OvFrameBuffer* f)
    : frameBuffer(f)
  {
    frameBuffer->addReference();
  }
  ~OvHeldFrameBuffer()
  {
    // The reference goes first, then the object. A holder must end before its device does, so
    // where both are locals it is declared after the device.
    frameBuffer->removeReference();
    frameBuffer->destroy(true);
  }
  OvFrameBuffer* frameBuffer;
};

// One off-screen EGL device and its frame-buffer unit.
class OvFrameBufferDeviceTest : public OvSmallDeviceTest<::testing::Test, 32>
{
protected:
  void SetUp() override
  {
    // An assertion that fails in the base SetUp() only leaves that function; this wrapper stops
    // here as well, before mDevice is used.
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    mDevice->makeCurrent();
    // glGetError returns one recorded error per call, so it is called until none is left. Errors
    // from the set-up are then not charged to the test.
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  void TearDown() override
  {
    // Checked before the base class ends the device, while there is still a context to ask. A test
    // that causes an OpenGL error thus fails even if its own checks pass.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    OvSmallDeviceTest::TearDown();
  }
  OvFrameBufferCanvasUnit& unit() { return device().editCanvasSection().editFrameBufferUnit(); }
};

TEST_F(OvFrameBufferDeviceTest, AColourAndDepthTargetIsCompleteAndReadsBackItsClearColour)
{
  OvHeldFrameBuffer held(OvFrameBuffer::create(256, 256, 1, rgba(), OvPixelFormat::create("D32"), nullptr, true));
  OvFrameBuffer& frameBuffer = *held.frameBuffer;
  // This bind creates the framebuffer object, so its name can be read just afterwards.
  unit().setFrameBuffer(frameBuffer);
  const uint32_t name = frameBuffer.getDeviceObject();
  ASSERT_NE(name, OvGraphicsObject::cInvalidDeviceObject);
  // Name 0 is the window's own frame buffer, so a valid identifier alone is not enough for an
  // off-screen target.
  ASSERT_NE(name, 0u);
  // Making the object has taken the pending change into account, so the frame buffer no longer
  // counts as modified.
  EXPECT_FALSE(frameBuffer.isUsageModified());
  EXPECT_EQ(unit().getCurrentFrameBuffer(), &frameBuffer);
  EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), GLint(name));
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
  EXPECT_EQ(integer(GL_DRAW_BUFFER0), GL_COLOR_ATTACHMENT0);
  EXPECT_EQ(attachmentParameter(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_TEXTURE);
  EXPECT_EQ(attachmentParameter(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE), 32);
  glViewport(0, 0, 256, 256);
  clearTo(0.25f, 0.5f, 0.75f, 1.0f);
  // Two opposite corners and a point inside; 255 is the last valid coordinate of a 256-pixel side.
  for (const auto& at : {std::array<int, 2>{0, 0}, {255, 255}, {100, 200}}) {
    const std::array<unsigned char, 4> pixel = readPixel(at[0], at[1]);
    // 0.25 * 255 = 63.75, 0.5 * 255 = 127.5 and 0.75 * 255 = 191.25. The tolerance of 1 allows for
    // rounding either way; an alpha of 1.0 converts exactly.
    EXPECT_NEAR(pixel[0], 64, 1);
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_NEAR(pixel[2], 191, 1);
    EXPECT_EQ(pixel[3], 255);
  }
  // The window's frame buffer again: framebuffer 0, no object made.
  unit().setFrameBuffer(*OvFrameBuffer::msDefault);
  EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);
  EXPECT_EQ(OvFrameBuffer::msDefault->getDeviceObject(), 0u);
}

TEST_F(OvFrameBufferDeviceTest, OnlyTexturesOfTheFirstAttachmentsSizeAreAttached)
{
  OvHeldFrameBuffer held(OvFrameBuffer::create());
  OvFrameBuffer& frameBuffer = *held.frameBuffer;
  // The last two arguments are the face and the attachment. The texture at attachment 0 sets the
  // size, 256 x 256, that the next one fails to match.
  frameBuffer.insertColorTexture(OvTexture::create(*rgba(), 256, 256, false), 0, 0);
  frameBuffer.insertColorTexture(OvTexture::create(*rgba(), 128, 128, false), 0, 1);
  unit().setFrameBuffer(frameBuffer);
  ASSERT_NE(frameBuffer.getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
  EXPECT_EQ(attachmentParameter(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_TEXTURE);
  EXPECT_EQ(attachmentParameter(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
            GLint(frameBuffer.getColorTexture(0)->getDeviceObject()));
  // The smaller texture is left out rather than making the target incomplete, so attachment 1 is
  // empty while attachment 0 still works.
  EXPECT_EQ(attachmentParameter(GL_COLOR_ATTACHMENT1, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_NONE);
}

TEST_F(OvFrameBufferDeviceTest, AnUnchangedBindingSendsNothingAndAChangedTextureRebuildsIt)
{
  OvHeldFrameBuffer held(OvFrameBuffer::create(64, 64, 1, rgba(), nullptr, nullptr, true));
  OvFrameBuffer& frameBuffer = *held.frameBuffer;
  unit().setFrameBuffer(frameBuffer);
  const GLint first = integer(GL_FRAMEBUFFER_BINDING);
  ASSERT_NE(first, 0);
  // Binding the window's frame buffer behind the unit's back shows whether it calls again.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  unit().setFrameBuffer(frameBuffer);
  // Still 0: the unit compared with its own record, found nothing changed and made no OpenGL call.
  EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);
  // Marking the texture modified is enough for the next bind of the same frame buffer to go
  // through to OpenGL again.
  frameBuffer.editColorTexture(0)->deviceUsageModified();
  unit().setFrameBuffer(frameBuffer);
  EXPECT_NE(integer(GL_FRAMEBUFFER_BINDING), 0);
  EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), GLint(frameBuffer.getDeviceObject()));
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
  // Synchronisation forces the binding.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Unlike setFrameBuffer(), this does not trust the unit's record, so it repairs a binding that
  // was changed from outside.
  unit().synchronizeState();
  EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), GLint(frameBuffer.getDeviceObject()));
  // After the window's frame buffer was bound, the same frame buffer binds again.
  unit().removeState();
  EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);
  EXPECT_EQ(unit().getCurrentFrameBuffer(), nullptr);
  unit().setFrameBuffer(frameBuffer);
  EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), GLint(frameBuffer.getDeviceObject()));
}

TEST_F(OvFrameBufferDeviceTest, ACubeFaceIsAttachedAsThatFace)
{
  OvHeldFrameBuffer held(OvFrameBuffer::create());
  OvFrameBuffer& frameBuffer = *held.frameBuffer;
  OvCubeTexture* cube = OvCubeTexture::create(*rgba(), 16, 16);
  ASSERT_NE(cube, nullptr);
  ASSERT_EQ(cube->getTextureType(), OvTexture::eCubeTexture);
  // Faces count +X, -X, +Y, -Y, +Z, -Z from 0, so face 3 is the negative Y face expected below.
  frameBuffer.insertColorTexture(cube, 3, 0);
  unit().setFrameBuffer(frameBuffer);
  ASSERT_NE(frameBuffer.getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  EXPECT_EQ(attachmentParameter(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE),
            GL_TEXTURE_CUBE_MAP_NEGATIVE_Y);
}

// A texture unit can bind a target's textures before the frame buffer is first made (a
// program samples a map that has not been drawn yet): the unit gives them names without
// storage. The frame buffer then still attaches complete storage under those same names, so
// that what is drawn into it reaches the units that sample them. Each row binds other
// attachments first.
TEST_F(OvFrameBufferDeviceTest, TexturesBoundBeforeTheTargetIsMadeAreDrawnInto)
{
  struct Row
  {
    const char* name;
    bool colourFirst, depthFirst;
  };
  const Row rows[] = {{"depth first", false, true}, {"colour first", true, false}, {"both first", true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvHeldFrameBuffer held(
        OvFrameBuffer::create(64, 64, 1, OvPixelFormat::create("RGB8"), OvPixelFormat::create("D32F"), nullptr, true));
    OvFrameBuffer& frameBuffer = *held.frameBuffer;
    OvAPITextureUnit& textureUnit = device().editTextureSection().editTextureUnit(0);
    const OvGraphicsObjectPointer<OvTextureUnitState> state(OvTextureUnitState::create());
    state->setFixedPipeActivation(OvFoundation::eDisabled);
    // Holds the attachments that a sampler binds before the target exists; the third row takes
    // both, colour first.
    std::vector<const OvTexture*> boundFirst;
    if (row.colourFirst)
      boundFirst.push_back(frameBuffer.getColorTexture(0));
    if (row.depthFirst)
      boundFirst.push_back(frameBuffer.getZBufferTexture());
    for (const OvTexture* texture : boundFirst) {
      // One state object serves each texture in turn. Setting it on the unit is what gives the
      // texture its device name, as the assertion below requires.
      state->setTexture(const_cast<OvTexture*>(texture));
      textureUnit.setEnabled(true);
      textureUnit.setState(*state);
      ASSERT_NE(texture->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
    }
    // The names are noted before the target is made, to be compared once it has attached its
    // storage.
    std::vector<uint32_t> names;
    for (const OvTexture* texture : boundFirst)
      names.push_back(texture->getDeviceObject());

    unit().setFrameBuffer(frameBuffer);
    ASSERT_NE(frameBuffer.getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    for (std::size_t i = 0; i < boundFirst.size(); ++i)
      EXPECT_EQ(boundFirst[i]->getDeviceObject(), names[i]) << "a sampler's name stays the target's";
    EXPECT_EQ(attachmentParameter(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
              GLint(frameBuffer.getZBufferTexture()->getDeviceObject()));
    glViewport(0, 0, 64, 64);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    // A depth other than the usual 1.0 shows that the clear reached the attached texture.
    // clearTo() always clears depth to 1.0, so it is not used here.
    glClearDepth(0.25);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const std::array<unsigned char, 4> pixel = readPixel(40, 20);
    // The RGB8 format stores no alpha, so the fourth byte is left unchecked.
    EXPECT_NEAR(pixel[0], 64, 1);
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_NEAR(pixel[2], 191, 1);
    // Starts outside the depth range, so a read that fails cannot pass for a result.
    float depth = -1.0f;
    glReadPixels(40, 20, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_NEAR(depth, 0.25f, 1e-6f);
    // Both bindings are undone before the holders at the top of the loop release the target and
    // the state.
    unit().setFrameBuffer(*OvFrameBuffer::msDefault);
    textureUnit.removeState();
  }
}

// A texture that already holds pixels keeps them when it becomes a target's colour buffer.
TEST_F(OvFrameBufferDeviceTest, ATextureWithPixelsKeepsThemAsATarget)
{
  // The caller owns a reference to this texture, which is given back at the end of the test.
  OvTexture* texture = solidTexture(200, 100, 50, 16);
  OvAPITextureUnit& textureUnit = device().editTextureSection().editTextureUnit(0);
  {
    const OvGraphicsObjectPointer<OvTextureUnitState> state(OvTextureUnitState::create());
    state->setFixedPipeActivation(OvFoundation::eDisabled);
    state->setTexture(texture);
    textureUnit.setEnabled(true);
    textureUnit.setState(*state);
    ASSERT_NE(texture->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
    OvHeldFrameBuffer held(OvFrameBuffer::create());
    held.frameBuffer->insertColorTexture(texture, 0, 0);
    unit().setFrameBuffer(*held.frameBuffer);
    ASSERT_NE(held.frameBuffer->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    const std::array<unsigned char, 4> pixel = readPixel(7, 9);
    // Exact values: bytes uploaded to the texture are read back without any blending or drawing
    // between, so no rounding is allowed for.
    EXPECT_EQ(pixel[0], 200);
    EXPECT_EQ(pixel[1], 100);
    EXPECT_EQ(pixel[2], 50);
    unit().setFrameBuffer(*OvFrameBuffer::msDefault);
    textureUnit.removeState();
  }
  texture->removeReference();
  texture->destroy(true);
}

TEST_F(OvFrameBufferDeviceTest, AnIncompleteTargetIsDroppedAndADestroyedOneForgotten)
{
  // A texture without an image attaches nothing: the object is incomplete.
  OvFrameBuffer* frameBuffer = OvFrameBuffer::create();
  frameBuffer->addReference();
  frameBuffer->insertColorTexture(OvTexture::create(), 0, 0);
  unit().setFrameBuffer(*frameBuffer);
  // The failed object is dropped and OpenGL goes back to framebuffer 0, yet the unit still records
  // this frame buffer as its current one.
  EXPECT_EQ(frameBuffer->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  EXPECT_FALSE(frameBuffer->isUsageModified());
  EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);
  EXPECT_EQ(unit().getCurrentFrameBuffer(), frameBuffer);
  frameBuffer->removeReference();
  frameBuffer->destroy(true);
  // The unit must forget a frame buffer that is destroyed while current, or it would go on holding
  // a pointer to a dead object.
  EXPECT_EQ(unit().getCurrentFrameBuffer(), nullptr);

  // A destroyed frame buffer deletes its framebuffer object.
  OvFrameBuffer* complete = OvFrameBuffer::create(8, 8, 1, rgba(), nullptr, nullptr, true);
  complete->addReference();
  unit().setFrameBuffer(*complete);
  const GLuint name = complete->getDeviceObject();
  ASSERT_TRUE(glIsFramebuffer(name));
  // Unbinds the target first, so this half shows the deletion of the name and not what happens to
  // a current frame buffer.
  unit().removeState();
  complete->removeReference();
  complete->destroy(true);
  EXPECT_FALSE(glIsFramebuffer(name));
}

TEST_F(OvFrameBufferDeviceTest, AUserManagedTargetIsBoundByItsOwnName)
{
  GLuint name = 0;
  glGenFramebuffers(1, &name);
  // Generating a name only reserves it: glIsFramebuffer answers true after the name has been bound
  // once. Without this bind the check at the end would fail whatever the unit did.
  glBindFramebuffer(GL_FRAMEBUFFER, name);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  {
    OvHeldFrameBuffer held(OvFrameBuffer::create(name, nullptr, 32, 32));
    unit().setFrameBuffer(*held.frameBuffer);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), GLint(name));
    unit().removeState();
  }
  // Never deleted here: the name is the host's.
  EXPECT_TRUE(glIsFramebuffer(name));
  // The test plays the host here, so it deletes the name that it generated.
  glDeleteFramebuffers(1, &name);
}

TEST_F(OvFrameBufferDeviceTest, WithoutFramebufferObjectsNothingIsMadeAndAWarningSaysSo)
{
  OvHeldFrameBuffer held(OvFrameBuffer::create(16, 16, 1, rgba(), nullptr, nullptr, true));
  OvGraphics::OpenGL::OvSupportedExtensions& extensions = OvGraphics::OpenGL::editSupportedExtensions();
  // The extension table is shared by the whole program, so a copy is kept to put back.
  const OvGraphics::OpenGL::OvSupportedExtensions saved = extensions;
  // The three flags are cleared together, so that none of them is left to announce framebuffer
  // objects.
  extensions.ARB_framebuffer_object = false;
  extensions.EXT_framebuffer_object = false;
  extensions.OpenGL30 = false;
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  mDevice->get()->setFrameBuffer(*held.frameBuffer);
  const std::vector<std::string> labels = reports.take();
  reports.uninstall();
  // Put back before the first assertion: ASSERT_EQ leaves the function on failure, and the tests
  // that follow would then run without framebuffer objects.
  extensions = saved;
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0], "OvFrameBufferCanvasUnit::createFrameBufferDeviceObject() : The current device doesn't support "
                       "the framebuffer extension.");
  EXPECT_EQ(held.frameBuffer->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);
  // With the extension back, the next bind makes the object.
  unit().removeState();
  mDevice->get()->setFrameBuffer(*held.frameBuffer);
  EXPECT_NE(held.frameBuffer->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
  EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), GLint(held.frameBuffer->getDeviceObject()));
}

// A target's texture that outlives the last device, as one that a class-wide shader still
// holds does, goes without its name: the name went with the device, and the texture ending
// later on a new device leaves alone the texture that took the same name there.
TEST(OvFrameBufferDeviceEndTest, ATargetTextureOutlivingTheLastDeviceLeavesTheNextDevicesTexturesAlone)
{
  // Declared outside the block so that it outlives the first device, and released by hand once the
  // second device has its own texture.
  OvGraphicsObjectPointer<OvTexture> kept;
  {
    OvOffScreenDevice first(OvPlatform::eEGL, makeFormat(8, 8));
    ASSERT_NE(first.get(), nullptr);
    first.makeCurrent();
    OvHeldFrameBuffer held(OvFrameBuffer::create(8, 8, 1, rgba(), nullptr, nullptr, true));
    first.get()->editCanvasSection().editFrameBufferUnit().setFrameBuffer(*held.frameBuffer);
    // This reference keeps the texture alive when the frame buffer that made it is destroyed at
    // the end of the block.
    kept.reset(held.frameBuffer->editColorTexture(0));
    ASSERT_NE(kept->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
    first.get()->editCanvasSection().editFrameBufferUnit().removeState();
  }
  // The end of the device resets the name in the surviving texture, so it holds nothing that it
  // could delete later.
  EXPECT_EQ(kept->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);

  OvOffScreenDevice second(OvPlatform::eEGL, makeFormat(8, 8));
  ASSERT_NE(second.get(), nullptr);
  second.makeCurrent();
  OvFrameBufferCanvasUnit& unit = second.get()->editCanvasSection().editFrameBufferUnit();
  OvHeldFrameBuffer held(OvFrameBuffer::create(8, 8, 1, rgba(), nullptr, nullptr, true));
  unit.setFrameBuffer(*held.frameBuffer);
  glViewport(0, 0, 8, 8);
  clearTo(0.0f, 1.0f, 0.0f, 1.0f);
  unit.removeState();
  const GLuint name = held.frameBuffer->getColorTexture(0)->getDeviceObject();
  ASSERT_TRUE(glIsTexture(name));
  // Ends the old texture with the second device current. Had it kept its name, the deletion would
  // hit whichever texture bears that name here.
  kept.reset();
  EXPECT_TRUE(glIsTexture(name));
  // What was drawn is still there to sample.
  std::vector<unsigned char> pixels(4 * 8 * 8, 7);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  EXPECT_EQ((std::array<unsigned char, 4>{pixels[0], pixels[1], pixels[2], pixels[3]}),
            (std::array<unsigned char, 4>{0, 255, 0, 255}));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Reads a frame buffer of the given width through the uploader; the top line is cleared to
// another colour so that a line read at the wrong offset shows.
class OvFBOUploaderTest : public OvFrameBufferDeviceTest
{
protected:
  // The body becomes (red, 0, 255) and the top line (0, 255, 0). glClear obeys the scissor box, so
  // with a height of 5 the second clear touches row 4 alone.
  void drawFrame(OvFrameBuffer& frameBuffer, unsigned width, unsigned height, float red)
  {
    unit().setFrameBuffer(frameBuffer);
    glViewport(0, 0, GLsizei(width), GLsizei(height));
    glDisable(GL_SCISSOR_TEST);
    clearTo(red, 0.0f, 1.0f, 1.0f);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, GLint(height) - 1, GLsizei(width), 1);
    clearTo(0.0f, 1.0f, 0.0f, 1.0f);
    glDisable(GL_SCISSOR_TEST);
    // Leaves no target bound, so the uploader has to find the frame buffer by the name it was
    // given.
    unit().removeState();
  }
};

TEST_F(OvFBOUploaderTest, TheSecondGrabFillsTheImageWithTheFirstFrame)
{
  struct OvRow
  {
    const char* name;
    OvFBOUploader::OvFormat format;
    unsigned width;
    unsigned bytesPerPixel;
    unsigned redOffset;
  };
  // The odd widths give lines whose bytes do not divide by four: 37 * 3 = 111. A padded line would
  // take 112, so a wrong line size shifts each following row by a byte.
  const OvRow rows[] = {
      {"RGBA", OvFBOUploader::eR8G8B8A8, 40, 4, 0},
      {"RGB, width not a multiple of 4", OvFBOUploader::eR8G8B8, 37, 3, 0},
      {"BGR, width not a multiple of 4", OvFBOUploader::eB8G8R8, 37, 3, 2},
      {"BGRA", OvFBOUploader::eB8G8R8A8, 21, 4, 2},
  };
  for (const OvRow& row : rows) {
    SCOPED_TRACE(row.name);
    const unsigned height = 5;
    OvHeldFrameBuffer held(OvFrameBuffer::create(row.width, height, 1, rgba(), nullptr, nullptr, true));
    drawFrame(*held.frameBuffer, row.width, height, 1.0f);
    OvFBOUploader uploader;
    uploader.setOutFormat(row.format);
    uploader.resize(row.width, height);
    uploader.setFramebufferObject(held.frameBuffer->getDeviceObject());
    OvImage* image = uploader.getImageBuffer();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getWidth(), row.width);
    // A copy of the image as it was before any grab, to show that the first one leaves it
    // untouched.
    const std::vector<unsigned char> before(image->getData(), image->getData() + image->getSize());
    uploader.grabBuffer();
    EXPECT_EQ(std::memcmp(before.data(), image->getData(), before.size()), 0) << "the first grab only starts";
    // The second frame is read now and shows only at the third grab.
    drawFrame(*held.frameBuffer, row.width, height, 0.0f);
    // This grab delivers the first frame, whose red is 255, although the target has since been
    // redrawn with red 0.
    uploader.grabBuffer();
    // The line size is asked of the image and not computed from the width, so any padding at the
    // end of a line is skipped.
    const uint64_t line = image->getLineSizeInBytes();
    for (unsigned y = 0; y < height; ++y) {
      const unsigned char* pixels = image->getData() + y * line;
      // First, middle and last pixel of the line: 0, 18 and 36 for a width of 37. The last one
      // shows a line that is cut short or shifted.
      for (unsigned x : {0u, row.width / 2, row.width - 1}) {
        const unsigned char* pixel = pixels + x * row.bytesPerPixel;
        // OpenGL delivers rows from the bottom up, so the line painted at the top of the target is
        // the last row of the image.
        const bool top = y == height - 1;
        EXPECT_EQ(pixel[row.redOffset], top ? 0 : 255) << "x " << x << " y " << y;
        EXPECT_EQ(pixel[1], top ? 255 : 0) << "x " << x << " y " << y;
        // Blue sits opposite red around green: at 2 - 0 = 2 in the RGB orders and at 2 - 2 = 0 in
        // the BGR ones.
        EXPECT_EQ(pixel[2 - row.redOffset], top ? 0 : 255) << "x " << x << " y " << y;
      }
    }
    uploader.grabBuffer();
    // The first byte group is on the bottom row, which is not the green line, so a red of 0 can
    // come from the second frame alone.
    EXPECT_EQ(image->getData()[row.redOffset], 0) << "the third grab shows the second frame";
  }
}

// Names of one kind that are live in the current context.
template <typename IsName> unsigned liveNames(IsName isName)
{
  unsigned live = 0;
  // OpenGL has no call to list names, so 1 to 4095 are tried one by one; a higher name would go
  // uncounted. Name 0 is never an object and is skipped.
  for (GLuint name = 1; name < 4096; ++name)
    if (isName(name) == GL_TRUE)
      ++live;
  return live;
}

unsigned liveFramebuffers()
{
  return liveNames([](GLuint name) { return glIsFramebuffer(name); });
}

unsigned liveTextures()
{
  return liveNames([](GLuint name) { return glIsTexture(name); });
}

// Clears the bound target's colour buffers and reads every pixel of each back.
void expectEveryPixel(unsigned nbColor, int width, int height, const std::array<unsigned char, 4>& colour)
{
  glViewport(0, 0, width, height);
  // Dividing a byte by 255 lets the clear give the same byte back, so the comparison below can be
  // exact. One clear fills all the enabled draw buffers.
  clearTo(colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, colour[3] / 255.0f);
  std::vector<unsigned char> pixels(size_t(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (unsigned i = 0; i < nbColor; ++i) {
    // glReadPixels takes one colour buffer at a time, so the attachment to read is selected first.
    glReadBuffer(GL_COLOR_ATTACHMENT0 + i);
    // The colours passed in these tests do not contain the filler byte, so pixels that a read
    // leaves unwritten count as wrong.
    std::fill(pixels.begin(), pixels.end(), 0x5A);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    unsigned wrong = 0;
    for (size_t p = 0; p < pixels.size(); p += 4)
      if (!std::equal(colour.begin(), colour.end(), pixels.begin() + p))
        ++wrong;
    EXPECT_EQ(wrong, 0u) << "colour attachment " << i << " of " << width << " x " << height;
  }
  // The read buffer is part of the framebuffer object's state, so it is set back to the first
  // attachment for later reads.
  glReadBuffer(GL_COLOR_ATTACHMENT0);
}

TEST_F(OvFrameBufferDeviceTest, ASharedTargetResizesInPlaceAndLeavesNoNameBehind)
{
  struct OvRow
  {
    const char* name;
    unsigned nbColor;
    const char* depth;
    OvVec2<int> first;
    OvVec2<int> second;
  };
  // The sizes change differently on each axis: 37 x 23 to 13 x 41 narrows and heightens, 31 x 17
  // to 64 x 3 does the opposite, and 1 x 1 grows both ways.
  const OvRow rows[] = {
      {"one colour buffer, odd sizes", 1, nullptr, OvVec2<int>(37, 23), OvVec2<int>(13, 41)},
      {"two colour buffers and 32-bit depth", 2, "D32", OvVec2<int>(31, 17), OvVec2<int>(64, 3)},
      {"four colour buffers and 24-bit depth", 4, "D24", OvVec2<int>(1, 1), OvVec2<int>(29, 29)},
  };
  for (const OvRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Counted before the block and again after it, when the manager and its frame buffers are
    // gone. Comparing counts instead of expecting zero allows for names that the device already
    // had.
    const unsigned framebuffersBefore = liveFramebuffers();
    const unsigned texturesBefore = liveTextures();
    {
      const OvFrameBufferFormat format(uint8_t(row.nbColor), rgba(),
                                       row.depth != nullptr ? OvPixelFormat::create(row.depth) : nullptr, nullptr);
      OvFrameBufferManager* manager = OvFrameBufferManager::create();
      // The pass's own size is unset: the manager's frame buffer follows the context's size.
      OvFrameBuffer* frameBuffer = manager->lock(OvVec2<int>(0, 0), row.first, &format, 0);
      ASSERT_NE(frameBuffer, nullptr);
      unit().setFrameBuffer(*frameBuffer);
      const uint32_t firstName = frameBuffer->getDeviceObject();
      ASSERT_NE(firstName, OvGraphicsObject::cInvalidDeviceObject);
      EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
      for (unsigned i = 0; i < row.nbColor; ++i) {
        // Each colour buffer needs its own draw buffer entry; without it a clear would leave that
        // attachment untouched.
        EXPECT_EQ(integer(GL_DRAW_BUFFER0 + i), GLint(GL_COLOR_ATTACHMENT0 + i));
      }
      expectEveryPixel(row.nbColor, row.first.x, row.first.y, {255, 0, 128, 255});

      // The context grows or shrinks: the same frame buffer, its textures given the new size.
      const OvTexture* firstTexture = frameBuffer->getColorTexture(0);
      // The pool must answer with the same object for the same format, resized, and not with a
      // second frame buffer.
      ASSERT_EQ(manager->lock(OvVec2<int>(0, 0), row.second, &format, 0), frameBuffer);
      EXPECT_EQ(frameBuffer->getColorTexture(0), firstTexture);
      unit().setFrameBuffer(*frameBuffer);
      ASSERT_NE(frameBuffer->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
      EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), GLint(frameBuffer->getDeviceObject()));
      EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
      EXPECT_EQ(attachmentParameter(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
                GLint(firstTexture->getDeviceObject()));
      // The size is asked of OpenGL itself, to show that the texture's storage was really made
      // again and not just its recorded size.
      GLint width = 0;
      GLint height = 0;
      glBindTexture(GL_TEXTURE_2D, firstTexture->getDeviceObject());
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
      glBindTexture(GL_TEXTURE_2D, 0);
      EXPECT_EQ(OvVec2<int>(width, height), row.second);
      // Another colour than before the resize, so pixels left from the first size cannot pass.
      expectEveryPixel(row.nbColor, row.second.x, row.second.y, {0, 255, 64, 255});
      // The target is unbound before its manager destroys it, while the device can still delete
      // the names.
      unit().removeState();
      manager->destroy(true);
    }
    EXPECT_EQ(liveFramebuffers(), framebuffersBefore);
    EXPECT_EQ(liveTextures(), texturesBefore);
  }
}

// A pass edits its format in place, and the pool is keyed by the format's address: the next
// lock gives a frame buffer of the format as it now is.
TEST_F(OvFrameBufferDeviceTest, ASharedTargetFollowsItsFormatEditedInPlace)
{
  struct OvRow
  {
    const char* name;
    unsigned nbColorBefore;
    const char* depthBefore;
    unsigned nbColorAfter;
    const char* depthAfter;
  };
  // The rows change the number of colour buffers, the depth buffer or both, in each direction, so
  // buffers must be added as well as taken away.
  const OvRow rows[] = {
      {"a second colour buffer", 1, nullptr, 2, nullptr},
      {"a depth buffer", 1, nullptr, 1, "D24"},
      {"a colour buffer fewer, the depth buffer gone", 3, "D32", 2, nullptr},
  };
  for (const OvRow& row : rows) {
    SCOPED_TRACE(row.name);
    const unsigned framebuffersBefore = liveFramebuffers();
    const unsigned texturesBefore = liveTextures();
    {
      auto depth = [](const char* name) { return name != nullptr ? OvPixelFormat::create(name) : nullptr; };
      OvFrameBufferFormat format(uint8_t(row.nbColorBefore), rgba(), depth(row.depthBefore), nullptr);
      OvFrameBufferManager* manager = OvFrameBufferManager::create();
      OvFrameBuffer* frameBuffer = manager->lock(OvVec2<int>(0, 0), OvVec2<int>(21, 11), &format, 0);
      ASSERT_NE(frameBuffer, nullptr);
      unit().setFrameBuffer(*frameBuffer);
      expectEveryPixel(row.nbColorBefore, 21, 11, {255, 0, 128, 255});

      // Assigning to the same variable keeps its address, which is the pool's key, while its
      // contents change. A lookup by address alone would return the old frame buffer.
      format = OvFrameBufferFormat(uint8_t(row.nbColorAfter), rgba(), depth(row.depthAfter), nullptr);
      OvFrameBuffer* again = manager->lock(OvVec2<int>(0, 0), OvVec2<int>(21, 11), &format, 0);
      ASSERT_NE(again, nullptr);
      // Nothing is said about again being the earlier object; what counts is that its buffers and
      // size match the edited format.
      EXPECT_EQ(again->getNbColorTexture(), row.nbColorAfter);
      EXPECT_EQ(again->getZBufferTexture() != nullptr, row.depthAfter != nullptr);
      EXPECT_EQ(again->getSize(), OvVec2<int>(21, 11));
      unit().setFrameBuffer(*again);
      ASSERT_NE(again->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
      EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
      // A depth buffer that the format has lost must be gone from the OpenGL object too, not
      // merely from the frame buffer's own list.
      EXPECT_EQ(attachmentParameter(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE),
                row.depthAfter != nullptr ? GL_TEXTURE : GL_NONE);
      expectEveryPixel(row.nbColorAfter, 21, 11, {0, 255, 64, 255});
      unit().removeState();
      manager->destroy(true);
    }
    EXPECT_EQ(liveFramebuffers(), framebuffersBefore);
    EXPECT_EQ(liveTextures(), texturesBefore);
  }
}

// A pass's format edited in place into one its pooled frame buffer cannot be made of takes that
// frame buffer out of the pool, reported: its buffers are those of a format the pass no longer
// has. A format that cannot be made at all but is not the one without buffers, or a size of
// nothing, gives no frame buffer rather than one that stands for the window's own. The format
// made good again draws.
TEST_F(OvFrameBufferDeviceTest, AFormatThatCannotBeMadeLeavesNoStaleTargetInThePool)
{
  const std::string edited =
      "OvFrameBufferManager::lock() : Cannot make the frame buffer again for its edited format - it leaves the pool.";
  const std::string unmade = "OvFrameBufferManager::lock() : Cannot make a frame buffer of 21 x 11 for its format.";
  const std::string nothing = "OvFrameBufferManager::lock() : Cannot make a frame buffer of 0 x 11 for its format.";
  struct OvRow
  {
    const char* name;
    unsigned nbColor;
    bool colourFormat;
    OvVec2<int> fallback;
    bool given;
    std::vector<std::string> reports;
    unsigned pooled;
  };
  // In the second row the first lock reports twice, once for dropping the pooled frame buffer and
  // once for failing to make another; the second lock finds nothing pooled and reports the failure
  // alone, so the pool ends empty. In the third row the format is still good, so the pooled frame
  // buffer stays and each lock reports the size.
  const OvRow rows[] = {
      {"the format without buffers", 0, false, OvVec2<int>(21, 11), true, {edited}, 1},
      {"a colour buffer without a colour format", 1, false, OvVec2<int>(21, 11), false, {edited, unmade, unmade}, 0},
      {"a size of nothing", 1, true, OvVec2<int>(0, 11), false, {nothing, nothing}, 1},
  };
  for (const OvRow& row : rows) {
    SCOPED_TRACE(row.name);
    const unsigned framebuffersBefore = liveFramebuffers();
    const unsigned texturesBefore = liveTextures();
    {
      OvFrameBufferFormat format(1, rgba(), nullptr, nullptr);
      OvFrameBufferManager* manager = OvFrameBufferManager::create();
      OvFrameBuffer* frameBuffer = manager->lock(OvVec2<int>(0, 0), OvVec2<int>(21, 11), &format, 0);
      ASSERT_NE(frameBuffer, nullptr);
      unit().setFrameBuffer(*frameBuffer);
      expectEveryPixel(1, 21, 11, {255, 0, 128, 255});
      // The pooled frame buffer is unbound before the next locks, which may take it out of the
      // pool.
      unit().removeState();

      format = OvFrameBufferFormat(uint8_t(row.nbColor), row.colourFormat ? rgba() : nullptr, nullptr, nullptr);
      OvFoundation::Testing::OvReportCollector reports;
      reports.install(8);
      OvFrameBuffer* first = manager->lock(OvVec2<int>(0, 0), row.fallback, &format, 0);
      // The same request again shows that the outcome is stable: a dropped frame buffer is not
      // reported as dropped twice, and a refused one does not appear later.
      OvFrameBuffer* second = manager->lock(OvVec2<int>(0, 0), row.fallback, &format, 0);
      EXPECT_EQ(reports.take(), row.reports);
      reports.uninstall();
      EXPECT_EQ(first != nullptr, row.given);
      EXPECT_EQ(second, first) << "asked again";
      if (first != nullptr) {
        // A frame buffer given for the format without buffers has no colour textures, so nothing
        // of the earlier target is left in it.
        EXPECT_EQ(first->getNbColorTexture(), 0u);
      }
      EXPECT_EQ(manager->getNbFrameBuffers(), row.pooled);

      format = OvFrameBufferFormat(1, rgba(), nullptr, nullptr);
      // The good format is back at the same address, now with another size, so the lock must
      // recover from an empty pool, a bufferless frame buffer or one of 21 x 11.
      OvFrameBuffer* again = manager->lock(OvVec2<int>(0, 0), OvVec2<int>(13, 7), &format, 0);
      ASSERT_NE(again, nullptr);
      unit().setFrameBuffer(*again);
      ASSERT_NE(again->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
      EXPECT_NE(again->getDeviceObject(), 0u) << "not the window's own";
      EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
      expectEveryPixel(1, 13, 7, {0, 255, 64, 255});
      // One format in use means one pooled frame buffer, whichever of the three states the row
      // left behind.
      EXPECT_EQ(manager->getNbFrameBuffers(), 1u);
      unit().removeState();
      manager->destroy(true);
    }
    EXPECT_EQ(liveFramebuffers(), framebuffersBefore);
    EXPECT_EQ(liveTextures(), texturesBefore);
  }
}

} // namespace
} // namespace OvFrameBufferDeviceTestCases
