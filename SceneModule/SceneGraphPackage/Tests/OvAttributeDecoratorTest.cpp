/*
 * Exercises decorators wrapped around scene nodes: how attributes are looked up, shared by copies,
 * duplicated by clones and carried through saving and loading in memory. Each test builds a node,
 * wraps it and then works through the decorator, whose destroy(true) is the one call that ends the
 * pair, so the wrapped node is not destroyed separately. The loading tests often edit the saved
 * text before reading it back, to imitate older, hand-written or foreign files.
 */
#include "OvSceneGraphTestSupport.h"

#include "SceneGraphPackage/OvAttributeDecorator.h"
#include "SceneGraphPackage/OvControllerDecorator.h"
#include "SceneGraphPackage/OvSoundNode.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvDynamicAttribute.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::OvField;
using OvFoundation::OvK3BinaryStream;
using OvFoundation::OvK3TextStream;

namespace {

// The factory hands back the general decorator type, so the cast is what gives the tests access to
// addAttribute and getNbDynamicAttributes.
OvAttributeDecorator* attributeDecorator(OvNodeInterface* node)
{
  return OvAttributeDecorator::cast(OvNodeDecorator::create(OvAttributeDecorator::getType(), node));
}

// Turns a lookup into text so that three outcomes can be told apart in one comparison: name not
// found, name found without a value, and the value itself. A stored string equal to one of the two
// markers would be ambiguous, so test values must avoid them.
std::string valueOf(const OvFoundation::OvObject& object, const std::string& name)
{
  OvField value;
  if (!object.getAttributeValue(name, value))
    return "<none>";
  return value.isEmpty() ? "<empty>" : value.toString();
}

// A decorator made by plain copy, as a class derived from it would make one.
class OvCopiedAttributeDecorator : public OvAttributeDecorator
{
public:
  explicit OvCopiedAttributeDecorator(const OvAttributeDecorator& other)
    : OvAttributeDecorator(other)
  {
  }
  // Public because the copy is ended with a plain delete rather than with destroy.
  ~OvCopiedAttributeDecorator() override = default;
};

} // namespace

TEST(OvAttributeDecoratorTest, OwnAttributesComeFirstInNameOrderThenTheNodes)
{
  OvSoundNode* node = OvSoundNode::create();
  OvAttributeDecorator* decorator = attributeDecorator(node);
  ASSERT_NE(decorator, nullptr);
  // Added in reverse, "b" before "a", so that name order cannot be mistaken for insertion order.
  EXPECT_TRUE(decorator->addAttribute("b", OvField(2)));
  EXPECT_TRUE(decorator->addAttribute("a", OvField(std::string("one"))));

  OvFoundation::OvObject::OvNamedAttributeVector all;
  // An entry already in the list shows that the call appends; with "a" and "b" it accounts for the
  // 3 in the size check.
  all.emplace_back("kept", nullptr);
  decorator->getAllAttributes(all, true);
  OvFoundation::OvObject::OvNamedAttributeVector own;
  node->getAllAttributes(own, true);
  // With an empty list the loop below would compare nothing and still pass.
  ASSERT_FALSE(own.empty());
  ASSERT_EQ(all.size(), 3 + own.size()) << "the list is not cleared";
  EXPECT_EQ(all[0].first, "kept");
  EXPECT_EQ(all[1].first, "a");
  EXPECT_EQ(all[2].first, "b");
  for (std::size_t i = 0; i < own.size(); ++i)
    EXPECT_EQ(all[3 + i], own[i]);

  const struct
  {
    const char* name;
    std::string expected;
  } reads[] = {{"a", "one"}, {"b", "2"}, {"c", "<none>"}};
  for (const auto& r : reads)
    EXPECT_EQ(valueOf(*decorator, r.name), r.expected) << r.name;
  // A name only the node has is the node's own attribute.
  ASSERT_NE(node->getAttribute("Intensity"), nullptr);
  // The addresses are compared, so the decorator has to pass on the node's attribute object itself
  // and not an equal copy.
  EXPECT_EQ(decorator->getAttribute("Intensity"), node->getAttribute("Intensity"));

  // The same name again replaces the attribute.
  decorator->addAttribute("b", OvField(3.5));
  EXPECT_EQ(valueOf(*decorator, "b"), "3.5");
  // Still "a" and "b": replacing a value, even by one of another type, adds no entry.
  EXPECT_EQ(decorator->getNbDynamicAttributes(), 2u);
  decorator->destroy(true);
}

