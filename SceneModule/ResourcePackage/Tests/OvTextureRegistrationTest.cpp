/*
 * Holds the expected registration of the image and texture classes as a table and compares the
 * live type registry with it, one parameterized test per class. Further tests go past the table:
 * they create objects by type or by name, call methods through OvMethod with OvField arguments,
 * and compare the answers with direct calls on the same object. Failed calls are checked as
 * closely as successful ones, by return value and by what is left in the caller's field. Some
 * tests touch state shared by the process, such as the default loading priority and the registered
 * codec pack, and must leave it as they found it.
 */
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageCodecs.h"
#include "ResourcePackage/OvImageHeader.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureSemanticManager.h"
#include "ObjectPackage/OvObject.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvURL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvField;
using OvFoundation::OvObject;
using OvFoundation::OvType;
using OvGraphics::Codecs::OvImageCodecs;

namespace {

// Each row gives class name, base class name, type version, whether the type can create objects,
// then methods, enumerations and attributes. A class lists what it registers itself: OvCubeTexture
// has empty enumeration and attribute lists though it derives from OvTexture. An attribute names
// its getter and setter, and a null setter marks it read-only, as for ImageURL. Enumerations
// include their closing count, so a new wrap mode placed before eNbWraps changes two entries: its
// own and the count. A changed signature, version or enumerator has to be changed here too.
const std::vector<OvClassRows> gImageAndTextureRows = {
    {"OvCubeTexture",
     "OvTexture",
     0,
     true,
     {constructor({}, typeid(OvCubeTexture*), "create"),
      constructor({&typeid(OvImageSet), &typeid(OvImageSet), &typeid(OvImageSet), &typeid(OvImageSet),
                   &typeid(OvImageSet), &typeid(OvImageSet)},
                  typeid(OvCubeTexture*), "create"),
      constructor({&typeid(OvFoundation::OvURL)}, typeid(OvCubeTexture*), "create"),
      constructor({&typeid(OvPixelFormat), &typeid(unsigned int), &typeid(unsigned int)}, typeid(OvCubeTexture*),
                  "create")},
     {},
     {}},
    {"OvImage",
     "OvResourceCacheData",
     1,
     true,
     {constructor({&typeid(OvPixelFormat), &typeid(OvPixelFormat), &typeid(unsigned int), &typeid(unsigned int),
                   &typeid(unsigned int), &typeid(bool), &typeid(bool)},
                  typeid(OvImage*), "create"),
      constructor({&typeid(OvPixelFormat), &typeid(unsigned int), &typeid(unsigned int), &typeid(unsigned int),
                   &typeid(bool), &typeid(bool)},
                  typeid(OvImage*), "create"),
      constructor({&typeid(OvFoundation::OvURL), &typeid(const OvFoundation::OvLoadAttribute*)}, typeid(OvImage*),
                  "create"),
      constructor({&typeid(OvFoundation::OvColor), &typeid(unsigned int), &typeid(unsigned int)}, typeid(OvImage*),
                  "create"),
      staticMethod("createAsync", {&typeid(OvFoundation::OvURL)}, typeid(OvImage*)),
      staticMethod("createSync", {&typeid(OvFoundation::OvURL)}, typeid(OvImage*)),
      method("getPixelFormat", {}, typeid(OvPixelFormat)),
      method("getDevicePixelFormat", {}, typeid(OvPixelFormat)),
      method("getSize", {}, typeid(uint64_t)),
      method("getWidth", {}, typeid(unsigned int)),
      method("getHeight", {}, typeid(unsigned int)),
      method("getDepth", {}, typeid(unsigned int)),
      method("hasBorder", {}, typeid(bool)),
      method("getImageType", {}, typeid(OvImageInterface::OvImageType)),
      method("fill", {&typeid(OvFoundation::OvColor)}, typeid(bool)),
      method("swapRGB", {}, typeid(bool)),
      method("getOwner", {}, typeid(const OvImageSet*)),
      staticMethod("getImagePoolIndex", {}, typeid(int)),
      staticMethod("getDefaultLoadingPriority", {}, typeid(int)),
      staticMethod("setDefaultLoadingPriority", {&typeid(int)})},
     {},
     {}},
    {"OvImageCodecs", "OvCodec", 0, true, {}, {}, {}},
    {"OvImageHeader", "OvObject", 0, false, {}, {}, {}},
    {"OvImageSet",
     "OvGraphicsObject",
     0,
     true,
     {constructor({}, typeid(OvImageSet*)), constructor({&typeid(OvImage)}, typeid(OvImageSet*)),
      constructor({&typeid(OvImageSet)}, typeid(OvImageSet*)), method("getNbImages", {}, typeid(unsigned int)),
      method("getImage", {&typeid(unsigned int)}, typeid(OvImage)),
      method("editImage", {&typeid(unsigned int)}, typeid(OvImage))},
     {},
     {}},
    {"OvPixelFormat",
     "OvGraphicsObject",
     0,
     true,
     {constructor({&typeid(std::string), &typeid(OvGraphicsObject*)}, typeid(OvPixelFormat*), "create")},
     {},
     {}},
    {"OvTexture",
     "OvGraphicsObject",
     2,
     true,
     {constructor({}, typeid(OvTexture*), "create"),
      constructor({&typeid(OvImageSet)}, typeid(OvTexture*), "create"),
      constructor({&typeid(OvFoundation::OvURL)}, typeid(OvTexture*), "create"),
      constructor({&typeid(OvTexture::OvTextureType), &typeid(unsigned int), &typeid(unsigned int)}, typeid(OvTexture*),
                  "create"),
      constructor({&typeid(OvPixelFormat), &typeid(unsigned int), &typeid(unsigned int), &typeid(bool)},
                  typeid(OvTexture*), "create"),
      method("setWrapS", {&typeid(OvTexture::OvWrap)}),
      method("setWrapT", {&typeid(OvTexture::OvWrap)}),
      method("setWrapR", {&typeid(OvTexture::OvWrap)}),
      method("getWrapS", {}, typeid(OvTexture::OvWrap)),
      method("getWrapT", {}, typeid(OvTexture::OvWrap)),
      method("getWrapR", {}, typeid(OvTexture::OvWrap)),
      method("setMinifyFilter", {&typeid(OvTexture::OvMinifyFilter)}),
      method("setMagnifyFilter", {&typeid(OvTexture::OvMagnifyFilter)}),
      method("getMinifyFilter", {}, typeid(OvTexture::OvMinifyFilter)),
      method("getMagnifyFilter", {}, typeid(OvTexture::OvMagnifyFilter)),
      method("setMaximumAnisotropyDegree", {&typeid(float)}),
      method("getMaximumAnisotropyDegree", {}, typeid(float)),
      method("setBaseLevel", {&typeid(unsigned int)}),
      method("setMaximumLevel", {&typeid(unsigned int)}),
      method("getBaseLevel", {}, typeid(unsigned int)),
      method("getMaximumLevel", {}, typeid(unsigned int)),
      method("setMinimumLOD", {&typeid(float)}),
      method("setMaximumLOD", {&typeid(float)}),
      method("getMinimumLOD", {}, typeid(float)),
      method("getMaximumLOD", {}, typeid(float)),
      method("getBiasLOD", {}, typeid(float)),
      method("setBiasLOD", {&typeid(float)}),
      method("getBorderColor", {}, typeid(OvFoundation::OvColor)),
      method("getImageURL", {}, typeid(OvFoundation::OvURL)),
      method("getReferenceImageURL", {}, typeid(OvFoundation::OvURL)),
      method("setBorderColor", {&typeid(OvFoundation::OvColor)}),
      method("setManualMipmapGeneration", {&typeid(bool)}),
      method("isManualMipmapGeneration", {}, typeid(bool)),
      staticMethod("createAsync", {&typeid(OvFoundation::OvURL)}, typeid(OvTexture*)),
      method("setURL", {&typeid(OvFoundation::OvURL)}),
      method("getDepthCompareMode", {}, typeid(OvTexture::OvDepthCompareMode)),
      method("setDepthCompareMode", {&typeid(OvTexture::OvDepthCompareMode)}),
      method("setImageSet", {&typeid(OvImageSet), &typeid(OvTexture::OvTextureFace)}, typeid(bool)),
      method("getImageSet", {&typeid(OvTexture::OvTextureFace)}, typeid(OvImageSet)),
      method("getTextureType", {}, typeid(OvTexture::OvTextureType)),
      method("isValid", {}, typeid(bool)),
      method("getNbTextureFaces", {}, typeid(uint8_t)),
      method("getTextureFace", {&typeid(OvImageSet)}, typeid(uint32_t)),
      method("setCreationPolicy", {&typeid(OvCreationPolicy)}),
      method("getCreationPolicy", {}, typeid(OvCreationPolicy)),
      method("setMemoryPolicy", {&typeid(OvMemoryPolicy)}),
      method("getMemoryPolicy", {}, typeid(OvMemoryPolicy))},
     {{"OvTextureType",
       {{"eTexture1D", 0},
        {"eTexture2D", 1},
        {"eTexture3D", 2},
        {"eCubeTexture", 3},
        {"eInvalid", 4},
        {"eNbTextureTypes", 5}}},
      {"OvTextureFace",
       {{"ePositiveX", 0},
        {"eNegativeX", 1},
        {"ePositiveY", 2},
        {"eNegativeY", 3},
        {"ePositiveZ", 4},
        {"eNegativeZ", 5},
        {"eNbTextureFaces", 6}}},
      {"OvWrap",
       {{"eRepeat", 0}, {"eClamp", 1}, {"eClampEdge", 2}, {"eBorder", 3}, {"eMirrorOnce", 4}, {"eNbWraps", 5}}},
      {"OvMagnifyFilter", {{"eMagNearest", 0}, {"eMagLinear", 1}, {"eNbMagnifyFilters", 2}}},
      {"OvMinifyFilter",
       {{"eMinNearest", 0},
        {"eMinLinear", 1},
        {"eMinNearestMipmapNearest", 2},
        {"eMinNearestMipmapLinear", 3},
        {"eMinLinearMipmapNearest", 4},
        {"eMinLinearMipmapLinear", 5},
        {"eNbMinifyFilters", 6}}},
      {"OvDepthCompareMode", {{"eNone", 0}, {"eLessEqual", 1}, {"eGreaterEqual", 2}, {"eNbDepthCompareModes", 3}}}},
     {{"ImageURL", "getImageURL", nullptr},
      {"ReferenceImageURL", "getReferenceImageURL", nullptr},
      {"WrapS", "getWrapS", "setWrapS"},
      {"WrapT", "getWrapT", "setWrapT"},
      {"WrapR", "getWrapR", "setWrapR"},
      {"MinifyFilter", "getMinifyFilter", "setMinifyFilter"},
      {"MagnifyFilter", "getMagnifyFilter", "setMagnifyFilter"},
      {"MaximumAnisotropyDegree", "getMaximumAnisotropyDegree", "setMaximumAnisotropyDegree"},
      {"BaseLevel", "getBaseLevel", "setBaseLevel"},
      {"MaximumLevel", "getMaximumLevel", "setMaximumLevel"},
      {"MaximumLOD", "getMaximumLOD", "setMaximumLOD"},
      {"MinimumLOD", "getMinimumLOD", "setMinimumLOD"},
      {"BiasLOD", "getBiasLOD", "setBiasLOD"},
      {"BorderColor", "getBorderColor", "setBorderColor"},
      {"ManualMipmapGeneration", "isManualMipmapGeneration", "setManualMipmapGeneration"}}},
    {"OvTextureSemanticManager", "OvObject", 0, false, {}, {}, {}}};

// Needs no state of its own; it exists so that each OvClassRows becomes a separate test, and a
// mismatch in one class does not stop the others from being checked.
class OvTextureRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};

