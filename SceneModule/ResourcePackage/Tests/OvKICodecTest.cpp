#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvKICodec.h"
#include "ResourcePackage/OvTexture.h"
#include "StreamPackage/OvIOManager.h"
#include "ObjectPackage/OvURL.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvKICodecTestCases {

using namespace OvGraphics;
using OvFoundation::OvObject;
using OvFoundation::OvURL;

namespace {

// Engine image files written into and read from a temporary folder through the IO manager.
class OvKICodecTest : public Testing::OvResourceReportTest
{
protected:
  void SetUp() override
  {
    Testing::OvResourceReportTest::SetUp();
    std::string pattern = OvFoundation::Testing::temporaryBase() + "/ov-ki-files-XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    mRoot = pattern;
  }
  void TearDown() override
  {
    for (OvObject* object : mHeld)
      release(object);
    std::error_code ignored;
    std::filesystem::remove_all(mRoot, ignored);
    Testing::OvResourceReportTest::TearDown();
  }

  // Held as holders do: a reference each, released with removeReference + destroy(true), so
  // that objects that hold one another go in any order.
  static void release(OvObject* object)
  {
    if (OvGraphicsObject* graphics = dynamic_cast<OvGraphicsObject*>(object)) {
      graphics->removeReference();
      graphics->destroy(true);
    } else {
      object->destroy();
    }
  }

  // Kept until the end of the test.
  template <class T> T* hold(T* object)
  {
    if (std::find(mHeld.begin(), mHeld.end(), object) != mHeld.end())
      return object;
    if (OvGraphicsObject* graphics = dynamic_cast<OvGraphicsObject*>(static_cast<OvObject*>(object)))
      graphics->addReference();
    mHeld.push_back(object);
    return object;
  }

  OvURL url(const std::string& name) const
  {
    OvURL result;
    result.fromLocalPath(mRoot + "/" + name);
    return result;
  }

  bool save(const std::string& name, const std::vector<const OvObject*>& objects)
  {
    return OvFoundation::OvIOManager::get().saveObjects(url(name), objects, OvFoundation::OvSaveAttribute::null());
  }

  // What the codec returns for the file, the requested type being `type` (null: none); the
  // objects are held by the test.
  std::vector<OvObject*> load(const std::string& name, const OvFoundation::OvType* type)
  {
    OvFoundation::OvRCPointer<OvFoundation::OvLoadAttribute> attribute = new OvFoundation::OvLoadAttribute;
    attribute->mRequestedType = type;
    std::vector<OvObject*> objects;
    OvFoundation::OvIOManager::get().loadObjects(url(name), objects, *attribute);
    for (OvObject* object : objects)
      hold(object);
    return objects;
  }

