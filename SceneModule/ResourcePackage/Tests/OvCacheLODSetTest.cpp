/*
 * Builds level-of-detail sets in memory, saves them through the text and binary K3 streams, reads
 * the bytes back and checks what the reader hands out: the set itself, a live resource of the
 * manager, or an embedded image. The requested type given to the load steers this: naming the set
 * type keeps the set, while null lets it stand aside for its largest level where that can be
 * resolved. Tests of older or nested forms edit the saved text by hand before reading it. Objects
 * read gather in a list that the fixture destroys, so a test that receives a managed resource has
 * to empty that list first. The last tests edit levels directly and check the order in which a
 * pool marks its used resources.
 */
#include "StreamPackage/OvLoadAttribute.h"
#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvCacheLODSet.h"
#include "ResourcePackage/OvCacheSorter.h"
#include "ResourcePackage/OvImage.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvCacheLODSetTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;
using OvFoundation::OvObject;
using OvFoundation::OvURL;
using OvFoundation::OvVec3;

namespace {

// A failed save is recorded as a test failure but does not stop the test: the bytes written so far
// are still returned.
template <class Stream> std::string save(const std::vector<const OvObject*>& objects)
{
  std::stringbuf buffer;
  Stream stream(&buffer);
  EXPECT_TRUE(stream.save("K3T_File_1.0", objects));
  return buffer.str();
}

std::string save(const OvObject& object, OvEncoding encoding)
{
  // The explicit stream type selects the template above, and the braces build its vector of one
  // object.
  return encoding == OvEncoding::eText ? save<OvFoundation::OvK3TextStream>({&object})
                                       : save<OvFoundation::OvK3BinaryStream>({&object});
}

// The outcome of the stream's load is not looked at here. Bytes that cannot be read show up as a
// vector without the expected object, which the callers check.
template <class Stream> std::vector<OvObject*> load(const std::string& bytes, const OvFoundation::OvType* requested)
{
  std::stringbuf input(bytes);
  Stream stream(&input);
  OvFoundation::OvLoadAttribute* attribute = new OvFoundation::OvLoadAttribute;
  // Null asks for no particular type, and a set is then free to give its resource in its own
  // place.
  attribute->mRequestedType = requested;
  std::vector<OvObject*> objects;
  stream.load("K3T_File_1.0", objects, attribute);
  // The attribute has to live until the load is over, so it is given up after the call and not
  // before.
  attribute->destroy();
  return objects;
}

std::vector<OvObject*> load(const std::string& bytes, OvEncoding encoding, const OvFoundation::OvType* requested)
{
  // The encoding has to be the one the bytes were saved with, since it alone picks the stream that
  // reads them.
  return encoding == OvEncoding::eText ? load<OvFoundation::OvK3TextStream>(bytes, requested)
                                       : load<OvFoundation::OvK3BinaryStream>(bytes, requested);
}

// Files written here seed the stream fuzz target: with OV_FUZZ_SEED_DIR set, each is kept
// there under its name.
void keepSeed(const std::string& name, OvEncoding encoding, const std::string& bytes)
{
  // An empty value counts as not set, as the path would otherwise begin at the root folder, such
  // as "/levels.k3t".
  const char* folder = std::getenv("OV_FUZZ_SEED_DIR");
  if (folder == nullptr || *folder == '\0')
    return;
  // Binary mode keeps line ends untranslated, so the seed holds the very bytes the test reads. The
  // folder is not created: if it is missing, nothing is written and the test goes on.
  std::ofstream file(std::string(folder) + "/" + name + (encoding == OvEncoding::eText ? ".k3t" : ".k3b"),
                     std::ios::binary);
  file << bytes;
}

// An empty `url` makes a level without a file, which can then be resolved only through embedded
// content. The size is what the reader compares to find the largest level.
OvCacheLevelDescription* level(const std::string& url, uint64_t size,
                               OvCacheLevelDescription::CachePolicy policy = OvCacheLevelDescription::eDefault)
{
  OvCacheLevelDescription* level = OvCacheLevelDescription::create();
  level->setResourceURLString(url);
  level->setSize(size);
  level->setCachePolicy(policy);
  return level;
}

// A level whose content is embedded: an image held by a loader item of the test type.
OvCacheLevelDescription* embeddedLevel(const OvColor& color, uint32_t width, uint64_t size)
{
  // The size is given apart from the image's width, so a test can rank a wide image below a level
  // with a URL, as the preview test does with width 8 and size 1.
  OvCacheLevelDescription* embedded = level(std::string(), size);
  // The cast is unchecked and relies on the test type being registered with a factory that makes
  // loader items, so `registerType` has to run first.
  OvCacheDataLoaderItem* item = static_cast<OvCacheDataLoaderItem*>(OvObject::create(*OvTestLoaderItem::msTestType));
  embedded->setResource(item);
  item->setDataFromRead(OvImage::create(color, width, width));
  return embedded;
}

// A loader item type of a test, named `Item::cTypeName`, whose reads never succeed.
template <class Item> class OvNeverReadingLoaderItem : public OvCacheDataLoaderItem
{
public:
  // As a static of a template, this exists once for each `Item`, so two loader item types do not
  // share a type object. It is null until `registerType` runs.
  static OvFoundation::OvType* msTestType;
  static void registerType()
  {
    // Fixtures and tests may register again and again: the type is made once and kept until the
    // program ends, so that pools and streams go on seeing the same object.
    if (msTestType != nullptr)
      return;
    // `getType` gives a const type while the constructor takes a mutable parent, hence the cast.
    msTestType = new OvFoundation::OvType(Item::cTypeName,
                                          const_cast<OvFoundation::OvType*>(&OvCacheDataLoaderItem::getType()), 0);
    // The factory is what lets a type name met in a file become a live item.
    msTestType->setObjectFactoryMethod([]() -> OvFoundation::OvObject* { return new Item; });
  }
  // Dereferences the static type, so an item must not be asked for its type before `registerType`
  // has run.
  const OvFoundation::OvType& getObjectType() const override { return *msTestType; }

protected:
  // With both ways of reading refused, an item's data can come only from `createData` or from what
  // a set hands to it.
  bool loadDataFromStorageVirtual() override { return false; }
  bool replaceWith(OvResourceCacheData&) override { return false; }
};
template <class Item> OvFoundation::OvType* OvNeverReadingLoaderItem<Item>::msTestType = nullptr;

// A loader item whose live objects are white 2 x 2 images: the live image shows whatever the
// set gave it.
class OvPreviewImageLoaderItem : public OvNeverReadingLoaderItem<OvPreviewImageLoaderItem>
{
public:
  // The base uses this name inside a member function, which is compiled only when called. By then
  // this class is complete, so the base can refer to it.
  static constexpr const char* cTypeName = "OvPreviewImageLoaderItem";
  // White and 2 pixels wide on purpose: the preview in the test is green and 8 wide, so width and
  // colour both tell whether it reached the live image.
  void createData(const OvFoundation::OvURL&) override { setData(OvImage::create(OvColor(1, 1, 1, 1), 2, 2)); }
};

// A loader item type that no pool of the manager loads: sets of it stay sets.
class OvUnpooledLoaderItem : public OvNeverReadingLoaderItem<OvUnpooledLoaderItem>
{
public:
  static constexpr const char* cTypeName = "OvUnpooledLoaderItem";
  // Leaves the item without data. The type only has to be known by name, so that a set naming it
  // reads without finding a pool.
  void createData(const OvFoundation::OvURL&) override {}
};

// The parameter is the encoding, so each TEST_P runs once with text and once with binary. Tests
// that edit text by hand skip the binary run.
class OvCacheLODSetTest : public OvResourceReportTest, public ::testing::WithParamInterface<OvEncoding>
{
protected:
  void SetUp() override
  {
    OvResourceReportTest::SetUp();
    OvTestLoaderItem::registerType();
    mManager = OvResourceManager::get();
    ASSERT_NE(mManager, nullptr);
    mPoolIndex = mManager->getPoolIndex(*OvTestLoaderItem::msTestType);
    // The manager outlives the fixture, so a pool made by an earlier test is found again and
    // reused. A negative index means that the type has no pool yet.
    if (mPoolIndex < 0)
      mPoolIndex = mManager->createNewPool(*OvTestLoaderItem::msTestType);
    ASSERT_GE(mPoolIndex, 0);
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The name of a parameterized test holds a slash, such as "SomeTest/Text". It becomes
    // "SomeTest_Text", which keeps the name one folder of the URL.
    for (char& c : name)
      if (c == '/')
        c = '_';
    // The test's name in the URLs keeps tests apart: the shared manager gives the same object for
    // the same URL, so a common URL would let one test see another's resource.
    mPrefix = "file:///resources/lod/" + name + "/";
  }
  void TearDown() override
  {
    // The objects read go first, since they may still hold resources. The manager's clean-up then
    // finds those resources released.
    for (OvObject* object : mResults)
      object->destroy();
    mManager->cleanUp();
    OvResourceReportTest::TearDown();
  }
  OvCacheLODSet* makeSet(std::vector<OvCacheLevelDescription*> levels, int poolIndex)
  {
    OvCacheLODSet* set = OvCacheLODSet::create();
    // Index 1000 lies past the end, where an insertion appends, so the levels keep the order of
    // the vector.
    for (OvCacheLevelDescription* l : levels)
      EXPECT_TRUE(set->insertLevel(l, 1000));
    set->setPoolIndex(poolIndex);
    set->setBound(OvFoundation::OvBox<double>(OvVec3<double>(1, 2, 3), OvVec3<double>(4, 5, 6)));
    return set;
  }
  // The objects read back, destroyed with the fixture.
  OvObject* loadOne(const std::string& bytes, const OvFoundation::OvType* requested)
  {
    std::vector<OvObject*> objects = load(bytes, GetParam(), requested);
    // Everything read is kept for destruction before the count is checked, so a wrong number of
    // objects gives null to the test without losing them.
    mResults.insert(mResults.end(), objects.begin(), objects.end());
    return objects.size() == 1 ? objects[0] : nullptr;
  }
  std::string url(const std::string& name) const { return mPrefix + name; }