TEST(OvAttributeDecoratorTest, CopiesShareTheAttributesAndClonesHaveTheirOwn)
{
  OvNode* node = OvNode::create();
  OvAttributeDecorator* decorator = attributeDecorator(node);
  decorator->addAttribute("speed", OvField(4));

  OvNodeInterface* clone = decorator->clone(true);
  ASSERT_NE(OvAttributeDecorator::cast(clone), nullptr);
  EXPECT_EQ(valueOf(*clone, "speed"), "4");
  // Same value but another object, so a later change to one side cannot reach the other.
  EXPECT_NE(clone->getAttribute("speed"), decorator->getAttribute("speed"));

  OvCopiedAttributeDecorator* copy = new OvCopiedAttributeDecorator(*decorator);
  // Taken before the replacement below, since afterwards the original no longer leads to this
  // object.
  const OvFoundation::OvAttributeInterface* shared = decorator->getAttribute("speed");
  EXPECT_EQ(copy->getAttribute("speed"), shared);
  // Replaced in the original, the shared object lives on in the copy; ended with the
  // original, it lives on too.
  decorator->addAttribute("speed", OvField(5));
  EXPECT_EQ(copy->getAttribute("speed"), shared);
  decorator->destroy(true);
  OvField value;
  // By now the original has replaced the attribute and been destroyed, so this pointer is valid
  // only through the copy's hold on it. The value is still 4, not 5, because replacing puts in a
  // new object instead of altering the old one. The copy may be deleted only after this read.
  ASSERT_TRUE(shared->getValue(copy, value, 0));
  EXPECT_EQ(value.toString(), "4");
  delete copy;
  clone->destroy(true);
}

TEST(OvAttributeDecoratorTest, AttributesRoundTripAndElementsMayLackAValue)
{
  OvNode* node = OvNode::create();
  OvAttributeDecorator* decorator = attributeDecorator(node);
  decorator->addAttribute("count", OvField(7));
  // The inner quotes check that a text encoding escapes and restores them.
  decorator->addAttribute("label", OvField(std::string("a \"quoted\" text")));
  decorator->addAttribute("empty", OvField());
  for (const OvObjectFileEncoding& encoding : cObjectFileEncodings) {
    SCOPED_TRACE(encoding.name);
    OvAttributeDecorator* read = OvAttributeDecorator::cast(encoding.load(encoding.save(decorator)));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getNbDynamicAttributes(), 3u);
    EXPECT_EQ(valueOf(*read, "count"), "7");
    EXPECT_EQ(valueOf(*read, "label"), "a \"quoted\" text");
    EXPECT_EQ(valueOf(*read, "empty"), "<empty>");
    read->destroy(true);
  }

  // A hand-written element without a value adds the name with an empty value.
  std::string text = saveToMemory<OvK3TextStream>(decorator);
  // Searching from the name "count" makes the first value element found the one that belongs to
  // it. If the name or a tag is absent, npos carries through the searches and the assertions stop
  // the test before the erase.
  const std::size_t value = text.find("<AttributeValue>", text.find("\"count\""));
  const std::size_t valueEnd = text.find("</AttributeValue>", value);
  ASSERT_NE(value, std::string::npos);
  ASSERT_NE(valueEnd, std::string::npos);
  // Removes the element with both its tags. With the opening tag at 100 and the closing one, 17
  // characters long, at 130, the length is 130 + 17 - 100 = 47.
  text.erase(value, valueEnd + std::string("</AttributeValue>").size() - value);
  OvAttributeDecorator* read = OvAttributeDecorator::cast(loadFromMemory<OvK3TextStream>(text));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(valueOf(*read, "count"), "<empty>");
  EXPECT_EQ(valueOf(*read, "label"), "a \"quoted\" text");
  read->destroy(true);
  decorator->destroy(true);
}

// A K4 file whose attribute names a field class this program does not know (one a module
// not loaded here registered) loads as the K3 files do: that value is passed over whole, the
// attribute keeps its name without a value, and the attributes after it read in place.
TEST(OvAttributeDecoratorTest, AK4AttributeOfAnUnknownFieldClassIsPassedOverAndTheRestReads)
{
  OvNode* node = OvNode::create();
  OvAttributeDecorator* decorator = attributeDecorator(node);
  decorator->addAttribute("label", OvField(std::string("seed")));
  decorator->addAttribute("speed", OvField(2.5));
  std::string text = saveToMemory<OvFoundation::OvK4TextStream>(decorator);
  decorator->destroy(true);
  // Starting at the data array keeps an earlier mention of the class name from being the one
  // altered.
  const std::size_t at = text.find("\"OvStringField\"", text.find("\"Data\":["));
  ASSERT_NE(at, std::string::npos) << text;
  // 15 is the length of the class name with its two quotes. The replacement is equally long, so
  // only the name changes and the rest of the text keeps its position.
  text.replace(at, 15, "\"OvNoSuchField\"");
  std::vector<const OvFoundation::OvObject*> alive;
  OvAttributeDecorator* read = OvAttributeDecorator::cast(loadFromMemory<OvFoundation::OvK4TextStream>(text, alive));
  ASSERT_NE(read, nullptr) << text;
  EXPECT_EQ(valueOf(*read, "label"), "<empty>");
  // Reading 2.5 here shows that the reader resumed at the right place after the value it could not
  // build.
  EXPECT_EQ(valueOf(*read, "speed"), "2.5");
  read->destroy(true);
}

