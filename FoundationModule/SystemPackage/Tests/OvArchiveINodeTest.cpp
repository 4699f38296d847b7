/*
 * Checks the tree of folder and file nodes that stands for the entries of an archive. A path given
 * to addChild is normalised, its missing folders are made, and its last name becomes a file, or a
 * folder if the path ends in a separator. The same normalising serves getNode, so different
 * spellings of a path meet at one node. A path that climbs above the root is refused with one line
 * on the standard error stream. The record passed along belongs to the tree from the call on, even
 * when nothing is added.
 */
#include "SystemPackage/OvArchiveFileNode.h"
#include "SystemPackage/OvArchiveFolderNode.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

// An entry's record that can tell of its own deletion, so that a test sees whether the tree kept
// it or freed it.
struct OvSizedData : OvArchiveINode::PrivateData
{
  explicit OvSizedData(uint64_t size, int* deletions = nullptr)
    : mSize(size)
    , mDeletions(deletions)
  {
  }
  ~OvSizedData() override
  {
    // The counter must outlive the record. A kept record can live as long as mRoot, past the
    // locals of the test body, so the tests pass a counter only where they expect the record to be
    // freed during the call.
    if (mDeletions != nullptr)
      ++*mDeletions;
  }
  uint64_t getSize() const override { return mSize; }
  uint64_t mSize;
  // Not owned; null when nobody counts.
  int* mDeletions;
};

// What `call` wrote on the standard error stream. A climb out of the tree is told there
// alone: nothing may reach the standard output or the report handlers meanwhile.
template <typename Call> std::string errorsOf(Call call)
{
  // Done before the capture begins, so that nothing this start-up might write is taken for output
  // of the call.
  OvType::initializeClass();
  OvException::initializeClass();
  Testing::OvReportCollector reports;
  reports.install(16);
  const Testing::OvStandardStreams streams = Testing::captureStandardStreams(call);
  // These checks do not stop the helper: the caller still gets the error text to compare.
  EXPECT_EQ(streams.output, "");
  EXPECT_EQ(reports.take(), std::vector<std::string>());
  return streams.errors;
}

// Compared with the whole captured text, so a refused path must write the line exactly once, even
// x/../../../etc/passwd, which climbs out by two levels.
const char* const cOutsideLine = "Unable to go outside of the archive.\n";

class OvArchiveINodeTest : public ::testing::Test
{
protected:
  // The test framework makes a new fixture for each test, so every test starts with an empty root.
  OvArchiveFolderNode mRoot{"/", "", nullptr};
};

TEST_F(OvArchiveINodeTest, AddingAPathMakesItsFoldersWithTheirFolderPaths)
{
  // One call makes three nodes: the folders a and a/b, and the file.
  ASSERT_TRUE(mRoot.addChild("a/b/c.txt", new OvSizedData(12)));

  const OvArchiveINode* a = mRoot.getNode("a");
  const OvArchiveINode* b = mRoot.getNode("a/b");
  // A separator in front changes nothing: paths always start at the root.
  const OvArchiveINode* c = mRoot.getNode("/a/b/c.txt");
  ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
  EXPECT_EQ(a->getType(), OvArchiveINode::eFolder);
  EXPECT_EQ(b->getType(), OvArchiveINode::eFolder);
  EXPECT_EQ(c->getType(), OvArchiveINode::eFile);
  // The folder a right below the root has its bare name as full name, while deeper nodes start
  // with a slash. Look-ups accept both forms.
  EXPECT_EQ(a->getFullFileName(), "a");
  EXPECT_EQ(b->getFullFileName(), "/a/b");
  EXPECT_EQ(c->getFullFileName(), "/a/b/c.txt");
  EXPECT_EQ(c->getParentNode(), b);
  EXPECT_EQ(b->getParentNode(), a);
  EXPECT_EQ(a->getParentNode(), &mRoot);
  // A folder made only on the way to a file has no record, so code that walks the tree must allow
  // for null.
  EXPECT_EQ(a->getPrivateData(), nullptr);
  ASSERT_NE(c->getPrivateData(), nullptr);
  EXPECT_EQ(c->getPrivateData()->getSize(), 12u);

  // The same path again changes nothing; the new record is not kept.
  int deletions = 0;
  // True means that the path is there, not that a node was made. The second record is freed during
  // the call and the first one, of size 12, stays.
  EXPECT_TRUE(mRoot.addChild("a/b/c.txt", new OvSizedData(99, &deletions)));
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(mRoot.getNode("a/b/c.txt"), c);
  EXPECT_EQ(c->getPrivateData()->getSize(), 12u);
}

