/*
 * Uploads small textures through texture unit 0, changes or reads them back, and checks both the
 * image calls that reach OpenGL and the bytes the driver ends up holding. The usual path is to
 * make a texture with a known pattern, bind it once so that its first upload is done, change the
 * images, mark the texture modified, and upload again under a recorder. The recorder swaps
 * libepoxy's function pointers for wrappers that append to one shared list and then forward to the
 * driver. Levels are read back with glGetTexImage and compared byte for byte, while a report
 * collector catches the messages of refused operations.
 */
#include "GraphicsPackage/OvAPITextureUnit.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "OvGraphicsTestSupport.h"
#include "OvSmallDeviceTest.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvTextureSubImageTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;

namespace {

// Records the image calls with their rectangles, by putting recording wrappers in libepoxy's
// dispatch pointers; needs a current context.
struct OvImageCall
{
  // The OpenGL name of the call, which is how the tests tell a redefined level (glTexImage2D) from
  // replaced texels (glTexSubImage2D).
  std::string name;
  // Calls that define a whole level carry no offset and are stored with x and y at 0. The wrappers
  // below cover 1D and 2D calls, so z stays 0 and d stays 1.
  GLint level, x, y, z;
  GLsizei w, h, d;
};

// The wrappers are plain functions with no object to hold state, so they share this one list. It
// outlives each recorder, and the next recorder empties it.
std::vector<OvImageCall>& calls()
{
  static std::vector<OvImageCall> c;
  return c;
}

// Asks the window system interface that owns the current context: GLX if a GLX context is current,
// otherwise EGL. The address comes from there and not from libepoxy's pointer, because that
// pointer starts at a resolver which overwrites it on the first call. Forwarding to the resolver
// would put the driver's function back over the wrapper and end the recording after one call.
void* lookUp(const char* name)
{
  if (glXGetCurrentContext() != nullptr)
    return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
  return reinterpret_cast<void*>(eglGetProcAddress(name));
}

// The driver's own entry points, which the wrappers forward to. They are null until the first
// recorder is built, so no wrapper may be installed before they are set.
PFNGLTEXSUBIMAGE2DPROC gRealSub2D = nullptr;
PFNGLTEXIMAGE2DPROC gRealImage2D = nullptr;
PFNGLTEXSUBIMAGE1DPROC gRealSub1D = nullptr;
PFNGLCOMPRESSEDTEXIMAGE2DPROC gRealCompressed2D = nullptr;

// Each wrapper records first and forwards second, with the arguments unchanged, so a call the
// driver rejects is listed too. The target is not kept, so calls for different cube faces would
// look alike in the list.
void EPOXY_CALLSPEC recordSub2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
                                GLenum type, const void* data)
{
  calls().push_back({"glTexSubImage2D", level, x, y, 0, w, h, 1});
  gRealSub2D(target, level, x, y, w, h, format, type, data);
}

void EPOXY_CALLSPEC recordImage2D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border,
                                  GLenum format, GLenum type, const void* data)
{
  calls().push_back({"glTexImage2D", level, 0, 0, 0, w, h, 1});
  gRealImage2D(target, level, internal, w, h, border, format, type, data);
}

// A 1D call has no rows; it is stored as one row at y 0 with height 1, so that the same record
// serves both kinds of call.
void EPOXY_CALLSPEC recordSub1D(GLenum target, GLint level, GLint x, GLsizei w, GLenum format, GLenum type,
                                const void* data)
{
  calls().push_back({"glTexSubImage1D", level, x, 0, 0, w, 1, 1});
  gRealSub1D(target, level, x, w, format, type, data);
}

// The size in bytes is passed on to the driver but not recorded; only the level and its size in
// texels are.
void EPOXY_CALLSPEC recordCompressed2D(GLenum target, GLint level, GLenum internal, GLsizei w, GLsizei h, GLint border,
                                       GLsizei size, const void* data)
{
  calls().push_back({"glCompressedTexImage2D", level, 0, 0, 0, w, h, 1});
  gRealCompressed2D(target, level, internal, w, h, border, size, data);
}

// Records for as long as it is in scope. Use one at a time: a second one built inside the first
// would empty the list the first is filling. The tests open a block around the upload they
// measure, so that read-backs and later binds run with the former pointers.
class OvImageCallRecorder
{
public:
  OvImageCallRecorder()
  {
    // The addresses must be known before the pointers are swapped further down, since a wrapper
    // may be called as soon as it is installed.
    gRealSub2D = reinterpret_cast<PFNGLTEXSUBIMAGE2DPROC>(lookUp("glTexSubImage2D"));
    gRealImage2D = reinterpret_cast<PFNGLTEXIMAGE2DPROC>(lookUp("glTexImage2D"));
    gRealSub1D = reinterpret_cast<PFNGLTEXSUBIMAGE1DPROC>(lookUp("glTexSubImage1D"));
    gRealCompressed2D = reinterpret_cast<PFNGLCOMPRESSEDTEXIMAGE2DPROC>(lookUp("glCompressedTexImage2D"));
    // Whatever libepoxy holds now is kept, be it its resolver or an address already resolved, so
    // that the destructor can put back exactly that.
    mSub2D = epoxy_glTexSubImage2D;
    mImage2D = epoxy_glTexImage2D;
    mSub1D = epoxy_glTexSubImage1D;
    mCompressed2D = epoxy_glCompressedTexImage2D;
    epoxy_glTexSubImage2D = &recordSub2D;
    epoxy_glTexImage2D = &recordImage2D;
    epoxy_glTexSubImage1D = &recordSub1D;
    epoxy_glCompressedTexImage2D = &recordCompressed2D;
    // Calls of an earlier recorder are still in the list; without this the counts and indexes the
    // tests check would include them.
    calls().clear();
  }
  ~OvImageCallRecorder()
  {
    epoxy_glTexSubImage2D = mSub2D;
    epoxy_glTexImage2D = mImage2D;
    epoxy_glTexSubImage1D = mSub1D;
    epoxy_glCompressedTexImage2D = mCompressed2D;
  }

private:
  PFNGLTEXSUBIMAGE2DPROC mSub2D;
  PFNGLTEXIMAGE2DPROC mImage2D;
  PFNGLTEXSUBIMAGE1DPROC mSub1D;
  PFNGLCOMPRESSEDTEXIMAGE2DPROC mCompressed2D;
};

