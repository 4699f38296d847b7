/*
 * Checks who ends a reference-counted object and when, first for a smart pointer and then for
 * property objects read back from text. The pointer tests run from a table: each row acts on a
 * fresh transform, its local pointers go when the row returns, and one shared test body then
 * compares the count left, or the end, with the row's expectation. The second part saves two
 * nodes, edits the text so that both records name one object, reads it back and looks at what each
 * extension holds. Both parts learn of an object's end from a watch that has to exist before the
 * end can happen.
 */
#include "OvSceneGraphTestSupport.h"

#include "GraphicsPackage/OvTransform.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ScenePassPackage/OvPassExtension.h"

#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvObjectEndWatch.h"
#include "ObjectPackage/OvRCPointer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvOwnershipTestCases {

using OvGraphics::OvGraphicsObjectPointer;
using OvGraphics::OvTransform;

// Compares addresses and never looks into the object, so it may be asked about one that has
// already gone. Several entries for one object give the same answer as a single one.
bool hasEnded(const OvFoundation::OvObjectEndWatch& watch, const OvFoundation::OvObject* object)
{
  const auto& ended = watch.getEnded();
  return std::any_of(ended.begin(), ended.end(), [&](const auto& entry) { return entry.first == object; });
}

// What a row does with a new transform (no reference on it yet) before every pointer it made
// has gone; `keep` holds a count of its own that the row may take (an outside holder).
struct OvPointerCase
{
  // Becomes part of the test's name, so it has to be unique in the table and made of letters,
  // digits and underscores.
  const char* name;
  std::function<void(OvTransform* transform, OvFoundation::OvRCPointer<OvTransform>& keep)> act;
  // References on the transform once the row's pointers have gone; -1 when it has ended.
  int32_t referencesAfter;
};

class OvGraphicsObjectPointerTest : public ::testing::TestWithParam<OvPointerCase>
{
};

TEST_P(OvGraphicsObjectPointerTest, HoldsOneReferenceAndEndsTheObjectWithTheLastHolder)
{
  const OvPointerCase& row = GetParam();
  OvTransform* transform = OvTransform::create();
  OvFoundation::OvObjectEndWatch watch;
  {
    // Outlives the row's own pointers, which go when act returns, so the count read below is this
    // holder's alone. It stays null in rows that expect the end.
    OvFoundation::OvRCPointer<OvTransform> keep;
    row.act(transform, keep);
    if (row.referencesAfter >= 0) {
      // Stops the test before the count is read from an object that has gone.
      ASSERT_FALSE(hasEnded(watch, transform));
      EXPECT_EQ(transform->getNbReferences(), row.referencesAfter);
      // The outside holder's count goes without ending the object.
      keep = nullptr;
    }
  }
  if (row.referencesAfter < 0) {
    EXPECT_TRUE(hasEnded(watch, transform));
    // The transform is gone here, so nothing below may touch it.
    return;
  }
  ASSERT_FALSE(hasEnded(watch, transform));
  transform->destroy(true);
  EXPECT_TRUE(hasEnded(watch, transform));
}

const OvPointerCase cPointerCases[] = {
    {"TheOnlyHolderEndsTheObject",
     [](OvTransform* transform, OvFoundation::OvRCPointer<OvTransform>&) {
       const OvGraphics::OvGraphicsObjectPointer<OvTransform> held(transform);
       EXPECT_EQ(transform->getNbReferences(), 1);
     },
     -1},
    {"ACopyKeepsTheObjectUntilBothHaveGone",
     [](OvTransform* transform, OvFoundation::OvRCPointer<OvTransform>&) {
       OvGraphics::OvGraphicsObjectPointer<OvTransform> first(transform);
       const OvGraphics::OvGraphicsObjectPointer<OvTransform> second(first);
       EXPECT_EQ(transform->getNbReferences(), 2);
       // The count goes from 2 to 1 here; the second pointer takes it to 0 on return, and that
       // ends the object.
       first.reset();
       EXPECT_EQ(transform->getNbReferences(), 1);
       EXPECT_EQ(second, transform);
     },
     -1},
    {"ResetToTheSameObjectCountsNothing",
     [](OvTransform* transform, OvFoundation::OvRCPointer<OvTransform>&) {
       OvGraphics::OvGraphicsObjectPointer<OvTransform> held(transform);
       // Letting go before taking hold would bring the count from 1 to 0 and end the object while
       // it is still wanted.
       held.reset(transform);
       EXPECT_EQ(transform->getNbReferences(), 1);
     },
     -1},
    {"AMoveHandsTheReferenceOverWithoutCounting",
     [](OvTransform* transform, OvFoundation::OvRCPointer<OvTransform>&) {
       OvGraphics::OvGraphicsObjectPointer<OvTransform> from(transform);
       // Covers both forms of move, construction here and assignment below. The count stays at 1
       // through both, and only the last pointer ends the object.
       OvGraphics::OvGraphicsObjectPointer<OvTransform> to(std::move(from));
       EXPECT_EQ(from, nullptr);
       EXPECT_EQ(transform->getNbReferences(), 1);
       OvGraphics::OvGraphicsObjectPointer<OvTransform> last;
       last = std::move(to);
       EXPECT_EQ(to, nullptr);
       EXPECT_EQ(transform->getNbReferences(), 1);
     },
     -1},
    {"AConstObjectIsEndedTheSameWay",
     [](OvTransform* transform, OvFoundation::OvRCPointer<OvTransform>&) {
       const OvGraphics::OvGraphicsObjectPointer<const OvTransform> held(transform);
       EXPECT_EQ(held.getPointer(), transform);
     },
     -1},
    {"AnObjectAnotherHolderKeepsIsNotEnded",
     [](OvTransform* transform, OvFoundation::OvRCPointer<OvTransform>& keep) {
       // The outside count is taken first: 1 here, 2 with the pointer below, and 1 again once that
       // has gone, which is the row's expected value.
       keep = transform;
       const OvGraphics::OvGraphicsObjectPointer<OvTransform> held(transform);
       EXPECT_EQ(transform->getNbReferences(), 2);
     },
     1},
    {"ReplacingTheObjectReleasesTheFormerOne",
     [](OvTransform* transform, OvFoundation::OvRCPointer<OvTransform>& keep) {
       // Keeps the transform alive through the reset, so that its count can still be read: 2
       // before, 1 after.
       keep = transform;
       OvGraphics::OvGraphicsObjectPointer<OvTransform> held(transform);
       OvTransform* other = OvTransform::create();
       // The row can't reach the test body's watch, so it needs its own to see the replacement
       // end.
       OvFoundation::OvObjectEndWatch inner;
       held.reset(other);
       EXPECT_EQ(transform->getNbReferences(), 1);
       EXPECT_EQ(other->getNbReferences(), 1);
       held = nullptr;
       EXPECT_TRUE(hasEnded(inner, other));
     },
     1},
};

