#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvException.h"
#include "FieldPackage/OvField.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "ObjectPackage/OvType.h"
#include "OvStartedFoundationTest.h"
#include "PlatformLayer/OvPlatformFile.h"
#include "PlatformLayer/Tests/OvRefusingFolder.h"
#include "StreamPackage/OvCodec.h"
#include "StreamPackage/OvCodecPostProcess.h"
#include "StreamPackage/OvIOManager.h"
#include "StreamPackage/OvKOCodec.h"
#include "StreamPackage/OvStream.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvMIMEManager.h"
#include "SystemPackage/OvResource.h"
#include "SystemPackage/OvResourceType.h"
#include "SystemPackage/Tests/OvNamedPipeTestSupport.h"
#include "ObjectPackage/OvURL.h"

#include "OvLinkedObject.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace OvFoundation {
namespace {

using Testing::OvLinkedObject;

// Claims "nest" files: loading one loads the file named in its first line through the IO
// manager, so that the identifiers of nested loads show.
class OvNestingCodec : public OvCodec
{
public:
  OvNestingCodec(unsigned version, bool fails)
    : OvCodec("Nesting Codec", true, true, version)
    , mFails(fails)
  {
  }
  ~OvNestingCodec() override = default;

  bool internalLoad(const OvURL& url, std::vector<OvObject*>& objects, const OvLoadAttribute&) override
  {
    mSeenIds.push_back(getCurrentLoadingId());
    mSeenURLs.push_back(url);
    if (mFails)
      return false;
    std::ifstream file(url.getLocalPath());
    if (!file)
      return false;
    std::string next;
    if (std::getline(file, next) && !next.empty())
      return OvIOManager::get().loadObjects(OvURL(next), objects, ::OvFoundation::OvLoadAttribute::null()) != -1;
    return true;
  }
  bool internalSave(const OvURL&, const std::vector<const OvObject*>&, const OvSaveAttribute&) override
  {
    return false;
  }

  std::vector<int> mSeenIds;
  std::vector<OvURL> mSeenURLs;
  bool mFails;
};

// A codec of a class of its own (named codecs are filtered by class), which records what
// is asked of it in a shared log and fails every load.
class OvChoiceCodec : public OvCodec
{
public:
  OvChoiceCodec(const OvType& type, unsigned version, bool load, bool save, std::vector<std::string>& log)
    : OvCodec(type.getName(), load, save, version)
    , mType(type)
    , mLog(log)
  {
  }
  ~OvChoiceCodec() override = default;

  const OvType& getObjectType() const override { return mType; }
  void support(const OvType& type) { mSupportedTypes.push_back(&type); }

  bool internalLoad(const OvURL&, std::vector<OvObject*>&, const OvLoadAttribute&) override
  {
    mLog.push_back("load " + mType.getName());
    return false;
  }
  bool internalSave(const OvURL&, const std::vector<const OvObject*>&, const OvSaveAttribute&) override
  {
    mLog.push_back("save " + mType.getName());
    return true;
  }

private:
  const OvType& mType;
  std::vector<std::string>& mLog;
};

class OvIOManagerTest : public Testing::OvStartedFoundationTest
{
protected:
  void SetUp() override
  {
    OvStartedFoundationTest::SetUp();
    // The library start-up made the IO manager and registered the object codecs.
    OvLinkedObject::initializeType();

    std::string pattern = OvFoundation::Testing::temporaryBase() + "/ov-iomanager-XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    mRoot = pattern;
  }

  void TearDown() override
  {
    for (OvObject* object : mObjects)
      if (object)
        object->destroy();
    OvLinkedObject::finalizeType();
    OvStartedFoundationTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(mRoot, ignored);
  }

  std::vector<std::string> takeReports() { return mReports.take(); }

  static bool reported(const std::vector<std::string>& reports, const std::string& text)
  {
    return std::find(reports.begin(), reports.end(), text) != reports.end();
  }

  std::string path(const std::string& name) const { return mRoot + "/" + name; }

  static OvURL local(const std::string& path)
  {
    OvURL url;
    url.fromLocalPath(path);
    return url;
  }