// The parameter is one class's row of the table, so the failing test names the class whose
// registration and row disagree.
TEST_P(OvTextureRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

// The name generator turns each row into the suffix of its test name. GoogleTest needs these
// suffixes to be unique and made of letters, digits and underscores, so a class may have one row
// here and not two.
INSTANTIATE_TEST_SUITE_P(ImagesAndTextures, OvTextureRegistrationTest, ::testing::ValuesIn(gImageAndTextureRows),
                         classRowsName);

// The cube has its own "create" row taking a URL, yet its type is expected to carry the very load
// and creation methods of OvTexture. The comparison is by method pointer, not by signature.
TEST(OvTextureRegistrationBlockTest, CubeTexturesInheritTheTextureLoadFromURL)
{
  // Must come before the comparison below: two null pointers would be equal and the test would
  // pass with no load method at all.
  ASSERT_NE(OvTexture::getType().getLoadObjectFromURLMethod(), nullptr);
  EXPECT_EQ(OvCubeTexture::getType().getLoadObjectFromURLMethod(), OvTexture::getType().getLoadObjectFromURLMethod());
  EXPECT_EQ(OvCubeTexture::getType().getCreateObjectMethod(), OvTexture::getType().getCreateObjectMethod());

  // The cube texture loads by URL like a texture: its type was made after the texture's
  // class state, as the cube's registration runs the texture's first.
  const OvType* cube = OvType::getType("OvCubeTexture");
  // Looked up by name this time, the way a caller without the class at hand finds it, so the
  // lookup itself may fail and is checked before use.
  ASSERT_NE(cube, nullptr);
  EXPECT_NE(cube->getLoadObjectFromURLMethod(), nullptr);
}

// Covers both ends of the creatable column: types that are registered but have no factory, a name
// that has no type, and two types that do create objects.
TEST(OvTextureRegistrationBlockTest, FactorylessTypesAndTheUnregisteredCodec)
{
  // These are the two rows of the table with false in the fourth place. Their types must be found,
  // while creating from them has to answer null.
  for (const char* name : {"OvImageHeader", "OvTextureSemanticManager"}) {
    SCOPED_TRACE(name);
    const OvType* type = OvType::getType(name);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(OvObject::create(*type), nullptr);
  }
  // An unknown name gives a null type instead of an empty one, so callers have to test the pointer
  // before using it.
  EXPECT_EQ(OvType::getType("OvKICodec"), nullptr);

  OvObject* set = OvObject::create(OvImageSet::getType());
  ASSERT_NE(set, nullptr);
  // The cast is valid because the object was created from OvImageSet's own type. A set made this
  // way starts without images.
  EXPECT_EQ(static_cast<OvImageSet*>(set)->getNbImages(), 0u);
  set->destroy();
  OvObject* image = OvObject::create(OvImage::getType());
  ASSERT_NE(image, nullptr);
  // The object must report its own class and not the base OvResourceCacheData, since method lookup
  // by name starts from this type.
  EXPECT_EQ(image->getObjectType().getName(), "OvImage");
  image->destroy();
}

// By name, a set answers each image it holds as that very object; an index past the last
// image fails the call and leaves the caller's result field as it was.
TEST(OvTextureRegistrationBlockTest, ImageSetRowsAnswerHeldImagesAndRefuseOtherIndices)
{
  // Two images make 0 and 1 the valid indices. The images are not destroyed one by one below; the
  // test ends with the destruction of the set that holds them.
  OvImageSet* set = OvImageSet::create();
  set->push(*OvImage::create(*OvPixelFormat::create("L8"), 4, 2, 0, false, true));
  set->push(*OvImage::create(*OvPixelFormat::create("L8"), 2, 1, 0, false, true));
  // Index 2 is the first one past the end and catches an off-by-one check; 0xFFFFFFFF is the
  // largest unsigned value and catches a check that adds one or turns the index into a signed -1.
  const struct
  {
    const char* method;
    unsigned index;
    // Expected return of invoke, which also decides whether the result field is compared with the
    // image or with its earlier content.
    bool answered;
  } cases[] = {
      {"getImage", 0, true},  {"getImage", 1, true},  {"getImage", 2, false},  {"getImage", 0xFFFFFFFFu, false},
      {"editImage", 0, true}, {"editImage", 1, true}, {"editImage", 2, false}, {"editImage", 0xFFFFFFFFu, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.index));
    const OvFoundation::OvMethod* method = set->getObjectType().getMethod(c.method);
    ASSERT_NE(method, nullptr);
    // Filled with a text beforehand, so that a failed call which clears or overwrites the field
    // can be told from one that leaves it alone.
    OvField result(std::string("kept"));
    // Fatal on mismatch, because the check that follows reads the result according to the expected
    // outcome.
    ASSERT_EQ(method->invoke(set, result, {OvField(c.index)}), c.answered);
    if (c.answered)
      EXPECT_EQ(result.toOvObject(), set->getImage(c.index));
    else
      EXPECT_EQ(result, OvField(std::string("kept")));
  }
  // In an empty set index 0 is already past the end, the case where a bound computed as count
  // minus one would wrap around to the largest unsigned value.
  OvImageSet* empty = OvImageSet::create();
  OvField result(std::string("kept"));
  EXPECT_FALSE(empty->getObjectType().getMethod("getImage")->invoke(empty, result, {OvField(0u)}));
  EXPECT_EQ(result, OvField(std::string("kept")));
  empty->destroy(true);
  set->destroy(true);
}

