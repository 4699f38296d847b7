/*
 * Checks how node extensions and decorators behave when they are attached, cloned, moved between
 * scenes, saved and loaded. The runtime tests act on an extension or decorator, then read the
 * effect from the scene's pass list and from the reference count of a pass that the test itself
 * holds. The file tests save a small node tree to text or bytes, sometimes cut another record into
 * that text, and load it again to see what is kept and what is dropped. A last group compares the
 * registration of the classes with a table. Objects are ended by explicit destroy calls, so a test
 * has to finish with those calls in the right order.
 */
#include "OvSceneGraphTestSupport.h"

#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "SceneGraphPackage/OvNodeExtension.h"
#include "SceneGraphPackage/OvPassDecorator.h"
#include "ScenePassPackage/OvPassExtension.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "ScenePassPackage/OvCameraNode.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvDynamicObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace OvScene;
using OvFoundation::Testing::loadFromMemory;
using OvFoundation::Testing::saveToMemory;

namespace {

// A scene pass held by the test for its whole life, so that reference counts can be read.
struct OvHeldPass
{
  // Takes one reference for the test, so the count reads 1 whenever no extension, decorator or
  // scene holds the pass. The closing checks of the tests compare against that 1.
  OvHeldPass()
    : pass(OvScenePass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe))
  {
    pass->addReference();
  }
  // Gives back the test's reference before destroying the pass. The tests end the nodes and scenes
  // that use the pass by hand, ahead of this, because their last count check has to see those
  // references gone.
  ~OvHeldPass()
  {
    pass->removeReference();
    pass->destroy(true);
  }
  int32_t references() const { return pass->getNbReferences(); }
  OvScenePass* pass;
};

// True for exactly one entry: a pass that is absent (0) and a pass listed twice (2) both give
// false. Expecting true therefore also proves that the pass was not added a second time.
bool lists(const OvSceneNode* scene, const OvGraphics::OvBaseGraphicsPass* pass)
{
  const std::vector<OvGraphics::OvBaseGraphicsPass*>& passes = scene->getAllPasses();
  return std::count(passes.begin(), passes.end(), pass) == 1;
}

// Makes the extension by class name, with no node yet, so a test can choose whether the pass or
// the node comes first. OvNodeExtension::create, in contrast, is given the node at once.
OvPassExtension* newPassExtension()
{
  return OvPassExtension::cast(OvFoundation::OvObject::create("OvPassExtension"));
}

} // namespace

TEST(OvNodeExtensionTest, ExtensionAnswersItsNodeNameAndScene)
{
  OvNodeExtension* loose = OvNodeExtension::cast(OvFoundation::OvObject::create("OvPropertyExtension"));
  ASSERT_NE(loose, nullptr);
  // An extension stores no name of its own. Without a node the name reads empty, and setName has
  // nothing to rename, so "ignored" leaves no trace.
  EXPECT_EQ(loose->getName(), "");
  loose->setName("ignored");
  EXPECT_EQ(loose->getName(), "");
  EXPECT_EQ(loose->getScene(), nullptr);

  OvSceneNode* scene = OvSceneNode::create();
  OvNode* node = OvNode::create();
  node->setName("carrier");
  ASSERT_TRUE(scene->insertChild(node, 0));
  node->insertExtension(loose, ~0u);
  EXPECT_EQ(loose->getName(), "carrier");
  EXPECT_EQ(loose->getScene(), scene);
  // With a node attached, the same call goes through to the node, which is why the new name is
  // read back from the node and not from the extension.
  loose->setName("renamed");
  EXPECT_EQ(node->getName(), "renamed");
  // Creation gives null both for a type that is not an extension and for a missing node, so
  // callers have to test the result before using it.
  EXPECT_EQ(OvNodeExtension::create(OvNode::getType(), node), nullptr) << "not an extension type";
  EXPECT_EQ(OvNodeExtension::create(OvPassExtension::getType(), nullptr), nullptr);
  scene->destroy();
}