  static std::string bytesOf(const std::string& path)
  {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  OvLinkedObject* make(const std::string& name, int value, const std::string& url = std::string())
  {
    auto* object = new OvLinkedObject;
    object->mName = name;
    object->mValue = value;
    if (!url.empty())
      object->mURL = OvURL(url);
    mObjects.push_back(object);
    return object;
  }

  bool save(const std::string& file, const std::vector<const OvObject*>& objects)
  {
    return OvIOManager::get().saveObjects(local(file), objects, OvSaveAttribute::null());
  }

  // The objects stay alive until the end of the test.
  int load(const OvURL& url, std::vector<OvObject*>& objects)
  {
    const int id = OvIOManager::get().loadObjects(url, objects, OvLoadAttribute::null());
    mObjects.insert(mObjects.end(), objects.begin(), objects.end());
    return id;
  }

  // Loads the file, which must give back two linked objects of 7 and -3; with `names`, named
  // "first" and "second".
  void expectFirstAndSecond(const std::string& file, bool names)
  {
    std::vector<OvObject*> objects;
    EXPECT_EQ(load(local(file), objects), 0);
    ASSERT_EQ(objects.size(), 2u);
    const auto* first = dynamic_cast<OvLinkedObject*>(objects[0]);
    const auto* second = dynamic_cast<OvLinkedObject*>(objects[1]);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_EQ(first->mValue, 7);
    EXPECT_EQ(second->mValue, -3);
    if (names) {
      EXPECT_EQ(first->mName, "first");
      EXPECT_EQ(second->mName, "second");
    }
  }

  std::string mRoot;
  std::vector<OvObject*> mObjects;
};

TEST_F(OvIOManagerTest, everyObjectExtensionSavesAndLoadsAListOfObjects)
{
  struct Case
  {
    std::string mFile;
    // Empty for the binary forms, which store no tag.
    std::string mTag;
  };
  const std::vector<Case> cases = {
      {"scene.k3a", "K3A_File_1.0"},
      {"scene.k3b", ""},
      {"scene.koa", "KOA_File_1.0"},
      {"scene.kob", ""},
      {"scene.ovb", ""},
      {"scene.KOA", "KOA_File_1.0"},
      // The version-4 text stores no tag either: it is a JSON-like document.
      {"scene.ova", ""},
  };
  const std::vector<const OvObject*> written = {make("first", 7), make("second", -3)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mFile);
    ASSERT_TRUE(save(path(c.mFile), written));
    const std::string bytes = bytesOf(path(c.mFile));
    EXPECT_FALSE(bytes.empty());
    for (const std::string tag : {"K3A_File_1.0", "K4A_File_1.0", "KOA_File_1.0", "KOB_File_1.0"})
      EXPECT_EQ(bytes.find(tag) != std::string::npos, tag == c.mTag) << tag;

    // The version-4 layer keeps reflected attributes only, and this name is none.
    ASSERT_NO_FATAL_FAILURE(expectFirstAndSecond(path(c.mFile), c.mFile != "scene.ova"));
  }
  EXPECT_TRUE(takeReports().empty());
  // The binary form carries no tag: the extension alone tells the families apart.
  EXPECT_EQ(bytesOf(path("scene.kob")), bytesOf(path("scene.ovb")));
  EXPECT_EQ(bytesOf(path("scene.kob")), bytesOf(path("scene.k3b")));
}

// A save of an object file that fails at any step leaves the file it replaces byte for byte
// as it was, with a report, and leaves no other file beside it; a save that succeeds then
// replaces it whole.
TEST_F(OvIOManagerTest, aFailedSaveLeavesThePreviousFileAsItWas)
{
  using Replacement = Platform::OvFileReplacement;
  struct Case
  {
    const char* mName;
    Replacement::OvStep mStep;
  };
  const Case cases[] = {
      {"the temporary file cannot be made", Replacement::eCreateStep},
      {"a write fails", Replacement::eWriteStep},
      {"the flush to the disk fails", Replacement::eFlushStep},
      {"the rename fails", Replacement::eRenameStep},
  };
  const std::vector<const OvObject*> previous = {make("kept", 1)};
  const std::vector<const OvObject*> next = {make("first", 7), make("second", -3)};
  for (const std::string file : {"scene.kob", "scene.koa", "scene.ova"}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(save(path(file), previous));
    const std::string kept = bytesOf(path(file));
    ASSERT_FALSE(kept.empty());
    for (const Case& c : cases) {
      SCOPED_TRACE(c.mName);
      Replacement::failReplacementStepForTesting(c.mStep);
      EXPECT_FALSE(save(path(file), next));
      Replacement::failReplacementStepForTesting(Replacement::eNoStep);
      EXPECT_EQ(bytesOf(path(file)), kept);
      EXPECT_FALSE(takeReports().empty());
      std::vector<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(mRoot))
        names.push_back(entry.path().filename().string());
      EXPECT_EQ(names, std::vector<std::string>{file});
    }
    ASSERT_TRUE(save(path(file), next));
    std::vector<OvObject*> objects;
    EXPECT_EQ(load(local(path(file)), objects), 0);
    EXPECT_EQ(objects.size(), 2u);
    EXPECT_TRUE(takeReports().empty());
    std::filesystem::remove(path(file));
  }
}

// An object file that can be written in a folder that refuses new entries (made so for real) is
// saved in place, without a report, and loads back; when the file itself refuses writing, or
// writing it in place fails, it keeps its previous bytes, with a report, and no copy is left;
// when giving the previous content back fails too, the report names the copy that holds it. A
// new object file cannot be made in such a folder: the save is reported and makes nothing.
TEST_F(OvIOManagerTest, anObjectFileInAFolderThatRefusesNewEntriesIsSavedInPlace)
{
  using Replacement = Platform::OvFileReplacement;
  struct Case
  {
    const char* mName;
    Replacement::OvStep mStep;
    std::filesystem::perms mMode;
    bool mSaved;
    // The previous content stays only in the copy a report names.
    bool mCopyStays;
  };
  const auto writable = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
  const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::group_read;
  const Case cases[] = {
      {"saved", Replacement::eNoStep, writable, true, false},
      {"the file itself is read-only", Replacement::eNoStep, readOnly, false, false},
      {"writing in place fails", Replacement::eInPlaceWriteStep, writable, false, false},
      {"writing in place and giving the content back fail", Replacement::eRestoreStep, writable, false, true},
  };
  // The copies made aside while writing in place go to the temporary folder: one of the test's
  // own, so that what stays there can be seen.
  struct TemporaryFolder
  {
    TemporaryFolder()
    {
      std::string pattern = OvFoundation::Testing::temporaryBase() + "/ov-iomanager-temporary-XXXXXX";
      if (mkdtemp(&pattern[0]) != nullptr)
        mPath = pattern;
      const char* old = std::getenv("TMPDIR");
      mHad = old != nullptr;
      if (mHad)
        mSaved = old;
      ::setenv("TMPDIR", mPath.c_str(), 1);
    }
    ~TemporaryFolder()
    {
      if (mHad)
        ::setenv("TMPDIR", mSaved.c_str(), 1);
      else
        ::unsetenv("TMPDIR");
      std::error_code ignored;
      std::filesystem::remove_all(mPath, ignored);
    }
    std::string mPath;
    std::string mSaved;
    bool mHad = false;
  };
  const TemporaryFolder temporaryFolder;
  ASSERT_FALSE(temporaryFolder.mPath.empty());
  const std::string& temporary = temporaryFolder.mPath;
  const auto entries = [](const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    return names;
  };
  const std::vector<const OvObject*> previous = {make("kept", 1)};
  const std::vector<const OvObject*> next = {make("first", 7), make("second", -3)};
  for (const std::string file : {"scene.kob", "scene.koa", "scene.ova"}) {
    SCOPED_TRACE(file);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.mName);
      if (std::filesystem::exists(path(file)))
        std::filesystem::permissions(path(file), writable);
      ASSERT_TRUE(save(path(file), previous));
      const std::string kept = bytesOf(path(file));
      ASSERT_FALSE(kept.empty());
      std::filesystem::permissions(path(file), c.mMode);
      takeReports();
      bool saved = false;
      {
        Testing::OvRefusingFolder refusing(mRoot);
        if (!refusing.refuses())
          GTEST_SKIP() << Testing::OvRefusingFolder::skipReason();
        Replacement::failReplacementStepForTesting(c.mStep);
        saved = save(path(file), next);
        Replacement::failReplacementStepForTesting(Replacement::eNoStep);
      }
      EXPECT_EQ(saved, c.mSaved);
      const std::vector<std::string> reports = takeReports();
      EXPECT_EQ(reports.empty(), c.mSaved);
      EXPECT_EQ(entries(mRoot), std::vector<std::string>{file});
      if (c.mSaved) {
        ASSERT_NO_FATAL_FAILURE(expectFirstAndSecond(path(file), false));
      } else if (!c.mCopyStays) {
        EXPECT_EQ(bytesOf(path(file)), kept);
      }
      std::string copy;
      const std::string marker = "its previous content is in '";
      for (const std::string& report : reports)
        if (report.find(marker) != std::string::npos)
          copy = report.substr(report.find(marker) + marker.size(),
                               report.rfind('\'') - report.find(marker) - marker.size());
      if (c.mCopyStays) {
        ASSERT_FALSE(copy.empty());
        EXPECT_EQ(bytesOf(copy), kept);
        EXPECT_EQ(entries(temporary), std::vector<std::string>{std::filesystem::path(copy).filename().string()});
        std::filesystem::remove(copy);
      } else {
        EXPECT_TRUE(copy.empty());
        EXPECT_TRUE(entries(temporary).empty());
      }
    }
    std::filesystem::permissions(path(file), writable);
    std::filesystem::remove(path(file));
  }

  {
    Testing::OvRefusingFolder refusing(mRoot);
    if (!refusing.refuses())
      GTEST_SKIP() << Testing::OvRefusingFolder::skipReason();
    EXPECT_FALSE(save(path("new.kob"), next));
  }
  EXPECT_FALSE(takeReports().empty());
  EXPECT_TRUE(entries(mRoot).empty());
}