  std::string bytes(const std::string& name) const
  {
    std::ifstream file(mRoot + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  void write(const std::string& name, const std::string& content) const
  {
    std::ofstream file(mRoot + "/" + name, std::ios::binary);
    file << content;
  }

  // A 3 x 2 "R8G8B8" image whose bytes count from `first`.
  OvImage* image(unsigned char first)
  {
    OvImage* made = OvImage::create(*OvPixelFormat::create("R8G8B8"), 3, 2, 0, false, true);
    for (uint64_t i = 0; i < made->getSize(); ++i)
      made->editData()[i] = static_cast<unsigned char>(first + i);
    return hold(made);
  }

  static std::string pixels(const OvImage* image)
  {
    if (image == nullptr || image->getData() == nullptr)
      return std::string();
    return std::string(reinterpret_cast<const char*>(image->getData()), static_cast<size_t>(image->getSize()));
  }

  std::string mRoot;
  std::vector<OvObject*> mHeld;
};

// Each class is saved, loaded back as it was written and saved again: the two files are the
// same bytes, in both encodings.
TEST_F(OvKICodecTest, EveryClassRoundTripsByteForByte)
{
  OvImage* picture = image(10);
  OvImageSet* set = hold(OvImageSet::create());
  set->push(*image(50));
  set->push(*image(90));
  OvTexture* texture = hold(OvTexture::create(OvImageSet(*image(20))));
  texture->setWrapR(OvTexture::eClampEdge);
  texture->setBorderColor(OvFoundation::OvColor(0.25f, 0.5f, 0.75f, 1.0f));
  texture->setPriority(0.2f);
  OvCubeTexture* cube = hold(OvCubeTexture::create(*OvPixelFormat::create("RGB8"), 2, 2));
  const std::vector<const OvObject*> all = {picture, set, texture, cube};
  for (const char* extension : {"kia", "kib"}) {
    SCOPED_TRACE(extension);
    const std::string first = std::string("first.") + extension;
    const std::string second = std::string("second.") + extension;
    ASSERT_TRUE(save(first, all));
    const std::vector<OvObject*> loaded = load(first, nullptr);
    ASSERT_EQ(loaded.size(), 4u);
    EXPECT_EQ(&loaded[0]->getObjectType(), &OvImage::getType());
    EXPECT_EQ(&loaded[1]->getObjectType(), &OvImageSet::getType());
    EXPECT_EQ(&loaded[2]->getObjectType(), &OvTexture::getType());
    EXPECT_EQ(&loaded[3]->getObjectType(), &OvCubeTexture::getType());
    EXPECT_EQ(pixels(OvImage::cast(loaded[0])), pixels(picture));
    EXPECT_EQ(static_cast<OvTexture*>(loaded[2])->getPriority(), 51.0f / 255.0f);
    ASSERT_TRUE(save(second, std::vector<const OvObject*>(loaded.begin(), loaded.end())));
    EXPECT_FALSE(bytes(first).empty());
    EXPECT_EQ(bytes(first), bytes(second));
  }
  // The text file carries its tag; the binary stream stores no field names.
  EXPECT_NE(bytes("first.kia").find("KIA_File_1.0"), std::string::npos);
  EXPECT_EQ(bytes("first.kib").find("KIB_File_1.0"), std::string::npos);
  EXPECT_NE(bytes("first.kia"), bytes("first.kib"));
  EXPECT_TRUE(mReports.take().empty());
}

// The classes' own URL constructors read engine image files through the IO manager.
TEST_F(OvKICodecTest, TheClassesLoadFromEngineImageFiles)
{
  OvTexture* texture = hold(OvTexture::create(OvImageSet(*image(20))));
  texture->setWrapS(OvTexture::eClampEdge);
  ASSERT_TRUE(save("texture.kib", {texture}));
  OvTexture* loaded = hold(OvTexture::create(url("texture.kib")));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->getWrapS(), OvTexture::eClampEdge);
  EXPECT_EQ(pixels(loaded->getImageSet(OvTexture::ePositiveX).getImage(0)), pixels(image(20)));

  ASSERT_TRUE(save("image.kia", {image(30)}));
  OvImage* picture = OvImage::create(url("image.kia"), nullptr);
  ASSERT_NE(picture, nullptr);
  hold(picture);
  EXPECT_EQ(pixels(picture), pixels(image(30)));
  OvImageSet* set = OvImageSet::create(url("image.kia"));
  ASSERT_NE(set, nullptr);
  hold(set);
  ASSERT_EQ(set->getNbImages(), 1u);
  EXPECT_EQ(pixels(set->getImage(0)), pixels(image(30)));
  OvTexture* fromImage = OvTexture::create(url("image.kia"));
  ASSERT_NE(fromImage, nullptr);
  hold(fromImage);
  EXPECT_EQ(pixels(fromImage->getImageSet(OvTexture::ePositiveX).getImage(0)), pixels(image(30)));

  // One image as a cube: the first face holds it, the five others copies of their own.
  OvCubeTexture* cube = OvCubeTexture::create(url("image.kia"));
  ASSERT_NE(cube, nullptr);
  hold(cube);
  const OvImage* front = cube->getImageSet(OvTexture::ePositiveX).getImage(0);
  for (int face = 0; face < 6; ++face) {
    SCOPED_TRACE(face);
    const OvImage* faceImage = cube->getImageSet(static_cast<OvTexture::OvTextureFace>(face)).getImage(0);
    ASSERT_NE(faceImage, nullptr);
    EXPECT_EQ(pixels(faceImage), pixels(image(30)));
    if (face != 0) {
      EXPECT_NE(faceImage, front);
    }
  }
  EXPECT_TRUE(mReports.take().empty());
}

// What each kind read from a file becomes for each requested kind.
TEST_F(OvKICodecTest, LoadedObjectsConvertToTheRequestedKind)
{
  OvImageSet* set = hold(OvImageSet::create());
  set->push(*image(40));
  set->push(*image(41));
  ASSERT_TRUE(save("set.kib", {set}));
  ASSERT_TRUE(save("empty.kia", {hold(OvImageSet::create())}));
  ASSERT_TRUE(save("texture.kia", {hold(OvTexture::create(OvImageSet(*image(60))))}));

  struct Case
  {
    const char* name;
    const char* file;
    const OvFoundation::OvType* requested;
    const OvFoundation::OvType* expected;
  };
  const Case cases[] = {
      {"set as image: its first image", "set.kib", &OvImage::getType(), &OvImage::getType()},
      {"set as texture", "set.kib", &OvTexture::getType(), &OvTexture::getType()},
      {"set as cube", "set.kib", &OvCubeTexture::getType(), &OvCubeTexture::getType()},
      {"set as set", "set.kib", &OvImageSet::getType(), &OvImageSet::getType()},
      {"empty set as image: the set", "empty.kia", &OvImage::getType(), &OvImageSet::getType()},
      {"empty set as cube: the set", "empty.kia", &OvCubeTexture::getType(), &OvImageSet::getType()},
      {"texture as image: the texture", "texture.kia", &OvImage::getType(), &OvTexture::getType()},
      {"texture as cube: the texture", "texture.kia", &OvCubeTexture::getType(), &OvTexture::getType()},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const std::vector<OvObject*> loaded = load(row.file, row.requested);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(&loaded[0]->getObjectType(), row.expected);
  }
  OvImage* first = OvImage::cast(load("set.kib", &OvImage::getType())[0]);
  EXPECT_EQ(pixels(first), pixels(image(40)));
  // The set went; its first image lives on with the caller alone.
  EXPECT_EQ(first->getOwner(), nullptr);
  OvCubeTexture* cube = dynamic_cast<OvCubeTexture*>(load("set.kib", &OvCubeTexture::getType())[0]);
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(cube->getImageSet(OvTexture::ePositiveX).getNbImages(), 2u);
  EXPECT_EQ(cube->getImageSet(OvTexture::eNegativeZ).getNbImages(), 1u);
  EXPECT_EQ(pixels(cube->getImageSet(OvTexture::eNegativeZ).getImage(0)), pixels(image(40)));
  EXPECT_TRUE(mReports.take().empty());
}

// A compressed image in a file asked for as a cube: every face holds the whole block of
// compressed pixels, the blocks of a partly covered edge included, whether the file holds
// the image or a set of it.
TEST_F(OvKICodecTest, ACompressedImageBecomesACubeWhoseFacesHoldTheWholeBlock)
{
  struct Case
  {
    const char* format;
    uint32_t width;
    uint32_t height;
    const char* file;
    bool asSet;
  };
  const Case cases[] = {
      {"C1R8G8B8", 8, 8, "dxt1.kib", false},       {"C1R8G8B8A8", 5, 3, "dxt1a.kib", false},
      {"C3R8G8B8A8", 4, 4, "dxt3.kia", false},     {"C5R8G8B8A8", 9, 6, "dxt5.kib", false},
      {"C5R8G8B8A8", 12, 8, "dxt5-set.kib", true}, {"C1R8G8B8", 3, 7, "dxt1-set.kia", true},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.file);
    OvImage* source = OvImage::create(*OvPixelFormat::create(row.format), row.width, row.height, 0, false, true);
    ASSERT_NE(source, nullptr);
    hold(source);
    ASSERT_GT(source->getSize(), 0u);
    for (uint64_t i = 0; i < source->getSize(); ++i)
      source->editData()[i] = static_cast<unsigned char>(7 + 13 * i);
    const std::string block = pixels(source);
    if (row.asSet) {
      OvImageSet* set = hold(OvImageSet::create());
      set->push(*source);
      ASSERT_TRUE(save(row.file, {set}));
    } else {
      ASSERT_TRUE(save(row.file, {source}));
    }
    const std::vector<OvObject*> loaded = load(row.file, &OvCubeTexture::getType());
    ASSERT_EQ(loaded.size(), 1u);
    const OvCubeTexture* cube = dynamic_cast<const OvCubeTexture*>(loaded[0]);
    ASSERT_NE(cube, nullptr);
    for (int face = 0; face < 6; ++face) {
      SCOPED_TRACE(face);
      const OvImage* faceImage = cube->getImageSet(static_cast<OvTexture::OvTextureFace>(face)).getImage(0);
      ASSERT_NE(faceImage, nullptr);
      EXPECT_EQ(faceImage->getPixelFormat().getFormatName(), row.format);
      EXPECT_EQ(faceImage->getWidth(), row.width);
      EXPECT_EQ(faceImage->getHeight(), row.height);
      ASSERT_TRUE(faceImage->getDataBuffer());
      EXPECT_GE(faceImage->getDataBuffer()->getSize(), block.size());
      EXPECT_EQ(pixels(faceImage), block);
    }
    EXPECT_TRUE(mReports.take().empty());
  }
}

// An object file whose only root is of a class this program does not know gives a null root:
// a texture asked of it is none, with a report.
TEST_F(OvKICodecTest, AnObjectFileWithoutAKnownRootGivesNoTexture)
{
  std::ofstream(mRoot + "/unknown.ova", std::ios::binary)
      << "{\n\"Header\":{},\n\"Types\":{\"NoSuchClass\":{\"Version\":0,},},\n\"Objects\":{\"NoSuchClass\":0,},\n"
         "\"References\":[],\n\"RootObjects\":[0,],\n\"Data\":[],\n}\n";
  EXPECT_EQ(OvTexture::create(url("unknown.ova")), nullptr);
  EXPECT_EQ(OvCubeTexture::create(url("unknown.ova")), nullptr);
  EXPECT_FALSE(mReports.take().empty());
}

// Only exactly "kib" is binary: "KIB" is written and read as text with the text tag.
TEST_F(OvKICodecTest, TheEncodingFollowsTheExactExtension)
{
  ASSERT_TRUE(save("upper.KIB", {image(70)}));
  ASSERT_TRUE(save("lower.kia", {image(70)}));
  EXPECT_EQ(bytes("upper.KIB"), bytes("lower.kia"));
  EXPECT_NE(bytes("upper.KIB").find("KIA_File_1.0"), std::string::npos);
  const std::vector<OvObject*> loaded = load("upper.KIB", nullptr);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(pixels(OvImage::cast(loaded[0])), pixels(image(70)));
}

TEST_F(OvKICodecTest, ANullEntryIsReportedAndTheOthersAreWritten)
{
  ASSERT_TRUE(save("three.kia", {image(1), nullptr, image(2)}));
  EXPECT_EQ(mReports.take(), std::vector<std::string>{"Invalid object to save in OvKICodec::save"});
  const std::vector<OvObject*> loaded = load("three.kia", nullptr);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(pixels(OvImage::cast(loaded[1])), pixels(image(2)));
}

TEST_F(OvKICodecTest, AnEmptyListWritesNoFile)
{
  EXPECT_FALSE(save("nothing.kia", {}));
  EXPECT_FALSE(std::filesystem::exists(mRoot + "/nothing.kia"));
}

// A text file without its tag is no engine image file: nothing is returned, with a report.
TEST_F(OvKICodecTest, ATextFileWithoutItsTagIsRefused)
{
  ASSERT_TRUE(save("good.kia", {image(5)}));
  const std::string good = bytes("good.kia");
  const size_t tag = good.find("KIA_File_1.0");
  ASSERT_NE(tag, std::string::npos);
  struct Case
  {
    const char* name;
    std::string content;
  };
  const Case cases[] = {
      {"other tag", good.substr(0, tag) + "K3A_File_1.0" + good.substr(tag + 12)},
      {"header only", good.substr(0, tag)},
      {"empty", std::string()},
      {"no stream header", good.substr(tag)},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    write("bad.kia", row.content);
    EXPECT_TRUE(load("bad.kia", nullptr).empty());
    const std::vector<std::string> reports = mReports.take();
    EXPECT_NE(
        std::find(reports.begin(), reports.end(),
                  "OvKICodec plugin: 'bad.kia' is not an engine image file: the tag \"KIA_File_1.0\" is missing."),
        reports.end());
  }
}

// Damaged binary files load what they hold in full, or nothing, and report; never more.
TEST_F(OvKICodecTest, ATruncatedBinaryFileLoadsNoBrokenImage)
{
  ASSERT_TRUE(save("good.kib", {image(5), image(6)}));
  const std::string good = bytes("good.kib");
  for (size_t length : {size_t(0), size_t(3), good.size() / 2, good.size() - 1}) {
    SCOPED_TRACE(length);
    write("cut.kib", good.substr(0, length));
    for (OvObject* object : load("cut.kib", nullptr)) {
      const OvImage* loaded = OvImage::cast(object);
      ASSERT_NE(loaded, nullptr);
      if (loaded->getData() != nullptr) {
        EXPECT_EQ(loaded->getSize(), 18u);
      }
    }
    mReports.take();
  }
}

// An image that declares sizes its file does not hold comes without pixels; its cube faces are
// copies of its sizes without pixels, not allocations of what the file never held.
TEST_F(OvKICodecTest, AnImageWithoutPixelsBecomesACubeWithoutPixels)
{
  ASSERT_TRUE(save("image.kia", {image(3)}));
  std::string text = bytes("image.kia");
  for (const char* field : {"<width>\n3\n", "<height>\n2\n"}) {
    const size_t at = text.find(field);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::strlen(field), std::string(field, std::strlen(field) - 2) + "60000\n");
  }
  write("huge.kia", text);
  const std::vector<OvObject*> loaded = load("huge.kia", &OvCubeTexture::getType());
  ASSERT_EQ(loaded.size(), 1u);
  const OvCubeTexture* cube = dynamic_cast<const OvCubeTexture*>(loaded[0]);
  ASSERT_NE(cube, nullptr);
  for (int face = 0; face < 6; ++face) {
    SCOPED_TRACE(face);
    const OvImage* faceImage = cube->getImageSet(static_cast<OvTexture::OvTextureFace>(face)).getImage(0);
    ASSERT_NE(faceImage, nullptr);
    EXPECT_EQ(faceImage->getWidth(), 60000u);
    EXPECT_EQ(faceImage->getData(), nullptr);
  }
  // The stream then passes over the pixels it did not read.
  const std::vector<std::string> reports = mReports.take();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports[0], "OvImage::read() : Failed - The pixel data of 10800000000 bytes is larger than what the "
                        "stream holds.");
}

