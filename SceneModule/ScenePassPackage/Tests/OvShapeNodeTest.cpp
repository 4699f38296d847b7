#include "ScenePassPackage/OvShapeNode.h"
#include "ScenePassPackage/OvDecalParameters.h"
#include "ScenePassPackage/Tests/OvDecalTestSupport.h"
#include "ScenePassPackage/OvSkinningNode.h"
#include "ScenePassPackage/OvTextDecorator.h"
#include "ScenePassPackage/OvVolumeDecal.h"

#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "ResourcePackage/OvGeometry.h"
#include "SceneGraphPackage/OvGraphicsObjectFinderVisitor.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "SceneGraphPackage/OvModifier.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSortPath.h"
#include "ViewPackage/OvSorter.h"
#include "ViewPackage/Tests/OvPipeDrawingSupport.h"
#include "ScenePassPackage/Tests/OvClipSpaceNodeDrawTest.h"

#include "MathPackage/OvBox.h"
#include "ObjectPackage/OvSignal0.h"
#include "ObjectPackage/OvSlot.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"

#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace OvGraphics::Testing;
using OvGraphics::OvEnvironment;
using OvGraphics::OvGeometry;
using OvGraphics::OvShader;
using OvScene::OvShapeModifier;
using OvScene::OvShapeNode;

namespace {

::testing::Environment* const gShapeEnvironment = ::testing::AddGlobalTestEnvironment(new OvLibraryEnvironment);

const OvPixel cShapeRed = {255, 0, 0, 255};
const OvPixel cShapeBlack = {0, 0, 0, 255};

// A shape node whose bound-valid state can be read.
class OvProbeShape : public OvShapeNode
{
public:
  static OvProbeShape* make()
  {
    OvProbeShape* node = new OvProbeShape;
    node->initialize();
    return node;
  }
  using OvNodeInterface::isBoundValid;
};

using OvFoundation::Testing::loadFromMemory;
using OvFoundation::Testing::saveToMemory;

// Holds one reference on a graphics object for the test and ends it afterwards.
template <class G> struct OvHeld
{
  explicit OvHeld(G* held)
    : object(held)
  {
    object->addReference();
  }
  ~OvHeld()
  {
    object->removeReference();
    object->destroy(true);
  }
  G* object;
};

} // namespace

TEST(OvShapeNodeTest, NewNodeCarriesTheDefaultCommandAndARootModifier)
{
  OvShapeNode* node = OvShapeNode::create();
  const OvGraphics::OvShapeCommand& command = node->getCommand();
  EXPECT_EQ(node->getSortingUnitName(), "DefaultOpaqueUnit");
  EXPECT_EQ(int(command.getLODFadeMode()), 0);
  EXPECT_EQ(command.getLODFadeValue(), 1.0f);
  EXPECT_EQ(command.getTransform(), &node->getTransform());
  EXPECT_EQ(node->getShapeModifier().getReference(), &command);
  EXPECT_EQ(node->getShapeModifier().getReferenceNode(), node);
  EXPECT_EQ(node->getGeometry(), nullptr);
  EXPECT_EQ(node->getShader(), nullptr);
  EXPECT_TRUE(node->getBound().isNull()) << "no geometry, no bound";
  node->destroy();
}

TEST(OvShapeNodeTest, SettingTheSameObjectsTwiceChangesNoReferenceAndKeepsTheBound)
{
  OvHeld<OvGeometry> geometry(makeQuadGeometry(-1, 0, -1, 1, cShapeRed));
  OvHeld<OvShader> shader(OvShader::create());
  OvHeld<OvEnvironment> environment(OvEnvironment::create());
  OvProbeShape* node = OvProbeShape::make();
  node->setGeometry(geometry.object);
  node->setShader(shader.object);
  node->setLocalEnvironment(environment.object);
  const int32_t geometryCount = geometry.object->getNbReferences();
  const int32_t shaderCount = shader.object->getNbReferences();
  const int32_t environmentCount = environment.object->getNbReferences();
  EXPECT_EQ(geometryCount, 3) << "the test, the node and its command";
  node->getBound();
  ASSERT_TRUE(node->isBoundValid());

  node->setGeometry(geometry.object);
  node->setShader(shader.object);
  node->setLocalEnvironment(environment.object);
  EXPECT_EQ(geometry.object->getNbReferences(), geometryCount);
  EXPECT_EQ(shader.object->getNbReferences(), shaderCount);
  EXPECT_EQ(environment.object->getNbReferences(), environmentCount);
  EXPECT_TRUE(node->isBoundValid()) << "the same geometry again does not invalidate the bound";
  EXPECT_EQ(node->getCommand().getGeometry(), geometry.object);
  EXPECT_EQ(node->getCommand().getShader(), shader.object);

  node->destroy();
  EXPECT_EQ(geometry.object->getNbReferences(), 1);
  EXPECT_EQ(shader.object->getNbReferences(), 1);
  EXPECT_EQ(environment.object->getNbReferences(), 1);
}

TEST(OvShapeNodeTest, BoundFollowsTheCurrentGeometryOnly)
{
  OvHeld<OvGeometry> first(makeQuadGeometry(-1, 0, -1, 1, cShapeRed));
  OvHeld<OvGeometry> second(makeQuadGeometry(2, 4, 2, 4, cShapeRed));
  OvProbeShape* node = OvProbeShape::make();
  node->setGeometry(first.object);
  const OvFoundation::OvVolume<double>& bound = node->getBound();
  EXPECT_FALSE(bound.isNull());
  EXPECT_NEAR(bound.getCenter()[0], -0.5, 1e-9);

  node->setGeometry(second.object);
  EXPECT_NEAR(node->getBound().getCenter()[0], 3.0, 1e-9);
  ASSERT_TRUE(node->isBoundValid());
  // The replaced geometry is disconnected: its changes no longer reach the node.
  first.object->boundInvalidSignal();
  EXPECT_TRUE(node->isBoundValid());
  second.object->boundInvalidSignal();
  EXPECT_FALSE(node->isBoundValid());

  node->setGeometry(nullptr);
  EXPECT_TRUE(node->getBound().isNull());
  node->destroy();
}