TEST_F(OvArchiveINodeTest, PathsAreNormalisedAndCannotClimbAboveTheTop)
{
  struct Case
  {
    const char* added;
    const char* found;
  };
  const Case cases[] = {
      {"./x/./y.txt", "x/y.txt"},
      {"x//z.txt", "x/z.txt"},
      {"q/../top.txt", "top.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.added);
    // Starts as the opposite of the expected answer, so only the call can make the check pass. The
    // refused paths below start from true for the same reason.
    bool added = false;
    EXPECT_EQ(errorsOf([&] { added = mRoot.addChild(c.added, nullptr); }), "") << "a path that stays inside";
    EXPECT_TRUE(added);
    const OvArchiveINode* node = mRoot.getNode(c.found);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getType(), OvArchiveINode::eFile);
  }
  EXPECT_EQ(mRoot.getNode("q"), nullptr) << "a folder climbed out of is never made";

  // In a/../../evil.txt the first climb returns from a to the root and the second leaves it. The
  // whole path is refused, not cut back to the root.
  for (const char* escaping : {"../evil.txt", "a/../../evil.txt", "..", "x/../../../etc/passwd"}) {
    SCOPED_TRACE(escaping);
    int deletions = 0;
    bool added = true;
    EXPECT_EQ(errorsOf([&] { added = mRoot.addChild(escaping, new OvSizedData(1, &deletions)); }), cOutsideLine);
    EXPECT_FALSE(added);
    // A refused path frees its record too, so the caller must never delete it.
    EXPECT_EQ(deletions, 1);
  }
  // No part of a refused path may stay in the tree.
  EXPECT_EQ(mRoot.getNode("evil.txt"), nullptr);
  EXPECT_EQ(mRoot.getNode("etc"), nullptr);

  // Starts as a valid node so that the null checked below must come from getNode.
  const OvArchiveINode* found = &mRoot;
  EXPECT_EQ(errorsOf([&] { found = mRoot.getNode("x/../.."); }), cOutsideLine);
  EXPECT_EQ(found, nullptr);
}

TEST_F(OvArchiveINodeTest, BackslashesSeparateAsSlashesDoWhateverThePathLooksLike)
{
  // Paths of Windows tools, drive letters and network shares included, lead to the same
  // folders as their slash forms, and climb out as little.
  struct Case
  {
    const char* added;
    const char* found;      // as a file
    const char* folder;     // the folder it lies in
    const char* folderPath; // the file's full name below the root
  };
  const Case cases[] = {
      {"a\\b\\c.txt", "a/b/c.txt", "a/b", "/a/b/c.txt"},
      {"C:\\drive.txt", "C:/drive.txt", "C:", "/C:/drive.txt"},
      {"C:/slash.txt", "C:/slash.txt", "C:", "/C:/slash.txt"},
      {"\\\\server\\share\\unc.txt", "server/share/unc.txt", "server/share", "/server/share/unc.txt"},
      {"//server/share/two.txt", "server/share/two.txt", "server/share", "/server/share/two.txt"},
      {"d\\e/mixed.txt", "d/e/mixed.txt", "d/e", "/d/e/mixed.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.added);
    bool added = false;
    EXPECT_EQ(errorsOf([&] { added = mRoot.addChild(c.added, new OvSizedData(1)); }), "");
    EXPECT_TRUE(added);
    const OvArchiveINode* file = mRoot.getNode(c.found);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getType(), OvArchiveINode::eFile);
    EXPECT_EQ(file->getFullFileName(), c.folderPath);
    // The spelling used to add the entry must find it as well, not only the slash form.
    EXPECT_EQ(mRoot.getNode(c.added), file);
    const OvArchiveINode* folder = mRoot.getNode(c.folder);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->getType(), OvArchiveINode::eFolder);
    EXPECT_EQ(file->getParentNode(), folder);
  }

  // The drive counts as one level: C:\..\..\evil.txt goes down one and up two, and so ends
  // outside. The last path mixes both separators.
  for (const char* escaping : {"..\\evil.txt", "a\\..\\..\\evil.txt", "C:\\..\\..\\evil.txt", "x/..\\..\\evil.txt"}) {
    SCOPED_TRACE(escaping);
    int deletions = 0;
    bool added = true;
    EXPECT_EQ(errorsOf([&] { added = mRoot.addChild(escaping, new OvSizedData(1, &deletions)); }), cOutsideLine);
    EXPECT_FALSE(added);
    EXPECT_EQ(deletions, 1);
  }
  const OvArchiveINode* found = &mRoot;
  EXPECT_EQ(errorsOf([&] { found = mRoot.getNode("x\\..\\.."); }), cOutsideLine);
  EXPECT_EQ(found, nullptr);
  // A lone backslash names the root, as a lone slash does.
  EXPECT_EQ(mRoot.getNode("\\"), &mRoot);
  EXPECT_EQ(mRoot.getNode("evil.txt"), nullptr);
}

