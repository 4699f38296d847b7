/*
 * Exercises plain scene nodes and their extensions, decorators, flags, cloning and K3 records.
 * Each test builds its own small graph, drives it through the public calls and destroys what it
 * made, so no graph is carried from one test to the next. Destruction order is observed from
 * outside, by a recorder connected to the modified signals before the destroy call. The record
 * tests feed both hand-written text and freshly saved streams through the same load helper, then
 * read the node's state back.
 */
#include "OvSceneGraphTestSupport.h"

#include "SceneGraphPackage/OvNodeExtension.h"

#include "GraphicsPackage/OvLabelActivation.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <algorithm>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvNodeTestCases {

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::OvK3BinaryStream;
using OvFoundation::OvK3TextStream;

// Records which objects announce their destruction, in order.
class OvDestroyRecorder : public OvFoundation::OvHasSlots
{
public:
  // The four argument types are those of modified(), in the same order, so that the member can be
  // bound as a slot.
  typedef OvFoundation::OvSlot4<OvDestroyRecorder, const OvFoundation::OvObject*,
                                OvFoundation::OvObjectModificationType, const std::string&, unsigned>
      OvRecordSlot;

  // Has to be called before the object is destroyed; one recorder may watch several objects, and
  // their announcements end up in a single list in the order they arrive.
  void watch(OvFoundation::OvObject& object)
  {
    object.editModifiedSignal().connect(OvRecordSlot(this, &OvDestroyRecorder::modified));
  }
  void modified(const OvFoundation::OvObject* emitter, OvFoundation::OvObjectModificationType type, const std::string&,
                unsigned)
  {
    // The signal also carries other kinds of modification, which are dropped here so that the list
    // holds destruction requests alone.
    if (type == OvFoundation::eObjectDestroyRequested)
      mDestroyed.push_back(emitter);
  }
  // By the time a test reads this list the objects are gone: the pointers serve for comparing
  // addresses and must not be dereferenced.
  std::vector<const OvFoundation::OvObject*> mDestroyed;
};

TEST(OvNodeTest, NewNodeAndBareInterfaceAnswerTheirDefaults)
{
  OvDecoratorTypeScope types;
  OvNode* node = OvNode::create();
  EXPECT_TRUE(node->isEnabled());
  EXPECT_TRUE(node->isPickable());
  EXPECT_FALSE(node->isIgnored());
  EXPECT_FALSE(node->isUpdatable());
  // -1 stands for a node that has not been placed in a parent; 0 is already a valid position.
  EXPECT_EQ(node->getIndex(), -1);
  EXPECT_EQ(node->getParent(), nullptr);
  EXPECT_EQ(node->getScene(), nullptr);
  EXPECT_EQ(node->getNbExtensions(), 0u);
  // With no decorator around it, the node is its own outermost layer, its own decorated node and
  // its own reference.
  EXPECT_EQ(node->getTopDecorator(), node);
  EXPECT_EQ(node->getDecoratedNode(), node);
  EXPECT_EQ(node->getReference(), node);
  EXPECT_FALSE(node->isDecorated());
  EXPECT_EQ(node->getNodeSize(), 560u);
  EXPECT_TRUE(node->getWorldFrame() == OvFoundation::OvMat4<double>::cIdentity);
  node->destroy();

  // A decorator that decorates nothing gives the interface's neutral answers.
  OvTestDecorator* bare = new OvTestDecorator;
  // A bare decorator's answers are the reverse of a new node's: disabled, not pickable and
  // ignored. Label activation is the exception and answers true for whichever label is asked here.
  EXPECT_FALSE(bare->isEnabled());
  EXPECT_FALSE(bare->isPickable());
  EXPECT_TRUE(bare->isIgnored());
  EXPECT_TRUE(bare->isLabelActivation(0));
  EXPECT_TRUE(bare->isLabelActivation(3));
  EXPECT_EQ(bare->getNbChildren(), 0u);
  EXPECT_EQ(bare->getNbExtensions(), 0u);
  EXPECT_EQ(bare->getParent(), nullptr);
  EXPECT_EQ(bare->getIndex(), -1);
  EXPECT_EQ(bare->getReference(), nullptr);
  EXPECT_TRUE(bare->getBound().isNull());
  EXPECT_TRUE(bare->getName().empty());
  OvNode* child = OvNode::create();
  // The refused insertion leaves the child with the caller, which is why the test destroys it
  // itself.
  EXPECT_FALSE(bare->insertChild(child, 0));
  child->destroy();
  // Setters have no node to reach, so they are accepted silently and the getter keeps giving its
  // neutral answer.
  bare->setEnabled(true);
  bare->setName("ignored");
  EXPECT_FALSE(bare->isEnabled());
  bare->destroy();
}