// Bytes that differ from one image to the next and from one texel to the next.
void fillImage(OvImage& image, unsigned seed)
{
  unsigned char* data = image.editData();
  // The factor 13 changes the value from byte to byte, and i >> 5 adds one more for each 32 bytes,
  // so the pattern does not simply start again after 256. With seed 5, byte 0 is 5, byte 1 is 18,
  // and byte 256 is 5 + 3328 + 8, which is 13 after the cut to eight bits and not 5 again.
  for (uint64_t i = 0; i < image.getSize(); ++i)
    data[i] = static_cast<unsigned char>(seed + i * 13 + (i >> 5));
}

// Makes a texture of one image and returns it with a reference held for the caller, who gives it
// back with release(). The filters use no mipmaps, so level 0 alone is sent. A height of 0 gives a
// 1D texture.
OvTexture* makeTexture(const char* format, unsigned width, unsigned height, unsigned seed)
{
  OvTexture* texture = OvTexture::create(*OvPixelFormat::create(format), width, height, true);
  fillImage(*const_cast<OvImage*>(texture->getImageSet(OvTexture::ePositiveX).getImage(0)), seed);
  texture->setMinifyFilter(OvTexture::eMinNearest);
  texture->setMagnifyFilter(OvTexture::eMagNearest);
  texture->addReference();
  return texture;
}

// A texture of explicit levels, halving from width × height down to 1 × 1.
OvTexture* makeChain(const char* format, unsigned width, unsigned height)
{
  OvImageSet set;
  unsigned w = width;
  unsigned h = height;
  // The 1 × 1 level is pushed before the loop ends, and a side that has reached 1 stays there
  // while the other goes on halving. So 5 × 3 gives 5 × 3, 2 × 1 and 1 × 1, and 7 × 5 gives 7 × 5,
  // 3 × 2 and 1 × 1.
  for (unsigned level = 0;; ++level) {
    OvImage* image = OvImage::create(*OvPixelFormat::create(format), w, h, 0, false, true);
    // Each level starts its pattern at another value (11, 51, 91 and so on), so a level that lands
    // in the place of another shows in the comparison.
    fillImage(*image, 11 + level * 40);
    set.push(*image);
    if (w == 1 && h == 1)
      break;
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
  OvTexture* texture = OvTexture::create(set);
  texture->setMinifyFilter(OvTexture::eMinNearestMipmapNearest);
  texture->setMagnifyFilter(OvTexture::eMagNearest);
  // Levels count from 0, so the last one wanted is the number of images less one; a lower value
  // would keep the tail of the chain from being sent.
  texture->setMaximumLevel(set.getNbImages() - 1);
  texture->addReference();
  return texture;
}

// Counterpart of the addReference() made when the object was created: the reference is dropped
// first, then the object is destroyed. The pointer must not be used afterwards.
void release(OvGraphicsObject* object)
{
  object->removeReference();
  object->destroy(true);
}

// Returns a copy, so a test can keep the uploaded bytes and then overwrite the image itself.
std::vector<unsigned char> bytesOf(const OvImage& image)
{
  return std::vector<unsigned char>(image.getData(), image.getData() + image.getSize());
}

// The level as the driver holds it, tightly packed, in the image's transfer format; a guard
// byte after the end must stay untouched.
std::vector<unsigned char> readLevel(GLenum target, GLint level, GLenum format, GLenum type, size_t bytes)
{
  // OpenGL pads rows to four bytes by default. A 5 × 3 RGB level has rows of 15 bytes and takes 45
  // bytes packed, but with padding it would spread over 47, shifting the rows and running over the
  // guard byte at index 45. The texture must already be bound, a cube through GL_TEXTURE_CUBE_MAP
  // even though the target here is one of its faces.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<unsigned char> read(bytes + 1, 0xAB);
  glGetTexImage(target, level, format, type, read.data());
  // Back to OpenGL's default, so that later reads in the same context are not affected.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  EXPECT_EQ(read.back(), 0xAB) << "written past the level";
  read.pop_back();
  return read;
}

// Gives each test a device, a unit state with a reference held, and a collector of the reports
// raised meanwhile. Tests call mReports.take() to fetch what has come in so far, so a later count
// covers only later steps.
class OvTextureSubImageTest : public OvSmallDeviceTest<>
{
protected:
  void SetUp() override
  {
    // A fatal failure in the base class only returns from the base's own SetUp(); the macro makes
    // this one return as well instead of going on without a device.
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    // The cases need the driver's OpenGL 1.3 (cube maps, compression); a device whose version
    // was not read says nothing about the texture unit.
    if (!OvGraphics::OpenGL::getSupportedExtensions().OpenGL13)
      GTEST_SKIP() << "the device read no OpenGL 1.3 (version string: "
                   << reinterpret_cast<const char*>(glGetString(GL_VERSION) ? glGetString(GL_VERSION)
                                                                            : reinterpret_cast<const GLubyte*>("none"))
                   << ")";
    mState = OvTextureUnitState::create();
    mState->addReference();
    mReports.install(32);
  }
  void TearDown() override
  {
    mReports.uninstall();
    // Google Test runs TearDown() even after SetUp() has skipped or failed, and in that case the
    // state was never created.
    if (mState != nullptr)
      release(mState);
    // The base class comes last, so the unit state is released before the base does its own
    // cleanup.
    OvSmallDeviceTest::TearDown();
  }
  OvTextureSection& section() { return device().editTextureSection(); }
  // Applying the state to unit 0 is what creates the texture's device object and sends its images.
  // Tests do this before they build a recorder, so that the first upload is not counted among the
  // calls they check.
  void bindThroughUnit0(OvTexture& texture)
  {
    mState->setTexture(&texture);
    device().setTextureUnitState(0, *mState);
    ASSERT_NE(texture.getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject) << mReports.getOutput();
  }

  OvTextureUnitState* mState = nullptr;
  OvFoundation::Testing::OvReportCollector mReports;
};

// One case of a region upload. The locked region may reach outside the level, and the sent
// rectangle is the part of it that lies inside.
struct OvRegionRow
{
  // Becomes the ending of the test's name, so it must be unique in the list and made of letters,
  // digits or underscores.
  const char* name;
  const char* format;
  unsigned width, height;
  GLenum glFormat, glType;
  // The locked region (offset, size) and the rectangle that must reach the driver.
  int x, y, w, h;
  GLint sentX, sentY;
  GLsizei sentW, sentH;
};

class OvTextureRegionTest : public OvTextureSubImageTest, public ::testing::WithParamInterface<OvRegionRow>
{
};

// A region changed in the image and locked as the texture's dirty region reaches the driver
// alone (one glTexSubImage2D of the region, clipped to the level), and the level then holds
// the image byte for byte, with rows whose size is no multiple of four.
TEST_P(OvTextureRegionTest, OnlyTheChangedRegionIsSentAndArrivesExactly)
{
  const OvRegionRow& row = GetParam();
  OvTexture* texture = makeTexture(row.format, row.width, row.height, 5);
  bindThroughUnit0(*texture);
  OvImage& image = *const_cast<OvImage*>(texture->getImageSet(OvTexture::ePositiveX).getImage(0));
  // The block size is in bits: 24 for R8G8B8, which gives 3 bytes per texel.
  const unsigned texel = image.getPixelFormat().getBlockSize() / 8;
  const uint32_t line = image.getLineSizeInBytes();
  // Only texels inside the rectangle expected at the driver are changed. The rest went up with the
  // first bind, so comparing the whole level later shows both that the region arrived and that
  // nothing around it moved. Values wrap at 256: byte 0 of the texel at x 1, y 2 gets 200 + 3 + 34
  // = 237.
  for (GLint y = row.sentY; y < row.sentY + row.sentH; ++y)
    for (GLint x = row.sentX; x < row.sentX + row.sentW; ++x)
      for (unsigned b = 0; b < texel; ++b)
        image.editData()[y * line + x * texel + b] = static_cast<unsigned char>(200 + x * 3 + y * 17 + b);

  // The lock carries the region to the upload, so it has to be held while uploadData() runs and is
  // given up only after that. The box is an offset and a size, with a depth of 1 for a 2D image.
  ASSERT_TRUE(texture->lock(OvTexture::OvLockContext(
      OvFoundation::OvBox<int>(OvFoundation::OvVec3<int>(row.x, row.y, 0), OvFoundation::OvVec3<int>(row.w, row.h, 1)),
      eRead)));
  texture->setDataModified();
  {
    OvImageCallRecorder recorder;
    EXPECT_TRUE(section().uploadData(*texture));
    // An assertion that stops the test, since the lines after it index the first call.
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].name, "glTexSubImage2D");
    EXPECT_EQ(calls()[0].level, 0);
    EXPECT_EQ(calls()[0].x, row.sentX);
    EXPECT_EQ(calls()[0].y, row.sentY);
    EXPECT_EQ(calls()[0].w, row.sentW);
    EXPECT_EQ(calls()[0].h, row.sentH);
  }
  texture->unlock();
  // A successful upload takes the change as sent, so the next bind has nothing to repeat.
  EXPECT_FALSE(texture->isDataModified());
  glBindTexture(GL_TEXTURE_2D, texture->getDeviceObject());
  EXPECT_EQ(readLevel(GL_TEXTURE_2D, 0, row.glFormat, row.glType, image.getSize()), bytesOf(image));
  // The unpack state the driver had is back.
  GLint value = -1;
  // Sending part of a wider image needs a row length and skips on OpenGL's side. Left set, they
  // would make the next whole upload read its rows from the wrong places.
  glGetIntegerv(GL_UNPACK_ROW_LENGTH, &value);
  EXPECT_EQ(value, 0);
  glGetIntegerv(GL_UNPACK_SKIP_ROWS, &value);
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(mReports.take().empty());
  release(texture);
}