namespace {
// A receiver of geometry changes other than the shapes, connected as any slot is.
class OvGeometryListener : public OvFoundation::OvHasSlots
{
public:
  void heard() { ++mHeard; }
  unsigned mHeard = 0;
};
} // namespace

// Shapes moved at random among a few shared geometries, made and destroyed, with another
// receiver on some geometries now and then: each geometry's change reaches exactly the
// shapes that hold it, and its signal holds one connection per shape and listener.
TEST(OvShapeNodeTest, GeometryChangesReachExactlyTheShapesHoldingThemAfterRandomChanges)
{
  const unsigned cGeometries = 4;
  const unsigned cShapes = 150;
  std::vector<std::unique_ptr<OvHeld<OvGeometry>>> geometries;
  for (unsigned g = 0; g < cGeometries; ++g)
    geometries.emplace_back(new OvHeld<OvGeometry>(makeQuadGeometry(float(g), float(g) + 1, 0, 1, cShapeRed)));
  std::vector<OvProbeShape*> shapes(cShapes, nullptr);
  // The geometry each shape holds, or cGeometries for none.
  std::vector<unsigned> held(cShapes, cGeometries);
  OvGeometryListener listener;
  std::vector<bool> listening(cGeometries, false);
  typedef OvFoundation::OvSlot0<OvGeometryListener> ListenerSlot;
  std::mt19937 random(2026);
  for (unsigned step = 0; step < 4000; ++step) {
    const unsigned s = unsigned(random() % cShapes);
    const unsigned kind = unsigned(random() % 10);
    if (shapes[s] == nullptr) {
      shapes[s] = OvProbeShape::make();
    } else if (kind < 6) {
      const unsigned g = unsigned(random() % (cGeometries + 1));
      shapes[s]->setGeometry(g < cGeometries ? geometries[g]->object : nullptr);
      held[s] = g;
    } else if (kind < 8) {
      shapes[s]->destroy();
      shapes[s] = nullptr;
      held[s] = cGeometries;
    } else {
      const unsigned g = unsigned(random() % cGeometries);
      OvFoundation::OvSignal0& signal = geometries[g]->object->editBoundInvalidSignal();
      if (listening[g])
        ASSERT_TRUE(signal.disconnect(ListenerSlot(&listener, &OvGeometryListener::heard)));
      else
        ASSERT_TRUE(signal.connect(ListenerSlot(&listener, &OvGeometryListener::heard)));
      listening[g] = !listening[g];
    }
    if (step % 97 != 0)
      continue;
    for (unsigned g = 0; g < cGeometries; ++g) {
      OvFoundation::OvSignal0& signal = geometries[g]->object->editBoundInvalidSignal();
      const unsigned onIt = unsigned(std::count(held.begin(), held.end(), g));
      ASSERT_EQ(signal.getNbConnectedSlots(), onIt + (listening[g] ? 1u : 0u)) << "step " << step;
      // A shape's own slot, connected again from outside, is refused while the shape holds it.
      for (unsigned t = 0; t < cShapes; ++t) {
        if (held[t] == g) {
          ASSERT_FALSE(signal.connect(OvFoundation::OvSlot0<OvShapeNode>(shapes[t], &OvShapeNode::geometryModified)));
        }
      }
      for (OvProbeShape* shape : shapes)
        if (shape != nullptr)
          shape->getBound();
      listener.mHeard = 0;
      geometries[g]->object->boundInvalidSignal();
      ASSERT_EQ(listener.mHeard, listening[g] ? 1u : 0u) << "step " << step;
      for (unsigned t = 0; t < cShapes; ++t) {
        if (shapes[t] != nullptr) {
          ASSERT_EQ(shapes[t]->isBoundValid(), held[t] != g) << "step " << step << ", shape " << t;
        }
      }
    }
  }
  for (unsigned g = 0; g < cGeometries; ++g)
    if (listening[g])
      geometries[g]->object->editBoundInvalidSignal().disconnect(ListenerSlot(&listener, &OvGeometryListener::heard));
  for (OvProbeShape* shape : shapes)
    if (shape != nullptr)
      shape->destroy();
  for (unsigned g = 0; g < cGeometries; ++g)
    EXPECT_EQ(geometries[g]->object->editBoundInvalidSignal().getNbConnectedSlots(), 0u);
}

TEST(OvShapeNodeTest, CloneSharesResourcesAndCopiesTheModifierChain)
{
  OvHeld<OvGeometry> geometry(makeQuadGeometry(-1, 0, -1, 1, cShapeRed));
  OvHeld<OvShader> shader(OvShader::create());
  OvHeld<OvEnvironment> environment(OvEnvironment::create());
  OvShapeNode* node = OvShapeNode::create();
  node->setGeometry(geometry.object);
  node->setShader(shader.object);
  node->setLocalEnvironment(environment.object);
  node->setSortingUnitName("DefaultTransparentUnit");
  OvShapeModifier* modifier = new OvShapeModifier;
  ASSERT_TRUE(node->editShapeModifier().connectModifier(modifier, 0));

  OvShapeNode* copy = OvShapeNode::cast(node->clone(true));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getGeometry(), geometry.object);
  EXPECT_EQ(copy->getShader(), shader.object);
  EXPECT_EQ(copy->getLocalEnvironment(), nullptr);
  EXPECT_TRUE(copy->getCommandSortPath() == node->getCommandSortPath());
  EXPECT_EQ(copy->getSortingUnitName(), "DefaultTransparentUnit");
  const OvShapeModifier* copied = copy->getShapeModifier().getModifier(0);
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, modifier);
  EXPECT_EQ(copied->getModifier(0), nullptr);
  EXPECT_EQ(copy->getShapeModifier().getReferenceNode(), copy);
  EXPECT_EQ(copied->getReference(), &copy->getCommand());
  copy->destroy();
  node->destroy();
}

