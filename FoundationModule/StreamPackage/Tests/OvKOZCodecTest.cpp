/*
 * Loads compressed archives through OvIOManager and checks which object file inside is read, what
 * a failed load gives back and how references cross an archive's boundary. The bytes to pack come
 * from saving objects to scratch files and reading those back, after which addArchive offers them
 * as entries under an archive name. Loading needs a reader, so the tests call addPlugin before any
 * load that should succeed.
 */
#include "SystemPackage/Tests/OvArchiveTestSupport.h"

#include "FieldPackage/OvField.h"
#include "StreamPackage/OvFieldSet.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "StreamPackage/OvIOManager.h"
#include "StreamPackage/OvKOZCodec.h"
#include "SystemPackage/OvMIMEManager.h"
#include "SystemPackage/OvResource.h"

#include "OvLinkedObject.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace OvFoundation;
using namespace OvFoundation::Testing;

namespace {

class OvKOZCodecTest : public OvArchiveFixture
{
protected:
  // The bytes of an object file holding one field set labelled `label`.
  std::string objectFile(const std::string& name, const std::string& label)
  {
    // The prefix keeps this scratch file apart from a file or archive that a test makes under the
    // plain name, and leaves the extension as it was.
    const OvURL file = url("source-" + name);
    OvFieldSet* options = static_cast<OvFieldSet*>(OvObject::create("OvFieldSet"));
    options->pushParameter("label", OvField(label));
    EXPECT_TRUE(OvIOManager::get().saveObject(file, options, OvSaveAttribute::null()));
    // Saving does not take the object over, so it is destroyed here.
    options->destroy();
    std::ifstream in(file.getLocalPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Gives one label per loaded object, in load order, and destroys the objects. The result of
  // loadObjects goes to id, so a caller can tell a failed load from its number as well as from the
  // empty list.
  std::vector<std::string> loadLabels(const OvURL& archive, int& id)
  {
    std::vector<OvObject*> objects;
    id = OvIOManager::get().loadObjects(archive, objects, OvLoadAttribute::null());
    std::vector<std::string> labels;
    for (OvObject* object : objects) {
      const OvFieldSet* set = dynamic_cast<const OvFieldSet*>(object);
      const OvField* label = set != nullptr ? set->getValue("label") : nullptr;
      // An object of another class or without a label gives "?", so it shows up in the comparison
      // instead of being dropped. The text is copied before the object is destroyed.
      labels.push_back(label != nullptr ? label->toString() : "?");
      object->destroy();
    }
    return labels;
  }
};

TEST_F(OvKOZCodecTest, TheCodecIsFoundForBothCompressedExtensions)
{
  ASSERT_NE(OvKOZCodec::getInstance(), nullptr);
  // The last name checks that the case of the extension does not matter.
  for (const char* name : {"scene.koz", "scene.k3z", "scene.KOZ"}) {
    SCOPED_TRACE(name);
    std::vector<OvCodec*> codecs;
    OvIOManager::get().editMIMEManager().getCompliantCodecs(url(name), codecs);
    // Must stop the test on failure, because front() on an empty vector is undefined.
    ASSERT_EQ(codecs.size(), 1u);
    EXPECT_EQ(codecs.front(), OvKOZCodec::getInstance());
  }
  const OvType* type = OvType::getType("OvKOZCodec");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->getParent()->getName(), "OvCodec");
  OvObject* made = OvObject::create("OvKOZCodec");
  ASSERT_NE(made, nullptr);
  // The factory makes a separate object, so destroying it leaves the shared instance alone.
  EXPECT_NE(made, OvKOZCodec::getInstance());
  made->destroy();
}

TEST_F(OvKOZCodecTest, AnArchiveLoadsTheObjectFileNamedAfterIt)
{
  addPlugin("OvZipReader");
  const std::string pack = objectFile("pack.koa", "pack");
  const std::string other = objectFile("other.koa", "other");
  // Empty labels mean that the load must fail.
  struct Case
  {
    const char* archive;
    OvMemoryArchives::OvEntries entries;
    std::vector<std::string> labels;
  };
  // In the first row other.koa comes first, so taking the first entry would give "other" instead
  // of "pack". In the second both entries match the archive's name, and just scene.koa may be
  // loaded.
  const Case cases[] = {
      {"pack.koz", {{"other.koa", other}, {"pack.koa", pack}}, {"pack"}},
      {"scene.k3z", {{"scene.koa", pack}, {"scene.kob", other}}, {"pack"}},
      {"binary.koz", {{"binary.kob", objectFile("binary.kob", "binary")}}, {"binary"}},
      {"nested/deep.koz", {{"deep.ova", objectFile("deep.ova", "version 4")}}, {"version 4"}},
      // The name must match exactly, and only at the archive's root.
      {"none.koz", {{"other.koa", other}, {"None.koa", pack}, {"sub/none.koa", pack}}, {}},
      // The file found by name is of no known form.
      {"odd.koz", {{"odd.txt", "not an object file"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    const std::string archive = addArchive(c.archive, c.entries);
    int id = 0;
    EXPECT_EQ(loadLabels(OvURL(archive, OvURL::eLocalPath), id), c.labels);
    // The id is non-negative exactly when the row expects labels.
    EXPECT_EQ(id >= 0, !c.labels.empty());
  }
  takeReports();

  // A relative name is found in the caller's thread directory.
  OvResource::pushThreadDirectory(OvURL(mFolder.getPath().string() + "/nested/", OvURL::eLocalPath));
  int id = 0;
  // The bare name must lead to nested/deep.koz, which the table above added.
  EXPECT_EQ(loadLabels(OvURL("deep.koz", OvURL::eLocalPath), id), std::vector<std::string>{"version 4"});
  EXPECT_GE(id, 0);
  // Undoes the push, so later lookups do not start from the nested folder.
  OvResource::popThreadDirectory();
}

TEST_F(OvKOZCodecTest, NoReaderNoArchiveAndNoSaving)
{
  const std::string archive = addArchive("pack.koz", {{"pack.koa", objectFile("pack.koa", "pack")}});
  // Starts at a value that would count as success, so the -1 expected below has to come from the
  // load.
  int id = 0;
  EXPECT_TRUE(loadLabels(OvURL(archive, OvURL::eLocalPath), id).empty()) << "no reader registered";
  EXPECT_EQ(id, -1);

  addPlugin("OvZipReader");
  // A reader is registered by now, so this failure is due to the absent archive.
  EXPECT_TRUE(loadLabels(url("missing.koz"), id).empty());
  EXPECT_EQ(id, -1);

  OvFieldSet* options = static_cast<OvFieldSet*>(OvObject::create("OvFieldSet"));
  EXPECT_FALSE(OvIOManager::get().saveObject(url("saved.koz"), options, OvSaveAttribute::null()));
  options->destroy();
  // A refused save must not leave an empty or partial file behind.
  EXPECT_FALSE(std::filesystem::exists(path("saved.koz")));
  EXPECT_EQ(OvMemoryArchiveBrowser::msNbAlive, 0) << "the codec lets the archive's browser go";
}

// A version-4 file inside an archive finds a relative reference beside it in the archive,
// and a file outside refers to the archive itself.
TEST_F(OvKOZCodecTest, ReferencesOfAVersionFourFileReachIntoAndOutOfArchives)
{
  addPlugin("OvZipReader");
  // Needed before the first OvLinkedObject is made, since its getObjectType dereferences the type.
  Testing::OvLinkedObject::initializeType();
  // An empty reference leaves the URL unset, so the object is written with its own value.
  auto bytesOf = [this](const std::string& name, int value, const std::string& reference) {
    auto* object = new Testing::OvLinkedObject;
    object->mValue = value;
    if (!reference.empty())
      object->mURL = OvURL(reference);
    const OvURL file = url("source-" + name);
    EXPECT_TRUE(OvIOManager::get().saveObject(file, object, OvSaveAttribute::null()));
    object->destroy();
    std::ifstream in(file.getLocalPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // The referring object holds 0 and the child 42, so reading 42 proves that the reference was
  // followed.
  const std::string archive = addArchive(
      "pack.koz", {{"pack.ova", bytesOf("pack.ova", 0, "child.koa")}, {"child.koa", bytesOf("child.koa", 42, "")}});
  std::ofstream(path("outer.ova"), std::ios::binary) << bytesOf("outer.ova", 0, "pack.koz");

  // The archive leads from pack.ova to child.koa. The outer file takes one step more, from
  // outer.ova to pack.koz, and then the same path, so both must end at 42.
  for (const std::string& file : {archive, path("outer.ova")}) {
    SCOPED_TRACE(file);
    std::vector<OvObject*> objects;
    EXPECT_GE(OvIOManager::get().loadObjects(OvURL(file, OvURL::eLocalPath), objects, OvLoadAttribute::null()), 0);
    ASSERT_EQ(objects.size(), 1u);
    const auto* child = dynamic_cast<Testing::OvLinkedObject*>(objects[0]);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->mValue, 42);
    for (OvObject* object : objects)
      object->destroy();
  }
  EXPECT_TRUE(takeReports().empty());
  // Comes after the objects are destroyed, because they use the type until then.
  Testing::OvLinkedObject::finalizeType();
}

} // namespace