TEST(OvNodeExtensionTest, CloneStartsWithoutANode)
{
  OvNode* node = OvNode::create();
  OvNodeExtension* plain = OvNodeExtension::create(OvPropertyExtension::getType(), node);
  ASSERT_NE(plain, nullptr);
  OvHeldPass held;
  OvPassExtension* withPass = OvPassExtension::cast(OvNodeExtension::create(OvPassExtension::getType(), node));
  ASSERT_NE(withPass, nullptr);
  // Raises the count of the held pass to 2. The final check relies on this reference being
  // released with the node, and on the clone never taking one.
  withPass->setPass(held.pass);

  // Both copies are made while the originals are still attached and the pass is still set, so a
  // link copied by mistake would show up in the checks that follow.
  OvNodeExtension* copies[] = {plain->clone(), withPass->clone()};
  EXPECT_EQ(OvPassExtension::cast(copies[1]), nullptr) << "a pass extension clones into a plain extension";
  node->destroy();
  // The node is gone: a copy that still named it would answer through a dangling link.
  for (OvNodeExtension* copy : copies) {
    EXPECT_EQ(copy->getExtendedNode(), nullptr);
    EXPECT_EQ(copy->getName(), "");
    // The copies belong to no node, so destroying the original node does not reach them and the
    // test has to end each one itself.
    copy->destroy();
  }
  EXPECT_EQ(held.references(), 1) << "only the test holds the pass";
}