template <class Stream> class OvShapeNodeStreamTest : public ::testing::Test
{
};
typedef ::testing::Types<OvFoundation::OvK3BinaryStream, OvFoundation::OvK3TextStream, OvFoundation::OvK4TextStream>
    OvShapeStreams;
TYPED_TEST_SUITE(OvShapeNodeStreamTest, OvShapeStreams);

TYPED_TEST(OvShapeNodeStreamTest, FieldsRoundTrip)
{
  OvHeld<OvGeometry> geometry(makeQuadGeometry(-1, 0, -1, 1, cShapeRed));
  OvHeld<OvShader> shader(OvShader::create());
  OvShapeNode* node = OvShapeNode::create();
  node->setGeometry(geometry.object);
  node->setShader(shader.object);
  node->setSortingUnitName("DefaultTransparentUnit");
  ASSERT_TRUE(node->editShapeModifier().connectModifier(new OvShapeModifier, 0));
  const std::string bytes = saveToMemory<TypeParam>(node);
  node->destroy();

  OvShapeNode* copy = OvShapeNode::cast(loadFromMemory<TypeParam>(bytes));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->getGeometry(), nullptr);
  EXPECT_NE(copy->getGeometry(), geometry.object);
  EXPECT_NEAR(copy->getBound().getCenter()[0], -0.5, 1e-6);
  EXPECT_NE(copy->getShader(), nullptr);
  EXPECT_EQ(copy->getSortingUnitName(), "DefaultTransparentUnit");
  ASSERT_NE(copy->getShapeModifier().getModifier(0), nullptr);
  EXPECT_EQ(copy->getShapeModifier().getReferenceNode(), copy);
  EXPECT_EQ(copy->getShapeModifier().getReference(), &copy->getCommand());
  EXPECT_EQ(copy->getShapeModifier().getModifier(0)->getReference(), &copy->getCommand());
  copy->destroy();
}

// A sorting-unit name comes back whatever its text, and the shape read after it too.
TYPED_TEST(OvShapeNodeStreamTest, SortingUnitNamesOfAnyTextComeBackWithTheNextShape)
{
  const char* const names[] = {"DefaultTransparentUnit",
                               "my decal unit",
                               "",
                               "\tleading tab",
                               "two\nlines",
                               "\"quoted\" unit",
                               "back\\slash",
                               "<!--",
                               "\x01\"x\"",
                               "</sortUnitId>",
                               "unit\xc3\xa9"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    OvScene::OvGroupNode* group = OvScene::OvGroupNode::create();
    OvShapeNode* first = OvShapeNode::create();
    OvShapeNode* second = OvShapeNode::create();
    first->setSortingUnitName(name);
    second->setSortingUnitName("DefaultTransparentUnit");
    second->setName("second");
    ASSERT_TRUE(group->insertChild(first, 0));
    ASSERT_TRUE(group->insertChild(second, 1));
    const std::string bytes = saveToMemory<TypeParam>(group);
    group->destroy();

    OvScene::OvGroupNode* copy = OvScene::OvGroupNode::cast(loadFromMemory<TypeParam>(bytes));
    ASSERT_NE(copy, nullptr) << bytes;
    ASSERT_EQ(copy->getNbChildren(), 2u) << bytes;
    const OvShapeNode* readFirst = dynamic_cast<const OvShapeNode*>(copy->getChild(0));
    const OvShapeNode* readSecond = dynamic_cast<const OvShapeNode*>(copy->getChild(1));
    ASSERT_NE(readFirst, nullptr);
    ASSERT_NE(readSecond, nullptr);
    EXPECT_EQ(readFirst->getSortingUnitName(), name);
    EXPECT_EQ(readSecond->getSortingUnitName(), "DefaultTransparentUnit");
    EXPECT_EQ(readSecond->getName(), "second");
    copy->destroy();
  }
}