// The first four rows send their region as it is, three of them with rows of 15, 7 and 9 bytes.
// The last two are clipped. On the 5 × 3 level, 9 × 9 from (3, 1) leaves columns 3 to 4 and rows 1
// to 2, so 2 × 2. On the 7 × 5 level, 4 × 3 from (-2, -1) ends before column 2 and row 2, which
// leaves 2 × 2 from (0, 0).
INSTANTIATE_TEST_SUITE_P(
    Regions, OvTextureRegionTest,
    ::testing::Values(OvRegionRow{"RGBAInside", "R8G8B8A8", 6, 5, GL_RGBA, GL_UNSIGNED_BYTE, 1, 2, 3, 2, 1, 2, 3, 2},
                      OvRegionRow{"RGBOddWidth", "R8G8B8", 5, 3, GL_RGB, GL_UNSIGNED_BYTE, 2, 1, 3, 2, 2, 1, 3, 2},
                      OvRegionRow{"L8OddWidth", "L8", 7, 5, GL_LUMINANCE, GL_UNSIGNED_BYTE, 3, 0, 3, 5, 3, 0, 3, 5},
                      OvRegionRow{"BGRLastColumn", "B8G8R8", 3, 4, GL_BGR, GL_UNSIGNED_BYTE, 2, 3, 1, 1, 2, 3, 1, 1},
                      OvRegionRow{"PastTheCorner", "R8G8B8", 5, 3, GL_RGB, GL_UNSIGNED_BYTE, 3, 1, 9, 9, 3, 1, 2, 2},
                      OvRegionRow{"BeforeTheOrigin", "L8", 7, 5, GL_LUMINANCE, GL_UNSIGNED_BYTE, -2, -1, 4, 3, 0, 0, 2,
                                  2}),
    [](const ::testing::TestParamInfo<OvRegionRow>& info) { return std::string(info.param.name); });

// The columns of the level are 0 to 3, so a region at x 4 starts just past the last one. The
// upload still returns true: having nothing to send does not count as a failure.
TEST_F(OvTextureSubImageTest, ARegionOutsideTheLevelSendsNothing)
{
  OvTexture* texture = makeTexture("R8G8B8A8", 4, 4, 1);
  bindThroughUnit0(*texture);
  ASSERT_TRUE(texture->lock(OvTexture::OvLockContext(
      OvFoundation::OvBox<int>(OvFoundation::OvVec3<int>(4, 0, 0), OvFoundation::OvVec3<int>(2, 2, 1)), eRead)));
  texture->setDataModified();
  OvImageCallRecorder recorder;
  EXPECT_TRUE(section().uploadData(*texture));
  EXPECT_TRUE(calls().empty());
  texture->unlock();
  release(texture);
}