// Both URL attributes have a null setter in the table, so writing them by name has to fail. The
// rest of the test shows that by-name access does work where a setter or method exists.
TEST(OvTextureRegistrationBlockTest, TextureSourceChangesOnlyThroughSetURL)
{
  OvTexture* texture = OvTexture::create();
  // Read before the refused writes, so the later comparison does not depend on what a new texture
  // answers for its URL.
  const OvField before = texture->getAttributeValue("ImageURL");
  EXPECT_FALSE(texture->setAttributeValue("ImageURL", OvField(OvFoundation::OvURL("file:other.png"))));
  EXPECT_FALSE(texture->setAttributeValue("ReferenceImageURL", OvField(OvFoundation::OvURL("file:other.png"))));
  EXPECT_EQ(texture->getAttributeValue("ImageURL"), before);

  // The counterpart to the refusals above: this attribute has a setter, and the write must arrive
  // in the object itself.
  ASSERT_TRUE(texture->setAttributeValue("ManualMipmapGeneration", OvField(true)));
  EXPECT_TRUE(texture->isManualMipmapGeneration());
  OvField mode;
  // The argument is a plain integer although the method takes an enumeration. The value 2 is
  // converted and read back as eGreaterEqual, the enumerator tabled with 2. The mode is reached
  // through methods because the table lists no attribute for it.
  ASSERT_TRUE(texture->getObjectType().getMethod("setDepthCompareMode")->invoke(texture, {OvField(2)}));
  ASSERT_TRUE(texture->getObjectType().getMethod("getDepthCompareMode")->invoke(texture, mode));
  EXPECT_EQ(mode.toInt(), OvTexture::eGreaterEqual);
  OvField valid;
  ASSERT_TRUE(texture->getObjectType().getMethod("isValid")->invoke(texture, valid));
  // Compared with the direct call instead of a fixed value, so the test covers the call by name
  // and not the rules for validity.
  EXPECT_EQ(valid, OvField(texture->isValid()));
  texture->destroy(true);
}

} // namespace