// A K4 field that names an object of another class (fields exchanged, say) drops it: the load
// ends it with what it holds, and nothing the shape does not hold is left.
TEST(OvShapeNodeStreamTest, AK4FieldNamingAnotherClassLeavesNothingBehind)
{
  OvHeld<OvGeometry> geometry(makeQuadGeometry(-1, 0, -1, 1, cShapeRed));
  OvHeld<OvShader> shader(OvShader::create());
  OvShapeNode* node = OvShapeNode::create();
  node->setGeometry(geometry.object);
  node->setShader(shader.object);
  const std::string bytes = saveToMemory<OvFoundation::OvK4TextStream>(node);
  node->destroy();
  const std::string geometryId = OvFoundation::Testing::k4ObjectIdentifier(bytes, "OvGeometry"),
                    shaderId = OvFoundation::Testing::k4ObjectIdentifier(bytes, "OvShader"),
                    modifierId = OvFoundation::Testing::k4ObjectIdentifier(bytes, "OvShapeModifier");
  ASSERT_FALSE(geometryId.empty() || shaderId.empty() || modifierId.empty()) << bytes;
  struct Row
  {
    const char* name;
    std::string geometryField, shaderField, modifierField;
    // The classes among OvGeometry, OvShader and OvShapeModifier of what is left alive.
    std::vector<std::string> alive;
  };
  const Row rows[] = {
      {"GeometryAndShaderExchanged", shaderId, geometryId, modifierId, {"OvShapeModifier"}},
      {"ModifierFieldNamingTheGeometry", "-1", shaderId, geometryId, {"OvShader"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text = bytes;
    ASSERT_TRUE(OvFoundation::Testing::setK4Field(text, "geometry", row.geometryField)) << text;
    ASSERT_TRUE(OvFoundation::Testing::setK4Field(text, "shader", row.shaderField)) << text;
    ASSERT_TRUE(OvFoundation::Testing::setK4Field(text, "modifier", row.modifierField)) << text;
    std::vector<const OvFoundation::OvObject*> alive;
    OvShapeNode* copy = OvShapeNode::cast(loadFromMemory<OvFoundation::OvK4TextStream>(text, alive));
    ASSERT_NE(copy, nullptr) << text;
    EXPECT_EQ(copy->getGeometry(), nullptr);
    EXPECT_EQ(copy->getShapeModifier().getReference(), &copy->getCommand());
    std::vector<std::string> classes;
    for (const OvFoundation::OvObject* object : alive) {
      const std::string name = object->getTypeName();
      if (name == "OvGeometry" || name == "OvShader" || name == "OvShapeModifier")
        classes.push_back(name);
    }
    EXPECT_EQ(classes, row.alive);
    copy->destroy();
  }
}

TEST(OvShapeNodeStreamTest, NullModifierFieldKeepsTheExistingRoot)
{
  OvShapeNode* node = OvShapeNode::create();
  std::string text = saveToMemory<OvFoundation::OvK3TextStream>(node);
  node->destroy();
  // The root modifier's record becomes a null object.
  const std::string begin = "<OvShapeModifier.2", end = "</OvShapeModifier.2>";
  const std::size_t from = text.find(begin);
  ASSERT_NE(from, std::string::npos);
  const std::size_t to = text.find(end, from);
  ASSERT_NE(to, std::string::npos);
  text.replace(from, to + end.size() - from, "null");

  OvShapeNode* copy = OvShapeNode::cast(loadFromMemory<OvFoundation::OvK3TextStream>(text));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getShapeModifier().getReference(), &copy->getCommand());
  EXPECT_EQ(copy->getShapeModifier().getReferenceNode(), copy);
  copy->destroy();
}

TEST(OvShapeNodeTest, FinderReportsGeometryThenShader)
{
  OvHeld<OvGeometry> geometry(makeQuadGeometry(-1, 0, -1, 1, cShapeRed));
  OvHeld<OvShader> shader(OvShader::create());
  OvShapeNode* node = OvShapeNode::create();
  node->setGeometry(geometry.object);
  node->setShader(shader.object);
  OvScene::OvGraphicsObjectFinderVisitor finder;
  finder.initialize();
  finder.applyTo(node);
  ASSERT_EQ(finder.getFoundGraphicsObjects().size(), 2u);
  EXPECT_EQ(finder.getFoundGraphicsObjects()[0], geometry.object);
  EXPECT_EQ(finder.getFoundGraphicsObjects()[1], shader.object);
  node->destroy();
}

// A 16 x 16 EGL device and a pipe on it; shapes render through a context holding the pipe.
class OvShapeNodeDrawTest : public OvScene::Testing::OvClipSpaceNodeDrawTest<16>
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(OvClipSpaceNodeDrawTest::SetUp());
    mNode = OvShapeNode::create();
    mNode->setGeometry(makeQuadGeometry(-1, 0, -1, 1, cShapeRed));
  }
  void TearDown() override
  {
    if (mNode != nullptr)
      mNode->destroy();
    OvClipSpaceNodeDrawTest::TearDown();
  }
  void draw()
  {
    mDevice->clear();
    mNode->render(mContext);
    mPipe->flush();
  }

  OvShapeNode* mNode = nullptr;
};

TEST_F(OvShapeNodeDrawTest, EnabledNodeDrawsItsGeometryAndADisabledOneNothing)
{
  draw();
  EXPECT_TRUE(pixelNear(mDevice->pixel(3, 8), cShapeRed));
  EXPECT_TRUE(pixelNear(mDevice->pixel(12, 8), cShapeBlack));

  mNode->setEnabled(false);
  draw();
  EXPECT_TRUE(pixelNear(mDevice->pixel(3, 8), cShapeBlack));

  // Without a graphics pipe the node prepares its command and pushes nothing.
  mNode->setEnabled(true);
  OvScene::OvNodeRendererContext noPipe;
  mDevice->clear();
  mNode->render(noPipe);
  mPipe->flush();
  EXPECT_TRUE(pixelNear(mDevice->pixel(3, 8), cShapeBlack));

  // Below a group without frame of its own the node draws at the identity.
  OvScene::OvGroupNode* group = OvScene::OvGroupNode::create();
  ASSERT_TRUE(group->insertChild(mNode, 0));
  draw();
  EXPECT_TRUE(pixelNear(mDevice->pixel(3, 8), cShapeRed));
  EXPECT_TRUE(pixelNear(mDevice->pixel(12, 8), cShapeBlack));
  group->destroy();
  mNode = nullptr;
}