  OvResourceManager* mManager = nullptr;
  // Stays -1, the value for no pool, until `SetUp` finds or makes one.
  int mPoolIndex = -1;
  std::string mPrefix;
  // Objects the test owns. A resource of the manager must be taken out before `TearDown`, which
  // destroys whatever is left here.
  std::vector<OvObject*> mResults;
};

TEST_P(OvCacheLODSetTest, ASetReadAsASetKeepsItsLevelsTypeAndBound)
{
  OvCacheLODSet* set = makeSet({level(url("small?size=10"), 10, OvCacheLevelDescription::eAlwaysKeep),
                                level(url("big?size=90"), 90, OvCacheLevelDescription::eNeverDelete)},
                               mPoolIndex);
  // There are two levels, so 7 is out of range. The file gets the clamped value 1, the index of
  // the last level.
  set->setReferenceLevelIndex(7);
  const std::string bytes = save(*set, GetParam());
  keepSeed("levels", GetParam(), bytes);
  set->destroy();

  OvCacheLODSet* read = OvCacheLODSet::cast(loadOne(bytes, &OvCacheLODSet::getType()));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getPoolIndex(), mPoolIndex);
  EXPECT_EQ(read->getReferenceLevelIndex(), 1u) << "written clamped to the last level";
  // The current level is a matter of the running program: a set just read has none, shown by -1
  // and a null level.
  EXPECT_EQ(read->getCurrentLevelIndex(), -1);
  EXPECT_EQ(read->editCurrentLevel(), nullptr);
  EXPECT_EQ(read->getBound().getCenter(), OvVec3<double>(1, 2, 3));
  EXPECT_EQ(read->getBound().getSize(), OvVec3<double>(4, 5, 6));
  ASSERT_EQ(read->getNbLevels(), 2u);
  EXPECT_EQ(read->getLevel(0)->getResourceURLString(), url("small?size=10"));
  EXPECT_EQ(read->getLevel(1)->getSize(), 90u);
  EXPECT_EQ(read->getLevel(0)->getCachePolicy(), OvCacheLevelDescription::eAlwaysKeep);
  EXPECT_EQ(read->getLevel(1)->getCachePolicy(), OvCacheLevelDescription::eNeverDelete);
  EXPECT_EQ(read->getLevel(2), nullptr);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_P(OvCacheLODSetTest, ASetReadInPlaceOfAResourceGivesTheManagedResourceOfItsFirstLargestLevel)
{
  OvCacheLODSet* set =
      makeSet({level(url("a?size=10"), 10), level(url("b?size=50"), 50), level(url("c?size=50"), 50)}, mPoolIndex);
  const std::string bytes = save(*set, GetParam());
  keepSeed("resolved", GetParam(), bytes);
  set->destroy();

  OvObject* read = loadOne(bytes, nullptr);
  OvTestResource* resource = dynamic_cast<OvTestResource*>(read);
  ASSERT_NE(resource, nullptr) << (read != nullptr ? read->getTypeName() : "nothing");
  // Inserting the same URL again gives back the resource already live, so equal pointers prove
  // that the reader returned the managed object and not a copy.
  EXPECT_EQ(resource, mManager->insert(OvURL(url("b?size=50")), static_cast<unsigned>(mPoolIndex)))
      << "the first of the two largest levels, the manager's own live object";
  EXPECT_TRUE(resource->isInResourceManager());
  // The resource belongs to the manager. Left in the list, it would be destroyed by `TearDown`.
  mResults.clear();
  EXPECT_TRUE(mReports.take().empty());
}

TEST_P(OvCacheLODSetTest, SetsThatCannotResolveStayThemselves)
{
  // No pool: the "type" written is empty and reads back as no pool.
  OvCacheLODSet* unpooled = makeSet({level(url("a?size=10"), 10)}, -1);
  // The largest level has neither a URL nor an embedded resource.
  OvCacheLODSet* empty = makeSet({level(url("a?size=10"), 10), level(std::string(), 20)}, mPoolIndex);
  // In the second set the level of size 20 is the largest and cannot be resolved. The reader does
  // not fall back to the level of size 10, though that one has a URL.
  for (OvCacheLODSet* set : {unpooled, empty}) {
    const std::string bytes = save(*set, GetParam());
    set->destroy();
    OvCacheLODSet* read = OvCacheLODSet::cast(loadOne(bytes, nullptr));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getNbLevels(), set == unpooled ? 1u : 2u);
  }
  // The results stand in the order of the loop: index 0 is the set without a pool, index 1 the one
  // with an empty largest level.
  EXPECT_EQ(OvCacheLODSet::cast(mResults[0])->getPoolIndex(), -1);
  EXPECT_EQ(OvCacheLODSet::cast(mResults[1])->getPoolIndex(), mPoolIndex);
}