TEST(OvNodeExtensionTest, PassFollowsTheExtendedNodeThroughScenes)
{
  OvHeldPass held;
  OvSceneNode* first = OvSceneNode::create();
  OvSceneNode* second = OvSceneNode::create();
  OvNode* node = OvNode::create();
  ASSERT_TRUE(first->insertChild(node, 0));
  OvPassExtension* extension = newPassExtension();
  extension->setPass(held.pass);
  // The extension takes its reference as soon as the pass is set, even without a node: 1 for the
  // test plus 1 for the extension.
  EXPECT_EQ(held.references(), 2);

  // One action, followed by whether each scene should list the pass once the action is done.
  struct Step
  {
    const char* name;
    void (*act)(OvSceneNode* first, OvSceneNode* second, OvNode* node, OvPassExtension* extension, OvScenePass* pass);
    bool inFirst;
    bool inSecond;
  };
  // The steps build on each other, so their order matters. "put back" expects the second scene
  // only because the node moved there two steps earlier, and "the pass given again" needs the step
  // that cleared it. A step inserted or moved here changes the flags of those after it.
  const Step steps[] = {
      {"inserted into a node of the first scene",
       [](OvSceneNode*, OvSceneNode*, OvNode* n, OvPassExtension* e, OvScenePass*) { n->insertExtension(e, 0); }, true,
       false},
      {"the same pass again",
       [](OvSceneNode*, OvSceneNode*, OvNode*, OvPassExtension* e, OvScenePass* p) { e->setPass(p); }, true, false},
      {"the node moves to the second scene",
       [](OvSceneNode* f, OvSceneNode* s, OvNode* n, OvPassExtension*, OvScenePass*) {
         // The node is inserted into the second scene right after this, so it must survive the
         // removal; false leaves it alive. The extension is taken off its node with the same
         // argument, since a later step puts it back.
         f->removeChild(*n, false);
         s->insertChild(n, 0);
       },
       false, true},
      {"taken off the node",
       [](OvSceneNode*, OvSceneNode*, OvNode* n, OvPassExtension* e, OvScenePass*) { n->removeExtension(e, false); },
       false, false},
      {"put back",
       [](OvSceneNode*, OvSceneNode*, OvNode* n, OvPassExtension* e, OvScenePass*) { n->insertExtension(e, 0); }, false,
       true},
      {"the pass cleared",
       [](OvSceneNode*, OvSceneNode*, OvNode*, OvPassExtension* e, OvScenePass*) { e->setPass(nullptr); }, false,
       false},
      {"the pass given again",
       [](OvSceneNode*, OvSceneNode*, OvNode*, OvPassExtension* e, OvScenePass* p) { e->setPass(p); }, false, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act(first, second, node, extension, held.pass);
    EXPECT_EQ(lists(first, held.pass), step.inFirst);
    EXPECT_EQ(lists(second, held.pass), step.inSecond);
    // One reference for the test, one while the extension has a pass, and one while a scene lists
    // it. After the first step that makes 3, after "taken off the node" 2, and after "the pass
    // cleared" 1. Setting the same pass again must stay at 3, so a repeated setPass may not add a
    // reference.
    const int32_t expected = 1 + (extension->getPass() != nullptr ? 1 : 0) + (step.inFirst || step.inSecond ? 1 : 0);
    EXPECT_EQ(held.references(), expected) << "the test, the extension and the scene";
  }
  // The second scene holds the node at this point, and with it the extension. Ending it must
  // release both the scene's and the extension's reference, taking the count from 3 back to 1.
  second->destroy();
  first->destroy();
  EXPECT_EQ(held.references(), 1);
}

TEST(OvNodeExtensionTest, CameraPassExtensionStaysOutOfTheSceneButAPassDecoratorDoesNot)
{
  OvHeldPass held;
  OvSceneNode* scene = OvSceneNode::create();
  OvCameraNode* camera = OvCameraNode::create();
  ASSERT_TRUE(scene->insertChild(camera, 0));
  OvPassExtension* extension = newPassExtension();
  // Here the extension is attached first and given its pass afterwards, so it is setPass on an
  // attached extension that has to leave the scene's list alone.
  camera->insertExtension(extension, 0);
  extension->setPass(held.pass);
  EXPECT_FALSE(lists(scene, held.pass)) << "a camera's pass extension is drawn by its camera pass";

  // The decorator takes the place of the camera that is already in the scene, so it can register
  // its pass without being inserted separately. It also stands for the camera when the pair is
  // removed further down.
  OvPassDecorator* decorator = OvPassDecorator::cast(OvNodeDecorator::create(OvPassDecorator::getType(), camera));
  ASSERT_NE(decorator, nullptr);
  decorator->setPass(held.pass);
  EXPECT_TRUE(lists(scene, held.pass));

  // A pass registered by an extension and a decorator is listed once.
  OvNode* node = OvNode::create();
  ASSERT_TRUE(scene->insertChild(node, 1));
  OvPassExtension* nodeExtension = newPassExtension();
  // The pass is set before the insertion, so attaching the extension is the moment it would be
  // registered. The decorator has already listed it, and a second entry would make the count 2 and
  // fail the check.
  nodeExtension->setPass(held.pass);
  node->insertExtension(nodeExtension, 0);
  EXPECT_TRUE(lists(scene, held.pass));

  // The decorated camera leaves the scene: the decorator takes its pass out.
  scene->removeChild(*decorator, false);
  // The plain node is still in the scene with an extension carrying the same pass, yet the pass is
  // expected to be gone: one removal unlists it, although two objects had registered it.
  EXPECT_FALSE(lists(scene, held.pass));
  // Once removed, the decorator and the camera under it are out of reach of the scene's own
  // destroy, so they are ended here first.
  decorator->destroy(true);
  scene->destroy();
  EXPECT_EQ(held.references(), 1);
}

TEST(OvNodeExtensionTest, PropertiesAreCopiedAndStreamed)
{
  OvNode* node = OvNode::create();
  OvPropertyExtension* extension =
      OvPropertyExtension::cast(OvNodeExtension::create(OvPropertyExtension::getType(), node));
  ASSERT_NE(extension, nullptr);
  EXPECT_EQ(extension->getProperties()->getName(), "Properties");
  // The value 7 is followed through a clone and then through a file; finding it again shows that
  // the attribute travelled with its value and not by name alone.
  ASSERT_TRUE(
      extension->editProperties()->addAttribute(false, "Weight", OvFoundation::OvField(int32_t(7)), false, false));
  OvPropertyExtension* copy = OvPropertyExtension::cast(extension->clone());
  ASSERT_NE(copy, nullptr);
  OvFoundation::OvField value;
  ASSERT_TRUE(copy->getProperties()->getAttribute("Weight")->getValue(copy->getProperties(), value, 0));
  EXPECT_EQ(value.toInt(), 7);
  // The copy is ended before the original is saved. If the two shared one properties object, the
  // original would have nothing valid left to write.
  copy->destroy();

  const std::string bytes = saveToMemory<OvFoundation::OvK3BinaryStream>(node);
  node->destroy();
  OvNode* read = OvNode::cast(loadFromMemory<OvFoundation::OvK3BinaryStream>(bytes));
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->getNbExtensions(), 1u);
  OvPropertyExtension* readExtension = OvPropertyExtension::cast(read->editExtension(0));
  ASSERT_NE(readExtension, nullptr);
  ASSERT_NE(readExtension->getProperties(), nullptr);
  const OvFoundation::OvAttributeInterface* weight = readExtension->getProperties()->getAttribute("Weight");
  ASSERT_NE(weight, nullptr);
  // The variable still holds 7 from the check on the copy, so the read itself must be asserted;
  // otherwise a failed read could pass the comparison below.
  ASSERT_TRUE(weight->getValue(readExtension->getProperties(), value, 0));
  EXPECT_EQ(value.toInt(), 7);
  read->destroy();
}

