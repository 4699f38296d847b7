#include "SystemPackage/OvMIMEManager.h"
#include "SystemPackage/OvProtocolManager.h"
#include "SystemPackage/OvResourceType.h"

#include "OvResourceTestFixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace OvFoundation;
using namespace OvFoundation::Testing;

namespace {

// The managers never look inside a codec: distinct addresses stand for distinct codecs.
// Each as large as a codec, so that a reference to one binds to enough storage.
alignas(alignof(std::max_align_t)) char gCodecStorage[4][1024];
// The index must lie between 0 and 3. The result serves as an identity only: no codec is ever
// constructed there, so calling a member on it is undefined.
OvCodec& codec(int index)
{
  return *reinterpret_cast<OvCodec*>(gCodecStorage[index]);
}

typedef std::vector<OvCodec*> Codecs;

// Counts deletions so that the ownership rules of unregisterCodec show.
class OvCountedType : public OvResourceType
{
public:
  // With the default empty pattern a type is found by its extensions or MIME type only; the URL
  // cases below expect no match through the expression.
  OvCountedType(const std::string& mime, const std::string& extensions, const std::string& pattern = std::string())
    : OvResourceType(mime, extensions, "magic", OvRegexp(pattern))
  {
    ++msAlive;
  }
  ~OvCountedType() override { --msAlive; }
  // Number of counted types now alive. SetUp sets it back to zero, so a leak in one test does not
  // spread to the next.
  static int msAlive;
};
int OvCountedType::msAlive = 0;

class OvMIMEManagerTest : public OvResourceFixture
{
protected:
  void SetUp() override
  {
    OvResourceFixture::SetUp();
    OvCountedType::msAlive = 0;
    mManager = OvMIMEManager::create();
  }
  void TearDown() override
  {
    // Unregistering a codec is what deletes the types that no other codec uses, so this has to
    // come before destroy for the count to reach zero. A type living on the stack must be removed
    // by type before its test ends, or this loop would meet a dangling entry.
    for (int i = 0; i < 4; ++i)
      mManager->unregisterCodec(codec(i));
    mManager->destroy();
    EXPECT_EQ(0, OvCountedType::msAlive);
    OvResourceFixture::TearDown();
  }

  OvMIMEManager* mManager = nullptr;
};

} // namespace

TEST(OvResourceTypeTest, ExtensionsAreSplitAndLowerCased)
{
  struct Case
  {
    const char* text;
    std::vector<std::string> expected;
  };
  // Empty elements at the start or in the middle are kept, but one after the last comma is not:
  // "koz," gives one extension while ",x" gives two. The empty text gives none.
  const Case cases[] = {
      {"Koa,KOB", {"koa", "kob"}}, {",x", {"", "x"}}, {"a,,b", {"a", "", "b"}},
      {"koz,", {"koz"}},           {"PNG", {"png"}},  {"", {}},
  };
  for (const Case& c : cases) {
    const OvResourceType type("model/koz", c.text, "KOZ1", OvRegexp(""));
    EXPECT_EQ(c.expected, type.getExtensions()) << c.text;
    EXPECT_EQ(c.expected.size(), type.getNbExtensions());
  }
  const OvResourceType type("image/kia", "kia", "\x89KIA", OvRegexp(".*"));
  EXPECT_EQ("image/kia", type.getMimeType());
  EXPECT_EQ("\x89KIA", type.getMagicNumber());
  EXPECT_TRUE(type.getRegexp().exactMatch("anything"));
}