// A changed region that holds no texel of the level (past its right or bottom edge, before its
// origin, or of width or height 0) sends nothing, leaves no OpenGL error, keeps the level as
// it was, and is reported naming the region and the level.
TEST_F(OvTextureSubImageTest, ARegionWithNoTexelOfTheLevelIsReportedAndSendsNothing)
{
  struct Row
  {
    const char* name;
    int x, y, w, h;
  };
  // The region before the origin ends exactly at 0 (-3 + 3), so it touches the level without
  // covering a texel. The far one starts at 2 to the power 30; at four bytes per texel that is a
  // byte offset of 2 to the power 32, which would turn into 0 if it were worked out in 32 bits.
  const Row rows[] = {
      {"PastTheRightEdge", 4, 0, 2, 2}, {"PastTheBottomEdge", 0, 4, 2, 2}, {"BeforeTheOrigin", -3, -3, 3, 3},
      {"NoWidth", 1, 1, 0, 2},          {"NoHeight", 1, 1, 2, 0},          {"FarPastTheEdge", 1 << 30, 0, 2, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvTexture* texture = makeTexture("R8G8B8A8", 4, 4, 1);
    bindThroughUnit0(*texture);
    const std::vector<unsigned char> before = bytesOf(*texture->getImageSet(OvTexture::ePositiveX).getImage(0));
    // Drops what the bind may have reported, so that the single report expected below belongs to
    // the upload.
    mReports.take();
    // The image now differs from what the driver holds. Had any texel been sent, the level read
    // back would no longer equal the bytes saved before the change.
    fillImage(*const_cast<OvImage*>(texture->getImageSet(OvTexture::ePositiveX).getImage(0)), 90);
    ASSERT_TRUE(
        texture->lock(OvTexture::OvLockContext(OvFoundation::OvBox<int>(OvFoundation::OvVec3<int>(row.x, row.y, 0),
                                                                        OvFoundation::OvVec3<int>(row.w, row.h, 1)),
                                               eRead)));
    texture->setDataModified();
    {
      OvImageCallRecorder recorder;
      EXPECT_TRUE(section().uploadData(*texture));
      EXPECT_TRUE(calls().empty());
    }
    texture->unlock();
    // OpenGL keeps an error until it is asked for, so this also catches one raised earlier in the
    // loop.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const std::vector<std::string> taken = mReports.take();
    ASSERT_EQ(taken.size(), 1u) << mReports.getOutput();
    const std::string expected = "OvAPITextureUnit::setSub2DImageSet() : The region at (" + std::to_string(row.x) +
                                 ", " + std::to_string(row.y) + ", 0) of size " + std::to_string(row.w) + "x" +
                                 std::to_string(row.h) + "x1 holds no texel of level 0; nothing is sent.";
    EXPECT_NE(taken[0].find(expected), std::string::npos) << taken[0];
    glBindTexture(GL_TEXTURE_2D, texture->getDeviceObject());
    EXPECT_EQ(readLevel(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, before.size()), before);
    release(texture);
  }
}

// A change without a region redefines the levels it sends, the wanted ones only, and the
// driver then holds every level of the set.
TEST_F(OvTextureSubImageTest, AChangedTextureWithoutRegionSendsItsWantedLevelsWhole)
{
  OvTexture* texture = makeChain("R8G8B8", 5, 3);
  bindThroughUnit0(*texture);
  const OvImageSet& set = texture->getImageSet(OvTexture::ePositiveX);
  ASSERT_EQ(set.getNbImages(), 3u);
  for (unsigned level = 0; level < 3; ++level)
    fillImage(*const_cast<OvImage*>(set.getImage(level)), 90 + level);
  // With the last wanted level at 1, levels 0 (5 × 3) and 1 (2 × 1) are sent, while the changed 1
  // × 1 level is not, which is why two calls are expected from three images.
  texture->setMaximumLevel(1);
  texture->setDataModified();
  {
    OvImageCallRecorder recorder;
    // Applying the same state again is enough: the unit sees that the texture is marked modified
    // and sends it, with no direct call to uploadData().
    device().setTextureUnitState(0, *mState);
    ASSERT_EQ(calls().size(), 2u);
    for (unsigned level = 0; level < 2; ++level) {
      SCOPED_TRACE("level " + std::to_string(level));
      EXPECT_EQ(calls()[level].name, "glTexImage2D");
      EXPECT_EQ(calls()[level].level, GLint(level));
      EXPECT_EQ(calls()[level].w, GLsizei(set.getImage(level)->getWidth()));
      EXPECT_EQ(calls()[level].h, GLsizei(set.getImage(level)->getHeight()));
    }
  }
  glBindTexture(GL_TEXTURE_2D, texture->getDeviceObject());
  for (unsigned level = 0; level < 2; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    EXPECT_EQ(readLevel(GL_TEXTURE_2D, GLint(level), GL_RGB, GL_UNSIGNED_BYTE, set.getImage(level)->getSize()),
              bytesOf(*set.getImage(level)));
  }
  // Sent once: a second apply sends nothing.
  OvImageCallRecorder recorder;
  // The first apply cleared the modified mark, and the new recorder began with an empty list, so
  // any entry here would be a repeated upload.
  device().setTextureUnitState(0, *mState);
  EXPECT_TRUE(calls().empty());
  release(texture);
}

// On a texture of several levels the region serves level 0 only; the next levels go whole.
TEST_F(OvTextureSubImageTest, TheRegionServesTheFirstLevelOnly)
{
  OvTexture* texture = makeChain("L8", 7, 5);
  bindThroughUnit0(*texture);
  const OvImageSet& set = texture->getImageSet(OvTexture::ePositiveX);
  ASSERT_EQ(set.getNbImages(), 3u);
  for (unsigned level = 0; level < 3; ++level)
    fillImage(*const_cast<OvImage*>(set.getImage(level)), 60 + level);
  // The region covers the whole 7 × 5 level, yet level 0 still goes as replaced texels. The lock
  // decides the kind of call, not the size of the region.
  ASSERT_TRUE(texture->lock(OvTexture::OvLockContext(
      OvFoundation::OvBox<int>(OvFoundation::OvVec3<int>(0, 0, 0), OvFoundation::OvVec3<int>(7, 5, 1)), eRead)));
  texture->setDataModified();
  {
    OvImageCallRecorder recorder;
    EXPECT_TRUE(section().uploadData(*texture));
    ASSERT_EQ(calls().size(), 3u);
    EXPECT_EQ(calls()[0].name, "glTexSubImage2D");
    EXPECT_EQ(calls()[0].w, 7);
    EXPECT_EQ(calls()[0].h, 5);
    EXPECT_EQ(calls()[1].name, "glTexImage2D");
    EXPECT_EQ(calls()[1].level, 1);
    EXPECT_EQ(calls()[2].name, "glTexImage2D");
    EXPECT_EQ(calls()[2].level, 2);
  }
  texture->unlock();
  glBindTexture(GL_TEXTURE_2D, texture->getDeviceObject());
  for (unsigned level = 0; level < 3; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    EXPECT_EQ(readLevel(GL_TEXTURE_2D, GLint(level), GL_LUMINANCE, GL_UNSIGNED_BYTE, set.getImage(level)->getSize()),
              bytesOf(*set.getImage(level)));
  }
  release(texture);
}

// A single image with a mipmap filter builds its chain again from the changed image, each
// level from the one before, down to one texel.
TEST_F(OvTextureSubImageTest, ASingleImageWithMipmapsBuildsItsChainAgain)
{
  OvTexture* texture = makeTexture("R8G8B8A8", 4, 2, 3);
  texture->setMinifyFilter(OvTexture::eMinNearestMipmapNearest);
  // Far above what a 4 × 2 image can have, so it is the size that ends the chain: 4 × 2, 2 × 1, 1
  // × 1, three calls.
  texture->setMaximumLevel(1000);
  bindThroughUnit0(*texture);
  OvImage& image = *const_cast<OvImage*>(texture->getImageSet(OvTexture::ePositiveX).getImage(0));
  // One value everywhere makes the result independent of how texels are averaged, so even the last
  // level can be compared exactly.
  std::fill(image.editData(), image.editData() + image.getSize(), 0x40);
  texture->setDataModified();
  {
    OvImageCallRecorder recorder;
    device().setTextureUnitState(0, *mState);
    ASSERT_EQ(calls().size(), 3u);
    const GLsizei sizes[3][2] = {{4, 2}, {2, 1}, {1, 1}};
    for (unsigned level = 0; level < 3; ++level) {
      SCOPED_TRACE("level " + std::to_string(level));
      EXPECT_EQ(calls()[level].name, "glTexImage2D");
      EXPECT_EQ(calls()[level].level, GLint(level));
      EXPECT_EQ(calls()[level].w, sizes[level][0]);
      EXPECT_EQ(calls()[level].h, sizes[level][1]);
    }
  }
  glBindTexture(GL_TEXTURE_2D, texture->getDeviceObject());
  // A uniform image scales to the same texels.
  EXPECT_EQ(readLevel(GL_TEXTURE_2D, 2, GL_RGBA, GL_UNSIGNED_BYTE, 4), std::vector<unsigned char>(4, 0x40));
  EXPECT_EQ(readLevel(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.getSize()), bytesOf(image));
  release(texture);
}

// While another holder has the first image locked nothing is sent and the change stays
// pending; once the lock is gone the next bind sends it.
TEST_F(OvTextureSubImageTest, AChangeIsKeptWhileTheFirstImageIsLocked)
{
  OvTexture* texture = makeTexture("R8G8B8A8", 3, 3, 2);
  bindThroughUnit0(*texture);
  OvImage& image = *const_cast<OvImage*>(texture->getImageSet(OvTexture::ePositiveX).getImage(0));
  fillImage(image, 77);
  texture->setDataModified();
  // The lock is taken on the image itself and not on the texture, so it marks no region; it only
  // stands for another holder. A read lock is enough to put the upload off.
  ASSERT_TRUE(image.lock(OvImage::OvLockContext(eRead)));
  {
    OvImageCallRecorder recorder;
    device().setTextureUnitState(0, *mState);
    EXPECT_TRUE(calls().empty());
    // The mark has to survive the postponed upload, as it is the only thing that makes the next
    // bind send the image.
    EXPECT_TRUE(texture->isDataModified());
  }
  image.unlock();
  {
    OvImageCallRecorder recorder;
    device().setTextureUnitState(0, *mState);
    EXPECT_EQ(calls().size(), 1u);
    EXPECT_FALSE(texture->isDataModified());
  }
  glBindTexture(GL_TEXTURE_2D, texture->getDeviceObject());
  EXPECT_EQ(readLevel(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.getSize()), bytesOf(image));
  release(texture);
}

// A 1D texture takes its change as texels at offset 0 over the whole width.
TEST_F(OvTextureSubImageTest, AOneDimensionalChangeReplacesTexelsOnly)
{
  // The height of 0 is what makes the texture 1D.
  OvTexture* texture = makeTexture("R8G8B8", 7, 0, 4);
  ASSERT_EQ(texture->getTextureType(), OvTexture::eTexture1D);
  bindThroughUnit0(*texture);
  OvImage& image = *const_cast<OvImage*>(texture->getImageSet(OvTexture::ePositiveX).getImage(0));
  fillImage(image, 150);
  texture->setDataModified();
  {
    OvImageCallRecorder recorder;
    device().setTextureUnitState(0, *mState);
    // Without a region a 2D texture redefines its level, but a 1D texture replaces the texels in
    // place. glTexImage1D has no wrapper, so a redefinition would leave the list empty and fail
    // here.
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].name, "glTexSubImage1D");
    EXPECT_EQ(calls()[0].x, 0);
    EXPECT_EQ(calls()[0].w, 7);
  }
  glBindTexture(GL_TEXTURE_1D, texture->getDeviceObject());
  EXPECT_EQ(readLevel(GL_TEXTURE_1D, 0, GL_RGB, GL_UNSIGNED_BYTE, image.getSize()), bytesOf(image));
  release(texture);
}