// A node that ends after its render and before the pipe's flush leaves nothing in the pipe: the
// flush draws nothing of it and reaches no command that has ended. Each case's node, below a
// group, draws the red quad unless said otherwise.
TEST_F(OvShapeNodeDrawTest, ANodeEndedBeforeTheFlushIsNotDrawn)
{
  const auto quad = [] { return makeQuadGeometry(-1, 0, -1, 1, cShapeRed); };
  const auto shape = [&] {
    OvShapeNode* node = OvShapeNode::create();
    node->setGeometry(quad());
    return node;
  };
  const auto skinning = [&](OvFoundation::OvActivationState way) {
    OvScene::OvSkinningNode* node = OvScene::OvSkinningNode::create();
    node->setGPUSkinningActivation(way);
    node->setGeometry(quad());
    return node;
  };
  struct Case
  {
    const char* name;
    std::function<OvScene::OvNodeInterface*(OvScene::OvGroupNode&)> make;
    bool drawsRed;
  };
  const Case cases[] = {
      {"shape node", [&](OvScene::OvGroupNode&) { return shape(); }, true},
      {"skinned on the processor", [&](OvScene::OvGroupNode&) { return skinning(OvFoundation::eDisabled); }, true},
      {"skinned on the graphics processor", [&](OvScene::OvGroupNode&) { return skinning(OvFoundation::eEnabled); },
       true},
      {"labelled shape",
       [&](OvScene::OvGroupNode&) {
         OvScene::OvTextDecorator* label = static_cast<OvScene::OvTextDecorator*>(
             OvScene::OvNodeDecorator::create(OvScene::OvTextDecorator::getType(), shape()));
         label->setText("label");
         return label;
       },
       true},
      {"volume decal with its outline",
       [&](OvScene::OvGroupNode& group) {
         OvShapeNode* receiver = shape();
         receiver->setEnabled(false);
         group.insertChild(receiver, ~0u);
         OvScene::OvDecalParameters* parameters = OvScene::Testing::unmanagedParametersOf<OvScene::OvVolumeDecal>();
         parameters->setNormal(OvFoundation::OvVec3<double>(0, 0, 1));
         parameters->setDirection(OvFoundation::OvVec3<double>(0, 1, 0));
         parameters->setSize(OvFoundation::OvVec3<double>(4, 4, 4));
         OvScene::OvVolumeDecal* decal = OvScene::OvVolumeDecal::create(parameters, nullptr);
         parameters->destroy();
         decal->addReceiver(receiver, true);
         decal->setShowBound(true);
         decal->getBound();
         return decal;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvScene::OvGroupNode* group = OvScene::OvGroupNode::create();
    OvScene::OvNodeInterface* node = c.make(*group);
    ASSERT_TRUE(group->insertChild(node, ~0u));
    mDevice->clear();
    node->render(mContext);
    mPipe->flush();
    if (c.drawsRed) {
      ASSERT_TRUE(pixelNear(mDevice->pixel(3, 8), cShapeRed));
    }
    mDevice->clear();
    node->render(mContext);
    node->destroy();
    mPipe->flush();
    EXPECT_TRUE(pixelNear(mDevice->pixel(3, 8), cShapeBlack));
    group->destroy();
  }
}

// A unit that sorts the triangles of the commands reads their vertices at the flush: a node
// whose geometry is replaced between its render and the flush keeps the former one alive until
// then, and draws without reading it freed.
TEST_F(OvShapeNodeDrawTest, AGeometryReplacedBeforeTheFlushOfATriangleSortingUnitStaysAliveUntilThen)
{
  mNode->setSortingUnitName(OvGraphics::OvSorter::getPolygonBackToFrontUnitName());
  mDevice->clear();
  mNode->render(mContext);
  OvGraphics::OvGraphicsObjectPointer<const OvGeometry> former(mNode->getGeometry());
  mNode->setGeometry(makeQuadGeometry(0, 1, -1, 1, cShapeRed));
  EXPECT_GT(former->getNbReferences(), 1) << "the pending flush holds it";
  former.reset();
  mPipe->flush();
  EXPECT_TRUE(pixelNear(mDevice->pixel(3, 8), cShapeRed)) << "drawn as sorted, from the former geometry";
  EXPECT_TRUE(pixelNear(mDevice->pixel(12, 8), cShapeBlack));

  // The next frame draws the new geometry.
  draw();
  EXPECT_TRUE(pixelNear(mDevice->pixel(3, 8), cShapeBlack));
  EXPECT_TRUE(pixelNear(mDevice->pixel(12, 8), cShapeRed));
}

// A skinning node draws its source or its skinned copy; either, replaced between the render and
// the flush of a triangle-sorting unit, stays alive until the flush draws it, and the next frame
// draws the new source, skinned or not.
TEST_F(OvShapeNodeDrawTest, ASkinnedGeometryReplacedBeforeTheFlushStaysAliveUntilThen)
{
  for (const OvFoundation::OvActivationState way : {OvFoundation::eDisabled, OvFoundation::eEnabled}) {
    SCOPED_TRACE(way == OvFoundation::eDisabled ? "skinned on the processor" : "skinned on the graphics processor");
    OvScene::OvSkinningNode* node = OvScene::OvSkinningNode::create();
    node->setGPUSkinningActivation(way);
    node->setGeometry(makeQuadGeometry(-1, 0, -1, 1, cShapeRed));
    node->setSortingUnitName(OvGraphics::OvSorter::getPolygonBackToFrontUnitName());
    mDevice->clear();
    node->render(mContext);
    OvGraphics::OvGraphicsObjectPointer<const OvGeometry> drawn(node->getGeometry());
    ASSERT_NE(drawn.getPointer(), nullptr);
    node->setGeometry(makeQuadGeometry(0, 1, -1, 1, cShapeRed));
    EXPECT_GT(drawn->getNbReferences(), 1) << "the pending flush holds it";
    drawn.reset();
    mPipe->flush();
    EXPECT_TRUE(pixelNear(mDevice->pixel(3, 8), cShapeRed)) << "drawn as sorted, from the former geometry";
    EXPECT_TRUE(pixelNear(mDevice->pixel(12, 8), cShapeBlack));

    mDevice->clear();
    node->render(mContext);
    mPipe->flush();
    EXPECT_TRUE(pixelNear(mDevice->pixel(3, 8), cShapeBlack));
    EXPECT_TRUE(pixelNear(mDevice->pixel(12, 8), cShapeRed));
    node->destroy();
  }
}

namespace {
const std::vector<OvClassRows> gShapeNodeRows = {
    {"OvShapeNode",
     "OvNode",
     1,
     true,
     {constructor({}, typeid(OvShapeNode*), "create"), method("setShader", {&typeid(const OvShader*)}),
      method("getShader", {}, typeid(const OvShader*)), method("editShader", {}, typeid(OvShader*)),
      method("setGeometry", {&typeid(const OvGeometry*)}), method("getGeometry", {}, typeid(const OvGeometry*)),
      method("editGeometry", {}, typeid(OvGeometry*)), method("getSortingUnitName", {}, typeid(const std::string&)),
      method("setSortingUnitName", {&typeid(const std::string&)})},
     {},
     {{"Geometry", "getGeometry", "setGeometry", "editGeometry"},
      {"Shader", "getShader", "setShader", "editShader"},
      {"SortingUnit", "getSortingUnitName", "setSortingUnitName"}}},
};
class OvShapeNodeRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};
} // namespace

TEST_P(OvShapeNodeRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ShapeNodes, OvShapeNodeRegistrationTest, ::testing::ValuesIn(gShapeNodeRows), classRowsName);

// A version-0 record holds the root modifier's contents without an object header: they are
// read into the node's own root, and the streamed chain goes below it.
TEST(OvShapeNodeStreamTest, VersionZeroModifierFieldFillsTheExistingRoot)
{
  OvShapeNode* node = OvShapeNode::create();
  node->setSortingUnitName("DefaultTransparentUnit");
  ASSERT_TRUE(node->editShapeModifier().connectModifier(new OvShapeModifier, 0));
  std::string text = saveToMemory<OvFoundation::OvK3TextStream>(node);
  node->destroy();

  const std::string version = "<OvShapeNode>\n1\n</OvShapeNode>";
  const std::size_t at = text.find(version);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, version.size(), "<OvShapeNode>\n0\n</OvShapeNode>");
  // The field's object loses its header and closing line, leaving the contents.
  const std::string fieldOpen = "<modifier>\n", objectClose = "</OvShapeModifier.2>\n</modifier>";
  const std::size_t field = text.find(fieldOpen);
  ASSERT_NE(field, std::string::npos);
  const std::size_t header = field + fieldOpen.size();
  const std::size_t headerEnd = text.find('\n', header);
  ASSERT_EQ(text.compare(header, 19, "<OvShapeModifier.2 "), 0);
  text.erase(header, headerEnd + 1 - header);
  const std::size_t close = text.find(objectClose, header);
  ASSERT_NE(close, std::string::npos);
  text.erase(close, objectClose.size() - std::string("</modifier>").size());

  OvShapeNode* copy = OvShapeNode::cast(loadFromMemory<OvFoundation::OvK3TextStream>(text));
  ASSERT_NE(copy, nullptr);
  const OvShapeModifier& root = copy->getShapeModifier();
  EXPECT_EQ(root.getReference(), &copy->getCommand());
  EXPECT_EQ(root.getReferenceNode(), copy);
  const OvShapeModifier* below = root.getModifier(0);
  ASSERT_NE(below, nullptr) << "the streamed chain is connected below the root";
  EXPECT_EQ(below->getModifier(0), nullptr);
  EXPECT_EQ(below->getReference(), &copy->getCommand());
  EXPECT_EQ(copy->getSortingUnitName(), "DefaultTransparentUnit") << "the fields after it are read";
  copy->destroy();
}

