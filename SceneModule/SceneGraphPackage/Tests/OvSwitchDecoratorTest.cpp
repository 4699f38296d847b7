/*
 * Checks how a switch decorator selects among the children of a group: by index, by 32-bit mask
 * words, by preset bits, by name, and across records and clones. The fixture puts the switch over
 * a group of plain leaves, and selection() turns the children's state into a string to compare
 * with the expected one. That string has child 0 at the left while preset strings have it at the
 * right, so the two mirror each other. The fixture remembers one group; switches that a test loads
 * or clones are its own to destroy.
 */
#include "OvSceneGraphTestSupport.h"

#include "SceneGraphPackage/OvSwitchDecorator.h"
#include "ScenePassPackage/OvShadowCasterDecorator.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "SceneToolsPackage/OvCollisionNodeDecorator.h"

#include "FieldPackage/OvField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvSwitchDecoratorTestCases {

using namespace OvScene;
using OvFoundation::Testing::loadFromMemory;
using OvFoundation::Testing::saveToMemory;
typedef OvSwitchDecorator::OvPreset OvPreset;

// A group of `n` plain leaves under a switch; the group is destroyed with the fixture.
class OvSwitchDecoratorTest : public ::testing::Test
{
protected:
  // The leaves become child0 to child(n-1) in index order, as inserting at ~0u appends. The old
  // value of mGroup is overwritten, so a test that calls this twice destroys the first group and
  // clears the pointer in between. The tests check the answer against null before they use it.
  OvSwitchDecorator* makeSwitch(unsigned n)
  {
    mGroup = OvGroupNode::create();
    for (unsigned i = 0; i < n; ++i) {
      OvNode* leaf = OvNode::create();
      leaf->setName("child" + std::to_string(i));
      mGroup->insertChild(leaf, ~0u);
    }
    return OvSwitchDecorator::cast(OvNodeDecorator::create(OvSwitchDecorator::getType(), mGroup));
  }
  void TearDown() override
  {
    // A test that ends the group itself must set mGroup to null, or the group would be destroyed a
    // second time here.
    if (mGroup != nullptr)
      mGroup->destroy(true);
  }
  // '1' for each selected child, in index order.
  static std::string selection(const OvSwitchDecorator& decorator)
  {
    std::string text;
    for (unsigned i = 0; i < decorator.getNbChildren(); ++i)
      text += decorator.isSelected(i) ? '1' : '0';
    return text;
  }
  // The last character is bit 0 and stands for child 0, as in a binary number: "10" selects child
  // 1 alone, which selection() shows as "01" for two children.
  static OvPreset preset(const char* bits) { return OvPreset(std::string(bits)); }

  OvGroupNode* mGroup = nullptr;
};