struct OvReadBackRow
{
  // Also the ending of the test's name, so a format can appear only once in the list of rows.
  const char* format;
  unsigned width, height;
};

class OvTextureReadBackTest : public OvTextureSubImageTest, public ::testing::WithParamInterface<OvReadBackRow>
{
};

// Every level read back into the texture's own images equals what was uploaded, and no
// read writes past an image.
TEST_P(OvTextureReadBackTest, EveryLevelReadsBackIntoTheImagesByteForByte)
{
  const OvReadBackRow& row = GetParam();
  OvTexture* texture = makeChain(row.format, row.width, row.height);
  bindThroughUnit0(*texture);
  const unsigned n = texture->getImageSet(OvTexture::ePositiveX).getNbImages();
  // Two things are kept for each level: a copy of its bytes, and the address of its image to show
  // later that the object was not replaced.
  std::vector<std::vector<unsigned char>> uploaded;
  std::vector<const OvImage*> images;
  for (unsigned level = 0; level < n; ++level) {
    OvImage& image = *const_cast<OvImage*>(texture->getImageSet(OvTexture::ePositiveX).getImage(level));
    uploaded.push_back(bytesOf(image));
    images.push_back(&image);
    // Overwrites the image after its upload, so the bytes compared below can only have come from
    // the driver.
    std::fill(image.editData(), image.editData() + image.getSize(), 0x5A);
  }
  // All bits set asks for every face and every level; the cube test below passes 4 and 0 to get a
  // single image.
  EXPECT_TRUE(section().downloadData(*texture, 0xFFFFFFFFu, 0xFFFFFFFFu));
  const OvImageSet& set = texture->getImageSet(OvTexture::ePositiveX);
  ASSERT_EQ(set.getNbImages(), n);
  for (unsigned level = 0; level < n; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    // Images of the right size are filled where they stand.
    EXPECT_EQ(set.getImage(level), images[level]);
    EXPECT_EQ(bytesOf(*set.getImage(level)), uploaded[level]);
  }
  EXPECT_TRUE(mReports.take().empty());
  release(texture);
}