TEST_P(OvCacheLODSetTest, AnEmbeddedLargestLevelIsReturnedAsTheCallersOwnObject)
{
  // Size 64 beats size 10, so the embedded image decides what the set resolves to and the URL of
  // the first level plays no part.
  OvCacheLODSet* set = makeSet({level(url("a?size=10"), 10), embeddedLevel(OvColor(1, 0, 0, 1), 4, 64)}, mPoolIndex);
  const std::string bytes = save(*set, GetParam());
  keepSeed("embedded", GetParam(), bytes);

  OvCacheLODSet* copy = OvCacheLODSet::cast(loadOne(bytes, &OvCacheLODSet::getType()));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->getLevel(1)->getResource(), nullptr) << "the embedded image is read into a loader item";
  const OvImage* embedded = dynamic_cast<const OvImage*>(copy->getLevel(1)->getResource()->getData());
  ASSERT_NE(embedded, nullptr);
  EXPECT_EQ(embedded->getWidth(), 4u);

  // The same bytes are read a second time without a requested type, and the set gives way to its
  // image.
  OvImage* image = dynamic_cast<OvImage*>(loadOne(bytes, nullptr));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getWidth(), 4u);
  EXPECT_EQ(image->getPixelColor(1, 1, 0), OvColor(1, 0, 0, 1));
  EXPECT_EQ(image->getLoader(), nullptr) << "no loader item is left holding it";
  // No references means that the image is the caller's to destroy. It therefore stays in the
  // results, unlike a managed resource.
  EXPECT_EQ(image->getNbReferences(), 0);
  set->destroy();
}