// An image whose format name is not valid has no format. A cube made from it takes the
// empty format as its faces' format; letting the cube go must leave that format to the
// images that still stand for "no format", file after file.
TEST_F(OvKICodecTest, ACubeFromAnImageWithoutFormatLeavesTheEmptyFormatAlive)
{
  ASSERT_TRUE(save("image.kia", {image(3)}));
  std::string text = bytes("image.kia");
  for (size_t at = text.find("R8G8B8"); at != std::string::npos; at = text.find("R8G8B8", at))
    text.replace(at, 6, "Q8");
  write("unformatted.kia", text);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (const OvFoundation::OvType* type : {&OvImage::getType(), &OvCubeTexture::getType()}) {
      SCOPED_TRACE(type->getName());
      OvFoundation::OvRCPointer<OvFoundation::OvLoadAttribute> attribute = new OvFoundation::OvLoadAttribute;
      attribute->mRequestedType = type;
      std::vector<OvObject*> loaded;
      OvFoundation::OvIOManager::get().loadObjects(url("unformatted.kia"), loaded, *attribute);
      ASSERT_EQ(loaded.size(), 1u);
      const OvImage* image = OvImage::cast(loaded[0]);
      if (const OvCubeTexture* cube = dynamic_cast<const OvCubeTexture*>(loaded[0]))
        image = cube->getImageSet(OvTexture::OvTextureFace(0)).getImage(0);
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->getWidth(), 3u);
      EXPECT_EQ(image->getPixelFormat().getName(), "");
      EXPECT_GE(image->getPixelFormat().getNbReferences(), 1) << "the empty format is no holder's to end";
      EXPECT_EQ(image->getSize(), 0u);
      static_cast<OvGraphicsObject*>(loaded[0])->addReference();
      release(loaded[0]);
    }
  }
  const std::vector<std::string> reports = mReports.take();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports[0], "OvPixelFormat::create() : The PixelFormat name 'Q8' is not valid.");
}