INSTANTIATE_TEST_SUITE_P(Cases, OvGraphicsObjectPointerTest, ::testing::ValuesIn(cPointerCases),
                         [](const ::testing::TestParamInfo<OvPointerCase>& info) { return info.param.name; });

// A properties record that names the properties of the extension read before it: those stay
// the first extension's, so that each dynamic object ends once, and the second extension keeps
// its own.
TEST(OvPropertyExtensionOwnershipTest, ARecordNamingAnotherExtensionsPropertiesKeepsTheExtensionsOwn)
{
  OvScene::OvGroupNode* group = OvScene::OvGroupNode::create();
  for (int i = 0; i < 2; ++i) {
    OvScene::OvNode* node = OvScene::OvNode::create();
    ASSERT_NE(OvScene::OvNodeExtension::create(OvScene::OvPropertyExtension::getType(), node), nullptr);
    ASSERT_TRUE(group->insertChild(node, ~0u));
  }
  std::string text = OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(group);
  // From here on the text is the only source of the two nodes.
  group->destroy();
  // The second dynamic object's record becomes a reference to the first.
  const std::size_t first = text.find("<OvDynamicObject");
  ASSERT_NE(first, std::string::npos) << text;
  // The search above matches a prefix; the tag runs on to the next space, so a longer type name is
  // taken whole.
  const std::string tag = text.substr(first + 1, text.find(' ', first) - first - 1);
  const std::string def = "def=\" ";
  const std::size_t firstId = text.find(def, first) + def.size();
  // A record with def=" 12 " gives the id 12, without the spaces inside the quotes.
  const std::string id = text.substr(firstId, text.find(' ', firstId) - firstId);
  // Starts one character on so as not to find the first record again.
  const std::size_t second = text.find("<" + tag + " ", first + 1);
  ASSERT_NE(second, std::string::npos) << text;
  const std::string close = "</" + tag + ">";
  // Takes the first closing tag as the record's end, which holds while no record of the same tag
  // is nested in it.
  const std::size_t secondEnd = text.find(close, second);
  ASSERT_NE(secondEnd, std::string::npos) << text;
  text.replace(second, secondEnd + close.size() - second, "<" + tag + " use=\" " + id + " \" >\n" + close);

  OvScene::OvGroupNode* read =
      OvScene::OvGroupNode::cast(OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>(text));
  ASSERT_NE(read, nullptr) << text;
  ASSERT_EQ(read->getNbChildren(), 2u);
  const OvFoundation::OvDynamicObject* properties[2] = {};
  for (unsigned i = 0; i < 2; ++i) {
    OvScene::OvNode* node = dynamic_cast<OvScene::OvNode*>(read->editChild(i));
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->getNbExtensions(), 1u);
    OvScene::OvPropertyExtension* extension = OvScene::OvPropertyExtension::cast(node->editExtension(0));
    ASSERT_NE(extension, nullptr);
    properties[i] = extension->getProperties();
    ASSERT_NE(properties[i], nullptr);
  }
  EXPECT_NE(properties[0], properties[1]) << "a dynamic object belongs to one extension";
  // Made after the reading and just before the group goes, so that it sees the ends this
  // destruction causes. The two addresses kept above are only compared from then on.
  OvFoundation::OvObjectEndWatch watch;
  read->destroy();
  EXPECT_TRUE(hasEnded(watch, properties[0]));
  EXPECT_TRUE(hasEnded(watch, properties[1]));
}

} // namespace OvOwnershipTestCases