// The same on a file system that is full: the file-size limit stops the writes part of the
// way, as a full disk would.
TEST_F(OvIOManagerTest, aSaveStoppedByAFullDiskLeavesThePreviousFileAsItWas)
{
  ASSERT_TRUE(save(path("scene.koa"), {make("kept", 1)}));
  const std::string kept = bytesOf(path("scene.koa"));
  std::vector<const OvObject*> many;
  for (int i = 0; i < 200; ++i)
    many.push_back(make("object " + std::to_string(i), i));
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 256;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = save(path("scene.koa"), many);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved);
  EXPECT_EQ(bytesOf(path("scene.koa")), kept);
  EXPECT_FALSE(takeReports().empty());
}

// The file name alone chooses the form: the last extension of the name, in any case, and
// never a point in a folder's name or a name that is only an extension.
TEST_F(OvIOManagerTest, theLastExtensionOfTheFileNameChoosesTheForm)
{
  struct Case
  {
    const char* file;
    // The start of the bytes saved; empty when no codec saves the file.
    std::string start;
  };
  const std::string declaration = "<?xml";
  const Case cases[] = {
      {"scene.koa", declaration},
      {"scene.KoA", declaration},
      {"scene.ova.koa", declaration},
      {"scene.koa.ova", "{"},
      {"scene.k3a.kob", std::string("\x01\x00\x00\x00", 4)},
      {"folder.koa/scene", ""},
      {"folder.ova/scene.koa", declaration},
      {"scene.koa.", ""},
      {"scene koa", ""},
  };
  std::filesystem::create_directories(path("folder.koa"));
  std::filesystem::create_directories(path("folder.ova"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const bool saved = save(path(c.file), {make("only", 4)});
    EXPECT_EQ(saved, !c.start.empty());
    if (!saved) {
      EXPECT_FALSE(std::filesystem::is_regular_file(path(c.file)));
      takeReports();
      continue;
    }
    EXPECT_EQ(bytesOf(path(c.file)).substr(0, c.start.size()), c.start);
    std::vector<OvObject*> objects;
    EXPECT_EQ(load(local(path(c.file)), objects), 0);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_TRUE(takeReports().empty());
  }
}

TEST_F(OvIOManagerTest, unknownExtensionsMissingFilesAndEmptyListsFail)
{
  std::vector<OvObject*> objects;
  EXPECT_EQ(load(local(path("scene.xyz")), objects), -1);
  EXPECT_EQ(takeReports(), std::vector<std::string>{"OvCodecIOManager::loadObject() : Cannot find a compliant codec "
                                                    "for '" +
                                                    path("scene.xyz") + "' file."});
  EXPECT_FALSE(save(path("scene.xyz"), {make("a", 1)}));
  EXPECT_FALSE(std::filesystem::exists(path("scene.xyz")));

  EXPECT_FALSE(save(path("empty.koa"), {}));
  EXPECT_FALSE(std::filesystem::exists(path("empty.koa")));
  EXPECT_TRUE(takeReports().empty());

  const OvURL missing = local(path("missing.koa"));
  EXPECT_EQ(load(missing, objects), -1);
  const std::vector<std::string> reports = takeReports();
  EXPECT_TRUE(reported(reports, "OvKOCodec plugin: Cannot open buffer of 'missing.koa' file."));
  EXPECT_TRUE(reported(reports, "OvCodecIOManager::loadObjects() : Unable to load '" + missing.toString() + "' file."));
  EXPECT_TRUE(objects.empty());
}

// An object file that is a named pipe, or a name for a device, is refused as a file that
// cannot be opened instead of waiting for a writer or reading what the device gives. (An
// endless device is left to the resources' own test, which only opens it: a load would read it
// until memory runs out.)
TEST_F(OvIOManagerTest, anObjectFileThatIsNoPlainFileIsRefusedAtOnce)
{
  ASSERT_EQ(0, ::mkfifo(path("pipe.koa").c_str(), 0600));
  std::filesystem::create_symlink("/dev/null", path("device.koa"));
  for (const char* file : {"pipe.koa", "device.koa"}) {
    SCOPED_TRACE(file);
    std::vector<OvObject*> objects;
    int id = 0;
    EXPECT_TRUE(OvNamedPipeTestSupport::endsWithin([&]() { id = load(local(path(file)), objects); }, path("pipe.koa")))
        << "the load waited for a writer";
    EXPECT_EQ(id, -1);
    EXPECT_TRUE(objects.empty());
    const std::vector<std::string> reports = takeReports();
    EXPECT_TRUE(reported(reports, "fileBufferCreator: the file could not be opened."));
    EXPECT_TRUE(reported(reports, "OvCodecIOManager::loadObjects() : Unable to load '" + local(path(file)).toString() +
                                      "' file."));
  }
}

// The caller owns what a load hands back: an object saved twice among the roots comes back
// once (null in its later places), and a load that fails hands back nothing it read, the
// entries the vector held before left as they were.
TEST_F(OvIOManagerTest, eachObjectComesBackOnceAndAFailedLoadHandsNothingBack)
{
  OvLinkedObject* shared = make("shared", 5);
  const std::vector<const OvObject*> written = {shared, make("other", 6), shared};
  for (const char* file : {"twice.k3a", "twice.k3b", "twice.koa", "twice.kob", "twice.ovb", "twice.ova"}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(save(path(file), written));
    std::vector<OvObject*> objects;
    EXPECT_EQ(load(local(path(file)), objects), 0);
    ASSERT_EQ(objects.size(), 3u);
    const auto* first = dynamic_cast<OvLinkedObject*>(objects[0]);
    const auto* second = dynamic_cast<OvLinkedObject*>(objects[1]);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_EQ(first->mValue, 5);
    EXPECT_EQ(second->mValue, 6);
    EXPECT_EQ(objects[2], nullptr);
  }
  EXPECT_TRUE(takeReports().empty());

  // Cut inside the objects' data: the roots are made before their data is read.
  const std::string whole = bytesOf(path("twice.ova"));
  const std::size_t data = whole.find("\"Data\"");
  ASSERT_NE(data, std::string::npos);
  std::ofstream(path("cut.ova"), std::ios::binary) << whole.substr(0, data + 30);
  OvObject* before = make("before", 1);
  std::vector<OvObject*> objects = {before};
  EXPECT_EQ(OvIOManager::get().loadObjects(local(path("cut.ova")), objects, OvLoadAttribute::null()), -1);
  EXPECT_EQ(objects, std::vector<OvObject*>{before});
  EXPECT_TRUE(reported(takeReports(), "OvCodecIOManager::loadObjects() : Unable to load '" +
                                          local(path("cut.ova")).toString() + "' file."));
}

TEST_F(OvIOManagerTest, aRelativeURLInsideAFileResolvesAgainstThatFilesFolder)
{
  std::filesystem::create_directories(path("sub"));
  std::filesystem::create_directories(path("elsewhere"));
  ASSERT_TRUE(save(path("sub/child.koa"), {make("child", 42)}));
  ASSERT_TRUE(save(path("sub/outer.kob"), {make("outer", 0, "child.koa")}));
  ASSERT_EQ(bytesOf(path("sub/outer.kob")).find("value"), std::string::npos);

  const OvURL threadDirectory = OvResource::getThreadDirectory();
  for (const std::string& directory : {std::string("/"), path("elsewhere"), path("sub")}) {
    SCOPED_TRACE(directory);
    OvResource::pushCurrentDirectory(local(directory + "/"));
    std::vector<OvObject*> objects;
    EXPECT_EQ(load(local(path("sub/outer.kob")), objects), 0);
    OvResource::popCurrentDirectory();
    ASSERT_EQ(objects.size(), 1u);
    const auto* outer = dynamic_cast<OvLinkedObject*>(objects[0]);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->mValue, 42);
    EXPECT_EQ(outer->mName, "outer");
    EXPECT_EQ(outer->mURL.toString(), "child.koa");
    EXPECT_TRUE(takeReports().empty());
  }
  // Every load popped what it pushed.
  EXPECT_EQ(OvResource::getThreadDirectory(), threadDirectory);
}