TEST(OvNodeExtensionTest, PassExtensionRecordKeepsOnlyAPass)
{
  OvNode* node = OvNode::create();
  OvPassExtension* extension = newPassExtension();
  node->insertExtension(extension, 0);
  // No OvHeldPass is used here: the extension has the only reference, so the pass goes with the
  // node. Its name is what identifies it after loading.
  OvScenePass* pass = OvScenePass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  pass->setName("extra");
  extension->setPass(pass);
  std::string text = saveToMemory<OvFoundation::OvK3TextStream>(node);
  node->destroy();

  OvNode* read = OvNode::cast(loadFromMemory<OvFoundation::OvK3TextStream>(text));
  ASSERT_NE(read, nullptr);
  OvPassExtension* readExtension = OvPassExtension::cast(read->editExtension(0));
  ASSERT_NE(readExtension, nullptr);
  ASSERT_NE(readExtension->getPass(), nullptr);
  EXPECT_EQ(readExtension->getPass()->getName(), "extra");
  read->destroy();

  // A "passField" holding another class of object leaves the extension without a pass.
  const std::size_t begin = text.find("<passField>");
  // This marks the start of the closing tag. The replacement below covers the text from the
  // opening tag up to this point, so the closing tag stays in place and must not be written again.
  const std::size_t end = text.find("</passField>");
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  // Saving a real object gives a well-formed record, so the only thing wrong with it inside the
  // field is its class.
  OvFoundation::OvDynamicObject* stranger = OvFoundation::OvDynamicObject::create();
  std::string strangerText = saveToMemory<OvFoundation::OvK3TextStream>(stranger);
  stranger->destroy();
  // The tags are searched without their final '>', because a record's tag can carry a suffix, as
  // "</OvTransformNode.2>" does in the transform test. The '>' that really ends the closing tag is
  // then found separately and included in the cut.
  const std::size_t from = strangerText.find("<OvDynamicObject");
  const std::size_t to = strangerText.rfind("</OvDynamicObject");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  const std::size_t close = strangerText.find('>', to);
  text.replace(begin, end - begin, "<passField>\n" + strangerText.substr(from, close + 1 - from) + "\n");
  read = OvNode::cast(loadFromMemory<OvFoundation::OvK3TextStream>(text));
  ASSERT_NE(read, nullptr);
  readExtension = OvPassExtension::cast(read->editExtension(0));
  // Only the pass is dropped: the extension and its node must still load.
  ASSERT_NE(readExtension, nullptr);
  EXPECT_EQ(readExtension->getPass(), nullptr);
  read->destroy();
}