namespace {

// Moves the `occurrence`-th record that opens with `open` and closes with `close` (which must
// name an object by its identifier, as `mustName` shows) into a geometry's list of primitives:
// the first list of the text, or the last one.
enum class OvPrimitiveList
{
  eFirst,
  eLast
};
void moveRecordIntoPrimitives(std::string& text, const std::string& open, const std::string& close,
                              const std::string& mustName, unsigned occurrence, OvPrimitiveList list)
{
  std::size_t at = text.find(open);
  for (unsigned i = 0; i < occurrence && at != std::string::npos; ++i)
    at = text.find(open, at + 1);
  ASSERT_NE(at, std::string::npos);
  const std::size_t end = text.find(close, at);
  ASSERT_NE(end, std::string::npos);
  const std::string record = text.substr(at, end + close.size() - at);
  ASSERT_NE(record.find(mustName), std::string::npos);
  text.erase(at, record.size());
  const std::string primitives = "<primitives>\n<array>\n";
  const std::size_t target = list == OvPrimitiveList::eFirst ? text.find(primitives) : text.rfind(primitives);
  ASSERT_NE(target, std::string::npos);
  if (list == OvPrimitiveList::eLast) {
    ASSERT_GT(target, text.find(primitives)) << "a second list";
  }
  text.insert(target + primitives.size(), record);
}

// The file the K3 text stream writes of several roots.
std::string saveRootsToText(const std::vector<const OvFoundation::OvObject*>& roots)
{
  std::stringbuf buffer;
  OvFoundation::OvK3TextStream stream(&buffer);
  EXPECT_TRUE(stream.save("", roots));
  return buffer.str();
}

// The roots read back from such a file.
std::vector<OvFoundation::OvObject*> loadRootsFromText(const std::string& text)
{
  std::stringbuf input(text, std::ios_base::in);
  OvFoundation::OvK3TextStream stream(&input);
  std::vector<OvFoundation::OvObject*> roots;
  EXPECT_TRUE(stream.load("", roots, nullptr));
  return roots;
}

} // namespace

// A file whose geometry holds, where its primitives stand, the record of a second shape that
// refers back to that geometry: the second shape is of the wrong type there and is dropped,
// and dropping it lets go of the geometry, which is still being read. The geometry lives on
// and reaches the first shape whole.
TEST(OvShapeNodeStreamTest, ARecordDroppedInsideAGeometryThatItRefersToLeavesTheGeometryWhole)
{
  OvHeld<OvGeometry> geometry(makeQuadGeometry(-1, 0, -1, 1, cShapeRed));
  OvScene::OvGroupNode* group = OvScene::OvGroupNode::create();
  OvShapeNode* first = OvShapeNode::create();
  OvShapeNode* second = OvShapeNode::create();
  first->setGeometry(geometry.object);
  second->setGeometry(geometry.object);
  ASSERT_TRUE(group->insertChild(first, 0));
  ASSERT_TRUE(group->insertChild(second, 1));
  std::string text = saveToMemory<OvFoundation::OvK3TextStream>(group);
  group->destroy();

  // The second shape's record, which names the geometry by its identifier, moves into the
  // geometry's list of primitives.
  ASSERT_NO_FATAL_FAILURE(moveRecordIntoPrimitives(text, "<OvShapeNode.1 ", "</OvShapeNode.1>\n",
                                                   "<OvGeometry.0 use=", 1, OvPrimitiveList::eFirst));

  OvScene::OvGroupNode* copy = OvScene::OvGroupNode::cast(loadFromMemory<OvFoundation::OvK3TextStream>(text));
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->getNbChildren(), 1u);
  const OvShapeNode* shape = dynamic_cast<const OvShapeNode*>(copy->getChild(0));
  ASSERT_NE(shape, nullptr);
  ASSERT_NE(shape->getGeometry(), nullptr);
  EXPECT_EQ(shape->getGeometry()->getNbPrimitives(), 1u);
  EXPECT_EQ(shape->getGeometry()->getNbReferences(), 2) << "held by the shape and its command alone";
  EXPECT_NEAR(shape->getBound().getCenter()[0], -0.5, 1e-6);
  copy->destroy();
}