// A root stays alive to the end of the load even when a later record that holds it is dropped:
// here root 1 is an image; root 2 a set whose images hold a second set (no image: dropped),
// which holds root 1 by its identifier. Both roots come back, converted as asked, each held
// only by the caller.
TEST_F(OvKICodecTest, ARootHeldByALaterDroppedRecordComesBackAlive)
{
  const std::string file = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\" ?>\n"
                           "<KIA_File_1.0\na>\n"
                           "<OvImage. def=\" 4 \" >\n"
                           "< <OvImageSet def=\" 5 \" S\n<images\nv\n"
                           "<OvImageSet def=\" 5 \" >\n<images>\n<\n"
                           "<OvImage. use=\" 4>";
  write("dropped.kia", file);
  const OvFoundation::OvType* types[] = {nullptr, &OvImage::getType(), &OvImageSet::getType(), &OvTexture::getType(),
                                         &OvCubeTexture::getType()};
  for (const OvFoundation::OvType* type : types) {
    SCOPED_TRACE(type != nullptr ? type->getName() : std::string("no type"));
    const std::vector<OvObject*> objects = load("dropped.kia", type);
    ASSERT_EQ(objects.size(), 2u);
    for (const OvObject* object : objects) {
      const OvGraphicsObject* graphics = dynamic_cast<const OvGraphicsObject*>(object);
      ASSERT_NE(graphics, nullptr);
      EXPECT_EQ(graphics->getNbReferences(), 1);
    }
    if (type == nullptr) {
      EXPECT_NE(OvImage::cast(objects[0]), nullptr);
      EXPECT_NE(OvImageSet::cast(objects[1]), nullptr);
    }
    EXPECT_FALSE(mReports.take().empty());
  }
}