// In a K4 file as well, a pass extension keeps the pass its record names and drops an object
// of another class, which the load ends; a property extension whose record names another
// extension's properties keeps its own, so that no properties have two owners.
TEST(OvNodeExtensionTest, K4ExtensionRecordsKeepWhatIsTheirs)
{
  {
    OvNode* node = OvNode::create();
    OvPassExtension* extension = newPassExtension();
    node->insertExtension(extension, 0);
    OvScenePass* pass = OvScenePass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    pass->setName("extra");
    extension->setPass(pass);
    const std::string text = saveToMemory<OvFoundation::OvK4TextStream>(node);
    node->destroy();
    // The same saved text is loaded once as it is and once edited. Each round works on its own
    // copy, so the edit cannot leak into the other case.
    for (const bool stranger : {false, true}) {
      SCOPED_TRACE(stranger ? "another class" : "a pass");
      std::string edited = text;
      if (stranger) {
        // The new object and the field are tied together by the identifier 900: the first call
        // adds the object, the second makes the extension's record name it in place of its pass.
        ASSERT_TRUE(OvFoundation::Testing::addK4Object(edited, "OvDynamicObject", "900")) << edited;
        ASSERT_TRUE(OvFoundation::Testing::setK4Field(edited, "passField", "900")) << edited;
      }
      // Filled by the load with objects that are alive after it. The refused object is attached to
      // nothing that could be asked for it, so this list is the way to see that it was ended.
      std::vector<const OvFoundation::OvObject*> alive;
      OvNode* read = OvNode::cast(loadFromMemory<OvFoundation::OvK4TextStream>(edited, alive));
      ASSERT_NE(read, nullptr) << edited;
      ASSERT_EQ(read->getNbExtensions(), 1u);
      OvPassExtension* readExtension = OvPassExtension::cast(read->editExtension(0));
      ASSERT_NE(readExtension, nullptr);
      if (stranger) {
        EXPECT_EQ(readExtension->getPass(), nullptr);
        for (const OvFoundation::OvObject* object : alive)
          EXPECT_NE(object->getTypeName(), "OvDynamicObject") << "the object of another class is left alive";
      } else {
        ASSERT_NE(readExtension->getPass(), nullptr);
        EXPECT_EQ(readExtension->getPass()->getName(), "extra");
      }
      read->destroy();
    }
  }

  OvNode* node = OvNode::create();
  // The weights tell the two extensions apart after loading: the one at index 0 was written with
  // 1, the one at index 1 with 2.
  for (int weight : {1, 2}) {
    OvPropertyExtension* extension =
        OvPropertyExtension::cast(OvNodeExtension::create(OvPropertyExtension::getType(), node));
    ASSERT_NE(extension, nullptr);
    ASSERT_TRUE(extension->editProperties()->addAttribute(false, "Weight", OvFoundation::OvField(int32_t(weight)),
                                                          false, false));
  }
  std::string text = saveToMemory<OvFoundation::OvK4TextStream>(node);
  node->destroy();
  // The second extension's record, its properties' identifier alone, names the first's.
  const std::string first = OvFoundation::Testing::k4ObjectIdentifier(text, "OvDynamicObject");
  const std::size_t objects = text.find("\"Objects\":{");
  // Starting from the first "OvPropertyExtension" entry after "Objects" skips the first
  // extension's properties, so the next "OvDynamicObject" entry is the second's. This depends on
  // the order in which the objects are written.
  const std::size_t second = text.find("\"OvDynamicObject\":", text.find("\"OvPropertyExtension\":", objects));
  ASSERT_FALSE(first.empty()) << text;
  ASSERT_NE(second, std::string::npos) << text;
  const std::size_t secondFrom = second + std::string("\"OvDynamicObject\":").size();
  const std::string secondId = text.substr(secondFrom, text.find(',', secondFrom) - secondFrom);
  // The identifier is matched as a whole line within the data. Were it 3, a bare search could also
  // hit 13 or 30. The replacement starts one character later to keep the line break.
  const std::size_t record = text.find("\n" + secondId + ",\n", text.find("\"Data\":["));
  ASSERT_NE(record, std::string::npos) << text;
  text.replace(record + 1, secondId.size(), first);
  OvNode* read = OvNode::cast(loadFromMemory<OvFoundation::OvK4TextStream>(text));
  ASSERT_NE(read, nullptr) << text;
  ASSERT_EQ(read->getNbExtensions(), 2u);
  const OvPropertyExtension* one = OvPropertyExtension::cast(read->editExtension(0));
  const OvPropertyExtension* two = OvPropertyExtension::cast(read->editExtension(1));
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  ASSERT_NE(one->getProperties(), nullptr);
  ASSERT_NE(two->getProperties(), nullptr);
  // The second extension still has properties, checked just above, but they must be a different
  // object from the first's.
  EXPECT_NE(one->getProperties(), two->getProperties()) << "the first extension's properties have two owners";
  OvFoundation::OvField value;
  const OvFoundation::OvAttributeInterface* weight = one->getProperties()->getAttribute("Weight");
  ASSERT_NE(weight, nullptr);
  ASSERT_TRUE(weight->getValue(one->getProperties(), value, 0));
  // The first extension keeps its weight of 1, so refusing the name in the second record must not
  // take away or alter the properties it points to.
  EXPECT_EQ(value.toInt(), 1);
  read->destroy();
}