TEST(OvSwitchDecoratorRegistryTest, OnlyGroupsTakeASwitch)
{
  OvNode* leaf = OvNode::create();
  OvGroupNode* parent = OvGroupNode::create();
  parent->insertChild(leaf, ~0u);
  // A leaf is not a group, so the creation answers null. The checks that follow make sure the
  // failed attempt has not put anything between the leaf and its parent.
  EXPECT_EQ(OvNodeDecorator::create(OvSwitchDecorator::getType(), leaf), nullptr);
  EXPECT_EQ(parent->getChild(0), leaf) << "the leaf keeps its slot";
  EXPECT_EQ(leaf->getTopDecorator(), leaf);
  EXPECT_FALSE(leaf->isDecorated());

  const struct
  {
    const char* name;
    const OvFoundation::OvType& nodeType;
    bool switchType;
    bool shadowCaster;
    bool collision;
  } cases[] = {
      {"group", OvGroupNode::getType(), true, false, false},
      {"shape", OvShapeNode::getType(), false, true, true},
      {"plain node", OvNode::getType(), false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<const OvFoundation::OvType*> types = OvNodeDecorator::getAvailableDecoratorTypes(c.nodeType);
    // Types are compared by address, which works because getType() answers a reference to the one
    // object that describes the class.
    auto has = [&types](const OvFoundation::OvType& type) {
      return std::find(types.begin(), types.end(), &type) != types.end();
    };
    EXPECT_EQ(has(OvSwitchDecorator::getType()), c.switchType);
    EXPECT_EQ(has(OvShadowCasterDecorator::getType()), c.shadowCaster);
    EXPECT_EQ(has(OvCollisionNodeDecorator::getType()), c.collision);
  }
  EXPECT_EQ(&OvNodeDecorator::getAssociatedNodeType(OvSwitchDecorator::getType()), &OvGroupNode::getType());
  parent->destroy(true);
}

TEST_F(OvSwitchDecoratorTest, IndicesPastTheChildrenChangeNothing)
{
  OvSwitchDecorator* decorator = makeSwitch(3);
  ASSERT_NE(decorator, nullptr);
  decorator->unselect(1);
  // With three children the valid indices are 0 to 2; 5 is well past them and 3 is the first one
  // outside. Of the four calls just unselect(1) has an effect, hence "101".
  decorator->select(5);
  decorator->unselect(5);
  decorator->setSelected(3, false);
  EXPECT_FALSE(decorator->isSelected(5));
  EXPECT_EQ(selection(*decorator), "101");
  // The selection is the children's ignored flag, read through any member of the chain.
  EXPECT_TRUE(mGroup->getChild(1)->isIgnored());
  // The flag is cleared on the child itself, behind the switch's back. The switch must still
  // answer correctly, so it can't keep a copy of the selection.
  mGroup->editChild(1)->setIgnored(false);
  EXPECT_TRUE(decorator->isSelected(1));
}

TEST_F(OvSwitchDecoratorTest, SelectExclusiveLeavesOneChildOrNone)
{
  const struct
  {
    const char* name;
    unsigned index;
    const char* selected;
  } cases[] = {{"child 1", 1, "0100"}, {"child 3", 3, "0001"}, {"past the children", 9, "0000"}};
  OvSwitchDecorator* decorator = makeSwitch(4);
  ASSERT_NE(decorator, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All four children are selected again before each case. Otherwise the state left by the
    // previous case could hide a child that selectExclusive() failed to unselect.
    for (unsigned i = 0; i < 4; ++i)
      decorator->select(i);
    // An index past the children still unselects the others: 9 leaves "0000", where a plain
    // select() with such an index changes nothing.
    decorator->selectExclusive(c.index);
    EXPECT_EQ(selection(*decorator), c.selected);
  }
}

TEST_F(OvSwitchDecoratorTest, TheMaskHasOneBitPerChildInWordsOf32)
{
  const struct
  {
    const char* name;
    unsigned children;
    unsigned words;
  } cases[] = {{"none", 0, 0}, {"one", 1, 1}, {"32", 32, 1}, {"33", 33, 2}, {"40", 40, 2}};
  // The word count is the number of children divided by 32 and rounded up: 32 children fill one
  // word, the 33rd opens a second, and no children need no word.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvSwitchDecorator* decorator = makeSwitch(c.children);
    ASSERT_NE(decorator, nullptr);
    EXPECT_EQ(decorator->getMaskArraySize(), c.words);
    mGroup->destroy(true);
    mGroup = nullptr;
  }

  OvSwitchDecorator* decorator = makeSwitch(40);
  ASSERT_NE(decorator, nullptr);
  // Children 0, 31, 32 and 39 selected.
  const unsigned int mask[2] = {0x80000001u, 0x81u};
  // Child i is bit i % 32 of word i / 32. Word 0 has bits 0 and 31 set; word 1 is 0x81, bits 0 and
  // 7, which are children 32 and 39.
  decorator->setSelectionMask(mask);
  for (unsigned i = 0; i < 40; ++i)
    EXPECT_EQ(decorator->isSelected(i), i == 0 || i == 31 || i == 32 || i == 39) << "child " << i;
  // Bits already set in the caller's words stay set.
  unsigned int read[2] = {0x4u, 0x100u};
  // The selection is or-ed into the words: 0x80000001 | 0x4 is 0x80000005 and 0x81 | 0x100 is
  // 0x181. Bit 2 belongs to an unselected child and bit 8 of the second word to no child, yet both
  // survive, so a caller who wants the selection alone clears the words first.
  decorator->getSelectionMask(read);
  EXPECT_EQ(read[0], 0x80000005u);
  EXPECT_EQ(read[1], 0x181u);
}