// An object an attribute names is not the decorator's. Read from a K4 file that gives it to
// nobody else, it ends with the load and the attribute forgets it; one that a later record
// takes (the decorated group's child) stays named.
TEST(OvAttributeDecoratorTest, AK4ObjectThatOnlyAnAttributeNamesEndsWithTheLoad)
{
  // Uses EXPECT because an ASSERT needs a function returning void, and this one returns the object
  // held by the attribute, or null once it is forgotten.
  auto named = [](const OvFoundation::OvObject& object) {
    OvField value;
    EXPECT_TRUE(object.getAttributeValue("held", value));
    return OvFoundation::OvDynamicAttribute::getReferencedObject(value);
  };
  {
    OvNode* node = OvNode::create();
    OvNode* stray = OvNode::create();
    OvAttributeDecorator* decorator = attributeDecorator(node);
    decorator->addAttribute("held", OvField(static_cast<OvFoundation::OvObject*>(stray)));
    const std::string text = saveToMemory<OvFoundation::OvK4TextStream>(decorator);
    decorator->destroy(true);
    // Needs its own destroy: ending the decorator does not end an object that is merely named by
    // an attribute.
    stray->destroy();
    std::vector<const OvFoundation::OvObject*> alive;
    OvAttributeDecorator* read = OvAttributeDecorator::cast(loadFromMemory<OvFoundation::OvK4TextStream>(text, alive));
    ASSERT_NE(read, nullptr) << text;
    // Exactly one entry is expected, the decorated node; the reloaded stray must be gone from the
    // list.
    EXPECT_EQ(alive, std::vector<const OvFoundation::OvObject*>{read->getDecoratedNode()})
        << "the object named only by the attribute ended with the load";
    EXPECT_EQ(named(*read), nullptr);
    read->destroy(true);
  }
  {
    OvGroupNode* group = OvGroupNode::create();
    OvNode* child = OvNode::create();
    ASSERT_TRUE(group->insertChild(child, ~0u));
    OvAttributeDecorator* decorator = attributeDecorator(group);
    decorator->addAttribute("held", OvField(static_cast<OvFoundation::OvObject*>(child)));
    const std::string text = saveToMemory<OvFoundation::OvK4TextStream>(decorator);
    decorator->destroy(true);
    std::vector<const OvFoundation::OvObject*> alive;
    OvAttributeDecorator* read = OvAttributeDecorator::cast(loadFromMemory<OvFoundation::OvK4TextStream>(text, alive));
    ASSERT_NE(read, nullptr) << text;
    EXPECT_EQ(alive.size(), 2u) << "the group and its child";
    const OvGroupNode* readGroup = OvGroupNode::cast(read->editDecoratedNode());
    ASSERT_NE(readGroup, nullptr);
    ASSERT_EQ(readGroup->getNbChildren(), 1u);
    // Compares addresses: the attribute must name the very child that the loaded group holds, not
    // a second object read from the same record.
    EXPECT_EQ(named(*read), readGroup->getChild(0));
    read->destroy(true);
  }
}

TEST(OvControllerDecoratorTest, RecordsOfBothVersionsLoad)
{
  OvNode* node = OvNode::create();
  // The name serves as a mark by which the loaded node is recognised further down.
  node->setName("driven");
  OvNodeDecorator* decorator = OvNodeDecorator::create(OvControllerDecorator::getType(), node);
  ASSERT_NE(OvControllerDecorator::cast(decorator), nullptr);
  const std::string current = saveToMemory<OvK3TextStream>(decorator);
  // Fixes the version written today as 1 and the exact text around it, which the replacement below
  // relies on finding.
  ASSERT_NE(current.find("<OvControllerDecorator>\n1\n</OvControllerDecorator>"), std::string::npos) << current;

  // The first version held more after the decorator's record: it is skipped.
  std::string older = current;
  const std::string versionField = "<OvControllerDecorator>\n1\n</OvControllerDecorator>";
  older.replace(older.find(versionField), versionField.size(), "<OvControllerDecorator>\n0\n</OvControllerDecorator>");
  // The trailing dot separates the tag that closes the whole record from the one that closes the
  // version field, which ends in ">". Inserting there puts the extra elements after everything the
  // current version reads.
  const std::size_t end = older.rfind("</OvControllerDecorator.");
  ASSERT_NE(end, std::string::npos);
  older.insert(end, "<controllers>\n<array>\n12 \n</array>\n</controllers>\n<speed>\n3\n</speed>\n");

  OvFoundation::Testing::OvReportCollector reports;
  // Installed before the loads so that a complaint about either version, including the skipped
  // elements, is collected and fails the final check.
  reports.install(8);
  for (const std::string& text : {current, older}) {
    OvNodeInterface* read = OvNodeInterface::cast(loadFromMemory<OvK3TextStream>(text));
    ASSERT_NE(OvControllerDecorator::cast(read), nullptr);
    ASSERT_NE(read->getReference(), nullptr);
    EXPECT_EQ(read->getReference()->getName(), "driven");
    read->destroy(true);
  }
  EXPECT_TRUE(reports.take().empty()) << reports.getOutput();
  decorator->destroy(true);
}