// Whatever the path an entry was added by, every node is found again by its full name and by
// the path made of the names from the root down, as a walk of the tree makes it.
TEST_F(OvArchiveINodeTest, EveryNodeIsFoundByThePathOfItsNames)
{
  // One letter followed by '|' is read as a drive, as with ':'. The names put that form behind
  // different separators and at different depths, where an uneven reading would store a node under
  // a name that no look-up gives.
  for (const char* added : {"///f|x.txt", "\\\\\\g|y\\z.txt", "/h|w/q.txt", "i|v.txt", "//j|u/k.txt", "\\l|t",
                            "m:/n|o/p.txt", "//server/q|r/s.txt", "a|", "|b/c.txt"}) {
    SCOPED_TRACE(added);
    EXPECT_TRUE(mRoot.addChild(added, new OvSizedData(1)));
  }
  // Held in a std::function and captured by reference because the walk calls itself.
  std::function<void(const OvArchiveINode&, const std::string&)> walk = [&](const OvArchiveINode& node,
                                                                            const std::string& path) {
    std::map<std::string, OvArchiveINode*> children;
    // The map only lends pointers; the nodes remain the tree's.
    node.getChildren(children);
    for (const auto& child : children) {
      const std::string childPath = path + "/" + child.first;
      SCOPED_TRACE(childPath);
      // Two separate routes to the node: the path built from the children's names, and the full
      // name the node stores.
      EXPECT_EQ(mRoot.getNode(childPath), child.second);
      EXPECT_EQ(mRoot.getNode(child.second->getFullFileName()), child.second);
      walk(*child.second, childPath);
    }
  };
  walk(mRoot, std::string());
  // A drive reached with or without separators before it is one entry.
  EXPECT_EQ(mRoot.getNode("f|x.txt"), mRoot.getNode("/f:x.txt"));
  // Without this check, two failed look-ups would compare equal above and pass.
  EXPECT_NE(mRoot.getNode("f|x.txt"), nullptr);
}

TEST_F(OvArchiveINodeTest, LookUpsByExactName)
{
  ASSERT_TRUE(mRoot.addChild("Dir/File.TXT", nullptr));
  // Both the empty path and the lone separator stand for the root itself.
  EXPECT_EQ(mRoot.getNode(""), &mRoot);
  EXPECT_EQ(mRoot.getNode("/"), &mRoot);
  EXPECT_NE(mRoot.getNode("Dir/File.TXT"), nullptr);
  EXPECT_NE(mRoot.getNode("Dir/"), nullptr);
  EXPECT_EQ(mRoot.getNode("dir/file.txt"), nullptr) << "names are case-sensitive";
  // A file has no children, so a path that goes on past it finds nothing.
  EXPECT_EQ(mRoot.getNode("Dir/File.TXT/more"), nullptr);
  EXPECT_EQ(mRoot.getNode("Missing"), nullptr);

  // An existing entry keeps its kind whatever a later path says it is.
  EXPECT_TRUE(mRoot.addChild("Dir", nullptr));
  EXPECT_EQ(mRoot.getNode("Dir")->getType(), OvArchiveINode::eFolder);
}

TEST_F(OvArchiveINodeTest, APathEndingInTheSeparatorAddsAFolder)
{
  // Archives list folders as entries of their own, empty ones included, before or after
  // the files inside them.
  for (const char* path : {"models/", "models/tree.koa", "empty/", "later/inner/x.txt", "later/", "deep/er/"})
    ASSERT_TRUE(mRoot.addChild(path, nullptr)) << path;
  struct Case
  {
    const char* path;
    OvArchiveINode::OvArchiveINodeType_e type;
  };
  // later was first made on the way to later/inner/x.txt and then listed as an entry of its own;
  // models came the other way round. Both orders must end in one folder.
  const Case cases[] = {
      {"models", OvArchiveINode::eFolder},          {"models/tree.koa", OvArchiveINode::eFile},
      {"empty", OvArchiveINode::eFolder},           {"later", OvArchiveINode::eFolder},
      {"later/inner/x.txt", OvArchiveINode::eFile}, {"deep/er", OvArchiveINode::eFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const OvArchiveINode* node = mRoot.getNode(c.path);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getType(), c.type);
  }
  EXPECT_EQ(mRoot.getNode("deep/er")->getFullFileName(), "/deep/er");
}

TEST_F(OvArchiveINodeTest, ChildrenAndPrintFollowByteOrder)
{
  for (const char* path : {"b.txt", "a/z.txt", "a/y/x.txt", "C.txt"})
    ASSERT_TRUE(mRoot.addChild(path, nullptr));
  // The stale entry must vanish: getChildren replaces what the map held.
  std::map<std::string, OvArchiveINode*> children{{"stale", nullptr}};
  mRoot.getChildren(children);
  std::string names;
  for (const auto& child : children)
    names += child.first + ";";
  // Capitals come first in byte order, so C.txt stands before a, and files and folders are not
  // grouped apart.
  EXPECT_EQ(names, "C.txt;a;b.txt;");

  ::testing::internal::CaptureStdout();
  mRoot.print();
  // A line starts with '+' for a folder and '|' for a file, followed by one dash per level below
  // the root: x.txt in a/y is at level three and gets three dashes. Children follow their folder
  // directly, before its next sibling.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "+/\n|-C.txt\n+-a\n+--y\n|---x.txt\n|--z.txt\n|-b.txt\n");
}

} // namespace
