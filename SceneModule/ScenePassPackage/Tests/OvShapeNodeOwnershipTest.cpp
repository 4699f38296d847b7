#include "ScenePassPackage/OvShapeNode.h"

#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvModifier.h"

#include "StreamPackage/OvK3TextStream.h"

#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

::testing::Environment* const gOwnershipEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// A modifier record that names the root modifier of the shape read before it: the root is
// that shape's alone, so the second shape keeps a root of its own and each root ends once.
TEST(OvShapeNodeOwnershipTest, AModifierFieldNamingAnotherShapesRootKeepsTheShapesOwnRoot)
{
  OvScene::OvGroupNode* group = OvScene::OvGroupNode::create();
  ASSERT_TRUE(group->insertChild(OvScene::OvShapeNode::create(), ~0u));
  ASSERT_TRUE(group->insertChild(OvScene::OvShapeNode::create(), ~0u));
  std::string text = OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(group);
  group->destroy();
  // The second root's record becomes a reference to the first root.
  const std::string open = "<OvShapeModifier.2 def=\" ", close = "</OvShapeModifier.2>";
  const std::size_t first = text.find(open);
  ASSERT_NE(first, std::string::npos) << text;
  const std::string firstId =
      text.substr(first + open.size(), text.find(' ', first + open.size()) - first - open.size());
  const std::size_t second = text.find(open, first + 1);
  ASSERT_NE(second, std::string::npos) << text;
  const std::size_t secondEnd = text.find(close, second);
  ASSERT_NE(secondEnd, std::string::npos) << text;
  text.replace(second, secondEnd + close.size() - second, "<OvShapeModifier.2 use=\" " + firstId + " \" >\n" + close);

  OvScene::OvGroupNode* read =
      OvScene::OvGroupNode::cast(OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>(text));
  ASSERT_NE(read, nullptr) << text;
  ASSERT_EQ(read->getNbChildren(), 2u);
  OvScene::OvShapeNode* a = OvScene::OvShapeNode::cast(read->editChild(0));
  OvScene::OvShapeNode* b = OvScene::OvShapeNode::cast(read->editChild(1));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(&a->getShapeModifier(), &b->getShapeModifier()) << "a root belongs to one shape";
  EXPECT_EQ(a->getShapeModifier().getReferenceNode(), a);
  EXPECT_EQ(b->getShapeModifier().getReferenceNode(), b);
  EXPECT_EQ(b->getShapeModifier().getReference(), &b->getCommand());
  read->destroy();
}

} // namespace