TEST_F(OvMIMEManagerTest, CodecsByURLAreListedOnce)
{
  // One codec gets two types here, so a lookup that matches both could list it twice.
  mManager->registerCodec(codec(0), *new OvCountedType("model/koz", "koz"));
  mManager->registerCodec(codec(0), *new OvCountedType("model/k3z", "k3z"));
  mManager->registerCodec(codec(1), *new OvCountedType("model/koa", "koa"));
  // Chosen by its expression on the whole printed URL, whatever the extension.
  mManager->registerCodec(codec(2), *new OvCountedType("application/custom", "", "http://host/custom/.*"));
  // The empty element between the commas names no extension.
  mManager->registerCodec(codec(3), *new OvCountedType("image/kia", "kia,,kix"));

  struct Case
  {
    const char* url;
    Codecs expected;
  };
  // Extensions are compared whole and in any case: "KOZ" matches and "koz2" does not. A name
  // ending in a dot has an empty extension, which finds nothing although one type was given an
  // empty element. For data URLs the MIME type is a prefix, so "model/k" reaches both "model/koz"
  // and "model/k3z" of codec 0 as well as "model/koa" of codec 1.
  const Case cases[] = {
      {"file:///data/scene.KOZ", {&codec(0)}},
      {"file:///data/scene.k3z", {&codec(0)}},
      {"file:///data/scene.koz2", {}},
      {"file:///data/scene", {}},
      {"file:///data/scene.", {}},
      {"file:///data/scene.KIX", {&codec(3)}},
      {"http://host/custom/file.koa", {&codec(1), &codec(2)}},
      {"data:image/kia;base64,AAAA", {&codec(3)}},
      {"data:image/;base64,AAAA", {&codec(3)}},
      // Both types of the first codec begin with the MIME type: the codec is listed once.
      {"data:model/k;base64,AAAA", {&codec(0), &codec(1)}},
      // Without a MIME type a data URL holds plain text, which no codec here reads.
      {"data:;base64,AAAA", {}},
      // The scheme in another case is the same data scheme.
      {"DATA:image/kia;base64,AAAA", {&codec(3)}},
      {"Data:model/k;base64,AAAA", {&codec(0), &codec(1)}},
      {"dATA:;base64,AAAA", {}},
  };
  for (const Case& c : cases) {
    // The list starts with an unrelated entry to show that the call replaces its content instead
    // of appending to it.
    Codecs codecs{&codec(1)};
    EXPECT_EQ(c.expected.size(), mManager->getCompliantCodecs(OvURL(c.url), codecs)) << c.url;
    EXPECT_EQ(c.expected, codecs) << c.url;
  }
}

TEST_F(OvMIMEManagerTest, LookupsByExtensionAndMIMEType)
{
  OvCountedType* kia = new OvCountedType("image/kia", "kia,KIX");
  mManager->registerCodec(codec(0), *kia);
  mManager->registerCodec(codec(1), *new OvCountedType("image/kib", "kib"));
  // The same type object is registered for a second codec, which makes a second entry but not a
  // second type.
  mManager->registerCodec(codec(2), *kia);
  mManager->registerCodec(codec(3), *new OvCountedType("model/koz", "koz"));

  Codecs codecs{&codec(3)};
  EXPECT_EQ(2u, mManager->getCompliantCodecsForExtension("KIX", codecs));
  // The entries of one type stay together in registration order.
  EXPECT_EQ((Codecs{&codec(0), &codec(2)}), codecs);
  EXPECT_EQ(0u, mManager->getCompliantCodecsForExtension("gif", codecs));
  EXPECT_TRUE(codecs.empty());

  EXPECT_EQ(3u, mManager->getCompliantCodecsForMIME("image/", codecs));
  EXPECT_EQ((Codecs{&codec(0), &codec(2), &codec(1)}), codecs);
  EXPECT_EQ(1u, mManager->getCompliantCodecsForMIME("model/koz", codecs));
  EXPECT_EQ(0u, mManager->getCompliantCodecsForMIME("audio/", codecs));

  std::string text = "old";
  // The count goes by entries: two for the first type with two extensions each, plus one for
  // "kib", makes 5. Repeated extensions stay in the text.
  EXPECT_EQ(5u, mManager->getCompliantExtensionsForMIME("image/", text));
  EXPECT_EQ("*.kia *.kix *.kia *.kix *.kib", text);
  EXPECT_EQ(0u, mManager->getCompliantExtensionsForMIME("audio/", text));
  EXPECT_EQ("", text);

  std::map<std::string, std::set<std::string>> byType{{"stale", {}}};
  // The result is still 5, though the sets hold only three distinct extensions; the stale key is
  // gone, so the map is replaced.
  EXPECT_EQ(5u, mManager->getCompliantExtensionsForMIME("image/", byType));
  EXPECT_EQ((std::map<std::string, std::set<std::string>>{{"image/kia", {"kia", "kix"}}, {"image/kib", {"kib"}}}),
            byType);

  std::vector<std::string> mimeTypes{"kept"};
  // Unlike the lookups above, this one appends, and "ix" is found inside "kix". The type is named
  // once for each of its two entries.
  EXPECT_EQ(2u, mManager->getCompliantMIMEForExtensions("ix", mimeTypes));
  EXPECT_EQ((std::vector<std::string>{"kept", "image/kia", "image/kia"}), mimeTypes);
  EXPECT_EQ((std::vector<std::string>{"image/kia", "image/kia", "image/kib"}), mManager->getExplicitMIMETypes("image"));
}