// A switch over a group without children changes nothing whatever it is asked and reads or
// writes no mask word; children that join later come as they are (selected unless ignored),
// until a preset or a selection is applied to them.
TEST_F(OvSwitchDecoratorTest, ASwitchWithoutChildrenChangesNothingAndTakesLaterChildrenAsTheyAre)
{
  OvSwitchDecorator* decorator = makeSwitch(0);
  ASSERT_NE(decorator, nullptr);
  EXPECT_EQ(decorator->getMaskArraySize(), 0u);
  decorator->select(0);
  decorator->unselect(0);
  decorator->setSelected(0, false);
  decorator->selectExclusive(0);
  decorator->usePreset(preset("1"));
  // A null pointer is fine here because the mask has zero words; with one child or more the caller
  // must supply getMaskArraySize() words.
  decorator->setSelectionMask(nullptr);
  decorator->getSelectionMask(nullptr);
  decorator->setPresets({preset("10")});
  decorator->usePreset(0u);
  EXPECT_FALSE(decorator->isSelected(0));
  EXPECT_EQ(decorator->getNbChildren(), 0u);
  EXPECT_EQ(decorator->getPreset(), 0u);

  OvNode* ignored = OvNode::create();
  ignored->setIgnored(true);
  for (OvNodeInterface* child :
       {static_cast<OvNodeInterface*>(OvNode::create()), static_cast<OvNodeInterface*>(ignored)})
    ASSERT_TRUE(decorator->insertChild(child, ~0u));
  EXPECT_EQ(selection(*decorator), "10") << "the preset in use is not applied to joining children";
  // Naming the index already in use applies it again. Bits "10" mean child 1, so the selection
  // turns from "10" to "01", and the child that joined as ignored becomes selected.
  decorator->usePreset(0u);
  EXPECT_EQ(selection(*decorator), "01");
  decorator->selectExclusive(0);
  EXPECT_EQ(selection(*decorator), "10");
}

TEST_F(OvSwitchDecoratorTest, APresetSetsEveryChildFromItsBits)
{
  const struct
  {
    const char* name;
    const char* bits;
    const char* selected;
  } cases[] = {
      {"shorter than the children unselects the rest", "10", "0100"},
      {"as long as the children", "1011", "1101"},
      {"bits past the children are not used", "111110", "0111"},
      {"empty unselects every child", "", "0000"},
  };
  OvSwitchDecorator* decorator = makeSwitch(4);
  ASSERT_NE(decorator, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (unsigned i = 0; i < 4; ++i)
      decorator->select(i);
    // "1011" read from the right gives 1, 1, 0, 1 for children 0 to 3. "111110" unselects child 0,
    // selects 1 to 3 and has two bits left over. Children without a bit count as 0.
    decorator->usePreset(preset(c.bits));
    EXPECT_EQ(selection(*decorator), c.selected);
    EXPECT_TRUE(decorator->getPresets().empty()) << "applying bits leaves the list";
  }
}

TEST_F(OvSwitchDecoratorTest, AnIndexThatNamesNoPresetIsKeptAndAppliedOnceItDoes)
{
  OvSwitchDecorator* decorator = makeSwitch(8);
  ASSERT_NE(decorator, nullptr);
  decorator->setPresets({preset("1"), preset("10")});
  decorator->usePreset(1u);
  EXPECT_EQ(selection(*decorator), "01000000");
  EXPECT_EQ(decorator->getPreset(), 1u);

  // The index is remembered although getPreset() answers 0 while the list has no such entry. An
  // answer of 0 can therefore mean preset 0 or an index that names nothing.
  decorator->usePreset(7u);
  EXPECT_EQ(selection(*decorator), "01000000") << "index 7 names no preset";
  EXPECT_EQ(decorator->getPreset(), 0u);

  OvSwitchDecorator::OvPresets eight;
  // Preset i has bit i alone, so the one selected child tells which preset was applied.
  for (unsigned i = 0; i < 8; ++i) {
    OvPreset bits(8);
    bits.set(i);
    eight.push_back(bits);
  }
  decorator->setPresets(eight);
  EXPECT_EQ(selection(*decorator), "00000001") << "the kept index 7 is applied";
  EXPECT_EQ(decorator->getPreset(), 7u);
  EXPECT_EQ(decorator->getPresets().size(), 8u);
}