// A file named inside another gives one of its roots and ends the others, each once: a root
// that is another root's component goes with its owner, whichever comes first, and the root
// taken never ends with another. A version-3 file takes the first root of the class it names
// (or makes one when there is none); a version-4 file takes the first root whatever its class.
TEST_F(OvIOManagerTest, theRootsOfAReferredFileThatAreNotTakenEndWithTheirOwners)
{
  OvDynamicObject* holder = OvDynamicObject::create();
  mObjects.push_back(holder);
  OvComponent* part = new OvComponent("part");
  ASSERT_TRUE(holder->addComponent(part));
  OvLinkedObject* child = make("child", 42);
  struct Case
  {
    const char* name;
    std::vector<const OvObject*> roots;
    int linkedValue;
    bool versionFourTakesTheComponent;
  };
  const Case cases[] = {
      {"the component first", {part, holder, child}, 42, true},
      {"the owner first", {holder, part, child}, 42, false},
      {"no root of the class", {part, holder}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(save(path("child.koa"), c.roots));
    for (const char* outer : {"outer.ova", "outer.k3a", "outer.k3b"}) {
      SCOPED_TRACE(outer);
      ASSERT_TRUE(save(path(outer), {make("outer", 0, "child.koa")}));
      std::vector<OvObject*> objects;
      EXPECT_NE(load(local(path(outer)), objects), -1);
      ASSERT_EQ(objects.size(), 1u);
      ASSERT_NE(objects[0], nullptr);
      if (std::string(outer) != "outer.ova") {
        const auto* read = dynamic_cast<OvLinkedObject*>(objects[0]);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->mValue, c.linkedValue);
      } else if (c.versionFourTakesTheComponent) {
        const OvComponent* read = OvComponent::cast(objects[0]);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->getName(), "part");
        EXPECT_EQ(read->getOwner(), nullptr);
      } else {
        const OvDynamicObject* read = OvDynamicObject::cast(objects[0]);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->getNbComponents(), 1u);
        EXPECT_EQ(read->getComponent(0)->getName(), "part");
      }
    }
  }
  takeReports();
}