TEST_F(OvMIMEManagerTest, UnregisteringFollowsTheOwnershipRules)
{
  // Four entries result: three for codec 0, of which two share one type, and one for codec 1. Only
  // two types exist behind them.
  OvCountedType* shared = new OvCountedType("image/kia", "kia");
  OvCountedType* own = new OvCountedType("image/kib", "kib");
  mManager->registerCodec(codec(0), *shared);
  mManager->registerCodec(codec(0), *shared);
  mManager->registerCodec(codec(0), *own);
  mManager->registerCodec(codec(1), *shared);
  EXPECT_EQ(2, OvCountedType::msAlive);

  // The type registered twice is not deleted twice, nor while codec 1 still uses it.
  mManager->unregisterCodec(codec(0));
  // Only the second type is deleted here; the shared one lives on because codec 1 has an entry for
  // it.
  EXPECT_EQ(1, OvCountedType::msAlive);
  EXPECT_EQ(1u, mManager->getNbEntries());
  Codecs codecs;
  EXPECT_EQ(1u, mManager->getCompliantCodecsForExtension("kia", codecs));
  // The codec has no entries left, so a repeated call changes nothing.
  mManager->unregisterCodec(codec(0));
  EXPECT_EQ(1u, mManager->getNbEntries());

  // Removing by type deletes nothing.
  OvCountedType kept("model/koz", "koz");
  mManager->registerCodec(codec(2), kept);
  mManager->registerCodec(codec(3), kept);
  // Naming the codec removes that one pairing; the overload without a codec, used next, removes
  // the type for all codecs.
  mManager->unregisterResourceType(codec(2), kept);
  EXPECT_EQ(1u, mManager->getCompliantCodecsForExtension("koz", codecs));
  mManager->unregisterResourceType(kept);
  EXPECT_EQ(0u, mManager->getCompliantCodecsForExtension("koz", codecs));
  // The two alive are the shared type and the one on the stack.
  EXPECT_EQ(2, OvCountedType::msAlive);

  // Codec 1 was the last user of the shared type, so this call deletes it and only the stack
  // object is still counted.
  mManager->unregisterCodec(codec(1));
  EXPECT_EQ(1, OvCountedType::msAlive);
  EXPECT_EQ(0u, mManager->getNbEntries());
}