TEST_F(OvSwitchDecoratorTest, ThePresetsAreWrittenFirstAndReadBackAfterTheGroup)
{
  OvSwitchDecorator* decorator = makeSwitch(3);
  ASSERT_NE(decorator, nullptr);
  decorator->setPresets({preset("101"), preset("010")});
  decorator->usePreset(1u);
  // Moves the children to "100", away from the "010" of preset 1. Without this difference the
  // check after loading could not tell the preset's selection from the one saved with the
  // children.
  decorator->selectExclusive(0);

  const std::string text = saveToMemory<OvFoundation::OvK3TextStream>(decorator);
  const std::size_t presets = text.find("presets");
  const std::size_t first = text.find("\"101\"");
  const std::size_t second = text.find("\"010\"");
  const std::size_t current = text.find("current");
  const std::size_t decorated = text.find("decorated");
  ASSERT_NE(presets, std::string::npos) << text;
  ASSERT_NE(first, std::string::npos) << text;
  ASSERT_NE(second, std::string::npos) << text;
  ASSERT_NE(current, std::string::npos) << text;
  ASSERT_NE(decorated, std::string::npos) << text;
  EXPECT_LT(presets, first);
  EXPECT_LT(first, second);
  EXPECT_LT(second, current);
  EXPECT_LT(current, decorated) << "the switch's own fields come before the decorator's";

  // Each pass loads a new switch with its own group, unknown to the fixture, and destroys it at
  // the end of the pass.
  for (const Testing::OvObjectFileEncoding& encoding : Testing::cObjectFileEncodings) {
    SCOPED_TRACE(encoding.name);
    OvSwitchDecorator* back = OvSwitchDecorator::cast(encoding.load(encoding.save(decorator)));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->getNbChildren(), 3u);
    EXPECT_EQ(selection(*back), "010") << "preset 1 applied over the children as read";
    ASSERT_EQ(back->getPresets().size(), 2u);
    EXPECT_EQ(back->getPresets()[0], preset("101"));
    EXPECT_EQ(back->getPresets()[1], preset("010"));
    EXPECT_EQ(back->getPreset(), 1u);
    back->destroy(true);
  }
}

TEST_F(OvSwitchDecoratorTest, ReadingARecordIntoASwitchReplacesItsPresets)
{
  OvSwitchDecorator* decorator = makeSwitch(3);
  ASSERT_NE(decorator, nullptr);
  decorator->setPresets({preset("101"), preset("010")});
  const std::string bytes = saveToMemory<OvFoundation::OvK3TextStream>(decorator);
  mGroup->destroy(true);
  mGroup = nullptr;

  OvSwitchDecorator* target = makeSwitch(2);
  ASSERT_NE(target, nullptr);
  // Three presets over two children, against two presets and three children in the record:
  // anything left over from the target would show in the counts.
  target->setPresets({preset("11"), preset("01"), preset("10")});
  for (const char* name : {"first read", "second read"}) {
    SCOPED_TRACE(name);
    // Each read installs the group of the record; the one it replaces is the test's to end.
    OvNodeInterface* before = target->editDecoratedNode();
    std::stringbuf buffer(bytes, std::ios_base::in);
    OvFoundation::OvK3TextStream stream(&buffer);
    // The object has to be read into a target that already exists, so the test walks up to it by
    // hand: the header, the unnamed field and the array come first, in that order.
    ASSERT_TRUE(stream.readStreamHeader());
    stream.readField("");
    ASSERT_TRUE(stream.readArray());
    ASSERT_TRUE(stream.readObject(target));
    ASSERT_NE(target->editDecoratedNode(), before);
    // The first pass replaces the fixture's group, so the fixture must forget it before it is
    // destroyed. The second pass replaces the group that the first one installed.
    if (before == mGroup)
      mGroup = nullptr;
    before->destroy(true);
    ASSERT_EQ(target->getPresets().size(), 2u);
    EXPECT_EQ(target->getPresets()[0], preset("101"));
    EXPECT_EQ(target->getPresets()[1], preset("010"));
    EXPECT_EQ(target->getNbChildren(), 3u);
  }
  mGroup = nullptr;
  target->destroy(true);
}