TEST(OvNodeTest, PlainNodesShareOneNullBound)
{
  OvNode* a = OvNode::create();
  OvNode* b = OvNode::create();
  // Addresses are compared, not values: two equal but separate bounds would fail here.
  ASSERT_EQ(&a->getBound(), &b->getBound());
  EXPECT_TRUE(a->getBound().isNull());
  // Nothing intersects it, so a culler or a pick passes over it.
  OvFoundation::OvBox<double> everything(OvFoundation::OvVec3<double>(0, 0, 0),
                                         OvFoundation::OvVec3<double>(10, 10, 10));
  EXPECT_EQ(everything.intersects(a->getBound()), OvFoundation::eOutside);
  a->destroy();
  b->destroy();
}

TEST(OvNodeTest, ExtensionIndicesOutOfRangeDoNothingAndAnswerNull)
{
  OvNode* node = OvNode::create();
  OvNodeExtension* extension = OvNodeExtension::create(OvNodeExtension::getType(), node);
  ASSERT_NE(extension, nullptr);
  struct
  {
    // The node holds one extension, so 0 is the one valid index and 1 is the first that must be
    // refused; ~0u is the largest unsigned value.
    const char* name;
    unsigned index;
  } const cases[] = {{"one past the end", 1}, {"far past the end", 1000}, {"all ones", ~0u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(node->getExtension(c.index), nullptr);
    EXPECT_EQ(node->editExtension(c.index), nullptr);
    // Passes the extension the node already holds, so a call that appended it or moved it would
    // show in the count or at index 0 below.
    node->setExtension(extension, c.index);
    // Both values of the flag are tried, because a bad index must neither destroy nor detach the
    // extension.
    EXPECT_EQ(node->removeExtension(c.index, true), nullptr);
    EXPECT_EQ(node->removeExtension(c.index, false), nullptr);
    ASSERT_EQ(node->getNbExtensions(), 1u);
    EXPECT_EQ(node->getExtension(0), extension);
  }
  node->destroy();
}

TEST(OvNodeTest, ExtensionsMoveBetweenNodesAndDetachOrDestroyOnRemoval)
{
  OvNode* first = OvNode::create();
  OvNode* second = OvNode::create();
  // Creation with a node also attaches the extension to it, so no insert call follows.
  OvNodeExtension* extension = OvNodeExtension::create(OvNodeExtension::getType(), first);
  EXPECT_EQ(OvNodeExtension::create(OvNodeExtension::getType(), nullptr), nullptr);
  EXPECT_EQ(OvNodeExtension::create(OvNode::getType(), first), nullptr) << "a node is no extension";
  EXPECT_EQ(extension->getExtendedNode(), first);
  first->setName("first");
  EXPECT_EQ(extension->getName(), "first");

  // Inserting into a second node takes the extension off the first without a remove call, so an
  // extension is not listed by both nodes.
  second->insertExtension(extension, 0);
  EXPECT_EQ(first->getNbExtensions(), 0u);
  ASSERT_EQ(second->getNbExtensions(), 1u);
  EXPECT_EQ(extension->getExtendedNode(), second);
  EXPECT_EQ(second->findExtensionByType(OvNodeExtension::getType()), extension);
  EXPECT_EQ(second->findExtensionByType(OvFoundation::OvObject::getType()), nullptr) << "no inheritance test";
  second->insertExtension(nullptr, 0);
  EXPECT_EQ(second->getNbExtensions(), 1u);

  // With false the extension is detached and handed back alive. It then has no node to take a name
  // from, so its name reads empty and setting one has nothing to change.
  EXPECT_EQ(second->removeExtension(0u, false), extension);
  EXPECT_EQ(extension->getExtendedNode(), nullptr);
  EXPECT_TRUE(extension->getName().empty());
  extension->setName("nobody");
  // An index past the end is fine for insertion and appends, unlike the lookups and removals
  // tested above. The removal with true then destroys the extension and answers null instead of a
  // dead pointer.
  second->insertExtension(extension, ~0u);
  EXPECT_EQ(second->removeExtension(0u, true), nullptr);
  EXPECT_EQ(second->getNbExtensions(), 0u);
  first->destroy();
  second->destroy();
}

TEST(OvNodeTest, DestroyingADecoratedNodeAnnouncesEachLayerOutermostFirst)
{
  OvDecoratorTypeScope types;
  OvGroupNode* group = OvGroupNode::create();
  OvNode* node = OvNode::create();
  group->insertChild(node, 0);
  // The second call wraps the first decorator, giving the chain outer, inner, node.
  OvTestDecorator* inner = decorate(node);
  OvTestDecorator* outer = decorate(node);
  ASSERT_NE(inner, nullptr);
  ASSERT_NE(outer, nullptr);
  OvDestroyRecorder recorder;
  recorder.watch(*node);
  recorder.watch(*inner);
  recorder.watch(*outer);
  // Taken once both decorators exist, so destroying the pair must lower the live count by exactly
  // two.
  const int decoratorsBefore = OvTestDecorator::msLive;

  // Destruction is asked of the innermost object, yet the outermost layer has to announce first.
  node->destroy();
  const std::vector<const OvFoundation::OvObject*> expected = {outer, inner, node};
  EXPECT_EQ(recorder.mDestroyed, expected);
  EXPECT_EQ(OvTestDecorator::msLive, decoratorsBefore - 2);
  EXPECT_EQ(group->getNbChildren(), 0u) << "the node left its group";
  group->destroy();
}

TEST(OvNodeTest, ParentAndFlagsFollowTheContract)
{
  OvGroupNode* group = OvGroupNode::create();
  OvNode* child = OvNode::create();
  group->insertChild(child, 0);
  EXPECT_EQ(child->getIndex(), 0);
  // Without a scene, leaving the parent keeps the index.
  child->setParent(nullptr);
  EXPECT_EQ(child->getIndex(), 0);
  child->setParent(group);

  group->setEnabled(false);
  EXPECT_FALSE(child->isEnabled()) << "enabled passes down";
  // The second argument turns recursion off; the call without it, two lines on, does reach the
  // child.
  group->setPickable(false, false);
  EXPECT_TRUE(child->isPickable()) << "not recursive";
  group->setPickable(false);
  EXPECT_FALSE(child->isPickable());
  group->setIgnored(true);
  EXPECT_FALSE(child->isIgnored()) << "ignored does not pass down";
  // The node's own flag stays false while the question about its ancestors sees the group's, so
  // code that must honour an ignored group has to ask this one.
  EXPECT_TRUE(child->isIgnoredInAncestry());

  OvGraphics::OvLabelActivation* activation = new OvGraphics::OvLabelActivation;
  activation->setDefaultActivation(false);
  activation->setLabelActivation(3, true);
  child->setLabelActivation(activation);
  // The node's hold is the one counted reference; the test's raw pointer counts for nothing.
  EXPECT_EQ(activation->getNbReferences(), 1);
  // Label 0 has no setting of its own and falls back to the default, false; label 3 was switched
  // on explicitly.
  EXPECT_FALSE(child->isLabelActivation(0));
  EXPECT_TRUE(child->isLabelActivation(3));
  group->destroy();
}

TEST(OvNodeTest, DestroyingANodeWithAStaleIndexLeavesItsParentsOtherChildren)
{
  OvGroupNode* former = OvGroupNode::create();
  OvGroupNode* parent = OvGroupNode::create();
  former->insertChild(OvNode::create(), ~0u);
  OvNode* node = OvNode::create();
  former->insertChild(node, ~0u);
  former->removeChild(*node, false);
  ASSERT_EQ(node->getIndex(), 1) << "without a scene the index stays";
  parent->insertChild(OvNode::create(), ~0u);
  OvNode* second = OvNode::create();
  parent->insertChild(second, ~0u);
  // The node names its new parent but is not in its child list, and still carries index 1 from the
  // former group. Index 1 of the new parent is second, so a destroy that removed by index alone
  // would take out the wrong child.
  node->setParent(parent);
  node->destroy();
  ASSERT_EQ(parent->getNbChildren(), 2u);
  EXPECT_EQ(parent->getChild(1), second);
  former->destroy();
  parent->destroy();
}

TEST(OvNodeTest, CloneKeepsNameAndFlagsOnly)
{
  OvNode* node = OvNode::create();
  node->setName("original");
  node->setURL(OvFoundation::OvURL("file:///somewhere/node.k3a"));
  // Each of the four flags is set to the opposite of a new node's default, so a copied flag can be
  // told from one left at its default: the first three are copied, updatable is back to false.
  node->setEnabled(false);
  node->setPickable(false);
  node->setIgnored(true);
  node->setUpdatable(true);
  OvNodeExtension::create(OvNodeExtension::getType(), node);

  OvNodeInterface* copy = node->clone(true);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(&copy->getObjectType(), &OvNode::getType());
  EXPECT_EQ(copy->getName(), "original");
  EXPECT_FALSE(copy->isEnabled());
  EXPECT_FALSE(copy->isPickable());
  EXPECT_TRUE(copy->isIgnored());
  EXPECT_FALSE(copy->isUpdatable());
  EXPECT_EQ(copy->getNbExtensions(), 0u);
  EXPECT_TRUE(copy->getURL().getPath().empty());
  copy->destroy();
  node->destroy();
}

// Records of older versions, written by hand in the K3 text form.
std::string nodeRecord(const std::string& version, const std::string& fields)
{
  // The version appears three times: in the opening tag, in the closing tag and as the content of
  // the inner OvNode element. The extra fields follow that inner element.
  return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\" ?>\n<>\n<array>\n<OvNode." + version +
         " def=\" 1 \"  name=\" leaf \" >\n<OvNode>\n" + version + "\n</OvNode>\n" + fields + "</OvNode." + version +
         ">\n \n</array>\n</>\n";
}

// These values are the reverse of a new node's defaults, so a field that was skipped on loading
// would be noticed.
const char* const cFlagFields = "<enabled>\n0\n</enabled>\n<ignored>\n1\n</ignored>\n<pickable>\n0\n</pickable>\n"
                                "<updatable>\n1\n</updatable>\n";

TEST(OvNodeTest, OlderRecordsLoad)
{
  // Installed before the first load so that a complaint about an old field, such as the influence
  // mask, fails the test even when the node itself loads.
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  struct
  {
    const char* name;
    std::string text;
  } const cases[] = {
      {"version 1 sets the four flags only", nodeRecord("1", cFlagFields)},
      {"version 0 drops the influence mask",
       nodeRecord("0", std::string(cFlagFields) + "<influenceMask>\n\"mask\"\n</influenceMask>\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvNode* node = OvNode::cast(loadFromMemory<OvK3TextStream>(c.text));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getName(), "leaf");
    EXPECT_FALSE(node->isEnabled());
    EXPECT_TRUE(node->isIgnored());
    EXPECT_FALSE(node->isPickable());
    EXPECT_TRUE(node->isUpdatable());
    EXPECT_EQ(node->getNbExtensions(), 0u);
    node->destroy();
  }
  const std::vector<std::string> taken = reports.take();
  EXPECT_TRUE(taken.empty()) << reports.getOutput();
  reports.uninstall();
}

TEST(OvNodeTest, RecordRoundTripsWithExtensionsAndLabelActivation)
{
  OvNode* node = OvNode::create();
  node->setName("leaf");
  node->setEnabled(false);
  node->setUpdatable(true);
  OvNodeExtension::create(OvNodeExtension::getType(), node);
  OvNodeExtension::create(OvNodeExtension::getType(), node);
  OvGraphics::OvLabelActivation* activation = new OvGraphics::OvLabelActivation;
  // Without an activation read back, label 0 would answer true, so false below shows that the
  // setting survived.
  activation->setLabelActivation(0, false);
  node->setLabelActivation(activation);
  for (int binary = 0; binary < 2; ++binary) {
    SCOPED_TRACE(binary ? "K3 binary" : "K3 text");
    OvNode* read = OvNode::cast(binary ? loadFromMemory<OvK3BinaryStream>(saveToMemory<OvK3BinaryStream>(node))
                                       : loadFromMemory<OvK3TextStream>(saveToMemory<OvK3TextStream>(node)));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getName(), "leaf");
    EXPECT_FALSE(read->isEnabled());
    EXPECT_TRUE(read->isUpdatable());
    ASSERT_EQ(read->getNbExtensions(), 2u);
    // The link from extension to node has to lead to the node just read, not to the one that was
    // saved.
    EXPECT_EQ(read->getExtension(1)->getExtendedNode(), read);
    ASSERT_NE(read->getLabelActivation(), nullptr);
    EXPECT_FALSE(read->isLabelActivation(0));
    read->destroy();
  }
  node->destroy();
}

} // namespace OvNodeTestCases