// The same drop with the geometry already read at the top of the file: a file of a geometry,
// an empty group and a second geometry whose list of primitives holds the record of a shape
// that names the first geometry. Dropping the shape lets go of the first geometry, which no
// one holds yet; the caller still receives it whole.
TEST(OvShapeNodeStreamTest, ARecordDroppedAfterARootThatItRefersToLeavesTheRootWhole)
{
  OvHeld<OvGeometry> used(makeQuadGeometry(-1, 0, -1, 1, cShapeRed));
  OvHeld<OvGeometry> holder(makeQuadGeometry(0, 1, -1, 1, cShapeRed));
  OvScene::OvGroupNode* group = OvScene::OvGroupNode::create();
  OvShapeNode* shape = OvShapeNode::create();
  shape->setGeometry(used.object);
  ASSERT_TRUE(group->insertChild(shape, 0));
  std::string text = saveRootsToText({used.object, group, holder.object});
  group->destroy();
  ASSERT_NO_FATAL_FAILURE(moveRecordIntoPrimitives(text, "<OvShapeNode.1 ", "</OvShapeNode.1>\n",
                                                   "<OvGeometry.0 use=", 0, OvPrimitiveList::eLast));

  const std::vector<OvFoundation::OvObject*> roots = loadRootsFromText(text);
  ASSERT_EQ(roots.size(), 3u);
  OvGeometry* first = dynamic_cast<OvGeometry*>(roots[0]);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getNbPrimitives(), 1u);
  EXPECT_EQ(first->getNbReferences(), 0) << "the caller takes it";
  EXPECT_NEAR(first->getBound().getCenter()[0], -0.5, 1e-6);
  OvGeometry* second = dynamic_cast<OvGeometry*>(roots[2]);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->getNbPrimitives(), 1u) << "the shape's record is no primitive";
  first->destroy(true);
  roots[1]->destroy();
  second->destroy(true);
}

// A root that a dropped record owned ends with it: a shape at the top of the file, then a
// geometry whose list of primitives holds the record of a group that takes the shape as its
// child. The group is dropped with its child, and the caller receives null where the shape
// stood rather than an ended object.
TEST(OvShapeNodeStreamTest, ARootThatADroppedRecordOwnedIsHandedBackAsNull)
{
  OvHeld<OvGeometry> holder(makeQuadGeometry(0, 1, -1, 1, cShapeRed));
  OvShapeNode* shape = OvShapeNode::create();
  OvScene::OvGroupNode* group = OvScene::OvGroupNode::create();
  ASSERT_TRUE(group->insertChild(shape, 0));
  std::string text = saveRootsToText({shape, group, holder.object});
  group->destroy();
  ASSERT_NO_FATAL_FAILURE(moveRecordIntoPrimitives(text, "<OvGroupNode.0 ", "</OvGroupNode.0>\n",
                                                   "<OvShapeNode.1 use=", 0, OvPrimitiveList::eFirst));

  const std::vector<OvFoundation::OvObject*> roots = loadRootsFromText(text);
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0], nullptr) << "the shape ended with the group that took it";
  OvGeometry* geometry = dynamic_cast<OvGeometry*>(roots[1]);
  ASSERT_NE(geometry, nullptr);
  EXPECT_EQ(geometry->getNbPrimitives(), 1u);
  geometry->destroy(true);
}

// A root can also end with an owner that no record names after it: a group with a shape at the
// top of the file, the same shape named again at the top, and a geometry whose list of
// primitives holds the record of a transform node that takes the group as its child. The
// transform is dropped with the group and the shape, and the caller receives null for both.
TEST(OvShapeNodeStreamTest, ARootNamedAtTheTopEndsWithTheRootThatOwnsItAndIsHandedBackAsNull)
{
  OvHeld<OvGeometry> holder(makeQuadGeometry(0, 1, -1, 1, cShapeRed));
  OvScene::OvGroupNode* group = OvScene::OvGroupNode::create();
  OvShapeNode* shape = OvShapeNode::create();
  ASSERT_TRUE(group->insertChild(shape, 0));
  OvScene::OvTransformNode* wrapper = OvScene::OvTransformNode::create();
  ASSERT_TRUE(wrapper->insertChild(group, 0));
  std::string text = saveRootsToText({group, shape, holder.object, wrapper});
  wrapper->destroy();
  const std::size_t tag = text.find("<OvTransformNode.");
  ASSERT_NE(tag, std::string::npos);
  const std::string open = text.substr(tag, text.find(' ', tag) + 1 - tag);
  const std::string close = "</" + open.substr(1, open.size() - 2) + ">\n";
  ASSERT_NO_FATAL_FAILURE(
      moveRecordIntoPrimitives(text, open, close, "<OvGroupNode.0 use=", 0, OvPrimitiveList::eFirst));

  const std::vector<OvFoundation::OvObject*> roots = loadRootsFromText(text);
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[0], nullptr) << "the group ended with the transform that took it";
  EXPECT_EQ(roots[1], nullptr) << "the shape ended with its group";
  OvGeometry* geometry = dynamic_cast<OvGeometry*>(roots[2]);
  ASSERT_NE(geometry, nullptr);
  EXPECT_EQ(geometry->getNbPrimitives(), 1u);
  geometry->destroy(true);
}