TEST_F(OvIOManagerTest, aNetworkURLInsideAFileIsRefusedAndReported)
{
  ASSERT_TRUE(save(path("outer.koa"), {make("outer", 0, "http://example.com/child.koa")}));
  std::vector<OvObject*> objects;
  EXPECT_EQ(load(local(path("outer.koa")), objects), 0);
  ASSERT_EQ(objects.size(), 1u);
  const auto* outer = dynamic_cast<OvLinkedObject*>(objects[0]);
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->mValue, 0);
  EXPECT_EQ(outer->mURL.toString(), "http://example.com/child.koa");
  const std::vector<std::string> reports = takeReports();
  EXPECT_TRUE(reported(reports, "OvObject::createObject(OvStream& pStream) : Refused to load "
                                "'http://example.com/child.koa': only file and resource URLs are followed."))
      << ::testing::PrintToString(reports);
}

// The version-4 form stores a referenced object as its URL; loading follows it through the
// object codecs, a relative one from the folder of the file being read.
TEST_F(OvIOManagerTest, aVersionFourReferenceLoadsThroughTheObjectCodecs)
{
  std::filesystem::create_directories(path("sub"));
  ASSERT_TRUE(save(path("sub/child.koa"), {make("child", 42)}));
  ASSERT_TRUE(save(path("sub/outer.ova"), {make("outer", 0, "child.koa")}));
  ASSERT_TRUE(save(path("sub/absolute.ova"), {make("outer", 0, local(path("sub/child.koa")).toString())}));
  ASSERT_NE(bytesOf(path("sub/outer.ova")).find("\"Reference\":\"child.koa\""), std::string::npos);

  for (const char* file : {"sub/outer.ova", "sub/absolute.ova"}) {
    SCOPED_TRACE(file);
    std::vector<OvObject*> objects;
    EXPECT_EQ(load(local(path(file)), objects), 0);
    ASSERT_EQ(objects.size(), 1u);
    const auto* child = dynamic_cast<OvLinkedObject*>(objects[0]);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->mValue, 42);
    EXPECT_TRUE(takeReports().empty());
  }

  struct Refused
  {
    const char* url;
    const char* report;
  };
  const Refused refused[] = {
      {"http://example.com/child.koa",
       "OvK4Stream::load: the reference <http://example.com/child.koa> is neither a file "
       "nor a resource."},
      {"gone.koa", "OvK4Stream::load: the reference <gone.koa> could not be loaded."},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.url);
    ASSERT_TRUE(save(path("sub/refused.ova"), {make("outer", 0, r.url)}));
    std::vector<OvObject*> objects;
    EXPECT_EQ(load(local(path("sub/refused.ova")), objects), 0);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0], nullptr);
    const std::vector<std::string> reports = takeReports();
    EXPECT_TRUE(reported(reports, r.report)) << ::testing::PrintToString(reports);
  }
}

TEST_F(OvIOManagerTest, aFileThatNamesItselfIsReadOnceMoreAndThenRefused)
{
  ASSERT_TRUE(save(path("loop.koa"), {make("loop", 0, "./loop.koa")}));
  std::vector<OvObject*> objects;
  EXPECT_EQ(load(local(path("loop.koa")), objects), 0);
  ASSERT_EQ(objects.size(), 1u);
  const std::vector<std::string> reports = takeReports();
  EXPECT_TRUE(reported(reports, "OvObject::createObject(OvStream& pStream) : Refused to load './loop.koa': the file "
                                "refers to itself."))
      << ::testing::PrintToString(reports);
}

TEST_F(OvIOManagerTest, aMissingFileNamedInsideAFileIsReported)
{
  ASSERT_TRUE(save(path("outer.koa"), {make("outer", 0, "gone.koa")}));
  std::vector<OvObject*> objects;
  EXPECT_EQ(load(local(path("outer.koa")), objects), 0);
  ASSERT_EQ(objects.size(), 1u);
  const std::vector<std::string> reports = takeReports();
  EXPECT_TRUE(reported(reports, "OvObject::createObject(OvStream& pStream) : Cannot load the object of 'gone.koa'."))
      << ::testing::PrintToString(reports);
}