TEST_F(OvSwitchDecoratorTest, AVersion0RecordHasNoPresetsAndKeepsTheChildrensFlags)
{
  OvSwitchDecorator* decorator = makeSwitch(3);
  ASSERT_NE(decorator, nullptr);
  decorator->setPresets({preset("111")});
  // Done after the preset is set, so the children stand at "101" while preset 0 says "111". If the
  // loaded switch applied a preset, child 1 would come back selected.
  decorator->unselect(1);
  std::string text = saveToMemory<OvFoundation::OvK3TextStream>(decorator);
  // The record as version 0 wrote it: the decorator's record alone.
  const struct
  {
    const char* from;
    const char* to;
  } edits[] = {{"<OvSwitchDecorator.1", "<OvSwitchDecorator.0"},
               {"</OvSwitchDecorator.1>", "</OvSwitchDecorator.0>"},
               {"<OvSwitchDecorator>\n1\n</OvSwitchDecorator>", "<OvSwitchDecorator>\n0\n</OvSwitchDecorator>"}};
  // The version stands in three places of the text: the opening tag, the closing tag and a
  // separate entry for the class. All three must agree on 0 for the older record to be read as
  // one.
  for (const auto& edit : edits) {
    const std::size_t at = text.find(edit.from);
    ASSERT_NE(at, std::string::npos) << edit.from << " in " << text;
    text.replace(at, std::strlen(edit.from), edit.to);
  }
  const std::size_t begin = text.find("<presets>");
  const std::size_t end = text.find("</current>");
  ASSERT_NE(begin, std::string::npos) << text;
  ASSERT_NE(end, std::string::npos) << text;
  // Cuts from the start of the presets field through the line that closes the current index, which
  // are the fields the switch adds before the decorator's own.
  text.erase(begin, end + std::strlen("</current>\n") - begin);
  OvSwitchDecorator* back = OvSwitchDecorator::cast(loadFromMemory<OvFoundation::OvK3TextStream>(text));
  ASSERT_NE(back, nullptr) << text;
  EXPECT_TRUE(back->getPresets().empty());
  EXPECT_EQ(back->getPreset(), 0u);
  EXPECT_EQ(selection(*back), "101") << "as the group record set them";
  back->destroy(true);
}

TEST_F(OvSwitchDecoratorTest, StringsThatAreNoBitsReadAsEmptyPresets)
{
  OvSwitchDecorator* decorator = makeSwitch(3);
  ASSERT_NE(decorator, nullptr);
  decorator->setPresets({preset("110"), preset("011")});
  decorator->usePreset(0u);
  std::string text = saveToMemory<OvFoundation::OvK3TextStream>(decorator);
  const std::size_t at = text.find("\"110\"");
  ASSERT_NE(at, std::string::npos) << text;
  // 5 is the length of the three characters with their two quotes. The neighbouring preset is left
  // alone and must still read as "011".
  text.replace(at, 5, "\"x1y\"");
  OvSwitchDecorator* back = OvSwitchDecorator::cast(loadFromMemory<OvFoundation::OvK3TextStream>(text));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->getPresets().size(), 2u);
  EXPECT_EQ(back->getPresets()[0].size(), 0u);
  EXPECT_EQ(back->getPresets()[1], preset("011"));
  EXPECT_EQ(selection(*back), "000") << "the empty preset 0 unselects every child";
  back->destroy(true);
}

TEST_F(OvSwitchDecoratorTest, ACloneHasTheSelectionButNoPresets)
{
  OvSwitchDecorator* decorator = makeSwitch(4);
  ASSERT_NE(decorator, nullptr);
  decorator->setPresets({preset("1"), preset("1010")});
  decorator->usePreset(1u);
  OvSwitchDecorator* copy = OvSwitchDecorator::cast(decorator->clone(true));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->getPresets().empty());
  EXPECT_EQ(copy->getPreset(), 0u);
  // The selection comes along because it lives in the cloned children's flags: "1010" is children
  // 1 and 3, shown as "0101".
  EXPECT_EQ(selection(*copy), "0101");
  EXPECT_NE(copy->getReference(), mGroup);
  copy->destroy(true);
}

TEST_F(OvSwitchDecoratorTest, ThePresetIsReachedByName)
{
  OvSwitchDecorator* decorator = makeSwitch(3);
  ASSERT_NE(decorator, nullptr);
  decorator->setPresets({preset("001"), preset("100")});
  OvFoundation::OvField ignored;
  ASSERT_TRUE(decorator->invoke("usePreset", ignored, {OvFoundation::OvField(1u)}));
  // Preset 1 is "100", bit 2, so child 2 is selected. Setting the attribute to 0 below applies
  // "001", child 0, at once, just as the method does.
  EXPECT_EQ(selection(*decorator), "001");
  ASSERT_TRUE(decorator->setAttributeValue("Preset", OvFoundation::OvField(0u)));
  EXPECT_EQ(selection(*decorator), "100");
  OvFoundation::OvField value;
  ASSERT_TRUE(decorator->getAttributeValue("Preset", value));
  EXPECT_EQ(value.toString(), "0");
  ASSERT_TRUE(decorator->invoke("getPreset", value));
  EXPECT_EQ(value.toString(), "0");
}

} // namespace OvSwitchDecoratorTestCases