namespace {

// A first need of a node that never made its command; answers the node to look at (the node
// itself, or a copy the case made, which the case then owns).
struct OvFirstNeedCase
{
  const char* name;
  OvShapeNode* (*need)(OvShapeNode* node);
};

OvShapeNode* needCommand(OvShapeNode* node)
{
  node->getCommand();
  return node;
}

OvShapeNode* needTransform(OvShapeNode* node)
{
  node->getTransform();
  return node;
}

OvShapeNode* needModifier(OvShapeNode* node)
{
  node->editShapeModifier();
  return node;
}

OvShapeNode* needSortingUnitName(OvShapeNode* node)
{
  node->getSortingUnitName();
  return node;
}

OvShapeNode* needBinaryStream(OvShapeNode* node)
{
  return OvShapeNode::cast(
      loadFromMemory<OvFoundation::OvK3BinaryStream>(saveToMemory<OvFoundation::OvK3BinaryStream>(node)));
}

OvShapeNode* needTextStream(OvShapeNode* node)
{
  return OvShapeNode::cast(
      loadFromMemory<OvFoundation::OvK3TextStream>(saveToMemory<OvFoundation::OvK3TextStream>(node)));
}

OvShapeNode* needClone(OvShapeNode* node)
{
  return OvShapeNode::cast(node->clone(true));
}

class OvShapeFirstNeedTest : public ::testing::TestWithParam<OvFirstNeedCase>
{
};

} // namespace

// However the command is first reached, the node answers the command, transform and root
// modifier a new node always had, on the geometry and shader set before, and every reference
// it took is given back at the end.
TEST_P(OvShapeFirstNeedTest, TheCommandMadeOnFirstNeedIsTheOneANewNodeHad)
{
  OvHeld<OvGeometry> geometry(makeQuadGeometry(-1, 0, -1, 1, cShapeRed));
  OvHeld<OvShader> shader(OvShader::create());
  OvHeld<OvGeometry> replaced(makeQuadGeometry(2, 4, 2, 4, cShapeRed));
  OvHeld<OvShader> replacedShader(OvShader::create());
  OvShapeNode* node = OvShapeNode::create();
  node->setGeometry(replaced.object);
  node->setShader(replacedShader.object);
  node->setGeometry(geometry.object);
  node->setShader(shader.object);
  EXPECT_EQ(replaced.object->getNbReferences(), 1) << "a geometry replaced before the command keeps no reference";
  EXPECT_EQ(replacedShader.object->getNbReferences(), 1);
  EXPECT_EQ(geometry.object->getNbReferences(), 3) << "the test, the node and its command";
  EXPECT_EQ(shader.object->getNbReferences(), 3);

  OvShapeNode* seen = GetParam().need(node);
  ASSERT_NE(seen, nullptr);
  const OvGraphics::OvShapeCommand& command = seen->getCommand();
  EXPECT_EQ(command.getTransform(), &seen->getTransform());
  EXPECT_TRUE(seen->getTransform().getMatrix() == OvFoundation::OvMat4<double>::cIdentity);
  EXPECT_EQ(command.getGeometry(), seen->getGeometry());
  EXPECT_EQ(command.getShader(), seen->getShader());
  EXPECT_EQ(int(command.getLODFadeMode()), 0);
  EXPECT_EQ(command.getLODFadeValue(), 1.0f);
  EXPECT_EQ(seen->getSortingUnitName(), "DefaultOpaqueUnit");
  EXPECT_EQ(seen->getShapeModifier().getReference(), &command);
  EXPECT_EQ(seen->getShapeModifier().getReferenceNode(), seen);
  EXPECT_EQ(seen->getShapeModifier().getModifier(0), nullptr);
  EXPECT_NEAR(seen->getBound().getCenter()[0], -0.5, 1e-6);
  if (seen != node)
    seen->destroy();

  EXPECT_EQ(node->getCommand().getGeometry(), geometry.object);
  EXPECT_EQ(geometry.object->getNbReferences(), 3);
  EXPECT_EQ(shader.object->getNbReferences(), 3);
  node->setGeometry(replaced.object);
  EXPECT_EQ(geometry.object->getNbReferences(), 1);
  EXPECT_EQ(node->getCommand().getGeometry(), replaced.object);
  node->destroy();
  EXPECT_EQ(geometry.object->getNbReferences(), 1);
  EXPECT_EQ(shader.object->getNbReferences(), 1);
  EXPECT_EQ(replaced.object->getNbReferences(), 1);
}

INSTANTIATE_TEST_SUITE_P(OvShapeNodeTest, OvShapeFirstNeedTest,
                         ::testing::Values(OvFirstNeedCase{"Command", &needCommand},
                                           OvFirstNeedCase{"Transform", &needTransform},
                                           OvFirstNeedCase{"Modifier", &needModifier},
                                           OvFirstNeedCase{"SortingUnitName", &needSortingUnitName},
                                           OvFirstNeedCase{"BinaryStream", &needBinaryStream},
                                           OvFirstNeedCase{"TextStream", &needTextStream},
                                           OvFirstNeedCase{"Clone", &needClone}),
                         [](const ::testing::TestParamInfo<OvFirstNeedCase>& info) { return info.param.name; });

// A node ended without its command ever made gives back every reference, and one that was
// never asked for anything writes the bytes of one whose command was made.
TEST(OvShapeNodeTest, ANodeWithoutItsCommandEndsCleanAndWritesTheSameBytes)
{
  OvHeld<OvGeometry> geometry(makeQuadGeometry(-1, 0, -1, 1, cShapeRed));
  OvHeld<OvShader> shader(OvShader::create());
  OvShapeNode* untouched = OvShapeNode::create();
  untouched->setGeometry(geometry.object);
  untouched->setShader(shader.object);
  OvShapeNode* made = OvShapeNode::create();
  made->getCommand();
  made->setGeometry(geometry.object);
  made->setShader(shader.object);
  EXPECT_EQ(saveToMemory<OvFoundation::OvK3TextStream>(untouched), saveToMemory<OvFoundation::OvK3TextStream>(made));
  made->destroy();

  OvShapeNode* ended = OvShapeNode::create();
  ended->setGeometry(geometry.object);
  ended->setShader(shader.object);
  ended->setGeometry(nullptr);
  ended->setShader(nullptr);
  ended->setShader(shader.object);
  ended->destroy();
  untouched->destroy();
  EXPECT_EQ(geometry.object->getNbReferences(), 1);
  EXPECT_EQ(shader.object->getNbReferences(), 1);
}