TEST_F(OvIOManagerTest, codecsAreTriedByVersionAndNestedLoadsCountUp)
{
  OvNestingCodec failing(2, true);
  OvNestingCodec nesting(1, false);
  OvResourceType* failingType = new OvResourceType("model/nest", "nest", "", OvRegexp(std::string()));
  OvResourceType* nestingType = new OvResourceType("model/nest", "nest", "", OvRegexp(std::string()));
  OvMIMEManager& mime = OvIOManager::get().editMIMEManager();
  ASSERT_TRUE(mime.registerCodec(nesting, *nestingType));
  ASSERT_TRUE(mime.registerCodec(failing, *failingType));

  std::ofstream(path("a.nest")) << path("b.nest") << "\n";
  std::ofstream(path("b.nest")) << "\n";
  std::vector<OvObject*> objects;
  EXPECT_EQ(load(local(path("a.nest")), objects), 0);
  EXPECT_EQ(nesting.mSeenIds, (std::vector<int>{0, 1}));
  EXPECT_EQ(failing.mSeenIds, (std::vector<int>{0, 1}));
  EXPECT_EQ(OvCodec::getCurrentLoadingId(), -1);

  // A relative name found nowhere still reaches every codec; the message lists where it
  // was looked for.
  takeReports();
  OvResource::pushThreadDirectory(local(mRoot + "/"));
  EXPECT_EQ(load(OvURL("nowhere.nest"), objects), -1);
  OvResource::popThreadDirectory();
  const std::vector<std::string> reports = takeReports();
  EXPECT_TRUE(
      reported(reports, "OvCodecIOManager::loadObjects() : Unable to load 'nowhere.nest' file in '" + mRoot + "/'."))
      << ::testing::PrintToString(reports);
  ASSERT_FALSE(nesting.mSeenURLs.empty());
  EXPECT_EQ(nesting.mSeenURLs.back().getLocalPath(), path("nowhere.nest"));

  // Only a codec class that claims nothing: no codec is left.
  OvLoadAttribute* onlyOther = new OvLoadAttribute();
  OvRCPointer<OvLoadAttribute> holder(onlyOther);
  onlyOther->mPreferredCodecs = {"OvKOCodec"};
  onlyOther->mOnlyPreferredCodecs = true;
  nesting.mSeenIds.clear();
  EXPECT_EQ(OvIOManager::get().loadObjects(local(path("b.nest")), objects, *onlyOther), -1);
  EXPECT_TRUE(nesting.mSeenIds.empty());
  EXPECT_EQ(takeReports(), std::vector<std::string>{"OvCodecIOManager::loadObject() : Cannot find a compliant codec "
                                                    "for '" +
                                                    path("b.nest") + "' file."});

  mime.unregisterCodec(failing);
  mime.unregisterCodec(nesting);
}

// Components are part of an object's data in every object form.
// A step run over the objects of a load: counts its calls and the objects it was given in a
// tally that its clones share, and answers as it was told.
struct OvPostProcessTally
{
  int mCalls = 0;
  std::size_t mObjectsSeen = 0;
};

class OvCountingPostProcess : public OvCodecPostProcess
{
public:
  OvCountingPostProcess(bool result, OvPostProcessTally& tally)
    : mResult(result)
    , mTally(tally)
  {
  }
  OvCodecPostProcess* clone() const override { return new OvCountingPostProcess(*this); }
  bool process(std::vector<OvObject*>& objects) override
  {
    ++mTally.mCalls;
    mTally.mObjectsSeen = objects.size();
    return mResult;
  }

private:
  bool mResult;
  OvPostProcessTally& mTally;
};

// A load that fails after it made its objects, because a post-process refuses them or because
// the file ends early, ends each of them once and hands nothing back: a root that is a
// component of another root ends with its owner. The steps after a refusing one are not run.
TEST_F(OvIOManagerTest, aFailedLoadEndsEachObjectItMadeOnceComponentsIncluded)
{
  OvDynamicObject* holder = OvDynamicObject::create();
  mObjects.push_back(holder);
  OvComponent* part = new OvComponent("part");
  part->addAttribute(true, "weight", OvField(2.5), false, false);
  ASSERT_TRUE(holder->addComponent(part));
  const std::vector<const OvObject*> written = {holder, part, make("other", 6)};
  for (const char* file : {"parts.k3a", "parts.k3b", "parts.koa", "parts.kob", "parts.ovb", "parts.ova"}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(save(path(file), written));
    for (const bool firstPasses : {true, false}) {
      SCOPED_TRACE(firstPasses ? "every step passes" : "the first step refuses");
      OvRCPointer<OvLoadAttribute> attribute(new OvLoadAttribute);
      OvPostProcessTally first, second;
      attribute->pushPostProcess(OvLoadAttribute::OvPostProcessPointer(new OvCountingPostProcess(firstPasses, first)));
      attribute->pushPostProcess(OvLoadAttribute::OvPostProcessPointer(new OvCountingPostProcess(true, second)));
      OvObject* before = make("before", 1);
      std::vector<OvObject*> objects = {before};
      const int id = OvIOManager::get().loadObjects(local(path(file)), objects, *attribute);
      EXPECT_EQ(first.mCalls, 1);
      EXPECT_EQ(first.mObjectsSeen, 4u);
      EXPECT_EQ(second.mCalls, firstPasses ? 1 : 0);
      if (!firstPasses) {
        EXPECT_EQ(id, -1);
        EXPECT_EQ(objects, std::vector<OvObject*>{before});
        continue;
      }
      EXPECT_NE(id, -1);
      ASSERT_EQ(objects.size(), 4u);
      const OvDynamicObject* read = OvDynamicObject::cast(objects[1]);
      ASSERT_NE(read, nullptr);
      ASSERT_EQ(read->getNbComponents(), 1u);
      EXPECT_EQ(objects[2], read->getComponent(0));
      // The component ends with its owner.
      mObjects.push_back(objects[1]);
      mObjects.push_back(objects[3]);
    }
  }
  takeReports();

  // Cut inside the objects' data: the roots and the component are made before it is read.
  const std::string whole = bytesOf(path("parts.ova"));
  const std::size_t data = whole.find("\"Data\"");
  ASSERT_NE(data, std::string::npos);
  std::ofstream(path("cut.ova"), std::ios::binary) << whole.substr(0, data + 30);
  std::vector<OvObject*> objects;
  EXPECT_EQ(OvIOManager::get().loadObjects(local(path("cut.ova")), objects, OvLoadAttribute::null()), -1);
  EXPECT_TRUE(objects.empty());
}