TEST(OvNodeExtensionTest, DecoratorsKeepTheirLinkAndLoseTheirPassInFiles)
{
  OvNode* node = OvNode::create();
  OvNodeLinkDecorator* link = OvNodeLinkDecorator::cast(OvNodeDecorator::create(OvNodeLinkDecorator::getType(), node));
  ASSERT_NE(link, nullptr);
  // The link targets the very node it decorates, so the copy below can be checked for both
  // relations against a single object.
  link->setLinkedNode(node);
  {
    // A copy names the same node and link without joining the chain.
    struct OvLinkCopy : OvNodeLinkDecorator
    {
      // Gives the copy a public copy constructor and destructor, so it can live on the stack and
      // end with the block, before the chain is extended.
      explicit OvLinkCopy(const OvNodeLinkDecorator& other)
        : OvNodeLinkDecorator(other)
      {
      }
      ~OvLinkCopy() override = default;
    } copy(*link);
    EXPECT_EQ(copy.getLinkedNode(), node);
    EXPECT_EQ(copy.getDecoratedNode(), node);
    // The node still names the original link as its top, so copying did not push a new decorator
    // onto the chain.
    EXPECT_EQ(node->getTopDecorator(), link);
  }
  // Decorating the link and not the node makes a chain of three: pass decorator, link decorator,
  // node. Saving and destroying the outermost one covers them all.
  OvPassDecorator* decorator = OvPassDecorator::cast(OvNodeDecorator::create(OvPassDecorator::getType(), link));
  ASSERT_NE(decorator, nullptr);
  decorator->setPass(OvScenePass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe));
  const std::string bytes = saveToMemory<OvFoundation::OvK3BinaryStream>(decorator);
  decorator->destroy(true);

  OvPassDecorator* read = OvPassDecorator::cast(loadFromMemory<OvFoundation::OvK3BinaryStream>(bytes));
  ASSERT_NE(read, nullptr);
  // Differs from a pass extension, whose pass comes back from the file: a decorator loads without
  // one. The chain itself is restored, as the next step down to the link shows.
  EXPECT_EQ(read->getPass(), nullptr);
  const OvNodeLinkDecorator* readLink = OvNodeLinkDecorator::cast(read->editDecoratedNode());
  ASSERT_NE(readLink, nullptr);
  EXPECT_EQ(readLink->getLinkedNode(), nullptr) << "the link is not written";
  read->destroy(true);
}

namespace {
using namespace OvGraphics::Testing;
// Each row gives a class, its base, its methods with their parameter and return types, and its
// attributes with the names of their accessors. In "const T*" the const belongs to what is pointed
// at, so typeid keeps getPass and editPass apart. "Properties" has no setter, hence the nullptr,
// and names an edit method instead. A change to the registration of one of these classes has to be
// repeated here.
const std::vector<OvClassRows> gExtensionRows = {
    {"OvPassExtension",
     "OvNodeExtension",
     0,
     true,
     {method("getPass", {}, typeid(const OvGraphics::OvBaseGraphicsPass*)),
      method("setPass", {&typeid(OvGraphics::OvBaseGraphicsPass*)}),
      method("editPass", {}, typeid(OvGraphics::OvBaseGraphicsPass*))},
     {},
     {{"Pass", "getPass", "setPass"}}},
    {"OvPropertyExtension",
     "OvNodeExtension",
     0,
     true,
     {method("getProperties", {}, typeid(const OvFoundation::OvDynamicObject*)),
      method("editProperties", {}, typeid(OvFoundation::OvDynamicObject*))},
     {},
     {{"Properties", "getProperties", nullptr, "editProperties"}}},
    {"OvPassDecorator",
     "OvNodeDecorator",
     0,
     true,
     {method("getPass", {}, typeid(const OvGraphics::OvBaseGraphicsPass*)),
      method("setPass", {&typeid(OvGraphics::OvBaseGraphicsPass*)}),
      method("editPass", {}, typeid(OvGraphics::OvBaseGraphicsPass*))},
     {},
     {{"Pass", "getPass", "setPass"}}},
    {"OvNodeLinkDecorator", "OvNodeDecorator", 0, true, {}, {}, {}},
};
// Carries no state; it only hands one table row to the test body.
class OvExtensionRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};
} // namespace