namespace {

// A codec pack made by name is a pack of its own: it reads the image kinds, ends without
// taking the registered pack with it, and that one still decodes.
TEST(OvTextureRegistrationBlockTest, ACodecPackMadeByNameEndsWithoutTheRegisteredOne)
{
  // The pack the process shares. It is not created here and must not be destroyed here; the end of
  // the test still uses it.
  OvImageCodecs* registered = OvImageCodecs::get();
  ASSERT_NE(registered, nullptr);
  OvObject* made = OvObject::create("OvImageCodecs");
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, registered);
  // Types are compared by address: both packs must point to the one type object of the class, not
  // to equal copies.
  EXPECT_EQ(&made->getObjectType(), &OvImageCodecs::getType());
  // Held by reference, and the reference may lead into the made pack, so the comparison has to
  // happen before that pack is destroyed.
  const auto& types = static_cast<OvFoundation::OvCodec*>(made)->getSupportedTypes();
  EXPECT_EQ(types, registered->getSupportedTypes());
  made->destroy();

  // The shared pointer must survive the destruction of the other pack. The encoding and decoding
  // below then prove that the pack behind it still works, not merely that the address is
  // unchanged.
  EXPECT_EQ(OvImageCodecs::get(), registered);
  OvImage* image = OvImage::create(*OvPixelFormat::create("R8G8B8"), 2, 1, 0, false, true);
  ASSERT_NE(image, nullptr);
  // Two texels of three bytes give six bytes: 0, 40, 80, 120, 160 and 200. They are all different
  // and fit a byte, so swapped channels or texels would show.
  for (unsigned i = 0; i < 6; ++i)
    image->editData()[i] = static_cast<unsigned char>(40 * i);
  OvFoundation::OvRCPointer<OvImageInterface::OvImageSaveAttribute> options =
      new OvImageInterface::OvImageSaveAttribute;
  // An uncompressed bitmap loses nothing, which is why the bytes can be compared exactly after the
  // round trip. A lossy format would break that comparison.
  options->format = "bmp";
  std::vector<uint8_t> encoded;
  ASSERT_TRUE(registered->saveToBuffer(image, encoded, OvFoundation::OvCodec::OvSaveAttribute(options.editPointer())));
  OvImage* back = OvImage::cast(
      registered->loadFromBuffer(encoded.data(), unsigned(encoded.size()), OvFoundation::OvCodec::OvLoadAttribute()));
  // The load may answer null, or an object that is no image; both end here before the pixels are
  // read.
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::vector<unsigned char>(back->getData(), back->getData() + 6),
            std::vector<unsigned char>(image->getData(), image->getData() + 6));
  back->destroy(true);
  image->destroy(true);
}