TEST_P(OvCacheLODSetTest, TheManagedImageShowsTheEmbeddedPreviewMeanwhile)
{
  OvPreviewImageLoaderItem::registerType();
  int imagePool = mManager->getPoolIndex(*OvPreviewImageLoaderItem::msTestType);
  if (imagePool < 0)
    imagePool = mManager->createNewPool(*OvPreviewImageLoaderItem::msTestType);
  ASSERT_GE(imagePool, 0);
  // The largest level, 4096, has a URL and leads to a managed image. The embedded one, of size 1,
  // can only serve as its preview.
  OvCacheLODSet* set = makeSet({embeddedLevel(OvColor(0, 1, 0, 1), 8, 1), level(url("full.png"), 4096)}, imagePool);
  const std::string bytes = save(*set, GetParam());
  set->destroy();

  OvImage* image = dynamic_cast<OvImage*>(loadOne(bytes, nullptr));
  ASSERT_NE(image, nullptr);
  mResults.clear();
  EXPECT_TRUE(image->isInResourceManager());
  EXPECT_EQ(image, mManager->insert(OvURL(url("full.png")), static_cast<unsigned>(imagePool)));
  // The live image started 2 wide in `createData`. A width of 8 shows that the preview replaced
  // its pixels while the object itself stayed the manager's.
  EXPECT_EQ(image->getWidth(), 8u) << "the live image took the preview's pixels";
  EXPECT_EQ(image->getPixelColor(3, 3, 0), OvColor(0, 1, 0, 1));
}

TEST_P(OvCacheLODSetTest, ATypeThatIsNoLoaderItemIsRefusedAndCreatesNothing)
{
  // Here the largest level has a URL and a pool, so this set would resolve if its type name were
  // accepted. A set coming back is thus due to the refused name.
  OvCacheLODSet* set = makeSet({level(url("a?size=10"), 10), embeddedLevel(OvColor(1, 1, 0, 1), 2, 4)}, mPoolIndex);
  std::string bytes = save(*set, GetParam());
  set->destroy();
  // The same file naming other types: an image, the set's own type, an unknown name.
  const std::string original = OvTestLoaderItem::msTestType->getName();
  // OvTextureBlender and OvUnknownTypeXYZ have the test type's length, for the binary form.
  for (const std::string& other :
       {std::string("OvImageSet"), std::string("OvCacheLODSet"), std::string("OvTestLoaderItemX"),
        std::string("OvTextureBlender"), std::string("OvUnknownTypeXYZ")}) {
    // The test type's name has 16 characters, so the binary run tries the last two of the five
    // names.
    if (GetParam() == OvEncoding::eBinary && other.size() != original.size())
      continue; // a binary string carries its length: only same-length names are swapped in place
    // Each name is put into a fresh copy, as the search for the original name would fail in bytes
    // already changed.
    std::string changed = bytes;
    const size_t at = changed.find(original);
    ASSERT_NE(at, std::string::npos);
    changed.replace(at, original.size(), other);
    OvCacheLODSet* read = OvCacheLODSet::cast(loadOne(changed, nullptr));
    ASSERT_NE(read, nullptr) << other;
    EXPECT_EQ(read->getPoolIndex(), -1) << other;
    ASSERT_EQ(read->getNbLevels(), 2u) << other;
    EXPECT_EQ(read->getLevel(1)->getResource(), nullptr) << other << ": the embedded object is dropped";
    const std::vector<std::string> reports = mReports.take();
    ASSERT_FALSE(reports.empty()) << other;
    EXPECT_NE(reports.front().find("is not a cache data loader item type"), std::string::npos) << reports.front();
  }
}

