#include "SystemPackage/OvArchiveFileNode.h"
#include "SystemPackage/OvArchiveFolderNode.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

struct OvSizedData : OvArchiveINode::PrivateData
{
  explicit OvSizedData(uint64_t size, int* deletions = nullptr)
    : mSize(size)
    , mDeletions(deletions)
  {
  }
  ~OvSizedData() override
  {
    if (mDeletions != nullptr)
      ++*mDeletions;
  }
  uint64_t getSize() const override { return mSize; }
  uint64_t mSize;
  int* mDeletions;
};

// Collects the reports made while it lives through the report handlers.
class OvCollectedReports
{
public:
  OvCollectedReports()
  {
    OvType::initializeClass();
    OvException::initializeClass();
    mReports.install(16);
  }
  std::vector<std::string> take() { return mReports.take(); }

private:
  Testing::OvReportCollector mReports;
};

const std::vector<std::string> cOutsideReport = {"Unable to go outside of the archive."};

class OvArchiveINodeTest : public ::testing::Test
{
protected:
  OvArchiveFolderNode mRoot{"/", "", nullptr};
};

TEST_F(OvArchiveINodeTest, AddingAPathMakesItsFoldersWithTheirFolderPaths)
{
  ASSERT_TRUE(mRoot.addChild("a/b/c.txt", new OvSizedData(12)));

  const OvArchiveINode* a = mRoot.getNode("a");
  const OvArchiveINode* b = mRoot.getNode("a/b");
  const OvArchiveINode* c = mRoot.getNode("/a/b/c.txt");
  ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
  EXPECT_EQ(a->getType(), OvArchiveINode::eFolder);
  EXPECT_EQ(b->getType(), OvArchiveINode::eFolder);
  EXPECT_EQ(c->getType(), OvArchiveINode::eFile);
  EXPECT_EQ(a->getFullFileName(), "a");
  EXPECT_EQ(b->getFullFileName(), "/a/b");
  EXPECT_EQ(c->getFullFileName(), "/a/b/c.txt");
  EXPECT_EQ(c->getParentNode(), b);
  EXPECT_EQ(b->getParentNode(), a);
  EXPECT_EQ(a->getParentNode(), &mRoot);
  EXPECT_EQ(a->getPrivateData(), nullptr);
  ASSERT_NE(c->getPrivateData(), nullptr);
  EXPECT_EQ(c->getPrivateData()->getSize(), 12u);

  // The same path again changes nothing; the new record is not kept.
  int deletions = 0;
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
    EXPECT_TRUE(mRoot.addChild(c.added, nullptr));
    const OvArchiveINode* node = mRoot.getNode(c.found);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getType(), OvArchiveINode::eFile);
  }
  EXPECT_EQ(mRoot.getNode("q"), nullptr) << "a folder climbed out of is never made";

  OvCollectedReports reports;
  for (const char* escaping : {"../evil.txt", "a/../../evil.txt", "..", "x/../../../etc/passwd"}) {
    SCOPED_TRACE(escaping);
    int deletions = 0;
    EXPECT_FALSE(mRoot.addChild(escaping, new OvSizedData(1, &deletions)));
    EXPECT_EQ(reports.take(), cOutsideReport);
    EXPECT_EQ(deletions, 1);
  }
  EXPECT_EQ(mRoot.getNode("evil.txt"), nullptr);
  EXPECT_EQ(mRoot.getNode("etc"), nullptr);

  EXPECT_EQ(mRoot.getNode("x/../.."), nullptr);
  EXPECT_EQ(reports.take(), cOutsideReport);
}

TEST_F(OvArchiveINodeTest, LookUpsByExactName)
{
  ASSERT_TRUE(mRoot.addChild("Dir/File.TXT", nullptr));
  EXPECT_EQ(mRoot.getNode(""), &mRoot);
  EXPECT_EQ(mRoot.getNode("/"), &mRoot);
  EXPECT_NE(mRoot.getNode("Dir/File.TXT"), nullptr);
  EXPECT_NE(mRoot.getNode("Dir/"), nullptr);
  EXPECT_EQ(mRoot.getNode("dir/file.txt"), nullptr) << "names are case-sensitive";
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
  std::map<std::string, OvArchiveINode*> children{{"stale", nullptr}};
  mRoot.getChildren(children);
  std::string names;
  for (const auto& child : children)
    names += child.first + ";";
  EXPECT_EQ(names, "C.txt;a;b.txt;");

  ::testing::internal::CaptureStdout();
  mRoot.print();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "+/\n|-C.txt\n+-a\n+--y\n|---x.txt\n|--z.txt\n|-b.txt\n");
}

} // namespace