// Many sizes are odd, so that rows often do not end on four bytes: R8G8B8 at width 5 has rows of
// 15 bytes, and R5G6B5 at width 3 has rows of 6. A read that assumed padded rows would shift the
// later ones.
INSTANTIATE_TEST_SUITE_P(
    Formats, OvTextureReadBackTest,
    ::testing::Values(OvReadBackRow{"R8G8B8A8", 6, 3}, OvReadBackRow{"B8G8R8A8", 3, 5}, OvReadBackRow{"R8G8B8", 5, 3},
                      OvReadBackRow{"B8G8R8", 7, 2}, OvReadBackRow{"L8", 5, 5}, OvReadBackRow{"A8", 3, 7},
                      OvReadBackRow{"L8A8", 5, 3}, OvReadBackRow{"R16G16B16A16", 3, 3}, OvReadBackRow{"R5G6B5", 3, 2},
                      OvReadBackRow{"R4G4B4A4", 5, 1}, OvReadBackRow{"L16", 5, 2}, OvReadBackRow{"R16G16B16", 3, 3},
                      OvReadBackRow{"L16A16", 5, 3}, OvReadBackRow{"A8R8G8B8", 3, 2},
                      OvReadBackRow{"R10G10B10A2", 3, 3}, OvReadBackRow{"A2R10G10B10", 5, 1},
                      OvReadBackRow{"A1R5G5B5", 3, 3}, OvReadBackRow{"R3G3B2", 5, 3}, OvReadBackRow{"B5G6R5", 3, 1},
                      OvReadBackRow{"D16", 3, 3}, OvReadBackRow{"D32", 5, 2}, OvReadBackRow{"L16F", 3, 3},
                      OvReadBackRow{"LA32F", 3, 2}, OvReadBackRow{"RGB16F", 5, 3}, OvReadBackRow{"RGBA32F", 3, 3},
                      OvReadBackRow{"G8", 5, 3}, OvReadBackRow{"B8", 3, 5}, OvReadBackRow{"G16", 3, 3},
                      OvReadBackRow{"B16", 5, 1}),
    [](const ::testing::TestParamInfo<OvReadBackRow>& info) { return std::string(info.param.format); });

// A texture of one channel other than red keeps that channel in its place: drawn or read as
// RGB it has its values there and 0 in the other two.
TEST_F(OvTextureSubImageTest, AGreenOrBlueTextureHoldsItsChannelInItsPlace)
{
  // The second value is the channel's place in an RGB texel, 1 for green and 2 for blue. A G8
  // texel of value v is thus expected back as 0, v, 0.
  for (const auto& [format, channel] : {std::pair<const char*, unsigned>{"G8", 1}, {"B8", 2}}) {
    SCOPED_TRACE(format);
    OvTexture* texture = makeTexture(format, 5, 3, 7);
    bindThroughUnit0(*texture);
    ASSERT_NE(texture->getDeviceObject(), OvGraphicsObject::cInvalidDeviceObject);
    const std::vector<unsigned char> values = bytesOf(*texture->getImageSet(OvTexture::ePositiveX).getImage(0));
    glBindTexture(GL_TEXTURE_2D, texture->getDeviceObject());
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 5);
    // The image has one byte per texel and the read gives three, so 15 texels fill 45 bytes.
    const std::vector<unsigned char> rgb = readLevel(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, values.size() * 3);
    std::vector<unsigned char> expected(values.size() * 3, 0);
    for (size_t texel = 0; texel < values.size(); ++texel)
      expected[texel * 3 + channel] = values[texel];
    EXPECT_EQ(rgb, expected);
    EXPECT_TRUE(mReports.take().empty());
    release(texture);
  }
}