// Text files edited into the older and the deprecated forms.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
  // Only the first occurrence is replaced. A missing `from` fails the test and returns the text
  // unchanged, so an edit that did not happen cannot pass unnoticed.
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos)
    text.replace(at, from.size(), to);
  return text;
}

// The record that opens with `open` at or after `from` and closes with `close`. When `with` is
// given, it takes the record's place in `text`.
std::string record(std::string& text, const std::string& open, const std::string& close,
                   const std::string* with = nullptr, size_t from = 0)
{
  // Passing the end of one record as `from` reaches the next one of the same kind, which is how a
  // test picks the second image of a file.
  const size_t begin = text.find(open, from);
  EXPECT_NE(begin, std::string::npos) << open;
  if (begin == std::string::npos)
    return std::string();
  // The length includes the closing tag: a record opening at 10 whose 5-character close stands at
  // 50 is 50 + 5 - 10 = 45 long.
  const size_t length = text.find(close, begin) + close.size() - begin;
  // Copied before the replacement, which overwrites this stretch of `text`.
  const std::string found = text.substr(begin, length);
  if (with != nullptr)
    text.replace(begin, length, *with);
  return found;
}

// The one set of a saved text, as a record to put inside another set's file.
std::string innerSetRecord(std::string saved)
{
  // The opening with ".2" passes over the plain `<OvCacheLODSet>` block that holds the version
  // number. `saved` is taken by value because `record` needs a text it may change.
  return record(saved, "<OvCacheLODSet.2", "</OvCacheLODSet.2>");
}

TEST_P(OvCacheLODSetTest, VersionZeroSetsFindTheirReferenceLevelByURL)
{
  if (GetParam() == OvEncoding::eBinary)
    GTEST_SKIP() << "the older form is written by hand in the text form";
  // The last level has the smallest size, so index 2 can come only from clamping and index 1 only
  // from finding the URL of "b".
  OvCacheLODSet* set = makeSet({level(url("a"), 10), level(url("b"), 20), level(url("c"), 5)}, mPoolIndex);
  const std::string bytes = save(*set, GetParam());
  set->destroy();
  const std::string header = "<OvCacheLODSet>\n2\n</OvCacheLODSet>";
  // Cuts out everything from the type up to the bound, the stretch where the older form has a URL
  // in place of a type and a reference index.
  const std::string typeAndRef = bytes.substr(bytes.find("<type>"), bytes.find("<bound>") - bytes.find("<type>"));
  for (const std::string& reference : {std::string("b"), std::string("nowhere")}) {
    std::string old = replaced(bytes, header, "<OvCacheLODSet>\n0\n</OvCacheLODSet>");
    old = replaced(old, typeAndRef, "<URL>\n\"" + url(reference) + "\"\n</URL>\n");
    old = replaced(old, "<lodPolicy>\nnull\n</lodPolicy>\n", std::string());
    OvCacheLODSet* read = OvCacheLODSet::cast(loadOne(old, nullptr));
    ASSERT_NE(read, nullptr) << "without a type a version-0 set has no pool and stays a set";
    EXPECT_EQ(read->getPoolIndex(), -1);
    ASSERT_EQ(read->getNbLevels(), 3u);
    EXPECT_EQ(read->getReferenceLevelIndex(), reference == "b" ? 1u : 2u)
        << "a URL of no level leaves the index unset, which the accessor clamps to the last level";
  }
  const std::vector<std::string> reports = mReports.take();
  // The message is built only when the check fails, so `front` is not called on an empty list.
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_P(OvCacheLODSetTest, ALevelOfDetailPolicyIsReportedAndSkipped)
{
  if (GetParam() == OvEncoding::eBinary)
    GTEST_SKIP() << "the deprecated field is written by hand in the text form";
  OvCacheLODSet* set = makeSet({level(url("a?size=10"), 10)}, mPoolIndex);
  const std::string bytes = save(*set, GetParam());
  set->destroy();
  // A complete object stands where the saved file has null, so the reader has to step over a whole
  // record to reach what follows.
  const std::string policy = "<lodPolicy>\n<OvCacheLevelDescription.0 def=\" 9 \" >\n<OvCacheLevelDescription>\n0\n"
                             "</OvCacheLevelDescription>\n</OvCacheLevelDescription.0>\n</lodPolicy>";
  const std::string edited = replaced(bytes, "<lodPolicy>\nnull\n</lodPolicy>", policy);
  OvCacheLODSet* read = OvCacheLODSet::cast(loadOne(edited, &OvCacheLODSet::getType()));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getNbLevels(), 1u);
  const std::vector<std::string> reports = mReports.take();
  // Exactly one report is expected, and the level count above shows that the rest of the set was
  // still read.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("OvCacheLODSet::read : ResourceLODPolicy is deprecated, cannot be read."),
            std::string::npos)
      << reports[0];
}