TEST_F(OvMIMEManagerTest, SearchPathsAreValidatedAndReported)
{
  EXPECT_FALSE(mManager->insertSearchPath("image/kia", OvURL()));
  // Without a MIME type the path is a common one, offered for whichever type is asked for.
  EXPECT_FALSE(mManager->insertSearchPath(OvURL()));
  EXPECT_EQ((std::vector<std::string>{"Given URL is not valid in OvMIMEManager::insertSearchPath.",
                                      "Given URL is not valid in OvMIMEManager::insertSearchPath."}),
            takeReports());
  std::vector<OvURL> paths;
  EXPECT_EQ(0u, mManager->getAvalaibledSearchPaths("image/kia", paths, true, true));

  // A relative path is taken from the current directory, and always ends with '/'.
  EXPECT_TRUE(mManager->insertSearchPath("image/kia", OvURL("sub", OvURL::eLocalPath)));
  EXPECT_TRUE(mManager->insertSearchPath(OvURL("/textures", OvURL::eLocalPath)));
  EXPECT_EQ(2u, mManager->getAvalaibledSearchPaths("image/kia", paths, true, true));
  EXPECT_EQ(path("sub") + "/", paths[0].getLocalPath());
  EXPECT_EQ("/textures/", paths[1].getLocalPath());
  EXPECT_TRUE(takeReports().empty());

  mManager->removeSearchPath(OvURL());
  mManager->removeSearchPath(OvURL("/never", OvURL::eLocalPath));
  EXPECT_EQ((std::vector<std::string>{"OvMIMEManager::removeSearchPath() : Invalid URL.",
                                      "OvMIMEManager::removeSearchPath() : URL not found."}),
            takeReports());
  // The path is stored as "/textures/", yet it is found without the final slash, as it was first
  // given.
  mManager->removeSearchPath(OvURL("/textures", OvURL::eLocalPath));
  EXPECT_TRUE(takeReports().empty());
  paths.clear();
  EXPECT_EQ(1u, mManager->getAvalaibledSearchPaths("image/kia", paths, true, true));

  // The path was inserted as the relative "sub", and the absolute form that the manager handed out
  // removes it too.
  mManager->removeSearchPath("image/kia", paths[0]);
  paths.clear();
  EXPECT_EQ(0u, mManager->getAvalaibledSearchPaths("image/kia", paths, true, true));
}

TEST_F(OvMIMEManagerTest, CandidateURLsTryTypedThenCommonPaths)
{
  mManager->registerCodec(codec(0), *new OvCountedType("image/kia", "kia"));
  mManager->registerCodec(codec(1), *new OvCountedType("image/kib", "kib"));
  const OvURL a("/a", OvURL::eLocalPath);
  const OvURL b("/b", OvURL::eLocalPath);
  const OvURL common("/common", OvURL::eLocalPath);
  EXPECT_TRUE(mManager->insertSearchPath(std::vector<std::string>{"image/kia", "image/kib"}, a));
  EXPECT_TRUE(mManager->insertSearchPath("image/kia", b));
  EXPECT_TRUE(mManager->insertSearchPath(common));

  std::vector<OvURL> paths;
  // "image/" works as a prefix here and covers both types; the last argument asks for the common
  // paths as well.
  EXPECT_EQ(4u, mManager->getAvalaibledSearchPaths("image/", paths, false, true));
  std::vector<std::string> texts;
  for (const OvURL& url : paths)
    texts.push_back(url.getLocalPath());
  // The folder registered for both types appears once for each of them. A type's paths come in the
  // order of insertion, and the common ones follow at the end.
  EXPECT_EQ((std::vector<std::string>{"/a/", "/b/", "/a/", "/common/"}), texts);

  std::vector<OvURL> candidates;
  mManager->getCandidateURLs(OvURL("file:///elsewhere/wood.KIA"), candidates);
  texts.clear();
  for (const OvURL& url : candidates)
    texts.push_back(url.getLocalPath());
  // Of an absolute URL only the file name is used, with its case kept, while the extension is
  // matched in any case. Only the paths of "image/kia" and the common one take part.
  EXPECT_EQ((std::vector<std::string>{"/a/wood.KIA", "/b/wood.KIA", "/common/wood.KIA"}), texts);

  candidates.clear();
  mManager->getCandidateURLs(OvURL("unknown.gif"), candidates);
  // No registered type has this extension, so not even the common folder gives a candidate.
  EXPECT_TRUE(candidates.empty());

  mManager->removeSearchPath(std::vector<std::string>{"image/kia", "image/kib"}, OvURL("file:///a/"));
  paths.clear();
  // "/b/" is the one left: the removal took "/a/" from both types, and the common path is not
  // asked for.
  EXPECT_EQ(1u, mManager->getAvalaibledSearchPaths("image/", paths, false, false));
  mManager->removeAllSearchPaths();
  paths.clear();
  EXPECT_EQ(0u, mManager->getAvalaibledSearchPaths("image/", paths, false, true));
}

