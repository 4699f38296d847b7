#include "OvSceneGraphTestSupport.h"

#include "SceneGraphPackage/OvGUIDExtension.h"
#include "SceneGraphPackage/OvNodeExtension.h"

#include "GraphicsPackage/OvLabelActivation.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The node record as the scene's files hold it: the four flags, the extensions and the label
// activation come back in every encoding, and an extension whose class this program does not
// know costs that extension only.
namespace OvNodeRecordFileTest {

using namespace OvScene;
using OvScene::Testing::cObjectFileEncodings;

// Every occurrence of a text replaced by another of the same length, so that the sizes a
// binary file holds stay right.
std::string replacedEverywhere(std::string bytes, const std::string& from, const std::string& to)
{
  EXPECT_EQ(from.size(), to.size());
  for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
    bytes.replace(at, from.size(), to);
  return bytes;
}

OvGroupNode* makeGroup(bool enabled, bool ignored, bool pickable, bool updatable)
{
  OvGroupNode* group = OvGroupNode::create();
  group->setName("group");
  group->setEnabled(enabled);
  group->setIgnored(ignored);
  group->setPickable(pickable);
  group->setUpdatable(updatable);
  OvGUIDExtension* guid = OvGUIDExtension::cast(OvNodeExtension::create(OvGUIDExtension::getType(), group));
  guid->setGUID("a1b2");
  OvNodeExtension::create(OvNodeExtension::getType(), group);
  OvGraphics::OvLabelActivation* activation = new OvGraphics::OvLabelActivation;
  activation->setLabelActivation(3, false);
  group->setLabelActivation(activation);
  OvNode* child = OvNode::create();
  child->setName("child");
  group->insertChild(child, ~0u);
  return group;
}

// The record's fields come back whatever the flags, in every encoding.
TEST(OvNodeRecordFileTest, flagsExtensionsLabelsAndChildrenComeBackInEveryEncoding)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  for (unsigned flags = 0; flags < 16; ++flags) {
    SCOPED_TRACE(flags);
    OvGroupNode* group = makeGroup(flags & 1, flags & 2, flags & 4, flags & 8);
    for (const auto& encoding : cObjectFileEncodings) {
      SCOPED_TRACE(encoding.name);
      OvGroupNode* read = OvGroupNode::cast(encoding.load(encoding.save(group)));
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(read->isEnabled(), bool(flags & 1));
      EXPECT_EQ(read->isIgnored(), bool(flags & 2));
      EXPECT_EQ(read->isPickable(), bool(flags & 4));
      EXPECT_EQ(read->isUpdatable(), bool(flags & 8));
      ASSERT_EQ(read->getNbExtensions(), 2u);
      const OvGUIDExtension* guid = dynamic_cast<const OvGUIDExtension*>(read->getExtension(0));
      ASSERT_NE(guid, nullptr);
      EXPECT_EQ(guid->getGUID(), "a1b2");
      EXPECT_EQ(read->getExtension(1)->getExtendedNode(), read);
      ASSERT_NE(read->getLabelActivation(), nullptr);
      EXPECT_FALSE(read->isLabelActivation(3));
      EXPECT_TRUE(read->isLabelActivation(2));
      ASSERT_EQ(read->getNbChildren(), 1u);
      EXPECT_EQ(read->getChild(0)->getName(), "child");
      read->destroy();
    }
    group->destroy();
  }
  EXPECT_TRUE(reports.take().empty()) << reports.getOutput();
}

// A file whose first extension is of a class this program does not know (a plug-in's that is
// not loaded) is reported; the extensions after it, the label activation and the children of
// the group still come back.
TEST(OvNodeRecordFileTest, anExtensionOfAnUnknownClassCostsThatExtensionOnly)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  OvGroupNode* group = makeGroup(false, true, false, true);
  for (const auto& encoding : cObjectFileEncodings) {
    SCOPED_TRACE(encoding.name);
    const std::string bytes = replacedEverywhere(encoding.save(group), "OvGUIDExtension", "OvGUIDExtensioX");
    OvGroupNode* read = OvGroupNode::cast(encoding.load(bytes));
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->isEnabled());
    EXPECT_TRUE(read->isIgnored());
    EXPECT_TRUE(read->isUpdatable());
    ASSERT_EQ(read->getNbExtensions(), 1u);
    EXPECT_EQ(&read->getExtension(0)->getObjectType(), &OvNodeExtension::getType());
    ASSERT_NE(read->getLabelActivation(), nullptr);
    EXPECT_FALSE(read->isLabelActivation(3));
    ASSERT_EQ(read->getNbChildren(), 1u);
    EXPECT_EQ(read->getChild(0)->getName(), "child");
    read->destroy();
    EXPECT_FALSE(reports.take().empty());
  }
  group->destroy();
}

// A stored group cut short anywhere loads without harm; when nothing was reported the group
// came back whole, never with its fields or children quietly missing.
TEST(OvNodeRecordFileTest, aFileCutShortIsReportedOrComesBackWhole)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  OvGroupNode* group = makeGroup(false, true, false, true);
  for (const auto& encoding : cObjectFileEncodings) {
    SCOPED_TRACE(encoding.name);
    const std::string whole = encoding.save(group);
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
      OvGroupNode* read = OvGroupNode::cast(encoding.load(whole.substr(0, cut)));
      const bool reported = !reports.take().empty();
      if (read != nullptr && !reported) {
        EXPECT_TRUE(!read->isEnabled() && read->isIgnored() && !read->isPickable() && read->isUpdatable())
            << "cut after " << cut << " of " << whole.size();
        EXPECT_EQ(read->getNbExtensions(), 2u) << "cut after " << cut << " of " << whole.size();
        EXPECT_NE(read->getLabelActivation(), nullptr) << "cut after " << cut << " of " << whole.size();
        EXPECT_EQ(read->getNbChildren(), 1u) << "cut after " << cut << " of " << whole.size();
      }
      if (read != nullptr)
        read->destroy();
    }
  }
  group->destroy();
}

} // namespace OvNodeRecordFileTest