// Images of every kind of layout (formats of 4 to 128 bits per pixel, compressed blocks,
// palettes, another device format, borders; one, two and three dimensions; 1 x 1 and odd
// sizes), a mipmap chain, a texture over it and a cube of six different faces: each file loads
// back with its formats, sizes and pixels, in both encodings, and saving what was loaded gives
// the same bytes again.
TEST_F(OvKICodecTest, EveryLayoutShapeAndFaceComesBackPixelForPixel)
{
  OvImage* colors = hold(OvImage::create(*OvPixelFormat::create("R8G8B8A8"), 3, 0, 0, false, true));
  for (uint64_t i = 0; i < colors->getSize(); ++i)
    colors->editData()[i] = static_cast<unsigned char>(200 - i);
  struct Shape
  {
    const char* format;
    const char* deviceFormat;
    OvImage* colorTable;
    uint32_t width, height, depth;
    bool border;
  };
  const Shape shapes[] = {
      {"L8", nullptr, nullptr, 1, 1, 0, false},       {"R5G6B5", nullptr, nullptr, 5, 3, 0, false},
      {"A4R4G4B4", nullptr, nullptr, 7, 0, 0, false}, {"R8G8B8", "RGBA8", nullptr, 3, 5, 0, false},
      {"R8G8B8A8", nullptr, nullptr, 1, 1, 0, false}, {"R8G8B8A8", nullptr, nullptr, 3, 3, 2, false},
      {"LA16F", nullptr, nullptr, 5, 1, 0, false},    {"RGBA32F", nullptr, nullptr, 3, 1, 0, false},
      {"L8", nullptr, nullptr, 3, 3, 0, true},        {"P8", nullptr, colors, 5, 3, 0, false},
      {"C1R8G8B8", nullptr, nullptr, 5, 7, 0, false}, {"C5R8G8B8A8", nullptr, nullptr, 1, 1, 0, false},
  };
  uint32_t seed = 1;
  const auto fill = [&seed](OvImage* made) {
    for (uint64_t i = 0; i < made->getSize(); ++i)
      made->editData()[i] = static_cast<unsigned char>((seed++ * 37u) >> 1);
    return made;
  };
  const auto make = [&](const Shape& shape) {
    const OvPixelFormat* format = OvPixelFormat::create(shape.format, shape.colorTable);
    const OvPixelFormat* device = shape.deviceFormat != nullptr ? OvPixelFormat::create(shape.deviceFormat) : format;
    OvImage* made = OvImage::create(*format, *device, shape.width, shape.height, shape.depth, shape.border, true);
    return hold(fill(made));
  };
  const auto same = [](const OvImage* loaded, const OvImage* written) {
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getPixelFormat().getFormatName(), written->getPixelFormat().getFormatName());
    // A format is shared per name and colour table; a colour table read back is an image of
    // its own, so a palette format compares by its table's pixels.
    const OvImage* writtenTable = OvImage::cast(written->getPixelFormat().getColorTable());
    if (writtenTable == nullptr) {
      EXPECT_EQ(&loaded->getPixelFormat(), &written->getPixelFormat());
      EXPECT_EQ(&loaded->getDevicePixelFormat(), &written->getDevicePixelFormat());
    } else {
      EXPECT_EQ(pixels(OvImage::cast(loaded->getPixelFormat().getColorTable())), pixels(writtenTable));
      EXPECT_EQ(loaded->getDevicePixelFormat().getColorTable(), loaded->getPixelFormat().getColorTable());
    }
    EXPECT_EQ(loaded->getDevicePixelFormat().getFormatName(), written->getDevicePixelFormat().getFormatName());
    EXPECT_EQ(loaded->getWidth(), written->getWidth());
    EXPECT_EQ(loaded->getHeight(), written->getHeight());
    EXPECT_EQ(loaded->getDepth(), written->getDepth());
    EXPECT_EQ(loaded->hasBorder(), written->hasBorder());
    EXPECT_EQ(pixels(loaded), pixels(written));
  };

  for (const char* extension : {"kia", "kib"}) {
    for (const Shape& shape : shapes) {
      SCOPED_TRACE(std::string(extension) + " " + shape.format + " " + std::to_string(shape.width) + "x" +
                   std::to_string(shape.height) + "x" + std::to_string(shape.depth));
      OvImage* written = make(shape);
      ASSERT_GT(written->getSize(), 0u);
      const std::string file = std::string("image.") + extension;
      ASSERT_TRUE(save(file, {written}));
      const std::vector<OvObject*> loaded = load(file, nullptr);
      ASSERT_EQ(loaded.size(), 1u);
      same(OvImage::cast(loaded[0]), written);
      ASSERT_TRUE(save(std::string("again.") + extension, {loaded[0]}));
      EXPECT_EQ(bytes(file), bytes(std::string("again.") + extension));
    }

    SCOPED_TRACE(extension);
    // A mipmap chain of odd sizes down to 1 x 1, alone and under a texture.
    OvImageSet* chain = hold(OvImageSet::create());
    const uint32_t sizes[][2] = {{7, 5}, {3, 2}, {1, 1}};
    for (const auto& size : sizes)
      chain->push(*make({"R8G8B8", nullptr, nullptr, size[0], size[1], 0, false}));
    OvTexture* texture = hold(OvTexture::create(*chain));
    texture->setMinifyFilter(OvTexture::eMinLinearMipmapNearest);
    texture->setMagnifyFilter(OvTexture::eMagNearest);
    texture->setWrapS(OvTexture::eMirrorOnce);
    texture->setWrapT(OvTexture::eBorder);
    texture->setMaximumLevel(2);
    texture->setMaximumLOD(1.5f);
    texture->setBiasLOD(-0.5f);
    texture->setManualMipmapGeneration(true);
    OvCubeTexture* cube = hold(OvCubeTexture::create());
    std::vector<OvImage*> faces;
    for (int face = 0; face < 6; ++face) {
      faces.push_back(make({"R8G8B8A8", nullptr, nullptr, 1, 1, 0, false}));
      cube->setImageSet(OvImageSet(*faces.back()), static_cast<OvTexture::OvTextureFace>(face));
    }
    const std::string file = std::string("all.") + extension;
    ASSERT_TRUE(save(file, {chain, texture, cube}));
    const std::vector<OvObject*> loaded = load(file, nullptr);
    ASSERT_EQ(loaded.size(), 3u);
    const OvImageSet* loadedChain = OvImageSet::cast(loaded[0]);
    const OvTexture* loadedTexture = dynamic_cast<const OvTexture*>(loaded[1]);
    const OvCubeTexture* loadedCube = dynamic_cast<const OvCubeTexture*>(loaded[2]);
    ASSERT_NE(loadedChain, nullptr);
    ASSERT_NE(loadedTexture, nullptr);
    ASSERT_NE(loadedCube, nullptr);
    for (const OvImageSet* set : {loadedChain, &loadedTexture->getImageSet(OvTexture::ePositiveX)}) {
      ASSERT_EQ(set->getNbImages(), 3u);
      for (unsigned level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        same(set->getImage(level), chain->getImage(level));
      }
    }
    EXPECT_EQ(loadedTexture->getTextureType(), OvTexture::eTexture2D);
    EXPECT_EQ(loadedTexture->getMinifyFilter(), OvTexture::eMinLinearMipmapNearest);
    EXPECT_EQ(loadedTexture->getMagnifyFilter(), OvTexture::eMagNearest);
    EXPECT_EQ(loadedTexture->getWrapS(), OvTexture::eMirrorOnce);
    EXPECT_EQ(loadedTexture->getWrapT(), OvTexture::eBorder);
    EXPECT_EQ(loadedTexture->getWrapR(), OvTexture::eRepeat);
    EXPECT_EQ(loadedTexture->getMaximumLevel(), 2u);
    EXPECT_EQ(loadedTexture->getMaximumLOD(), 1.5f);
    EXPECT_EQ(loadedTexture->getBiasLOD(), -0.5f);
    EXPECT_TRUE(loadedTexture->isManualMipmapGeneration());
    EXPECT_EQ(loadedCube->getTextureType(), OvTexture::eCubeTexture);
    for (int face = 0; face < 6; ++face) {
      SCOPED_TRACE(face);
      const OvImageSet& set = loadedCube->getImageSet(static_cast<OvTexture::OvTextureFace>(face));
      ASSERT_EQ(set.getNbImages(), 1u);
      same(set.getImage(0), faces[face]);
    }
    ASSERT_TRUE(save(std::string("again.") + extension, std::vector<const OvObject*>(loaded.begin(), loaded.end())));
    EXPECT_EQ(bytes(file), bytes(std::string("again.") + extension));
  }
  EXPECT_TRUE(mReports.take().empty());
}