// The candidates of a file name are the files of that name in the search folders, also when
// a folder or the name holds characters that URL text gives a meaning to.
TEST_F(OvMIMEManagerTest, CandidateURLsNameTheFilesInFoldersOfAnyName)
{
  mManager->registerCodec(codec(0), *new OvCountedType("image/kia", "kia"));
  struct Case
  {
    const char* folder;
    const char* file;
  };
  // In URL text "#" starts a fragment, "?" starts a query and "%20" stands for a space. Each of
  // them must come through as a plain character of the name.
  const Case cases[] = {
      {"plain", "wood.kia"}, {"textures #2", "wood.kia"}, {"what?", "wood.kia"},
      {"a%20b", "wood.kia"}, {"plain", "oak#1.kia"},      {"plain", "oak?.kia"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + "/" + c.file);
    std::filesystem::create_directories(path(c.folder));
    writeText(path(std::string(c.folder) + "/" + c.file), c.file);
    // The folder of the case before would otherwise add a second candidate.
    mManager->removeAllSearchPaths();
    EXPECT_TRUE(mManager->insertSearchPath(url(c.folder)));

    OvURL absolute(path(std::string("elsewhere/") + c.file), OvURL::eLocalPath);
    OvURL relative;
    // Setting the path directly keeps "#" and "?" inside the name; parsing the text as a URL would
    // split it there.
    relative.setPath(c.file);
    for (const OvURL& wanted : {absolute, relative}) {
      std::vector<OvURL> candidates;
      mManager->getCandidateURLs(wanted, candidates);
      ASSERT_EQ(candidates.size(), 1u);
      EXPECT_EQ(candidates[0].getLocalPath(), path(std::string(c.folder) + "/" + c.file));
      EXPECT_TRUE(OvResource::existFile(candidates[0]));
    }
  }

  // A relative URL keeps its query and fragment below the search folder.
  mManager->removeAllSearchPaths();
  EXPECT_TRUE(mManager->insertSearchPath(url("plain")));
  std::vector<OvURL> candidates;
  mManager->getCandidateURLs(OvURL("sub/wood.kia?level=2#top", OvURL::eURL), candidates);
  ASSERT_EQ(candidates.size(), 1u);
  // A relative URL keeps its own folder "sub". The test creates no such file, so a candidate is a
  // place to try and not proof that a file exists.
  EXPECT_EQ(candidates[0].getLocalPath(), path("plain/sub/wood.kia"));
  EXPECT_EQ(candidates[0].getQuery(), "level=2");
  EXPECT_EQ(candidates[0].getFragment(), "top");
}

TEST_F(OvMIMEManagerTest, CopiesShareTypesAndCodecs)
{
  OvCountedType* type = new OvCountedType("image/kia", "kia");
  mManager->registerCodec(codec(0), *type);
  EXPECT_TRUE(mManager->insertSearchPath(OvURL("/p", OvURL::eLocalPath)));
  OvMIMEManager copy(*mManager);
  Codecs codecs;
  EXPECT_EQ(1u, copy.getCompliantCodecsForExtension("kia", codecs));
  std::vector<OvURL> paths;
  EXPECT_EQ(1u, copy.getAvalaibledSearchPaths("image/kia", paths, true, true));
  // Assigning a manager to itself must not clear its entries before reading them.
  copy = copy;
  EXPECT_EQ(1u, copy.getNbEntries());
  // The copy drops its entries without deleting the shared type.
  copy.unregisterResourceType(*type);
  // The original manager still has its entry for this type and deletes it through unregisterCodec
  // in TearDown.
  EXPECT_EQ(1, OvCountedType::msAlive);
}