TEST_F(OvIOManagerTest, componentsComeBackFromEveryObjectForm)
{
  OvDynamicObject* holder = OvDynamicObject::create();
  mObjects.push_back(holder);
  holder->addAttribute(true, "size", OvField(int32_t(3)), false, false);
  OvComponent* first = new OvComponent("first");
  first->addAttribute(true, "weight", OvField(2.5), false, false);
  ASSERT_TRUE(holder->addComponent(first));
  ASSERT_TRUE(holder->addComponent(new OvComponent("second")));
  for (const char* file : {"parts.k3a", "parts.k3b", "parts.koa", "parts.kob", "parts.ovb", "parts.ova"}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(save(path(file), {holder}));
    std::vector<OvObject*> objects;
    EXPECT_EQ(load(local(path(file)), objects), 0);
    ASSERT_EQ(objects.size(), 1u);
    const OvDynamicObject* read = OvDynamicObject::cast(objects[0]);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getAttributeValue("size").toInt(), 3);
    ASSERT_EQ(read->getNbComponents(), 2u);
    EXPECT_EQ(read->getComponent(0)->getName(), "first");
    EXPECT_EQ(read->getComponent(0)->getAttributeValue("weight").getValue<double>(), 2.5);
    EXPECT_EQ(read->getComponent(1)->getName(), "second");
  }
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvIOManagerTest, codecsAreChosenByNameVersionCapabilityAndType)
{
  struct CodecRow
  {
    const char* name;
    unsigned version;
    bool load;
    bool save;
  };
  // Registered in this order; PickTie follows PickHigh with the same version.
  const CodecRow rows[] = {{"PickLow", 1, true, true}, {"PickHigh", 3, true, true},      {"PickMiddle", 2, true, false},
                           {"PickTie", 3, true, true}, {"PickSaveOnly", 9, false, true}, {"PickTyped", 2, true, false}};
  std::vector<std::unique_ptr<OvType>> types;
  std::vector<std::unique_ptr<OvChoiceCodec>> codecs;
  std::vector<std::string> log;
  OvMIMEManager& mime = OvIOManager::get().editMIMEManager();
  for (const CodecRow& row : rows) {
    types.emplace_back(new OvType(row.name, OvCodec::msType, 1));
    codecs.emplace_back(new OvChoiceCodec(*types.back(), row.version, row.load, row.save, log));
    ASSERT_TRUE(
        mime.registerCodec(*codecs.back(), *new OvResourceType("model/pick", "pick", "", OvRegexp(std::string()))));
  }
  // The typed codec produces linked objects only.
  codecs.back()->support(*OvLinkedObject::msType);

  struct Case
  {
    const char* name;
    std::list<std::string> preferred;
    bool onlyPreferred;
    const OvType* requested;
    std::vector<std::string> tried;
  };
  const std::vector<Case> cases = {
      {"by version, ties in registration order",
       {},
       false,
       nullptr,
       {"load PickHigh", "load PickTie", "load PickMiddle", "load PickTyped", "load PickLow"}},
      {"named first in name order",
       {"PickLow", "PickTyped"},
       false,
       nullptr,
       {"load PickLow", "load PickTyped", "load PickHigh", "load PickTie", "load PickMiddle"}},
      {"only the named", {"PickMiddle", "PickLow"}, true, nullptr, {"load PickMiddle", "load PickLow"}},
      {"a named base class takes its derived codecs",
       {"OvCodec"},
       true,
       nullptr,
       {"load PickHigh", "load PickTie", "load PickMiddle", "load PickTyped", "load PickLow"}},
      {"requested type kept by the typed codec and the untyped ones",
       {},
       false,
       OvLinkedObject::msType,
       {"load PickHigh", "load PickTie", "load PickMiddle", "load PickTyped", "load PickLow"}},
      {"requested type the typed codec does not produce",
       {},
       false,
       OvCodec::msType,
       {"load PickHigh", "load PickTie", "load PickMiddle", "load PickLow"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvLoadAttribute* attribute = new OvLoadAttribute();
    OvRCPointer<OvLoadAttribute> holder(attribute);
    attribute->mPreferredCodecs = c.preferred;
    attribute->mOnlyPreferredCodecs = c.onlyPreferred;
    attribute->mRequestedType = c.requested;
    log.clear();
    std::vector<OvObject*> objects;
    EXPECT_EQ(OvIOManager::get().loadObjects(local(path("a.pick")), objects, *attribute), -1);
    EXPECT_EQ(log, c.tried);
  }
  takeReports();

  // Saving: the highest version that can save and load, the last of a tie; the save-only
  // codec of version 9 is never asked.
  log.clear();
  EXPECT_TRUE(OvIOManager::get().saveObject(local(path("a.pick")), make("a", 1), OvSaveAttribute::null()));
  EXPECT_EQ(log, std::vector<std::string>{"save PickTie"});
  EXPECT_TRUE(takeReports().empty());

  for (const auto& codec : codecs)
    mime.unregisterCodec(*codec);
}

TEST_F(OvIOManagerTest, theAttributeOptionsArePublishedAsMethods)
{
  OvLoadAttribute* attribute = new OvLoadAttribute();
  OvRCPointer<OvLoadAttribute> holder(attribute);
  const OvMethod* set = OvLoadAttribute::getType().getMethod("setPropertyValue");
  const OvMethod* has = OvLoadAttribute::getType().getMethod("hasProperty");
  const OvMethod* get = OvLoadAttribute::getType().getMethod("getPropertyValue");
  ASSERT_TRUE(set != nullptr && has != nullptr && get != nullptr);
  ASSERT_NE(OvSaveAttribute::getType().getMethod("hasProperty"), nullptr);

  EXPECT_TRUE(set->invoke(attribute, {OvField(std::string("quality")), OvField(int32_t(5))}));
  OvField result;
  EXPECT_TRUE(has->invoke(attribute, result, {OvField(std::string("quality"))}));
  EXPECT_TRUE(result.getValue<bool>());
  EXPECT_TRUE(get->invoke(attribute, result, {OvField(std::string("quality"))}));
  EXPECT_EQ(result.getValue<int32_t>(), 5);
  // Not a string, or not a load attribute.
  EXPECT_FALSE(has->invoke(attribute, result, {OvField(int32_t(1))}));
  OvLinkedObject* other = make("other", 0);
  EXPECT_FALSE(has->invoke(other, result, {OvField(std::string("quality"))}));

  OvIOManager::finalizeClass();
  EXPECT_EQ(OvLoadAttribute::getType().getMethod("hasProperty"), nullptr);
  EXPECT_EQ(OvIOManager::msDefaultInstance, nullptr);
  OvIOManager::initializeClass();
}

TEST_F(OvIOManagerTest, theObjectCodecRegistersEachExtensionOnce)
{
  OvKOCodec& codec = OvKOCodec::get();
  EXPECT_EQ(codec.getNbSupportedExtensions(), 6u);
  for (const char* extension : {"k3b", "k3a", "ovb", "ova", "kob", "koa"})
    EXPECT_TRUE(codec.supportExtension(extension)) << extension;
  const unsigned entries = OvIOManager::get().getMIMEManager().getNbEntries();
  codec.addExtension("model/koa", "koa", "X", true, nullptr);
  EXPECT_EQ(codec.getNbSupportedExtensions(), 6u);
  EXPECT_EQ(OvIOManager::get().getMIMEManager().getNbEntries(), entries);
  codec.removeExtension("none");
  EXPECT_EQ(codec.getNbSupportedExtensions(), 6u);
  EXPECT_TRUE(OvType::getType("OvKOCodec")->isA(OvCodec::getType()));

  // The shared progress signal follows the root object's signals.
  const unsigned inherited = codec.getNbSignals(true) - 1;
  EXPECT_EQ(codec.getNbSignals(false), 1u);
  EXPECT_EQ(codec.editSignal(inherited), &OvCodec::ovsignal_progressLoading);
  EXPECT_EQ(codec.editSignal(inherited + 1), nullptr);
  EXPECT_EQ(codec.editSignal("progressLoading"), &OvCodec::ovsignal_progressLoading);
  EXPECT_EQ(codec.getSignalName(OvCodec::ovsignal_progressLoading), "progressLoading");
  EXPECT_EQ(codec.getSignalAccess(OvCodec::ovsignal_progressLoading), 2u);
}

// The extension alone chooses the encoding: bytes of one form under the extension of
// another are reported and hand nothing back, while the binary forms, which carry no header
// tag, read alike under any binary extension.
TEST_F(OvIOManagerTest, aFileWhoseContentContradictsItsExtensionIsReportedAndHandsNothingBack)
{
  const std::string textRefused = "OvCodecIOManager::loadObjects() : Unable to load '";
  const std::string binaryRefused =
      "OvK3BinaryStream::readArray() : The element count is larger than the rest of the input.";
  struct Case
  {
    const char* written;
    const char* read;
    // The report of the refusal; empty when the file loads alike.
    std::string report;
  };
  const Case cases[] = {
      {"koa", "ova", textRefused},
      {"ova", "koa", textRefused},
      {"kob", "koa", textRefused},
      {"kob", "ova", textRefused},
      {"ovb", "k3a", textRefused},
      {"koa", "kob", binaryRefused},
      {"ova", "k3b", binaryRefused},
      {"k3a", "ovb", binaryRefused},
      {"kob", "k3b", ""},
      {"k3b", "ovb", ""},
      {"ovb", "kob", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.written) + " read as " + c.read);
    const std::string written = path(std::string("written.") + c.written);
    ASSERT_TRUE(save(written, {make("first", 7), make("second", -3)}));
    const std::string read = path(std::string("read.") + c.read);
    {
      std::ofstream copy(read, std::ios::binary | std::ios::trunc);
      copy << bytesOf(written);
    }
    takeReports();
    if (c.report.empty()) {
      expectFirstAndSecond(read, true);
      EXPECT_TRUE(takeReports().empty());
      continue;
    }
    std::vector<OvObject*> objects;
    const int id = load(local(read), objects);
    EXPECT_TRUE(objects.empty());
    const std::vector<std::string> reports = takeReports();
    if (c.report == textRefused) {
      EXPECT_EQ(id, -1);
      EXPECT_TRUE(reported(reports, textRefused + local(read).toString() + "' file."));
    } else {
      EXPECT_TRUE(reported(reports, c.report));
    }
    // The refused file is left as it was.
    EXPECT_EQ(bytesOf(read), bytesOf(written));
  }
}

// Preferred codecs that name nothing the file's codecs are leave no codec when only they may
// be used, and no codec is asked.
TEST_F(OvIOManagerTest, onlyPreferredCodecsThatNameNoCompliantCodecLeaveNone)
{
  ASSERT_TRUE(save(path("scene.koa"), {make("only", 4)}));
  takeReports();
  const std::list<std::string> names[] = {{}, {"NoSuchCodec"}, {"OvKOZCodec"}};
  for (const std::list<std::string>& preferred : names) {
    SCOPED_TRACE(preferred.empty() ? std::string("no name") : preferred.front());
    OvLoadAttribute* attribute = new OvLoadAttribute();
    OvRCPointer<OvLoadAttribute> holder(attribute);
    attribute->mPreferredCodecs = preferred;
    attribute->mOnlyPreferredCodecs = true;
    std::vector<OvObject*> objects;
    EXPECT_EQ(OvIOManager::get().loadObjects(local(path("scene.koa")), objects, *attribute), -1);
    EXPECT_TRUE(objects.empty());
    EXPECT_EQ(takeReports(), std::vector<std::string>{"OvCodecIOManager::loadObject() : Cannot find a compliant codec "
                                                      "for '" +
                                                      path("scene.koa") + "' file."});
    // Without the restriction the object codec is still found after the named ones.
    attribute->mOnlyPreferredCodecs = false;
    EXPECT_EQ(OvIOManager::get().loadObjects(local(path("scene.koa")), objects, *attribute), 0);
    mObjects.insert(mObjects.end(), objects.begin(), objects.end());
    EXPECT_EQ(objects.size(), 1u);
    EXPECT_TRUE(takeReports().empty());
  }
}

} // namespace
} // namespace OvFoundation