// The URL constructors of textures and cubes take what the file gives them when it is of
// their kind, and otherwise give nothing: with a report when something else was loaded, without
// one when the file held nothing. A texture whose URL cannot be loaded stays as it was.
TEST_F(OvKICodecTest, TheURLConstructorsTakeOnlyTheirKind)
{
  ASSERT_TRUE(save("texture.kia", {hold(OvTexture::create(OvImageSet(*image(60))))}));
  ASSERT_TRUE(save("format.kib", {OvPixelFormat::create("R8G8B8")}));
  write("nothing.kia", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\" ?>\n<KIA_File_1.0>\n<array>\n"
                       "</array>\n</KIA_File_1.0>\n");
  const std::string notATexture =
      "OvTexture::create() : An object was created from an URL but is not interpretable as a Texture";
  const std::string notACube =
      "OvCubeTexture::create() : An object was created from an URL but is not interpretable as a CubeTexture";
  const struct
  {
    const char* file;
    bool texture;        // OvTexture::create gives one
    bool cube;           // OvCubeTexture::create gives one
    bool reportsTexture; // of OvTexture::create, the report above
    bool reportsCube;
  } rows[] = {
      {"texture.kia", true, false, false, true},
      {"format.kib", false, false, true, true},
      {"nothing.kia", false, false, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    mReports.take();
    OvTexture* texture = OvTexture::create(url(row.file));
    EXPECT_EQ(texture != nullptr, row.texture);
    if (texture != nullptr)
      hold(texture);
    std::vector<std::string> reports = mReports.take();
    EXPECT_EQ(std::count(reports.begin(), reports.end(), notATexture), row.reportsTexture ? 1 : 0);
    OvCubeTexture* cube = OvCubeTexture::create(url(row.file));
    EXPECT_EQ(cube != nullptr, row.cube);
    if (cube != nullptr)
      hold(cube);
    reports = mReports.take();
    EXPECT_EQ(std::count(reports.begin(), reports.end(), notACube), row.reportsCube ? 1 : 0);
  }

  // A texture takes the images of a file that holds images; a file holding a texture gives no
  // image set, and leaves it as it was, as do files that cannot be read as images.
  ASSERT_TRUE(save("image.kib", {image(60)}));
  OvTexture* texture = hold(OvTexture::create(OvImageSet(*image(70))));
  texture->setURL(url("image.kib"));
  ASSERT_EQ(texture->getImageSet(OvTexture::ePositiveX).getNbImages(), 1u);
  EXPECT_EQ(pixels(texture->getImageSet(OvTexture::ePositiveX).getImage(0)), pixels(image(60)));
  const uint32_t version = texture->getVersion();
  const OvImage* before = texture->getImageSet(OvTexture::ePositiveX).getImage(0);
  EXPECT_EQ(texture->getURL(), url("image.kib"));
  for (const char* file : {"missing.kia", "format.kib", "nothing.kia", "texture.kia"}) {
    SCOPED_TRACE(file);
    texture->setURL(url(file));
    EXPECT_EQ(texture->getVersion(), version);
    ASSERT_EQ(texture->getImageSet(OvTexture::ePositiveX).getNbImages(), 1u);
    EXPECT_EQ(texture->getImageSet(OvTexture::ePositiveX).getImage(0), before);
    EXPECT_EQ(texture->getTextureType(), OvTexture::eTexture2D);
    EXPECT_EQ(texture->getURL(), url("image.kib"));
  }
  mReports.take();
}

// Every image a load gives holds the pixels its sizes say, or none; textures and cubes hold
// such images on every face.
void expectWholeImages(const std::vector<OvObject*>& objects)
{
  const auto checkImage = [](const OvImage* image) {
    if (image != nullptr && image->getData() != nullptr) {
      ASSERT_TRUE(image->getDataBuffer());
      EXPECT_GE(image->getDataBuffer()->getSize(), image->getSize());
    }
  };
  const auto checkSet = [&checkImage](const OvImageSet& set) {
    for (unsigned i = 0; i < set.getNbImages(); ++i)
      checkImage(set.getImage(i));
  };
  for (const OvObject* object : objects) {
    if (const OvImage* image = OvImage::cast(object))
      checkImage(image);
    else if (const OvImageSet* set = OvImageSet::cast(object))
      checkSet(*set);
    else if (const OvTexture* texture = dynamic_cast<const OvTexture*>(object))
      for (unsigned face = 0; face < texture->getNbTextureFaces(); ++face)
        checkSet(texture->getImageSet(static_cast<OvTexture::OvTextureFace>(face)));
  }
}

// A binary file of every class cut at every length, and with each byte inverted in turn, and a
// text file cut at every line: each load gives whole images or none, never more objects than
// were written, and reports what it could not read.
TEST_F(OvKICodecTest, EveryCutAndEveryInvertedByteLoadsWholeImagesOrNone)
{
  OvImageSet* set = hold(OvImageSet::create());
  set->push(*image(50));
  set->push(*hold(OvImage::create(*OvPixelFormat::create("L8"), 1, 1, 0, false, true)));
  OvTexture* texture = hold(OvTexture::create(OvImageSet(*image(20))));
  OvCubeTexture* cube = hold(OvCubeTexture::create(*OvPixelFormat::create("RGB8"), 1, 1));
  const std::vector<const OvObject*> all = {image(10), set, texture, cube};
  ASSERT_TRUE(save("good.kib", all));
  ASSERT_TRUE(save("good.kia", all));
  const std::string binary = bytes("good.kib");
  const std::string text = bytes("good.kia");
  ASSERT_GT(binary.size(), 100u);
  const auto loadDamaged = [this](const std::string& name, const std::string& content) {
    write(name, content);
    const std::vector<OvObject*> loaded = load(name, nullptr);
    EXPECT_LE(loaded.size(), 4u);
    expectWholeImages(loaded);
    // Let go of at once (a root may come twice: it is held once).
    for (OvObject* object : loaded) {
      const auto held = std::find(mHeld.begin(), mHeld.end(), object);
      if (held == mHeld.end())
        continue;
      mHeld.erase(held);
      release(object);
    }
    mReports.take();
  };
  for (size_t length = 0; length < binary.size(); ++length) {
    SCOPED_TRACE("cut at " + std::to_string(length));
    loadDamaged("cut.kib", binary.substr(0, length));
  }
  for (size_t at = 0; at < binary.size(); ++at) {
    SCOPED_TRACE("inverted byte " + std::to_string(at));
    std::string damaged = binary;
    damaged[at] = static_cast<char>(~damaged[at]);
    loadDamaged("inverted.kib", damaged);
  }
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    SCOPED_TRACE("text cut at " + std::to_string(at));
    loadDamaged("cut.kia", text.substr(0, at + 1));
  }
  // The whole files still load whole.
  EXPECT_EQ(load("good.kib", nullptr).size(), 4u);
  EXPECT_EQ(load("good.kia", nullptr).size(), 4u);
}