// A set that stands aside where a field of another set reads an object: the reader gets the
// managed resource of the inner set's level, which it may not keep as embedded content, and
// which the manager must let go once the reader dropped it.
struct OvNestedSetRow
{
  // Names the row in the trace of a failure.
  const char* name;
  // Without a pool the outer set is written with no type, so its levels get no loader item to hold
  // embedded content.
  bool outerHasPool;
  // Where the inner set stands: in place of the embedded content of the outer set's second
  // level, or in the deprecated "lodPolicy" field.
  bool inPolicyField;
};

TEST_P(OvCacheLODSetTest, ASetStandingAsideInsideAnotherIsLetGoWhenTheReaderDropsIt)
{
  if (GetParam() == OvEncoding::eBinary)
    GTEST_SKIP() << "the nested set is written by hand in the text form";
  const OvNestedSetRow rows[] = {
      {"the content of a level of a set of the pool", true, false},
      {"the content of a level of a set without a pool", false, false},
      {"the level-of-detail policy of a set", true, true},
  };
  const std::string innerURL = url("inner?size=30");
  OvCacheLODSet* inner = makeSet({level(innerURL, 30)}, mPoolIndex);
  std::string innerText = save(*inner, GetParam());
  inner->destroy();
  // The numbers 1 and 2 of the inner file become 21 and 22, so that they do not meet the same
  // numbers in the outer file that takes the record in.
  innerText =
      replaced(replaced(innerSetRecord(innerText), "def=\" 1 \"", "def=\" 21 \""), "def=\" 2 \"", "def=\" 22 \"");
  for (const OvNestedSetRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Counted before the read, so that the check at the end of the row shows that no resource was
    // left behind.
    const unsigned resources = mManager->getNbResources();
    OvCacheLODSet* outer = makeSet({level(url("a?size=10"), 10), embeddedLevel(OvColor(1, 0, 0, 1), 2, 64)},
                                   row.outerHasPool ? mPoolIndex : -1);
    std::string text = save(*outer, GetParam());
    outer->destroy();
    if (row.inPolicyField) {
      text = replaced(text, "<lodPolicy>\nnull\n</lodPolicy>", "<lodPolicy>\n" + innerText + "\n</lodPolicy>");
    } else {
      // The whole image record gives way to the inner set, so the level's content is now an object
      // that resolves to a managed resource.
      record(text, "<OvImage.1", "</OvImage.1>", &innerText);
    }
    keepSeed(std::string("nested-") + (row.inPolicyField  ? "policy"
                                       : row.outerHasPool ? "content"
                                                          : "unpooled"),
             GetParam(), text);

    // The requested type keeps the outer set a set. The inner one, read for a field, may still
    // stand aside.
    OvCacheLODSet* read = OvCacheLODSet::cast(loadOne(text, &OvCacheLODSet::getType()));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->getNbLevels(), 2u);
    if (row.inPolicyField)
      EXPECT_NE(read->getLevel(1)->getResource(), nullptr) << "the level keeps its own embedded image";
    else
      EXPECT_EQ(read->getLevel(1)->getResource(), nullptr) << "a managed resource is never embedded content";
    // Destroyed here and then cleared from the list, so that the outer set drops its hold before
    // the clean-up and `TearDown` does not destroy it again.
    for (OvObject* object : mResults)
      object->destroy();
    mResults.clear();
    mManager->cleanUp();
    // Checked only after the clean-up, which is what removes a resource that nobody refers to any
    // more.
    EXPECT_EQ(mManager->getResourceCacheEntry(OvURL(innerURL)).getPointer(), nullptr)
        << "the resource the inner set stood aside for is released with the reader's claim";
    EXPECT_EQ(mManager->getNbResources(), resources);
    // Empties the reports before the next row. This test makes no claim about their wording.
    mReports.take();
  }
}