// One level read into a texture that has no image: the image is made with the driver's
// format and size; a level above the last one is refused and changes nothing.
TEST_F(OvTextureSubImageTest, ALevelCopiedIntoAnotherTextureTakesTheDriversSize)
{
  OvTexture* source = makeChain("R8G8B8A8", 5, 3);
  bindThroughUnit0(*source);
  OvTexture* destination = OvTexture::create();
  destination->addReference();
  // After the source come its face and level, then the destination with its own. Level 1 of a 5 ×
  // 3 chain is 2 × 1, which is the size expected for the new image.
  EXPECT_TRUE(section().copyData(*source, 0, 1, *destination, 0, 0));
  const OvImage* image = destination->getImageSet(OvTexture::ePositiveX).getImage(0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getWidth(), 2u);
  EXPECT_EQ(image->getHeight(), 1u);
  EXPECT_EQ(bytesOf(*image), bytesOf(*source->getImageSet(OvTexture::ePositiveX).getImage(1)));
  // The unit binds back the texture it held.
  EXPECT_EQ(section().getTextureUnit(0).getCurrentTexture(), source);
  EXPECT_TRUE(mReports.take().empty());

  // The chain has levels 0 to 2, so 3 is the first one that does not exist.
  EXPECT_FALSE(section().copyData(*source, 0, 3, *destination, 0, 0));
  const std::vector<std::string> taken = mReports.take();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_NE(taken[0].find("OvAPITextureUnit::get2DImageSet() : Invalid texture level for data movement."),
            std::string::npos)
      << taken[0];
  EXPECT_EQ(destination->getImageSet(OvTexture::ePositiveX).getImage(0), image);

  // A destination level past the end of its set leaves a gap: refused.
  EXPECT_FALSE(section().copyData(*source, 0, 0, *destination, 0, 2));
  // The destination holds one image, at level 0. Writing to level 2 would leave level 1 without an
  // image, so the copy is refused and the count stays at 1.
  const std::vector<std::string> gap = mReports.take();
  ASSERT_EQ(gap.size(), 1u);
  EXPECT_NE(gap[0].find("OvAPITextureUnit::get2DImageSet() : Invalid contiguous image set for data movement."),
            std::string::npos)
      << gap[0];
  EXPECT_EQ(destination->getImageSet(OvTexture::ePositiveX).getNbImages(), 1u);
  release(destination);
  release(source);
}

// The policy is set before any bind, so the texture never gets a device object to read from. The
// download must then return false, report it once and leave the image's bytes alone.
TEST_F(OvTextureSubImageTest, ATextureThatCannotReachTheDeviceIsNotReadBack)
{
  OvTexture* texture = makeTexture("R8G8B8A8", 2, 2, 1);
  texture->setCreationPolicy(eNever);
  const std::vector<unsigned char> before = bytesOf(*texture->getImageSet(OvTexture::ePositiveX).getImage(0));
  EXPECT_FALSE(section().downloadData(*texture, 0xFFFFFFFFu, 0xFFFFFFFFu));
  const std::vector<std::string> taken = mReports.take();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_NE(taken[0].find("OvAPITextureUnit::downloadData() : The texture object has no device object."),
            std::string::npos)
      << taken[0];
  EXPECT_EQ(bytesOf(*texture->getImageSet(OvTexture::ePositiveX).getImage(0)), before);
  release(texture);
}

// Compressed levels come back as the blocks that were sent, where the driver offers S3TC.
TEST_F(OvTextureSubImageTest, CompressedLevelsReadBackAsTheirBlocks)
{
  if (!epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc"))
    GTEST_SKIP() << "no S3TC on this driver";
  for (const char* name : {"C1R8G8B8", "C3R8G8B8A8", "C5R8G8B8A8"}) {
    SCOPED_TRACE(name);
    // S3TC works in blocks of 4 × 4 texels, so 8 × 4 is two blocks side by side. The byte pattern
    // can be used directly, since any bits form a valid block.
    OvTexture* texture = makeTexture(name, 8, 4, 9);
    bindThroughUnit0(*texture);
    OvImage& image = *const_cast<OvImage*>(texture->getImageSet(OvTexture::ePositiveX).getImage(0));
    const std::vector<unsigned char> sent = bytesOf(image);
    // Clears the image once the sent blocks are saved, so that an unread image cannot pass the
    // comparison.
    std::fill(image.editData(), image.editData() + image.getSize(), 0);
    EXPECT_TRUE(section().downloadData(*texture, 0xFFFFFFFFu, 0xFFFFFFFFu));
    EXPECT_EQ(bytesOf(*texture->getImageSet(OvTexture::ePositiveX).getImage(0)), sent);
    EXPECT_TRUE(mReports.take().empty());
    release(texture);
  }
}

// Each face of a cube reads back into its own image set; one face alone reads into the face
// given; a whole cube copied into an empty cube gives it six faces of the driver's size.
// A region changed in every face of a cube texture, or inside a volume, reaches each face and
// each slice at its place: the levels then hold the images byte for byte, the texels outside
// the region included, and the driver's unpack settings are back.
TEST_F(OvTextureSubImageTest, ARegionOfACubeOrAVolumeArrivesAtItsPlace)
{
  // The face number serves here as the texture's own enumeration and further down as an offset
  // from GL_TEXTURE_CUBE_MAP_POSITIVE_X, so both must list the faces in the same order.
  auto faceImage = [](const OvTexture& texture, unsigned f) {
    return const_cast<OvImage*>(texture.getImageSet(static_cast<OvTexture::OvTextureFace>(f)).getImage(0));
  };
  // Writes a box of texels straight into the image. The seed and the factors for x, y and z give
  // neighbouring rows and slices different values, so a wrong row or slice step shows.
  auto changeRegion = [](OvImage& image, unsigned x0, unsigned y0, unsigned z0, unsigned w, unsigned h, unsigned d,
                         unsigned seed) {
    const unsigned texel = image.getPixelFormat().getBlockSize() / 8;
    const uint64_t line = image.getLineSizeInBytes();
    // Slices follow each other at a distance of one line times the height. With lines of 15 bytes
    // and 3 rows that is 45, so texel (2, 1, 1) of three bytes starts at 45 + 15 + 6 = 66.
    const uint64_t slice = line * image.getHeight();
    for (unsigned z = z0; z < z0 + d; ++z)
      for (unsigned y = y0; y < y0 + h; ++y)
        for (unsigned x = x0; x < x0 + w; ++x)
          for (unsigned b = 0; b < texel; ++b)
            image.editData()[z * slice + y * line + x * texel + b] =
                static_cast<unsigned char>(seed + x * 5 + y * 19 + z * 41 + b);
  };
  auto expectUnpackDefaults = [] {
    // These settings are 0 by default in OpenGL. The image height and the skipped images matter
    // for volumes, where a leftover value would shift whole slices of a later upload.
    for (GLenum name : {GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_PIXELS, GL_UNPACK_SKIP_ROWS, GL_UNPACK_IMAGE_HEIGHT,
                        GL_UNPACK_SKIP_IMAGES}) {
      GLint value = -1;
      glGetIntegerv(name, &value);
      EXPECT_EQ(value, 0) << std::hex << name;
    }
  };
  {
    SCOPED_TRACE("cube");
    OvCubeTexture* cube = OvCubeTexture::create(*OvPixelFormat::create("R8G8B8"), 5, 5);
    ASSERT_NE(cube, nullptr);
    cube->addReference();
    cube->setMinifyFilter(OvTexture::eMinNearest);
    // The seeds run 1, 31, 61 and so on up to 151, so two faces that were swapped would not
    // compare equal.
    for (unsigned f = 0; f < 6; ++f)
      fillImage(*faceImage(*cube, f), 30 * f + 1);
    bindThroughUnit0(*cube);
    for (unsigned f = 0; f < 6; ++f)
      changeRegion(*faceImage(*cube, f), 1, 2, 0, 3, 2, 1, 100 + 7 * f);
    // A single lock on the cube gives the region for all six faces; the images are not locked one
    // by one.
    ASSERT_TRUE(cube->lock(OvTexture::OvLockContext(
        OvFoundation::OvBox<int>(OvFoundation::OvVec3<int>(1, 2, 0), OvFoundation::OvVec3<int>(3, 2, 1)), eRead)));
    cube->setDataModified();
    EXPECT_TRUE(section().uploadData(*cube));
    cube->unlock();
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube->getDeviceObject());
    for (unsigned f = 0; f < 6; ++f) {
      SCOPED_TRACE("face " + std::to_string(f));
      EXPECT_EQ(
          readLevel(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGB, GL_UNSIGNED_BYTE, faceImage(*cube, f)->getSize()),
          bytesOf(*faceImage(*cube, f)));
    }
    expectUnpackDefaults();
    release(cube);
  }
  {
    SCOPED_TRACE("volume");
    OvImage* volume = OvImage::create(*OvPixelFormat::create("R8G8B8"), 5, 3, 4, false, true);
    ASSERT_NE(volume, nullptr);
    fillImage(*volume, 3);
    OvImageSet set;
    set.push(*volume);
    OvTexture* texture = OvTexture::create(set);
    texture->addReference();
    texture->setMinifyFilter(OvTexture::eMinNearest);
    texture->setMagnifyFilter(OvTexture::eMagNearest);
    ASSERT_EQ(texture->getTextureType(), OvTexture::eTexture3D);
    bindThroughUnit0(*texture);
    // The image is fetched again from the texture, so that the change is made in the one the
    // upload reads.
    OvImage& image = *faceImage(*texture, 0);
    // The box covers slices 1 and 2 of four, leaving 0 and 3 as they were; a wrong start or depth
    // would damage one of them. The recorder has no wrapper for 3D calls, so the check rests on
    // the contents alone.
    changeRegion(image, 2, 1, 1, 2, 2, 2, 150);
    ASSERT_TRUE(texture->lock(OvTexture::OvLockContext(
        OvFoundation::OvBox<int>(OvFoundation::OvVec3<int>(2, 1, 1), OvFoundation::OvVec3<int>(2, 2, 2)), eRead)));
    texture->setDataModified();
    EXPECT_TRUE(section().uploadData(*texture));
    texture->unlock();
    glBindTexture(GL_TEXTURE_3D, texture->getDeviceObject());
    EXPECT_EQ(readLevel(GL_TEXTURE_3D, 0, GL_RGB, GL_UNSIGNED_BYTE, image.getSize()), bytesOf(image));
    expectUnpackDefaults();
    release(texture);
  }
  EXPECT_TRUE(mReports.take().empty()) << mReports.getOutput();
}