// The image's default loading priority travels as a signed number through its static rows,
// and the class answers what the rows wrote.
TEST(OvTextureRegistrationBlockTest, TheImageLoadingPriorityRowsTakeAndGiveSignedNumbers)
{
  // Static rows belong to the type and not to an object, so the calls below pass a null object.
  const OvType& type = OvImage::getType();
  const OvFoundation::OvMethod* get = type.getStaticMethod("getDefaultLoadingPriority");
  const OvFoundation::OvMethod* set = type.getStaticMethod("setDefaultLoadingPriority");
  ASSERT_NE(get, nullptr);
  ASSERT_NE(set, nullptr);
  // The priority is shared by the whole class and outlives this test, so it is kept here and put
  // back at the end.
  const unsigned kept = OvImage::getDefaultLoadingPriority();
  // The last value stays in place after the loop, and the refusal check below relies on it being
  // 1000.
  for (int priority : {0, 7, 1000}) {
    SCOPED_TRACE(priority);
    ASSERT_TRUE(set->invoke(nullptr, {OvField(priority)}));
    EXPECT_EQ(OvImage::getDefaultLoadingPriority(), static_cast<unsigned>(priority));
    // Starts as a text, so the type check further down can pass only if the getter really wrote an
    // integer.
    OvField read(std::string("stale"));
    ASSERT_TRUE(get->invoke(nullptr, read));
    // The class answers an unsigned number while the row is tabled as int. The field must hold
    // exactly the tabled type, because getValue<int> reads it as such.
    ASSERT_TRUE(read.isOfType<int>());
    EXPECT_EQ(read.getValue<int>(), priority);
  }
  // A text is no number: refused, the priority kept.
  EXPECT_FALSE(set->invoke(nullptr, {OvField(std::string("high"))}));
  // Still the last value of the loop: the refused text must neither reset the priority to 0 nor
  // store a partial conversion.
  EXPECT_EQ(OvImage::getDefaultLoadingPriority(), 1000u);
  OvImage::setDefaultLoadingPriority(kept);
}

} // namespace