// A file that is not there loads nothing, with the codec's report; a file that cannot be
// written (its folder is missing) is refused and leaves nothing behind.
TEST_F(OvKICodecTest, MissingAndUnwritableFilesGiveNothing)
{
  for (const char* name : {"missing.kia", "missing.kib"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(load(name, &OvTexture::getType()).empty());
    const std::vector<std::string> reports = mReports.take();
    EXPECT_EQ(std::count(reports.begin(), reports.end(),
                         std::string("OvKICodec plugin: Cannot open buffer of '") + name + "' file."),
              1);
  }
  for (const char* name : {"no-folder/image.kia", "no-folder/image.kib"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(save(name, {image(1)}));
    EXPECT_FALSE(std::filesystem::exists(mRoot + "/no-folder"));
    mReports.take();
  }
}

// An image whose header lies about its sizes or its pixels: sizes whose product overflows,
// pixels shorter or longer than the sizes say. Each loads with whole pixels or none, and the
// image after it in the file reads as written.
TEST_F(OvKICodecTest, AnImageHeaderThatLiesGivesWholePixelsOrNone)
{
  ASSERT_TRUE(save("two.kia", {image(3), image(40)}));
  const std::string good = bytes("two.kia");
  const auto field = [](const std::string& name, const std::string& value) {
    return "<" + name + ">\n" + value + "\n</" + name + ">\n";
  };
  const size_t width = good.find(field("width", "3"));
  ASSERT_NE(width, std::string::npos);
  const size_t pixelsAt = good.find("<pixels>\n", width);
  const size_t pixelsEnd = good.find("</pixels>\n", pixelsAt) + std::strlen("</pixels>\n");
  ASSERT_NE(pixelsAt, std::string::npos);
  // The first image's header and pixels replaced.
  const auto lying = [&](const std::string& sizes, const std::string& pixelField) {
    const size_t border = good.find("<hasBorder>", width);
    return good.substr(0, width) + sizes + good.substr(border, pixelsAt - border) + pixelField + good.substr(pixelsEnd);
  };
  const std::string max = "4294967295";
  const struct
  {
    const char* name;
    std::string content;
    uint64_t size;       // of the first image's pixels when it has them
    bool quotedDataLies; // the quoted pixels are not as many as the sizes say: refused, with a report
  } rows[] = {
      {"overflowing product",
       lying(field("width", max) + field("height", max) + field("depth", max), field("pixels", "\"abc\"")), 0, false},
      {"overflowing one dimension", lying(field("width", max) + field("height", "0") + field("depth", "0"), ""), 0,
       false},
      {"fewer pixels than the sizes",
       lying(field("width", "3") + field("height", "2") + field("depth", "0"), field("pixels", "\"abc\"")), 0, true},
      {"more pixels than the sizes",
       lying(field("width", "1") + field("height", "1") + field("depth", "0"), field("pixels", "\"abcdefghijkl\"")), 3,
       true},
      {"a width that is no number",
       lying(field("width", "wide") + field("height", "2") + field("depth", "0"), field("pixels", "\"abc\"")), 18,
       false},
      {"a negative height",
       lying(field("width", "3") + field("height", "-2") + field("depth", "0"), field("pixels", "\"abc\"")), 0, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    write("lying.kia", row.content);
    const std::vector<OvObject*> loaded = load("lying.kia", nullptr);
    expectWholeImages(loaded);
    ASSERT_FALSE(loaded.empty());
    const OvImage* second = OvImage::cast(loaded.back());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(pixels(second), pixels(image(40)));
    if (loaded.size() == 2) {
      const OvImage* first = OvImage::cast(loaded[0]);
      ASSERT_NE(first, nullptr);
      if (first->getData() != nullptr) {
        EXPECT_EQ(first->getSize(), row.size);
      }
      if (row.quotedDataLies) {
        EXPECT_EQ(first->getData(), nullptr);
      }
    }
    const std::vector<std::string> reports = mReports.take();
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(),
                            [](const std::string& report) {
                              return report.find("OvK3TextStream::readData() : The quoted data does not hold the") == 0;
                            }),
              row.quotedDataLies ? 1 : 0);
  }
}

// Files whose roots are images and sets holding those same images, in either order: asked for
// as any kind, no object comes twice, and every one is alive with the pixels of one of the
// images (a set asked for as an image ends, but not the images of it that are roots too).
TEST_F(OvKICodecTest, RootsThatAreAlsoImagesOfASetRootComeBackOnceAndAlive)
{
  OvImage* picture = image(25);
  OvImage* other = image(90);
  OvImageSet* alone = hold(OvImageSet::create());
  alone->push(*picture);
  OvImageSet* pair = hold(OvImageSet::create());
  pair->push(*other);
  pair->push(*picture);
  const struct
  {
    const char* name;
    std::vector<const OvObject*> roots;
    size_t asImages; // objects returned when asked for images
  } files[] = {
      {"image-then-its-set", {picture, alone}, 1},
      {"set-then-its-first-image", {alone, picture}, 1},
      {"image-then-a-set-holding-it-second", {picture, pair}, 2},
      {"set-then-its-second-image", {pair, picture}, 2},
  };
  const OvFoundation::OvType* types[] = {nullptr, &OvImage::getType(), &OvImageSet::getType(), &OvTexture::getType(),
                                         &OvCubeTexture::getType()};
  for (const auto& file : files) {
    for (const char* extension : {".kia", ".kib"}) {
      const std::string name = std::string(file.name) + extension;
      ASSERT_TRUE(save(name, file.roots));
      for (const OvFoundation::OvType* type : types) {
        SCOPED_TRACE(name + " as " + (type != nullptr ? type->getName() : std::string("no type")));
        OvFoundation::OvRCPointer<OvFoundation::OvLoadAttribute> attribute = new OvFoundation::OvLoadAttribute;
        attribute->mRequestedType = type;
        std::vector<OvObject*> loaded;
        OvFoundation::OvIOManager::get().loadObjects(url(name), loaded, *attribute);
        ASSERT_EQ(loaded.size(), type == &OvImage::getType() ? file.asImages : 2u);
        for (OvObject* object : loaded) {
          ASSERT_NE(object, nullptr);
          EXPECT_EQ(std::count(loaded.begin(), loaded.end(), object), 1);
          hold(object);
          const OvImage* first = OvImage::cast(object);
          if (const OvImageSet* set = OvImageSet::cast(object))
            first = set->getImage(0);
          if (const OvTexture* texture = dynamic_cast<const OvTexture*>(object))
            first = texture->getImageSet(OvTexture::ePositiveX).getImage(0);
          const std::string shown = pixels(first);
          EXPECT_TRUE(shown == pixels(picture) || shown == pixels(other));
        }
        EXPECT_TRUE(mReports.take().empty());
      }
    }
  }
}

TEST_F(OvKICodecTest, TheCodecIsRegisteredForBothKinds)
{
  ASSERT_NE(OvKICodec::getInstance(), nullptr);
  EXPECT_EQ(OvKICodec::getInstance()->getVersion(), 1u);
  EXPECT_TRUE(OvKICodec::getInstance()->hasLoadCapability());
  EXPECT_TRUE(OvKICodec::getInstance()->hasSaveCapability());
  EXPECT_FALSE(OvKICodec::getInstance()->hasStreamLoadCapability());
  for (const char* name : {"a.kia", "a.kib"}) {
    SCOPED_TRACE(name);
    std::vector<OvFoundation::OvCodec*> codecs;
    OvFoundation::OvIOManager::get().getCompliantCodecs(url(name), nullptr, codecs);
    EXPECT_NE(std::find(codecs.begin(), codecs.end(), OvKICodec::getInstance()), codecs.end());
  }
}

} // namespace

} // namespace OvKICodecTestCases