TEST_F(OvTextureSubImageTest, CubeFacesReadBackFaceByFace)
{
  OvCubeTexture* cube = OvCubeTexture::create(*OvPixelFormat::create("R8G8B8"), 3, 3);
  ASSERT_NE(cube, nullptr);
  cube->addReference();
  cube->setMinifyFilter(OvTexture::eMinNearest);
  std::vector<std::vector<unsigned char>> faces;
  for (unsigned f = 0; f < 6; ++f) {
    OvImage& image = *const_cast<OvImage*>(cube->getImageSet(static_cast<OvTexture::OvTextureFace>(f)).getImage(0));
    fillImage(image, 30 * f + 1);
    faces.push_back(bytesOf(image));
  }
  bindThroughUnit0(*cube);
  ASSERT_TRUE(mReports.take().empty());
  auto faceImage = [](const OvTexture& texture, unsigned f) {
    return const_cast<OvImage*>(texture.getImageSet(static_cast<OvTexture::OvTextureFace>(f)).getImage(0));
  };
  for (unsigned f = 0; f < 6; ++f)
    std::fill(faceImage(*cube, f)->editData(), faceImage(*cube, f)->editData() + faceImage(*cube, f)->getSize(), 0);
  // Reads face 4, level 0 only. The other five images were just cleared and must stay that way,
  // which shows that the face number is respected.
  EXPECT_TRUE(section().downloadData(*cube, 4, 0));
  for (unsigned f = 0; f < 6; ++f) {
    SCOPED_TRACE("face " + std::to_string(f));
    if (f == 4)
      EXPECT_EQ(bytesOf(*faceImage(*cube, f)), faces[f]);
    else
      EXPECT_EQ(bytesOf(*faceImage(*cube, f)), std::vector<unsigned char>(faces[f].size(), 0));
  }

  OvCubeTexture* copy = OvCubeTexture::create();
  copy->addReference();
  // Five of the source's images in memory are still all zero at this point. The copies can match
  // the original patterns only if they are read from the driver and not taken from those images.
  EXPECT_TRUE(section().copyData(*cube, 0xFFFFFFFFu, 0xFFFFFFFFu, *copy, 0xFFFFFFFFu, 0xFFFFFFFFu));
  for (unsigned f = 0; f < 6; ++f) {
    SCOPED_TRACE("face " + std::to_string(f));
    const OvImage* image = faceImage(*copy, f);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 3u);
    EXPECT_EQ(image->getHeight(), 3u);
    EXPECT_EQ(bytesOf(*image), faces[f]);
  }
  EXPECT_TRUE(mReports.take().empty());
  release(copy);
  release(cube);
}

} // namespace

} // namespace OvTextureSubImageTestCases