TEST_P(OvExtensionRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

// Makes one test per row, four with the present table, so a mismatch is reported for the class
// concerned. A class added to the table is covered without further code.
INSTANTIATE_TEST_SUITE_P(Extensions, OvExtensionRegistrationTest, ::testing::ValuesIn(gExtensionRows), classRowsName);

TEST(OvNodeExtensionTest, DecoratorsDecorateAnyNode)
{
  // Types are compared by address, as each is a single object. Being associated with
  // OvNodeInterface is what lets a decorator go on any kind of node.
  for (const OvFoundation::OvType* type : {&OvPassDecorator::getType(), &OvNodeLinkDecorator::getType()})
    EXPECT_EQ(&OvNodeDecorator::getAssociatedNodeType(*type), &OvNodeInterface::getType()) << type->getName();
  const std::vector<const OvFoundation::OvType*> available =
      OvNodeDecorator::getAvailableDecoratorTypes(OvCameraNode::getType());
  // Looks for the two types in the list without fixing its length or order, so other decorators
  // that apply to a camera do not disturb the test.
  EXPECT_NE(std::find(available.begin(), available.end(), &OvPassDecorator::getType()), available.end());
  EXPECT_NE(std::find(available.begin(), available.end(), &OvNodeLinkDecorator::getType()), available.end());
}

TEST(OvNodeExtensionTest, GroupRecordDropsADecoratorOfNothing)
{
  // A group holding a pass decorator over a link decorator over a node, then a plain node.
  OvGroupNode* group = OvGroupNode::create();
  // The chain is built from the inside out, because each decorator is given the node it wraps when
  // it is created.
  OvNodeDecorator* link = OvNodeDecorator::create(OvNodeLinkDecorator::getType(), OvNode::create());
  OvNodeDecorator* decorator = OvNodeDecorator::create(OvPassDecorator::getType(), link);
  ASSERT_NE(decorator, nullptr);
  ASSERT_TRUE(group->insertChild(decorator, ~0u));
  OvNode* plain = OvNode::create();
  plain->setName("plain");
  ASSERT_TRUE(group->insertChild(plain, ~0u));
  const std::string text = saveToMemory<OvFoundation::OvK3TextStream>(group);
  group->destroy();
  // The records are nested, so the tags appear as outer open, inner open, inner close, outer
  // close. Each search starts after the previous hit to keep the pairs matched.
  const std::size_t outer = text.find("<decorated>");
  const std::size_t inner = text.find("<decorated>", outer + 1);
  const std::size_t innerEnd = text.find("</decorated>", inner);
  const std::size_t outerEnd = text.find("</decorated>", innerEnd + 1);
  ASSERT_NE(outerEnd, std::string::npos) << text;

  // Either decorator's record decorates nothing: the group refuses the chain and the readers
  // destroy what they made (the sanitizer build reports a leak otherwise); the next child still
  // loads. A decorator over a decorator of nothing is refused too: that chain would name its
  // inner decorator as its top.
  const struct
  {
    const char* name;
    std::size_t from;
    std::size_t to;
  } cases[] = {{"outer decorator of nothing", outer, outerEnd}, {"inner decorator of nothing", inner, innerEnd}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    std::string edited = text;
    // The span ends where the closing tag begins, so the field becomes "null" between its own
    // tags. In the inner case the pass decorator remains, but over a link decorator of nothing.
    edited.replace(test.from, test.to - test.from, "<decorated>\nnull\n");
    OvGroupNode* read = OvGroupNode::cast(loadFromMemory<OvFoundation::OvK3TextStream>(edited));
    ASSERT_NE(read, nullptr) << edited;
    // The plain node was saved as the second child and is now the only one, at index 0: the
    // refused chain leaves no gap in the list.
    ASSERT_EQ(read->getNbChildren(), 1u) << edited;
    EXPECT_EQ(read->getChild(0)->getName(), "plain");
    read->destroy();
  }
}

// The first transform record held its one child in a field of its own. A child there that the
// transform refuses (a decorator of nothing) is destroyed by the reader (the sanitizer build
// reports a leak otherwise), as a group's is; a sound child there is the transform's child.
TEST(OvNodeExtensionTest, FirstTransformRecordDropsADecoratorOfNothing)
{
  OvTransformNode* transform = OvTransformNode::create();
  OvNode* decorated = OvNode::create();
  decorated->setName("decorated");
  ASSERT_TRUE(transform->insertChild(OvNodeDecorator::create(OvPassDecorator::getType(), decorated), ~0u));
  const std::string text = saveToMemory<OvFoundation::OvK3TextStream>(transform);
  transform->destroy();

  // The record as the first version wrote it: no group part, the child after the centre.
  const std::string versions = "<OvTransformNode>\n2\n</OvTransformNode>\n<OvGroupNode>\n0\n</OvGroupNode>\n";
  // The header text is matched literally, including the version numbers of both classes. If the
  // transform starts writing another version, the assertion below stops the test and prints the
  // text.
  const std::size_t versionsAt = text.find(versions);
  const std::size_t childrenAt = text.find("<children>\n<array>\n");
  const std::size_t childrenEnd = text.find("</array>\n</children>\n");
  const std::size_t recordEnd = text.find("</OvTransformNode.2>");
  ASSERT_TRUE(versionsAt != std::string::npos && childrenAt != std::string::npos && childrenEnd != std::string::npos &&
              recordEnd != std::string::npos)
      << text;
  const std::string child = text.substr(childrenAt + 18, childrenEnd - childrenAt - 18);
  // Joined from pieces of the current record: the header with its two version entries replaced by
  // one for version 0, the fields around the removed children array, then a "child" field just
  // before the closing tag. %CHILD% marks the place that each case fills in.
  const std::string firstVersion =
      text.substr(0, versionsAt) + "<OvTransformNode>\n0\n</OvTransformNode>\n" +
      text.substr(versionsAt + versions.size(), childrenAt - versionsAt - versions.size()) +
      text.substr(childrenEnd + 20, recordEnd - childrenEnd - 20) + "<child>\n%CHILD%</child>\n" +
      text.substr(recordEnd);
  const std::size_t decoratedAt = child.find("<decorated>");
  const std::size_t decoratedEnd = child.find("</decorated>");
  ASSERT_TRUE(decoratedAt != std::string::npos && decoratedEnd != std::string::npos) << child;
  // Empties the decorator in the same way as the group test. The child holds a single decorator,
  // so the first pair of tags is the right one.
  const std::string ofNothing = child.substr(0, decoratedAt) + "<decorated>\nnull\n" + child.substr(decoratedEnd);

  const struct
  {
    const char* name;
    // A reference to one of the strings built above, which must outlive this table.
    const std::string& child;
    unsigned children;
  } cases[] = {{"a decorator of a node", child, 1u}, {"a decorator of nothing", ofNothing, 0u}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // Filling in the child uses up the seven-character marker, so each case starts from a fresh
    // copy of the record.
    std::string edited = firstVersion;
    edited.replace(edited.find("%CHILD%"), 7, test.child);
    OvTransformNode* read = OvTransformNode::cast(loadFromMemory<OvFoundation::OvK3TextStream>(edited));
    ASSERT_NE(read, nullptr) << edited;
    // The transform itself loads in both cases; only its child count differs, 1 for the sound
    // decorator and 0 for the refused one. Child 0 may be read only in the first case.
    ASSERT_EQ(read->getNbChildren(), test.children) << edited;
    if (test.children == 1u) {
      EXPECT_EQ(read->getChild(0)->getName(), "decorated");
    }
    read->destroy();
  }
}