namespace {

// The protocol manager's constructor is protected: copies reach it through create.
typedef std::vector<OvCodec*> ProtocolCodecs;

} // namespace

TEST(OvProtocolManagerTest, RegistrationByExactProtocol)
{
  OvProtocolManager* manager = OvProtocolManager::create();
  manager->registerCodecByProtocol("http", codec(0));
  manager->registerCodecByProtocol("http", codec(1));
  manager->registerCodecByProtocol("http", codec(0));
  manager->registerCodecByProtocol("HTTP", codec(2));
  manager->registerCodecByProtocol("ftp", codec(0));

  // A codec registered twice for a protocol is listed twice, in registration order; nothing is
  // merged here.
  EXPECT_EQ((ProtocolCodecs{&codec(0), &codec(1), &codec(0)}), manager->getCompliantCodecsByProtocol("http"));
  EXPECT_EQ((ProtocolCodecs{&codec(2)}), manager->getCompliantCodecsByProtocol("HTTP"));
  EXPECT_TRUE(manager->getCompliantCodecsByProtocol("gopher").empty());

  OvProtocolManager copy(*manager);
  // One call removes both "http" entries of this codec and its "ftp" entry.
  manager->unregisterCodec(codec(0));
  EXPECT_EQ((ProtocolCodecs{&codec(1)}), manager->getCompliantCodecsByProtocol("http"));
  EXPECT_TRUE(manager->getCompliantCodecsByProtocol("ftp").empty());
  // The copy kept its own entries.
  EXPECT_EQ(3u, copy.getCompliantCodecsByProtocol("http").size());
  copy = copy;
  EXPECT_EQ(3u, copy.getCompliantCodecsByProtocol("http").size());
  // Assignment replaces the three entries of the copy with the single one left in the original.
  copy = *manager;
  EXPECT_EQ((ProtocolCodecs{&codec(1)}), copy.getCompliantCodecsByProtocol("http"));
  manager->destroy();
}

// A URL may write its scheme in any case: without a protocol registered as written, the
// protocols of the same name in another case answer, in the order of their names; one
// registered as written answers alone.
TEST(OvProtocolManagerTest, ALookupInAnotherCaseFindsTheProtocolOfThatName)
{
  OvProtocolManager* manager = OvProtocolManager::create();
  manager->registerCodecByProtocol("http", codec(0));
  manager->registerCodecByProtocol("http", codec(1));
  manager->registerCodecByProtocol("Ftp", codec(2));
  manager->registerCodecByProtocol("FTP", codec(3));
  manager->registerCodecByProtocol("kres", codec(3));

  struct Case
  {
    const char* protocol;
    ProtocolCodecs expected;
  };
  // "FTP" and "Ftp" are separate protocols, and each answers alone when asked for as written. For
  // "ftp" both answer, "FTP" first because capitals sort before small letters. Names must match in
  // full: neither "https" nor "htt" finds "http".
  const Case cases[] = {
      {"http", {&codec(0), &codec(1)}},
      {"HTTP", {&codec(0), &codec(1)}},
      {"hTtP", {&codec(0), &codec(1)}},
      {"FTP", {&codec(3)}},
      {"Ftp", {&codec(2)}},
      {"ftp", {&codec(3), &codec(2)}},
      {"KRES", {&codec(3)}},
      {"https", {}},
      {"htt", {}},
      {"", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, manager->getCompliantCodecsByProtocol(c.protocol)) << c.protocol;
  manager->unregisterCodec(codec(3));
  // With its only codec gone, "FTP" no longer counts as registered, so the lookup falls back to
  // "Ftp".
  EXPECT_EQ((ProtocolCodecs{&codec(2)}), manager->getCompliantCodecsByProtocol("FTP"));
  manager->destroy();
}