// A set read inside another may name one of the outer set's levels. When that level is its
// largest and holds an embedded image, the image stays with the outer set, which still reads
// as a set or stands aside for it.
TEST_P(OvCacheLODSetTest, ASetInsideAnotherNamingOneOfItsLevelsLeavesThatLevelItsContent)
{
  if (GetParam() == OvEncoding::eBinary)
    GTEST_SKIP() << "the nested set is written by hand in the text form";
  const std::string levelEnd = "</OvCacheLevelDescription.0>";
  for (const bool outerHasPool : {true, false}) {
    SCOPED_TRACE(outerHasPool ? "an outer set of the pool" : "an outer set without a pool");
    // The first level, of size 64, is the largest and 4 pixels wide. The second differs in width
    // and colour, so a mix-up of the two images would show.
    OvCacheLODSet* outer =
        makeSet({embeddedLevel(OvColor(1, 0, 0, 1), 4, 64), embeddedLevel(OvColor(0, 1, 0, 1), 2, 8)}, mPoolIndex);
    std::string text = save(*outer, GetParam());
    outer->destroy();
    if (!outerHasPool) {
      // Registered before the read so that the name swapped in is a known loader item type. No
      // pool is made for it, which keeps the outer set from resolving.
      OvUnpooledLoaderItem::registerType();
      text = replaced(text, "\"OvTestLoaderItem\"", "\"OvUnpooledLoaderItem\"");
    }
    const std::string definition = "<OvCacheLevelDescription.0 def=\" ";
    const size_t at = text.find(definition);
    ASSERT_NE(at, std::string::npos);
    // Takes what stands between the opening and the next space: from `def=" 5 "` it gets "5".
    const std::string id =
        text.substr(at + definition.size(), text.find(' ', at + definition.size()) - (at + definition.size()));

    OvCacheLODSet* inner = makeSet({level(url("inner?size=30"), 30)}, mPoolIndex);
    std::string innerText = save(*inner, GetParam());
    inner->destroy();
    innerText = replaced(innerSetRecord(innerText), "def=\" 1 \"", "def=\" 21 \"");
    // A record with "use" points to an object defined earlier in the file. The inner set thereby
    // shares the outer set's first level and does not define one.
    const std::string reference = "<OvCacheLevelDescription.0 use=\" " + id + " \" >\n" + levelEnd;
    // Swaps the inner set's only level for that reference, which makes the outer level the inner
    // set's largest too.
    record(innerText, "<OvCacheLevelDescription.0", levelEnd, &reference);
    // The inner set takes the place of the outer set's second image.
    record(text, "<OvImage.1", "</OvImage.1>", &innerText, text.find("</OvImage.1>"));
    keepSeed(outerHasPool ? "nested-names-outer-level" : "nested-unpooled-names-outer-level", GetParam(), text);

    OvCacheLODSet* read = OvCacheLODSet::cast(loadOne(text, &OvCacheLODSet::getType()));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->getNbLevels(), 2u);
    ASSERT_NE(read->getLevel(0)->getResource(), nullptr);
    const OvImage* kept = dynamic_cast<const OvImage*>(read->getLevel(0)->getResource()->getData());
    ASSERT_NE(kept, nullptr) << "the outer set's level keeps its embedded image";
    EXPECT_EQ(kept->getWidth(), 4u);
    // Only an outer set with a pool can stand aside, so the second read without a requested type
    // is made for that case alone.
    if (outerHasPool) {
      OvImage* image = dynamic_cast<OvImage*>(loadOne(text, nullptr));
      ASSERT_NE(image, nullptr) << "the outer set stands aside for its own largest level";
      EXPECT_EQ(image->getWidth(), 4u);
      // Red and 4 wide is the outer set's first image: the inner set, though read on the way, did
      // not take it.
      EXPECT_EQ(image->getPixelColor(1, 1, 0), OvColor(1, 0, 0, 1));
    }
    for (OvObject* object : mResults)
      object->destroy();
    mResults.clear();
    mManager->cleanUp();
    mReports.take();
  }
}

// These names end the test names, as in "/Text", and so reach the URLs built in `SetUp`.
INSTANTIATE_TEST_SUITE_P(Encodings, OvCacheLODSetTest, ::testing::Values(OvEncoding::eText, OvEncoding::eBinary),
                         [](const ::testing::TestParamInfo<OvEncoding>& info) {
                           return info.param == OvEncoding::eText ? "Text" : "Binary";
                         });

TEST(OvCacheLODSetAccessTest, LevelsAreInsertedReplacedAndRemovedWithinRange)
{
  OvCacheLODSet* set = OvCacheLODSet::create();
  EXPECT_FALSE(set->insertLevel(nullptr, 0));
  // With no levels there is nothing to clamp to, so the unset index shows as the largest unsigned
  // value.
  EXPECT_EQ(set->getReferenceLevelIndex(), ~0u);
  OvCacheLevelDescription* a = level("file:///a", 1);
  OvCacheLevelDescription* b = level("file:///b", 2);
  OvCacheLevelDescription* c = level("file:///c", 3);
  // Index 5 in an empty set appends, so `a` lands at 0. Inserting `b` at 0 then pushes `a` to 1.
  EXPECT_TRUE(set->insertLevel(a, 5));
  EXPECT_TRUE(set->insertLevel(b, 0));
  EXPECT_EQ(set->getLevel(0), b);
  EXPECT_EQ(set->getReferenceLevelIndex(), 1u) << "clamped to the last level";
  EXPECT_EQ(set->getReferenceLevel(), a);
  set->setLevel(c, 1);
  set->setLevel(nullptr, 0);
  set->setLevel(a, 9);
  EXPECT_EQ(set->getLevel(1), c);
  // Index 7 is past the end and removes nothing. Removing index 0 moves `c` down to the front.
  set->removeLevel(7);
  set->removeLevel(0);
  EXPECT_EQ(set->getNbLevels(), 1u);
  EXPECT_EQ(set->getLevel(0), c);
  set->destroy();
}

// Cache sorter

class OvCacheSorterTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvTestLoaderItem::registerType();
    mManager = OvResourceManager::get();
    ASSERT_NE(mManager, nullptr);
    // These tests compare the whole use order of a pool, so they ask for a new one and do not look
    // for one already made, as the set tests do.
    mPoolIndex = mManager->createNewPool(*OvTestLoaderItem::msTestType);
    mPool = mManager->editPool(static_cast<unsigned>(mPoolIndex));
    mPool->setMaxMemory(1 << 20);
    const std::string prefix = "file:///resources/sorter/" +
                               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "/";
    for (int i = 0; i < 4; ++i) {
      OvResourceCacheData* data = mManager->insert(OvURL(prefix + std::to_string(i) + "?size=1"), unsigned(mPoolIndex));
      // The reference keeps the resource alive through the manager's updates. `TearDown` gives it
      // back.
      data->addReference();
      mResources.push_back(data);
    }
    mManager->update();
    mManager->resetUpdateTimeStamp();
  }
  void TearDown() override
  {
    // This switch belongs to the shared manager. It is turned on again here in case a test stopped
    // while it was off.
    mManager->enableMRU(true);
    for (OvResourceCacheData* data : mResources) {
      // The fixture's own reference goes first, so that it no longer counts when the resource is
      // destroyed.
      data->removeReference();
      data->destroy(true);
    }
    mManager->cleanUp();
  }
  // Read from the front of the pool's list, so index 0 is the resource marked as used most
  // recently.
  std::vector<const OvResourceCacheData*> useOrder() const
  {
    std::vector<const OvResourceCacheData*> order;
    for (const auto& entry : mPool->getMRUList())
      order.push_back(entry->getResourceData());
    return order;
  }

  OvResourceManager* mManager = nullptr;
  OvResourceManagerPool* mPool = nullptr;
  int mPoolIndex = -1;
  // Holds one reference to each resource, taken in `SetUp`. The index in this list is the number
  // in the URL.
  std::vector<OvResourceCacheData*> mResources;
};

TEST_F(OvCacheSorterTest, FlushMarksTheNearestUsedFirst)
{
  // Distances 30, 20 and 10 go to resources 2, 0 and 3. Nearest first this gives 3, 0, 2, and
  // resource 1, which was not passed in, comes last.
  mManager->sortUsed(*mResources[2], 30.0f);
  mManager->sortUsed(*mResources[0], 20.0f);
  mManager->sortUsed(*mResources[3], 10.0f);
  // Until the flush the resources only wait in the sorter's list.
  EXPECT_EQ(mPool->getSorter().getResourceList().size(), 3u);
  mManager->flushAllCacheSorter();
  EXPECT_TRUE(mPool->getSorter().getResourceList().empty());
  const std::vector<const OvResourceCacheData*> order = useOrder();
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0], mResources[3]);
  EXPECT_EQ(order[1], mResources[0]);
  EXPECT_EQ(order[2], mResources[2]);
  EXPECT_EQ(order[3], mResources[1]) << "the resource not drawn stays behind";
}

TEST_F(OvCacheSorterTest, WithoutMRUFlushMarksNothingButEmptiesTheList)
{
  const std::vector<const OvResourceCacheData*> before = useOrder();
  mManager->sortUsed(*mResources[3], 1.0f);
  mManager->enableMRU(false);
  // Pushed straight into the sorter after the switch, so the list is sure to hold something when
  // the flush has to empty it without marking.
  mPool->editSorter().push(mResources[2], 2.0);
  mManager->flushAllCacheSorter();
  EXPECT_TRUE(mPool->getSorter().getResourceList().empty());
  EXPECT_EQ(useOrder(), before);

  // Turned on again so that the next check depends on the disabled sorter alone.
  mManager->enableMRU(true);
  mManager->disableAllSorter();
  mManager->sortUsed(*mResources[3], 1.0f);
  EXPECT_TRUE(mPool->getSorter().getResourceList().empty()) << "a disabled sorter takes nothing";
  mManager->enableAllSorter();
  EXPECT_TRUE(mPool->getSorter().isEnabled());

  // A sort callback of the caller's own decides the order; null restores the default.
  mPool->editSorter().setSortCallback([](OvCacheSorter::EntryList& list) {
    // Farthest first: distances 1 and 2 sort as 2, 1, which puts resource 2 at the front. The
    // default order would put resource 1 there.
    std::sort(list.begin(), list.end(),
              [](const OvCacheSorter::Entry& a, const OvCacheSorter::Entry& b) { return a.distance > b.distance; });
  });
  mManager->sortUsed(*mResources[1], 1.0f);
  mManager->sortUsed(*mResources[2], 2.0f);
  mManager->flushAllCacheSorter();
  EXPECT_EQ(useOrder()[0], mResources[2]);
  mPool->editSorter().setSortCallback(nullptr);
  EXPECT_EQ(mPool->getSorter().getSortCallback(), &OvCacheSorter::defaultSort);
}

} // namespace
} // namespace OvCacheLODSetTestCases
