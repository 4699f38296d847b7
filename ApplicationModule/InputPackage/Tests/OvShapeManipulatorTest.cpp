/*
 * Drives a gizmo with made-up mouse events and reads the outcome from node frames, materials and
 * signal counts. The full path projects a world point to a pixel, presses there so the manipulator
 * picks a handle and takes its transformation and axis, then sends moves, each step working from
 * the last two events. Other cases skip the picking: they set the current transformation directly,
 * push two events and run one protected step. Expected lengths come from the camera: with a
 * vertical field of 0.8 radians and the eye 10 away, a view 100 pixels high spans 2 * 10 *
 * tan(0.4), about 8.456 units. The fixture ends the objects handed to it newest first, so what is
 * created last may depend on what came before.
 */
#include "InputPackage/OvShapeManipulator.h"
#include "InputPackage/Tests/OvInputTestSupport.h"
#include "QtIntegration/Tests/OvApplicationTestEnvironment.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "ObjectPackage/OvGuardedObject.h"
#include "ObjectPackage/OvSlot.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "ResourcePackage/OvIntersected.h"
#include "MathPackage/OvRay.h"
#include "ObjectPackage/OvType.h"
#include "ScenePassPackage/OvFixedSizeModifier.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvSceneView.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvShapeNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace OvApplication;
using OvApplication::Testing::makeInputEvent;
using OvFoundation::OvColor;
using OvFoundation::OvInputEvent;
using OvFoundation::OvMat4;
using OvFoundation::OvQuat;
using OvFoundation::OvVec3;

namespace {

typedef OvShapeManipulator M;

// Opens the protected steps to the cases.
class OvOpenShapeManipulator : public OvShapeManipulator
{
public:
  // Passes the class's own default colours, so a case can compare a material with M::cColorX and
  // its fellows.
  explicit OvOpenShapeManipulator(bool fixedSize)
    : OvShapeManipulator(cColorX, cColorY, cColorZ, cHighlightColor, fixedSize)
  {
  }
  using OvShapeManipulator::applyTransformationToObject;
  using OvShapeManipulator::computeRotation;
  using OvShapeManipulator::computeUniformScale;
  using OvShapeManipulator::doTransformation;
  using OvShapeManipulator::facingPlane;
  using OvShapeManipulator::getPickedShape;
  using OvShapeManipulator::highlight;
  using OvShapeManipulator::pushEvent;
  // Puts the manipulator in the state a press on a handle would leave, without a view, a visible
  // handle or a pick. A step run afterwards still needs two events, which the cases supply through
  // pushEvent.
  void start(OvTransformationType type, OvTransformationAxisType axis)
  {
    mCurrentType = type;
    mCurrentAxis = axis;
  }
  void startRotation(OvTransformationAxisType axis)
  {
    mCurrentType = eRotation;
    mCurrentAxis = axis;
  }
};

// Counts the emissions of the three signals.
class OvSignalCounter : public OvFoundation::OvHasSlots
{
public:
  // The counter is a local of its case, while the manipulator it listens to lives on until
  // TearDown.
  explicit OvSignalCounter(OvShapeManipulator& manipulator)
  {
    manipulator.editBeginTransformationSignal().connect(
        OvFoundation::OvSlot0<OvSignalCounter>(this, &OvSignalCounter::onBegin));
    manipulator.editEndTransformationSignal().connect(
        OvFoundation::OvSlot0<OvSignalCounter>(this, &OvSignalCounter::onEnd));
    manipulator.editInternalFrameUpdatedSignal().connect(
        OvFoundation::OvSlot0<OvSignalCounter>(this, &OvSignalCounter::onFrame));
  }
  void onBegin() { ++mBegins; }
  void onEnd() { ++mEnds; }
  void onFrame() { ++mFrames; }
  int mBegins = 0;
  int mEnds = 0;
  int mFrames = 0;
};

// Every shape node below the node, depth first.
void collectShapes(OvScene::OvNodeInterface* node, std::vector<OvScene::OvShapeNode*>& shapes)
{
  // The cast yields null for a node of another kind. A shape is added before its children are
  // walked, and the walk goes on below it.
  if (OvScene::OvShapeNode* shape = OvScene::OvShapeNode::cast(node))
    shapes.push_back(shape);
  // Children are visited in index order, so shapes that belong to one handle stay next to each
  // other in the list; groupHandles depends on that.
  for (unsigned i = 0; i < node->getNbChildren(); ++i)
    collectShapes(node->editChild(i), shapes);
}

// Has a side effect: it shows all five groups and leaves them shown. A caller that wants fewer has
// to disable the others afterwards. The pointers still belong to the gizmo's graph.
std::vector<OvScene::OvShapeNode*> allShapes(OvShapeManipulator& manipulator)
{
  manipulator.enableAllTransformations();
  std::vector<OvScene::OvShapeNode*> shapes;
  collectShapes(manipulator.editNode(), shapes);
  return shapes;
}

// Several shapes can share a handle's name, as the three of an arrow do; the first enabled one in
// depth-first order is returned, and null if there is none. Since it goes through allShapes, a
// mere lookup also turns on all groups.
OvScene::OvShapeNode* shapeNamed(OvShapeManipulator& manipulator, const std::string& name)
{
  for (OvScene::OvShapeNode* shape : allShapes(manipulator))
    if (shape->getName() == name && shape->isEnabled())
      return shape;
  return nullptr;
}

// The handle names under the root's children, one list per group.
std::vector<std::vector<std::string>> groupHandles(OvShapeManipulator& manipulator)
{
  // Unlike the two helpers above, this one enables nothing, so it shows the groups just as the
  // case left them, in the order of the root's children.
  std::vector<std::vector<std::string>> groups;
  OvScene::OvTransformNode* root = manipulator.editNode();
  for (unsigned i = 0; i < root->getNbChildren(); ++i) {
    std::vector<OvScene::OvShapeNode*> shapes;
    collectShapes(root->editChild(i), shapes);
    std::vector<std::string> names;
    // Neighbouring shapes of the same name count as one handle: the axis translation group holds
    // nine shapes, three per arrow, and yields three names. A handle whose shapes were spread
    // among others would be listed more than once.
    for (OvScene::OvShapeNode* shape : shapes)
      if (names.empty() || names.back() != shape->getName())
        names.push_back(shape->getName());
    groups.push_back(names);
  }
  return groups;
}

const std::vector<std::string> cAxisTranslation = {"translationX", "translationY", "translationZ"};
const std::vector<std::string> cPlaneTranslation = {"translationXY", "translationYZ", "translationZX"};
// The order matters beyond the comparison of groups: the ring case uses the index as the axis
// number, 0 for X, 1 for Y and 2 for Z.
const std::vector<std::string> cRotation = {"rotationX", "rotationY", "rotationZ"};
const std::vector<std::string> cAxisScale = {"scaleX", "scaleY", "scaleZ"};
const std::vector<std::string> cUniformScale = {"uniformScale"};

class OvShapeManipulatorTest : public OvApplication::Testing::OvApplicationTest
{
protected:
  // Ends the kept objects before the base class tears down its own environment.
  void TearDown() override
  {
    for (OvFoundation::OvObject* object : mObjects)
      object->destroy();
    OvApplication::Testing::OvApplicationTest::TearDown();
  }
  // Puts the object at the front of the list, so TearDown ends a manipulator before the view and
  // the scene made ahead of it. An object that the case ends itself must not be kept, or it would
  // be destroyed twice. Nodes inserted into a kept scene are left to that scene.
  template <class T> T* keep(T* object)
  {
    mObjects.insert(mObjects.begin(), object);
    return object;
  }
  std::vector<OvFoundation::OvObject*> mObjects;
};

// ---- The gizmo

TEST_F(OvShapeManipulatorTest, ANewGizmoShowsNothingAndOnlyTheFiveGroupTypesShowAGroup)
{
  M* manipulator = keep(M::create(false));
  EXPECT_EQ(manipulator->editNode()->getNbChildren(), 0u);
  // None of these values selects a group, so the root stays empty after each call. They are cast
  // because they are not named members of the enumeration.
  for (int type : {0, 1, 3, 64, 6}) {
    SCOPED_TRACE(type);
    manipulator->enableTransformation(M::OvTransformationType(type));
    EXPECT_EQ(manipulator->editNode()->getNbChildren(), 0u);
  }
  const struct
  {
    const char* name;
    // The steps run on a fresh gizmo for each row, and the outcome is compared as a list of
    // groups, so both a missing group and a wrong order fail.
    std::function<void(M&)> steps;
    std::vector<std::vector<std::string>> groups;
  } cases[] = {
      {"one group", [](M& m) { m.enableTransformation(M::eRotation); }, {cRotation}},
      {"a group enabled twice is listed once",
       [](M& m) {
         // Enabling the rotation group again neither adds a second copy nor moves it behind the
         // scale group: the list stays rotation, axis scale.
         m.enableTransformation(M::eRotation);
         m.enableTransformation(M::eAxisScale);
         m.enableTransformation(M::eRotation);
       },
       {cRotation, cAxisScale}},
      {"all after some: the fixed order",
       [](M& m) {
         // Enabled one by one, the groups would stand as uniform scale, then rotation. Enabling
         // all rearranges them into the fixed order instead of appending the three that are
         // absent.
         m.enableTransformation(M::eUniformScale);
         m.enableTransformation(M::eRotation);
         m.enableAllTransformations();
       },
       {cAxisTranslation, cPlaneTranslation, cRotation, cAxisScale, cUniformScale}},
      {"disabled one",
       [](M& m) {
         // Disabling takes out just the plane group and keeps the order of the rest; the value 64,
         // which matches no group, changes nothing.
         m.enableAllTransformations();
         m.disableTransformation(M::ePlaneTranslation);
         m.disableTransformation(M::OvTransformationType(64));
       },
       {cAxisTranslation, cRotation, cAxisScale, cUniformScale}},
      {"all disabled",
       [](M& m) {
         m.enableAllTransformations();
         m.disableAllTransformations();
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    M* gizmo = keep(M::create(false));
    c.steps(*gizmo);
    EXPECT_EQ(groupHandles(*gizmo), c.groups);
  }
}

TEST_F(OvShapeManipulatorTest, TheHandleTableTiesEveryHandleToItsTransformation)
{
  M* manipulator = keep(M::create(true));
  // The expected table is compared as a whole, so a surplus handle fails as surely as a missing
  // one. Plane handles store their plane in the same field that holds the axis for the other
  // handles.
  const std::map<std::string, M::OvTransformation> expected = {
      {"translationX", {M::eAxisTranslation, M::eAxisX}},
      {"translationY", {M::eAxisTranslation, M::eAxisY}},
      {"translationZ", {M::eAxisTranslation, M::eAxisZ}},
      {"translationXY", {M::ePlaneTranslation, M::ePlaneXY}},
      {"translationYZ", {M::ePlaneTranslation, M::ePlaneYZ}},
      {"translationZX", {M::ePlaneTranslation, M::ePlaneZX}},
      {"rotationX", {M::eRotation, M::eAxisX}},
      {"rotationY", {M::eRotation, M::eAxisY}},
      {"rotationZ", {M::eRotation, M::eAxisZ}},
      {"scaleX", {M::eAxisScale, M::eAxisX}},
      {"scaleY", {M::eAxisScale, M::eAxisY}},
      {"scaleZ", {M::eAxisScale, M::eAxisZ}},
      {"uniformScale", {M::eUniformScale, M::eAxisXYZ}},
  };
  EXPECT_EQ(manipulator->getHandleTable(), expected);
  // An unknown name is answered with the pair of "none" values, so callers can look up any shape
  // name without testing first.
  EXPECT_EQ(manipulator->getAssociatedTransformation("cube"), M::OvTransformation(M::eNoTransformation, M::eNoAxis));
  // Every shape carries the name of its handle.
  for (OvScene::OvShapeNode* shape : allShapes(*manipulator))
    EXPECT_EQ(expected.count(shape->getName()), 1u) << shape->getName();
}

TEST_F(OvShapeManipulatorTest, HandlesTakeTheirColoursAndPlanesTheColourOfTheirNormalAxis)
{
  // In each channel the three colours have three different values, red 0.9, 0.1 and 0.2 for
  // instance, so a handle that took the wrong axis colour shows up in any channel compared.
  const OvColor x(0.9f, 0.1f, 0.2f, 1.0f);
  const OvColor y(0.1f, 0.8f, 0.3f, 1.0f);
  const OvColor z(0.2f, 0.3f, 0.7f, 1.0f);
  M* manipulator = keep(M::create(x, y, z, M::cHighlightColor, false));
  const struct
  {
    // A plane takes the colour of the axis it does not contain: XY has Z as its normal and so gets
    // z. The uniform scale has no axis and uses a colour of its own.
    const char* handle;
    OvColor color;
    float opacity;
  } cases[] = {
      {"translationX", x, 1.0f},
      {"translationXY", z, 0.3f},
      {"translationYZ", x, 0.3f},
      {"translationZX", y, 0.3f},
      {"rotationY", y, 1.0f},
      {"scaleZ", z, 1.0f},
      {"uniformScale", M::cUniformScaleColor, 0.6f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.handle);
    OvScene::OvShapeNode* shape = shapeNamed(*manipulator, c.handle);
    ASSERT_NE(shape, nullptr);
    // The material belongs to the first enabled shape of that name; the other shapes of an arrow
    // are not looked at here.
    const OvGraphics::OvMaterial* material = shape->getShader()->getMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->getDiffuse().getRed(), c.color.getRed());
    EXPECT_EQ(material->getDiffuse().getGreen(), c.color.getGreen());
    EXPECT_EQ(material->getDiffuse().getBlue(), c.color.getBlue());
    EXPECT_EQ(material->getEmissive().getRed(), c.color.getRed());
    // Opacity is compared on its own, since the colour comparisons above leave alpha out. The
    // planes are at 0.3 and the uniform scale at 0.6, while the axis handles are opaque.
    EXPECT_FLOAT_EQ(material->getOpacity(), c.opacity);
    // Drawn over whatever lies in front, without writing depth.
    EXPECT_EQ(shape->getShader()->getDepthFunction().getFunction(), OvGraphics::OvDepthFunction::eAlways);
    EXPECT_FALSE(shape->getShader()->getDepthFunction().getWritingMask());
  }
}

TEST_F(OvShapeManipulatorTest, FixedSizeScalesTheRootDownAndGivesEveryShapeAModifier)
{
  for (bool fixedSize : {true, false}) {
    SCOPED_TRACE(fixedSize);
    M* manipulator = keep(M::create(fixedSize));
    EXPECT_EQ(manipulator->isFixedSize(), fixedSize);
    // The tiny root scale belongs to the fixed size mode; without it the handles keep their
    // modelled size, which the picking and ring cases rely on for their coordinates.
    const double scale = fixedSize ? 1e-5 : 1.0;
    EXPECT_EQ(manipulator->editNode()->getScale(), OvVec3<double>(scale, scale, scale));
    // The sum below comes to 9 + 3 + 3 + 6 + 1 = 22 shapes, the same in both modes.
    const std::vector<OvScene::OvShapeNode*> shapes = allShapes(*manipulator);
    // Arrows hold three shapes, box arrows two, the others one.
    EXPECT_EQ(shapes.size(), 3u * 3 + 3 + 3 + 3u * 2 + 1);
    for (OvScene::OvShapeNode* shape : shapes) {
      const OvScene::OvShapeModifier& root = shape->getShapeModifier();
      // Slot 0 is read only when the shape has a modified slot and a modifier in it; otherwise the
      // result is null. That lets the next check work both ways: a modifier must be there with the
      // fixed size and must be absent without it.
      const OvScene::OvFixedSizeModifier* modifier =
          root.getNbModifiedSlots() > 0 && root.getModifier(0) != nullptr
              ? dynamic_cast<const OvScene::OvFixedSizeModifier*>(root.getModifier(0))
              : nullptr;
      EXPECT_EQ(modifier != nullptr, fixedSize) << shape->getName();
      if (modifier != nullptr) {
        EXPECT_DOUBLE_EQ(modifier->getFixedSizeDistance(), 0.0003);
        EXPECT_TRUE(modifier->isIgnoreViewSize());
        EXPECT_TRUE(modifier->isNoZoom());
      }
    }
  }
}

TEST_F(OvShapeManipulatorTest, SetNodeAttachesAndDetachesTheRoot)
{
  M* manipulator = keep(M::create(false));
  OvScene::OvGroupNode* scene = keep(OvScene::OvGroupNode::create());
  // Detaching a gizmo that hangs nowhere is allowed and leaves it without a parent.
  manipulator->setNode(nullptr);
  EXPECT_EQ(manipulator->editNode()->getParent(), nullptr);
  manipulator->setNode(scene);
  EXPECT_EQ(manipulator->editNode()->getParent(), scene);
  manipulator->setNode(nullptr);
  EXPECT_EQ(scene->getNbChildren(), 0u);

  // A scene destroyed with the gizmo in it takes the shown groups along; the manipulator
  // goes on without them and ends the rest.
  OvOpenShapeManipulator* shown = new OvOpenShapeManipulator(false);
  OvScene::OvGroupNode* other = OvScene::OvGroupNode::create();
  shown->enableTransformation(M::eRotation);
  // The lookup shows all five groups, not just the rotation enabled above. The highlighted shape
  // will be among those that end with the scene, so the manipulator is left to cope with its loss.
  shown->highlight(shapeNamed(*shown, "rotationX"));
  // Takes one group out of the graph before the scene ends. That group survives the scene, and the
  // manipulator still has to end it.
  shown->disableTransformation(M::eAxisScale);
  shown->setNode(other);
  other->destroy();
  // The root went with the scene, and the manipulator reports null rather than the old address.
  EXPECT_EQ(shown->editNode(), nullptr);
  // From here on the calls run without a root: enabling groups, attaching to a new scene and
  // clearing the highlight must each cope with the null, and nothing gets attached.
  shown->enableAllTransformations();
  shown->setNode(scene);
  EXPECT_EQ(scene->getNbChildren(), 0u);
  shown->highlight(nullptr);
  shown->destroy();
}

// ---- Highlighting

TEST_F(OvShapeManipulatorTest, AHighlightedHandleGetsItsColoursAndOpacityBack)
{
  // Built with new because the factory returns the plain class, which does not open highlight to
  // the case.
  OvOpenShapeManipulator* manipulator = keep(new OvOpenShapeManipulator(false));
  const struct
  {
    const char* handle;
    OvColor color;
    float opacity;
  } cases[] = {
      {"translationXY", M::cColorZ, 0.3f},
      {"uniformScale", M::cUniformScaleColor, 0.6f},
      {"rotationX", M::cColorX, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.handle);
    OvScene::OvShapeNode* shape = shapeNamed(*manipulator, c.handle);
    ASSERT_NE(shape, nullptr);
    // Fetched once and read before and after: the highlight changes the colours of this very
    // material, so the same pointer shows both states.
    const OvGraphics::OvMaterial* material = shape->getShader()->getMaterial();
    manipulator->highlight(shape);
    EXPECT_EQ(manipulator->getHighlightedShape(), shape);
    EXPECT_EQ(material->getDiffuse(), M::cHighlightColor);
    EXPECT_EQ(material->getEmissive(), M::cHighlightColor);
    // Passing null removes the highlight. The old colours have to come back from the handle's own
    // values, which differ per row, and the translucent handles must return to 0.3 and 0.6.
    manipulator->highlight(nullptr);
    EXPECT_EQ(manipulator->getHighlightedShape(), nullptr);
    EXPECT_EQ(material->getDiffuse().getRed(), c.color.getRed());
    EXPECT_EQ(material->getDiffuse().getGreen(), c.color.getGreen());
    EXPECT_EQ(material->getEmissive().getBlue(), c.color.getBlue());
    EXPECT_FLOAT_EQ(material->getOpacity(), c.opacity);
  }
}

// ---- Settings and factors

TEST_F(OvShapeManipulatorTest, TheInteractionMaskTakesOneButtonWithModifiersOnly)
{
  // Buttons are the low bits: 1 for left, 2 for right and 4 for middle. A mask is taken if it has
  // exactly one of them and otherwise nothing but modifiers. So 3, which is 1 and 2 together, is
  // refused, and 33, which is 1 plus 32, is refused for the extra bit.
  const struct
  {
    const char* name;
    // The mask with Alt uses the top bit, so as an int it is negative. It has to be judged by its
    // bits; a test for a positive value would reject it.
    int mask;
    bool taken;
  } cases[] = {
      {"left and right", 3, false},
      {"fourth button", 8, false},
      {"left and bit 5", 33, false},
      {"right", 2, true},
      {"middle with Shift", 4 | (1 << 29), true},
      {"left with Alt", int(0x80000001u), true},
      {"no button", 1 << 29, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    M* manipulator = keep(M::create(false));
    manipulator->setInteractionButtonMask(c.mask);
    // A refused mask leaves the earlier value in place, which on a new manipulator is 1, the left
    // button.
    EXPECT_EQ(manipulator->getInteractionButtonMask(), c.taken ? c.mask : 1);
  }
}

TEST_F(OvShapeManipulatorTest, ScaleFactorsFollowTheDrag)
{
  // Growing is linear and shrinking is the reciprocal, so equal drags there and back cancel out.
  // Uniform: 20 pixels times 0.5 is 10 percent, giving 1.1 upwards and 100 / 110 downwards. Axis:
  // 5 times 0.2 is 1, giving 2 for +5 and 1/2 for -5. However long the drag, the factor never
  // reaches zero or turns negative.
  const struct
  {
    const char* name;
    double factor;
    double expected;
  } cases[] = {
      {"uniform, no motion", M::uniformScaleFactor(0, 0.5), 1.0},
      {"uniform, 20 pixels up", M::uniformScaleFactor(20, 0.5), 1.1},
      {"uniform, 20 pixels down", M::uniformScaleFactor(-20, 0.5), 100.0 / 110.0},
      {"axis, +5", M::axisScaleFactor(5, double(0.2f)), 1.0 + 5 * double(0.2f)},
      {"axis, -5", M::axisScaleFactor(-5, double(0.2f)), 1.0 / (1.0 + 5 * double(0.2f))},
      {"axis, 0", M::axisScaleFactor(0, 0.2), 1.0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(c.factor, c.expected, 1e-6) << c.name;
  // With 0.2 as a double the results are 2 and 1/2 to 1e-12. The rows above use 0.2f widened to
  // double, which is slightly more than 0.2, so their expected values are built from the same
  // widened number.
  EXPECT_NEAR(M::axisScaleFactor(5, 0.2), 2.0, 1e-12);
  EXPECT_NEAR(M::axisScaleFactor(-5, 0.2), 0.5, 1e-12);

  // The uniform factor reads the last two events: upwards is a smaller y.
  OvOpenShapeManipulator* manipulator = keep(new OvOpenShapeManipulator(false));
  // The pointer goes from y 50 to y 30, which is 20 pixels up, so the result must equal the 1.1 of
  // the table with its rate of 0.5.
  manipulator->pushEvent(makeInputEvent(OvInputEvent::eEventMove, 10, 50, 1));
  manipulator->pushEvent(makeInputEvent(OvInputEvent::eEventMove, 10, 30, 1));
  EXPECT_NEAR(manipulator->computeUniformScale(), 1.1, 1e-12);
}

// ---- The object

TEST_F(OvShapeManipulatorTest, OnlyObjectsWithBothFrameMethodsAreAccepted)
{
  M* manipulator = keep(M::create(false));
  // A group node lacks the pair of frame methods. It is turned down with one report, and the
  // manipulator stays without an object.
  OvScene::OvGroupNode* group = keep(OvScene::OvGroupNode::create());
  manipulator->setObject(group);
  EXPECT_EQ(manipulator->getObject(), nullptr);
  EXPECT_EQ(takeReports().size(), 1u);
  OvScene::OvTransformNode* node = keep(OvScene::OvTransformNode::create());
  // The position is set before the node is handed over, so the gizmo has to read the frame at that
  // moment and cannot depend on a later notice.
  node->setPosition(OvVec3<double>(1, 2, 3));
  manipulator->setObject(node);
  EXPECT_EQ(manipulator->getObject(), node);
  // The gizmo moves to the object.
  EXPECT_EQ(manipulator->editNode()->getPosition(), OvVec3<double>(1, 2, 3));
  // Without any view, events are taken but nothing is picked.
  EXPECT_FALSE(manipulator->setInputEvent(makeInputEvent(OvInputEvent::eEventButtonPressed, 5, 5, 1)));
  EXPECT_FALSE(manipulator->setInputEvent(makeInputEvent(OvInputEvent::eEventWheel, 5, 5, 32)));
}

TEST_F(OvShapeManipulatorTest, AReplacedObjectIsLetGoAndADestroyedOneForgotten)
{
  M* manipulator = keep(M::create(false));
  // These nodes are not kept, since their destruction in the middle of the case is what is being
  // tested.
  OvScene::OvTransformNode* first = OvScene::OvTransformNode::create();
  OvScene::OvTransformNode* second = OvScene::OvTransformNode::create();
  manipulator->setObject(first);
  // Taking a new object has to cut the ties to the old one. If the first node's end were still
  // listened to, it would clear the object that has since replaced it.
  manipulator->setObject(second);
  // The first object's end no longer reaches the manipulator.
  first->destroy();
  EXPECT_EQ(manipulator->getObject(), second);
  // Ending the current object resets the pointer to null, so no caller is handed a dead node.
  second->destroy();
  EXPECT_EQ(manipulator->getObject(), nullptr);

  // A manipulator destroyed first leaves nothing connected to its object.
  M* other = M::create(false);
  OvScene::OvTransformNode* third = OvScene::OvTransformNode::create();
  other->setObject(third);
  other->destroy();
  // Moving the node sends its notices after the manipulator is gone. A connection left behind
  // would call into a destroyed object here.
  third->setPosition(OvVec3<double>(1, 0, 0));
  third->destroy();
}

TEST_F(OvShapeManipulatorTest, FramesOrientTheGizmo)
{
  M* manipulator = keep(M::create(false));
  OvScene::OvTransformNode* node = keep(OvScene::OvTransformNode::create());
  // The two rotations differ in axis and angle, so the checks below can tell whether the gizmo
  // took the node's orientation or the custom one.
  const OvQuat<double> turned(OvVec3<double>(0, 0, 1), 0.5);
  node->setOrientation(turned);
  const OvQuat<double> custom(OvVec3<double>(1, 0, 0), 0.25);
  // Without an object the frame is stored only.
  manipulator->setTransformationFrame(M::eCustomFrame, custom);
  EXPECT_EQ(manipulator->getTransformationFrame(), M::eCustomFrame);
  // A null quaternion here means no rotation, so the gizmo still has the world's axes although the
  // custom frame is already stored.
  EXPECT_TRUE(manipulator->editNode()->getOrientation().isNull());
  manipulator->setObject(node);
  // setObject resets the custom orientation to the identity.
  EXPECT_TRUE(manipulator->editNode()->getOrientation().isNull());
  // A quaternion and its negative describe the same rotation, so the comparison takes the absolute
  // value of the dot product, which is 1 for unit quaternions that turn alike.
  const auto near = [](const OvQuat<double>& a, const OvQuat<double>& b) {
    return std::fabs(std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) - 1.0) < 1e-9;
  };
  // The custom rotation has to be given again after setObject, which dropped the one stored
  // before.
  manipulator->setTransformationFrame(M::eCustomFrame, custom);
  EXPECT_TRUE(near(manipulator->editNode()->getOrientation(), custom));
  // The quaternion argument counts for the custom frame alone. The local frame gets the identity
  // here and still shows the node's own rotation, and the world frame below gets the custom one
  // and ignores it.
  manipulator->setTransformationFrame(M::eLocalFrame, OvQuat<double>());
  EXPECT_TRUE(near(manipulator->editNode()->getOrientation(), turned));
  manipulator->setTransformationFrame(M::eWorldFrame, custom);
  EXPECT_TRUE(manipulator->editNode()->getOrientation().isNull());
  // Without a geographic frame method: the identity.
  manipulator->setTransformationFrame(M::eGeoFrame, custom);
  EXPECT_TRUE(manipulator->editNode()->getOrientation().isNull());
  // An unknown frame type is stored and reported back as it came, and the gizmo falls back to the
  // world's axes.
  manipulator->setTransformationFrame(M::OvTransformationFrameType(7), custom);
  EXPECT_EQ(manipulator->getTransformationFrame(), M::OvTransformationFrameType(7));
  EXPECT_TRUE(manipulator->editNode()->getOrientation().isNull());
}

// A node moved and turned by someone else through its local frame (a script, an undo)
// announces its new local frame: the gizmo goes with it, on the node's position and, in the
// local frame, with its orientation; another object's notices move nothing.
TEST_F(OvShapeManipulatorTest, TheGizmoFollowsANodeMovedThroughItsLocalFrame)
{
  OvScene::OvSceneNode* scene = keep(OvScene::OvSceneNode::create());
  OvScene::OvTransformNode* node = OvScene::OvTransformNode::create();
  scene->insertChild(node, ~0u);
  // A second node that is not the object, used to show that its notices are ignored.
  OvScene::OvTransformNode* other = OvScene::OvTransformNode::create();
  scene->insertChild(other, ~0u);
  M* manipulator = keep(M::create(false));
  manipulator->setNode(scene);
  manipulator->setObject(node);
  // No frame type is chosen in this case, so it is the one a new manipulator starts with that
  // makes the gizmo turn along with the node.
  const OvQuat<double> turned(OvVec3<double>(0, 1, 0), 0.75);
  OvMat4<double> moved;
  moved.setTranslationRotation(OvVec3<double>(4, -1, 2), turned);
  // The other node goes first, while the gizmo is still at the origin, so a reaction to the wrong
  // node would be visible right away.
  other->setLocalFrame(moved);
  EXPECT_EQ(manipulator->editNode()->getWorldFrame().getTranslation(), OvVec3<double>(0, 0, 0));
  node->setLocalFrame(moved);
  const OvMat4<double>& gizmo = manipulator->editNode()->getWorldFrame();
  EXPECT_NEAR((gizmo.getTranslation() - OvVec3<double>(4, -1, 2)).getLength(), 0.0, 1e-12);
  OvVec3<double> position;
  OvQuat<double> orientation;
  gizmo.getTranslationAndRotation(position, orientation);
  // The absolute dot product again, because the orientation read back from the matrix may come
  // with either sign.
  EXPECT_NEAR(std::fabs(orientation.x * turned.x + orientation.y * turned.y + orientation.z * turned.z +
                        orientation.w * turned.w),
              1.0, 1e-9);
}

TEST_F(OvShapeManipulatorTest, SelfManipulationAnnouncesEachStepOnce)
{
  OvOpenShapeManipulator* manipulator = keep(new OvOpenShapeManipulator(false));
  OvSignalCounter counter(*manipulator);
  // The manipulator has both frame methods itself and so can be its own object. Setting its frame
  // then both carries out the step and sends the notice, which is how one step could be announced
  // twice.
  manipulator->setObject(manipulator);
  ASSERT_EQ(manipulator->getObject(), manipulator);
  OvMat4<double> step;
  step.setTranslation(OvVec3<double>(2, 0, 0));
  manipulator->applyTransformationToObject(step);
  EXPECT_EQ(counter.mFrames, 1);
  manipulator->applyTransformationToObject(step);
  EXPECT_EQ(counter.mFrames, 2);
  // The steps add up: two translations of 2 along X give 4, so each is applied to the frame left
  // by the one before.
  EXPECT_EQ(manipulator->getWorldFrame().getTranslation(), OvVec3<double>(4, 0, 0));
  // The own frames set from outside announce too; another object's frame would not.
  manipulator->setGeoFrame(step);
  EXPECT_EQ(counter.mFrames, 3);
  // Applying a transformation directly is not the start of a drag, so no begin signal goes out.
  EXPECT_EQ(counter.mBegins, 0);
}

// Two planes contain a given axis, and the one whose normal has the larger eye component is taken.
// For X these are XY with normal Z and ZX with normal Y: the eye (0, 5, 1) has 5 against 1 and
// gives ZX. The component along the axis itself plays no part, such as the 7 in (2, 2, 7) for Z.
// Ties go to XY for X and Y, and to ZX for Z.
TEST_F(OvShapeManipulatorTest, AnAxisDragRunsOnThePlaneThatFacesTheEyeMost)
{
  OvOpenShapeManipulator* manipulator = keep(new OvOpenShapeManipulator(false));
  const struct
  {
    const char* name;
    M::OvTransformationAxisType axis;
    OvVec3<double> eye;
    M::OvTransformationAxisType plane;
  } cases[] = {
      {"X seen from above", M::eAxisX, OvVec3<double>(0, 5, 1), M::ePlaneZX},
      {"X seen from the front", M::eAxisX, OvVec3<double>(0, 1, 5), M::ePlaneXY},
      {"X, equal", M::eAxisX, OvVec3<double>(3, 1, 1), M::ePlaneXY},
      {"Y, equal", M::eAxisY, OvVec3<double>(1, 3, 1), M::ePlaneXY},
      {"Y seen from the side", M::eAxisY, OvVec3<double>(5, 0, 1), M::ePlaneYZ},
      {"Z, equal", M::eAxisZ, OvVec3<double>(2, 2, 7), M::ePlaneZX},
      {"Z seen from the side", M::eAxisZ, OvVec3<double>(5, 1, 0), M::ePlaneYZ},
      {"no axis", M::eAxisXYZ, OvVec3<double>(1, 1, 1), M::eNoAxis},
  };
  for (const auto& c : cases)
    EXPECT_EQ(manipulator->facingPlane(c.axis, c.eye), c.plane) << c.name;
  // A scaled gizmo chooses the same planes.
  OvOpenShapeManipulator* scaled = keep(new OvOpenShapeManipulator(true));
  EXPECT_EQ(scaled->facingPlane(M::eAxisZ, OvVec3<double>(2, 2, 7)), M::ePlaneZX);
}

// Every handle shown at once, seen from above and aside: the pixel of a point on an arrow,
// a plane or a scale box picks that handle, and the pixel of the uniform-scale sphere at the
// origin, which the arrows and planes start inside, picks the sphere in front of them.
TEST_F(OvShapeManipulatorTest, APixelOnAHandlePicksThatHandle)
{
  OvScene::OvSceneNode* scene = keep(OvScene::OvSceneNode::create());
  OvScene::OvCameraNode* camera = OvScene::OvCameraNode::create();
  camera->setPerspective(0.8, 1.0, 100.0);
  camera->setPosition(OvVec3<double>(10, 8, 12));
  // Aims the camera from its place at the origin, so the whole gizmo lies around the middle of the
  // square view.
  OvQuat<double> look;
  look.setFrontDirection(OvVec3<double>(-10, -8, -12).normalized());
  camera->setOrientation(look);
  scene->insertChild(camera, ~0u);
  OvScene::OvSceneView* view = keep(OvScene::OvSceneView::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe));
  view->setCameraNode(camera);
  view->setAbsoluteArea(OvFoundation::OvRect<int>(0, 0, 400, 400));
  // The gizmo is not of fixed size, so the points in the table are world coordinates on the
  // handles as modelled.
  OvOpenShapeManipulator* manipulator = keep(new OvOpenShapeManipulator(false));
  manipulator->setView(view);
  manipulator->setNode(scene);
  manipulator->enableAllTransformations();
  const struct
  {
    const char* handle;
    // The arrow points at 1.2 lie outside the sphere at the origin. The scale boxes are at 3.5625,
    // beyond the rings, which have a radius of 3.
    OvVec3<double> point;
  } cases[] = {
      {"translationX", {1.2, 0, 0}},    {"translationY", {0, 1.2, 0}},    {"translationZ", {0, 0, 1.2}},
      {"translationXY", {0.6, 0.6, 0}}, {"translationYZ", {0, 0.6, 0.6}}, {"translationZX", {0.6, 0, 0.6}},
      {"scaleX", {3.5625, 0, 0}},       {"scaleY", {0, 3.5625, 0}},       {"scaleZ", {0, 0, 3.5625}},
      {"uniformScale", {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.handle);
    OvFoundation::OvVec2<double> pixel;
    ASSERT_TRUE(view->project(c.point, pixel, true, true));
    // Adding 0.5 before the cut to an integer rounds to the nearest pixel, which is sound because
    // the projected coordinates are positive here.
    OvScene::OvShapeNode* picked = manipulator->getPickedShape(unsigned(pixel.x + 0.5), unsigned(pixel.y + 0.5));
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->getName(), c.handle);
  }
}

// Each rotation ring turns about its own axis through the gizmo origin: a ray towards the
// origin along either of the two other axes, from either side, meets the ring 3 from the
// origin, and a ray along the ring's axis passes through its middle without meeting it.
TEST_F(OvShapeManipulatorTest, EachRotationRingIsARingOfRadiusThreeAboutItsAxis)
{
  OvScene::OvSceneNode* scene = keep(OvScene::OvSceneNode::create());
  OvShapeManipulator* manipulator = keep(M::create(false));
  manipulator->setNode(scene);
  OvScene::OvShapeNode* rings[3];
  // All three rings are looked up before any group is hidden, because each lookup shows every
  // group again. The order of this loop and the two calls after it cannot be swapped.
  for (unsigned ring = 0; ring < 3; ++ring)
    ASSERT_NE(rings[ring] = shapeNamed(*manipulator, cRotation[ring]), nullptr);
  manipulator->disableAllTransformations();
  manipulator->enableTransformation(M::eRotation);
  const OvVec3<double> axes[] = {OvVec3<double>(1, 0, 0), OvVec3<double>(0, 1, 0), OvVec3<double>(0, 0, 1)};
  const OvGraphics::OvIntersectionContext context(false, true, nullptr, false, false);
  for (unsigned ring = 0; ring < 3; ++ring) {
    SCOPED_TRACE(cRotation[ring]);
    // Leaves just the tested ring pickable. Two rings cross on each axis: the Y and the Z ring
    // both pass through (3, 0, 0), so a ray along X would otherwise meet both.
    for (unsigned other = 0; other < 3; ++other)
      rings[other]->setPickable(other == ring);
    for (unsigned across = 0; across < 3; ++across)
      for (double side : {1.0, -1.0}) {
        SCOPED_TRACE(::testing::Message() << "along " << across << (side > 0 ? " from +" : " from -"));
        // The ray starts 10 from the origin, on the plus or the minus side, and points back at the
        // origin.
        const OvVec3<double> from = axes[across] * (10.0 * side);
        std::vector<OvGraphics::OvIntersected*> hits;
        scene->pick(OvFoundation::OvRay<double>(from, -axes[across] * side), hits, context,
                    static_cast<const OvScene::OvScenePass*>(nullptr), nullptr);
        if (across == ring) {
          EXPECT_TRUE(hits.empty()) << "the ring's axis runs through its middle";
        } else {
          // The ray crosses the ring's circle twice, at 10 - 3 = 7 and again at 13, and one hit is
          // expected, the nearer one.
          ASSERT_EQ(hits.size(), 1u);
          EXPECT_NEAR(hits[0]->getDistance(), 7.0, 1e-5);
        }
        // The hits are handed to the caller, which has to end them.
        for (OvGraphics::OvIntersected* hit : hits)
          hit->destroy();
      }
  }
}

// A drag on the X ring turns the node about the X axis through its own position, by the
// rotation speed times half the drag's length on the plane through the gizmo that faces the
// eye; the drag back turns it back.
TEST_F(OvShapeManipulatorTest, ADragOnARingTurnsTheNodeAboutThatAxisInPlace)
{
  OvScene::OvSceneNode* scene = keep(OvScene::OvSceneNode::create());
  OvScene::OvCameraNode* camera = OvScene::OvCameraNode::create();
  camera->setPerspective(0.8, 1.0, 100.0);
  camera->setPosition(OvVec3<double>(0, 0, 10));
  scene->insertChild(camera, ~0u);
  OvScene::OvTransformNode* target = OvScene::OvTransformNode::create();
  // Away from the origin, so a rotation about the world's X axis instead of the node's own would
  // shift the node and fail the check of its position.
  target->setPosition(OvVec3<double>(2, 1, 0));
  scene->insertChild(target, ~0u);
  OvScene::OvSceneView* view = keep(OvScene::OvSceneView::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe));
  view->setCameraNode(camera);
  view->setAbsoluteArea(OvFoundation::OvRect<int>(0, 0, 200, 100));
  OvOpenShapeManipulator* manipulator = keep(new OvOpenShapeManipulator(false));
  manipulator->setView(view);
  manipulator->setObject(target);
  manipulator->setNode(scene);
  manipulator->enableTransformation(M::eRotation);

  // A point of the X ring, 45 degrees between its +y and +z ends, where no other ring runs.
  OvFoundation::OvVec2<double> pixel;
  // With r = 3 * sqrt(0.5), about 2.12, the point (2, 1 + r, r) is 3 from the node's position (2,
  // 1, 0) and lies in the plane x = 2, hence on the ring.
  ASSERT_TRUE(view->project(OvVec3<double>(2, 1 + 3 * std::sqrt(0.5), 3 * std::sqrt(0.5)), pixel, true, true));
  const int x = int(pixel.x + 0.5);
  const int y = int(pixel.y + 0.5);
  // The press goes the whole way: it picks the ring under the pixel and sets the transformation
  // and the axis, which the next two checks read.
  ASSERT_TRUE(manipulator->setInputEvent(makeInputEvent(OvInputEvent::eEventButtonPressed, x, y, 1)));
  EXPECT_EQ(manipulator->getCurrentTransformation(), M::eRotation);
  EXPECT_EQ(manipulator->getCurrentAxis(), M::eAxisX);
  // 30 pixels down: 30 pixels of the plane z = 0, 10 from the eye.
  const double length = 30.0 * 2.0 * 10.0 * std::tan(0.4) / 100.0;
  // The drag covers 0.3 of the view's height of 8.456, so 2.537 units, and 0.7 * 0.5 * 2.537 is
  // about 0.888 radians. The speed is written as 0.7f because the widened float differs slightly
  // from the double 0.7.
  const double angle = double(0.7f) * 0.5 * length;
  // A move on the pressed pixel gives the next step its starting point and has no length of its
  // own. The full angle then comes from the single move after it.
  EXPECT_TRUE(manipulator->setInputEvent(makeInputEvent(OvInputEvent::eEventMove, x, y, 1)));
  EXPECT_TRUE(manipulator->setInputEvent(makeInputEvent(OvInputEvent::eEventMove, x, y + 30, 1)));
  const OvMat4<double> turned = target->getWorldFrame();
  // For a rotation about X the second column is (0, cos, sin), so atan2 of its last two entries
  // gives the angle. The absolute value leaves the sense of the turn open.
  EXPECT_NEAR(std::fabs(std::atan2(turned(2, 1), turned(1, 1))), angle, 1e-6);
  for (unsigned r = 0; r < 3; ++r) {
    // Column 0 is the image of the X axis. It has to stay (1, 0, 0), otherwise the node turned
    // about some other axis as well.
    EXPECT_NEAR(turned(r, 0), r == 0 ? 1.0 : 0.0, 1e-9) << "the X axis stays";
    EXPECT_NEAR(turned.getTranslation()[r], OvVec3<double>(2, 1, 0)[r], 1e-9) << "the node stays in place";
  }
  EXPECT_TRUE(manipulator->setInputEvent(makeInputEvent(OvInputEvent::eEventMove, x, y, 1)));
  EXPECT_TRUE(manipulator->setInputEvent(makeInputEvent(OvInputEvent::eEventButtonReleased, x, y, 0)));
  const OvMat4<double> back = target->getWorldFrame();
  // Columns 0 to 2 must be the identity again and column 3 the starting position.
  for (unsigned r = 0; r < 3; ++r)
    for (unsigned c = 0; c < 4; ++c)
      EXPECT_NEAR(back(r, c), c == 3 ? OvVec3<double>(2, 1, 0)[r] : (r == c ? 1.0 : 0.0), 1e-9) << r << c;
}

// A ring dragged one way and then back the same way turns the node back to where it was,
// along the pointer's direction that decides the turn's sense as well as across it: a drag
// with nothing of that direction has no sense to turn by and turns nothing.
TEST_F(OvShapeManipulatorTest, ARingDraggedThereAndBackTurnsTheNodeBack)
{
  OvScene::OvSceneNode* scene = keep(OvScene::OvSceneNode::create());
  OvScene::OvCameraNode* camera = OvScene::OvCameraNode::create();
  camera->setPerspective(0.8, 1.0, 100.0);
  // The eye is off the gizmo's axes, so the ring planes are seen at a slant rather than exactly
  // edge on.
  camera->setPosition(OvVec3<double>(1, 2, 10));
  scene->insertChild(camera, ~0u);
  OvScene::OvSceneView* view = keep(OvScene::OvSceneView::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe));
  view->setCameraNode(camera);
  view->setAbsoluteArea(OvFoundation::OvRect<int>(0, 0, 200, 100));
  const struct
  {
    const char* name;
    M::OvTransformationAxisType axis;
    int dx;
    int dy;
    // Tells whether the drag has a part in the direction that gives the sense. The X ring answers
    // to vertical motion and the Y ring to horizontal; the crossed rows must leave the node alone.
    bool turns;
  } drags[] = {
      {"X ring, down and up", M::eAxisX, 0, 30, true},
      {"X ring, right and left", M::eAxisX, 30, 0, false},
      {"Y ring, right and left", M::eAxisY, 30, 0, true},
      {"Y ring, down and up", M::eAxisY, 0, 30, false},
  };
  // The gizmo hung in the scene, or below a node turned a quarter about Z and scaled by two:
  // its rings turn about the world's axes all the same.
  OvScene::OvTransformNode* holder = OvScene::OvTransformNode::create();
  holder->setOrientation(OvQuat<double>(OvVec3<double>(0, 0, 1), M_PI / 2));
  holder->setScale(OvVec3<double>(2, 2, 2));
  scene->insertChild(holder, ~0u);
  for (OvScene::OvNodeInterface* hanger :
       {static_cast<OvScene::OvNodeInterface*>(scene), static_cast<OvScene::OvNodeInterface*>(holder)})
    for (const auto& d : drags) {
      SCOPED_TRACE(std::string(d.name) + (hanger == holder ? ", below a turned node" : ""));
      // A fresh target for each row, so every drag starts from the identity and the closing
      // comparison can use it.
      OvScene::OvTransformNode* target = OvScene::OvTransformNode::create();
      scene->insertChild(target, ~0u);
      OvOpenShapeManipulator* manipulator = keep(new OvOpenShapeManipulator(false));
      manipulator->setView(view);
      manipulator->setNode(hanger);
      manipulator->setObject(target);
      // Stands in for the press, as no group is shown that could be picked.
      manipulator->startRotation(d.axis);
      const int x = 100;
      const int y = 50;
      // Pushed without running a step: it supplies the earlier of the two events that the first
      // real move is measured from.
      manipulator->pushEvent(makeInputEvent(OvInputEvent::eEventMove, x, y, 1));
      // The event counts as taken in the rows that turn nothing, too.
      EXPECT_TRUE(manipulator->setInputEvent(makeInputEvent(OvInputEvent::eEventMove, x + d.dx, y + d.dy, 1)));
      const OvQuat<double> there = target->getOrientation();
      // The w part is the cosine of half the angle. Staying below 1 - 1e-6 means a turn of more
      // than about 0.003 radians, well above rounding.
      EXPECT_EQ(std::fabs(there.w) < 1.0 - 1e-6, d.turns) << there.w;
      // About the ring's own axis of the world.
      const double axis[] = {there.x, there.y, there.z};
      for (unsigned k = 0; k < 3; ++k) {
        // The axis value doubles as an index, so this relies on X being 0 and Y being 1. The
        // vector part may be non-zero in that place alone; in rows without a turn all three are
        // zero.
        if (k != unsigned(d.axis)) {
          EXPECT_NEAR(axis[k], 0.0, 1e-9) << k;
        }
      }
      EXPECT_TRUE(manipulator->setInputEvent(makeInputEvent(OvInputEvent::eEventMove, x, y, 1)));
      const OvMat4<double> back = target->getWorldFrame();
      for (unsigned r = 0; r < 3; ++r)
        for (unsigned c = 0; c < 4; ++c)
          EXPECT_NEAR(back(r, c), r == c ? 1.0 : 0.0, 1e-9) << r << c;
      // This manipulator lives until TearDown while the next row's one uses the same view, so it
      // lets go of the view first.
      manipulator->setView(nullptr);
    }
}

// On a scene view and on a canvas's multi-pass view alike, a press on the X arrow and a drag
// of 40 pixels to the right move the node along X by the 40 pixels' length on the plane
// z = 0, 10 from the eye, and the gizmo follows it.
TEST_F(OvShapeManipulatorTest, AnArrowDragMovesTheNodeOnEitherKindOfView)
{
  for (bool multiPass : {false, true}) {
    SCOPED_TRACE(multiPass ? "multi-pass view" : "scene view");
    OvScene::OvSceneNode* scene = keep(OvScene::OvSceneNode::create());
    OvScene::OvCameraNode* camera = OvScene::OvCameraNode::create();
    camera->setPerspective(0.8, 1.0, 100.0);
    camera->setPosition(OvVec3<double>(0, 0, 10));
    scene->insertChild(camera, ~0u);
    OvScene::OvTransformNode* target = OvScene::OvTransformNode::create();
    scene->insertChild(target, ~0u);
    // The canvas is local to the loop body and ends with each round, while the manipulator is kept
    // until TearDown.
    OvGraphics::OvCanvas canvas(200, 100);
    OvScene::OvSceneView* sceneView = nullptr;
    OvGraphics::OvGraphicsViewMultiPass* passView = nullptr;
    OvOpenShapeManipulator* manipulator = keep(new OvOpenShapeManipulator(false));
    if (multiPass) {
      // Not kept by the fixture: the view is given to the canvas below.
      passView = OvGraphics::OvGraphicsViewMultiPass::create();
      passView->setMainPass(OvScene::OvCameraPass::createCameraPass(camera), true);
      ASSERT_TRUE(canvas.insertGraphicsViewMultiPass(passView, -1));
      canvas.attachCanvasToViews(true);
      manipulator->setViewMultiPass(passView);
    } else {
      sceneView = keep(OvScene::OvSceneView::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe));
      sceneView->setCameraNode(camera);
      sceneView->setAbsoluteArea(OvFoundation::OvRect<int>(0, 0, 200, 100));
      manipulator->setView(sceneView);
    }
    // Both kinds of view share all the steps from here on, so a difference in picking or in the
    // pointer's rays would show in the same numbers.
    manipulator->setObject(target);
    manipulator->setNode(scene);
    manipulator->enableTransformation(M::eAxisTranslation);

    OvFoundation::OvVec2<double> pixel;
    const OvVec3<double> onArrow(1.2, 0, 0);
    ASSERT_TRUE(multiPass ? passView->project(onArrow, pixel, true, true)
                          : sceneView->project(onArrow, pixel, true, true));
    const int x = int(pixel.x + 0.5);
    const int y = int(pixel.y + 0.5);
    ASSERT_TRUE(manipulator->setInputEvent(makeInputEvent(OvInputEvent::eEventButtonPressed, x, y, 1)));
    EXPECT_EQ(manipulator->getCurrentAxis(), M::eAxisX);
    // Sets the starting point at the pressed pixel, so the move after it counts its full 40
    // pixels.
    EXPECT_TRUE(manipulator->setInputEvent(makeInputEvent(OvInputEvent::eEventMove, x, y, 1)));
    EXPECT_TRUE(manipulator->setInputEvent(makeInputEvent(OvInputEvent::eEventMove, x + 40, y, 1)));
    EXPECT_TRUE(manipulator->setInputEvent(makeInputEvent(OvInputEvent::eEventButtonReleased, x + 40, y, 0)));
    const OvVec3<double> moved = target->getWorldFrame().getTranslation();
    // 40 of the 100 pixels of height times 8.456 gives about 3.382. Width and height share one
    // scale per pixel, which is why the vertical field serves for a horizontal drag.
    EXPECT_NEAR(moved.x, 40.0 * 2.0 * 10.0 * std::tan(0.4) / 100.0, 1e-9);
    EXPECT_NEAR(moved.y, 0.0, 1e-9);
    EXPECT_NEAR(moved.z, 0.0, 1e-9);
    // The local position can be compared with a world position because the scene above the gizmo
    // has no transformation.
    EXPECT_NEAR((manipulator->editNode()->getPosition() - moved).getLength(), 0.0, 1e-9);
    // The manipulator outlives the canvas and its view, so it has to drop both kinds of view
    // before the round ends.
    manipulator->setViewMultiPass(nullptr);
    manipulator->setView(nullptr);
  }
}

// The gizmo hung below a scaled, moved or turned node, before or after it is given its object,
// still sits on the object with the world's axes, and a drag of 40 pixels along its X arrow moves the object by the pointer's
// own motion on the plane z = 0, whatever the node's frame.
TEST_F(OvShapeManipulatorTest, AGizmoBelowATransformedNodeSitsOnTheObjectAndMovesItWithThePointer)
{
  // Each parent puts a different part of the frame to the test: size alone, size with an offset,
  // and rotation alone.
  const struct
  {
    const char* name;
    OvVec3<double> position;
    OvQuat<double> orientation;
    double scale;
  } parents[] = {
      {"a node scaled by two", {0, 0, 0}, OvQuat<double>(), 2.0},
      {"a node scaled by a half and moved", {3, -1, 0}, OvQuat<double>(), 0.5},
      {"a node turned a quarter about Z", {0, 0, 0}, OvQuat<double>(OvVec3<double>(0, 0, 1), M_PI / 2), 1.0},
  };
  for (const auto& parent : parents)
    for (bool objectFirst : {false, true}) {
      SCOPED_TRACE(std::string(parent.name) + (objectFirst ? ", object set first" : ", node set first"));
      OvScene::OvSceneNode* scene = keep(OvScene::OvSceneNode::create());
      OvScene::OvCameraNode* camera = OvScene::OvCameraNode::create();
      camera->setPerspective(0.8, 1.0, 100.0);
      camera->setPosition(OvVec3<double>(0, 0, 10));
      scene->insertChild(camera, ~0u);
      OvScene::OvTransformNode* holder = OvScene::OvTransformNode::create();
      holder->setPosition(parent.position);
      holder->setOrientation(parent.orientation);
      holder->setScale(OvVec3<double>(parent.scale, parent.scale, parent.scale));
      scene->insertChild(holder, ~0u);
      OvScene::OvTransformNode* target = OvScene::OvTransformNode::create();
      const OvVec3<double> start(1, 0.5, 0);
      target->setPosition(start);
      scene->insertChild(target, ~0u);
      OvScene::OvSceneView* view = keep(OvScene::OvSceneView::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe));
      view->setCameraNode(camera);
      view->setAbsoluteArea(OvFoundation::OvRect<int>(0, 0, 200, 100));
      OvOpenShapeManipulator* manipulator = keep(new OvOpenShapeManipulator(false));
      manipulator->setView(view);
      // The object is set once per round, either here or just after the node.
      if (objectFirst)
        manipulator->setObject(target);
      manipulator->setNode(holder);
      if (!objectFirst)
        manipulator->setObject(target);
      manipulator->enableTransformation(M::eAxisTranslation);

      const OvMat4<double>& gizmo = manipulator->editNode()->getWorldFrame();
      // The gizmo's world position must equal the object's start whatever the holder does, so its
      // local position has to undo the holder's frame.
      EXPECT_NEAR((gizmo.getTranslation() - start).getLength(), 0.0, 1e-9);
      OvVec3<double> xAxis;
      // The world frame still contains the holder's scale of 2, 1 or 0.5. The image of X is
      // therefore normalized before the comparison, which tests the direction alone.
      gizmo.transformVector(OvVec3<double>(1, 0, 0), xAxis);
      EXPECT_NEAR((xAxis.normalized() - OvVec3<double>(1, 0, 0)).getLength(), 0.0, 1e-9);

      OvFoundation::OvVec2<double> pixel;
      // The arrows grow with the node: the X arrow is pressed at the same share of its length.
      ASSERT_TRUE(view->project(start + OvVec3<double>(parent.scale, 0, 0), pixel, true, true));
      const int x = int(pixel.x + 0.5);
      const int y = int(pixel.y + 0.5);
      EXPECT_TRUE(manipulator->setInputEvent(makeInputEvent(OvInputEvent::eEventButtonPressed, x, y, 1)));
      EXPECT_EQ(manipulator->getCurrentAxis(), M::eAxisX);
      EXPECT_TRUE(manipulator->setInputEvent(makeInputEvent(OvInputEvent::eEventMove, x, y, 1)));
      EXPECT_TRUE(manipulator->setInputEvent(makeInputEvent(OvInputEvent::eEventMove, x + 40, y, 1)));
      EXPECT_TRUE(manipulator->setInputEvent(makeInputEvent(OvInputEvent::eEventButtonReleased, x + 40, y, 0)));
      const OvVec3<double> moved = target->getWorldFrame().getTranslation();
      // The same 3.382 for all parents: a step measured in the holder's units would come out
      // halved or doubled.
      EXPECT_NEAR(moved.x - start.x, 40.0 * 2.0 * 10.0 * std::tan(0.4) / 100.0, 1e-9);
      EXPECT_NEAR(moved.y, start.y, 1e-9);
      EXPECT_NEAR(moved.z, start.z, 1e-9);
      // Compared through the world frame, since the gizmo's own position is relative to the
      // transformed holder.
      EXPECT_NEAR((manipulator->editNode()->getWorldFrame().getTranslation() - moved).getLength(), 0.0, 1e-9);
      manipulator->setView(nullptr);
    }
}

// A drag on the ZX plane handle seen from just above it: the pointer's rays meet the plane in
// front of the eye below the horizon and behind it above. A step to or from above the horizon
// moves nothing, rather than throwing the node behind the camera; a step on the ground moves
// the node by the two points' distance.
TEST_F(OvShapeManipulatorTest, APlaneDragAboveTheHorizonMovesNothing)
{
  OvScene::OvSceneNode* scene = keep(OvScene::OvSceneNode::create());
  OvScene::OvCameraNode* camera = OvScene::OvCameraNode::create();
  camera->setPerspective(0.8, 1.0, 100.0);
  camera->setPosition(OvVec3<double>(0, 1, 10));
  scene->insertChild(camera, ~0u);
  OvScene::OvSceneView* view = keep(OvScene::OvSceneView::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe));
  view->setCameraNode(camera);
  view->setAbsoluteArea(OvFoundation::OvRect<int>(0, 0, 200, 100));
  const OvVec3<double> ground0(0, 0, 4);
  const OvVec3<double> ground1(1, 0, 4);
  // The eye is at (0, 1, 10) and looks level, so this point lies above the horizon. The line to it
  // rises by 2 over a depth of 10 and meets y = 0 only backwards, at (0, 0, 15), behind the eye.
  // The other sky point gives (-0.5, 0, 15), so a step across the sky would wrongly move the node
  // by half a unit if those points were used.
  const OvVec3<double> sky0(0, 3, 0);
  const OvVec3<double> sky1(1, 3, 0);
  const struct
  {
    const char* name;
    OvVec3<double> from;
    OvVec3<double> to;
    double moveX;
  } steps[] = {
      {"from the ground to the sky", ground0, sky1, 0.0},
      {"from the sky to the ground", sky0, ground1, 0.0},
      {"across the sky", sky0, sky1, 0.0},
      {"along the ground", ground0, ground1, 1.0},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    // Each row has its own node at the origin, so its final position is the step itself.
    OvScene::OvTransformNode* target = OvScene::OvTransformNode::create();
    scene->insertChild(target, ~0u);
    OvOpenShapeManipulator* manipulator = keep(new OvOpenShapeManipulator(false));
    manipulator->setView(view);
    manipulator->setNode(scene);
    manipulator->setObject(target);
    // The plane handle is taken as already pressed; the group is not shown and nothing is picked.
    manipulator->start(M::ePlaneTranslation, M::ePlaneZX);
    OvFoundation::OvVec2<double> from;
    OvFoundation::OvVec2<double> to;
    ASSERT_TRUE(view->project(step.from, from, true, true));
    ASSERT_TRUE(view->project(step.to, to, true, true));
    // Pixels exactly on the points: the ground step's length is known to rounding.
    manipulator->pushEvent(
        makeInputEvent(OvInputEvent::eEventMove, int(std::lround(from.x)), int(std::lround(from.y)), 1));
    manipulator->pushEvent(makeInputEvent(OvInputEvent::eEventMove, int(std::lround(to.x)), int(std::lround(to.y)), 1));
    manipulator->doTransformation();
    const OvVec3<double> moved = target->getWorldFrame().getTranslation();
    // The ground points are 6 in front of the eye, where a pixel is 2 * 6 * tan(0.4) / 100, about
    // 0.05 wide. The tolerance is thus about one pixel.
    EXPECT_NEAR(moved.x, step.moveX, 0.05);
    // Far stricter than the other two, because the plane step has no part along the plane's normal
    // however the pixels are rounded.
    EXPECT_NEAR(moved.y, 0.0, 1e-9);
    EXPECT_NEAR(moved.z, 0.0, 0.05);
    manipulator->setView(nullptr);
  }
}

TEST_F(OvShapeManipulatorTest, WithoutACameraOrWithTheEyeAtTheGizmoNothingTurns)
{
  OvOpenShapeManipulator* manipulator = keep(new OvOpenShapeManipulator(true));
  manipulator->startRotation(M::eAxisY);
  // Without a view there is no eye to measure from, and the rotation comes back as none at all.
  EXPECT_TRUE(manipulator->computeRotation().isNull());

  // A camera whose eye lies at the gizmo origin gives no direction to turn by.
  OvScene::OvSceneNode* scene = keep(OvScene::OvSceneNode::create());
  // The camera keeps its initial place at the origin, which is also where the gizmo stands.
  OvScene::OvCameraNode* camera = OvScene::OvCameraNode::create();
  camera->setPerspective(0.8, 1.0, 100.0);
  scene->insertChild(camera, ~0u);
  OvScene::OvSceneView* view = keep(OvScene::OvSceneView::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe));
  view->setCameraNode(camera);
  view->setAbsoluteArea(OvFoundation::OvRect<int>(0, 0, 200, 100));
  manipulator->setView(view);
  for (bool fixedSize : {true, false}) {
    SCOPED_TRACE(fixedSize);
    OvOpenShapeManipulator* gizmo = keep(new OvOpenShapeManipulator(fixedSize));
    gizmo->setView(view);
    gizmo->startRotation(M::eAxisY);
    // The pointer does move, 40 pixels right and 20 down, so a missing turn is due to the eye's
    // position and not to an empty drag.
    gizmo->pushEvent(makeInputEvent(OvInputEvent::eEventMove, 100, 50, 1));
    gizmo->pushEvent(makeInputEvent(OvInputEvent::eEventMove, 140, 70, 1));
    const OvQuat<double> turn = gizmo->computeRotation();
    // Normalizing the zero vector from the gizmo to the eye would divide by zero and spread NaN
    // into all four parts.
    EXPECT_TRUE(std::isfinite(turn.w) && std::isfinite(turn.x) && std::isfinite(turn.y) && std::isfinite(turn.z));
    // A w of plus or minus 1 means no turn, whichever sign the quaternion has.
    EXPECT_NEAR(std::fabs(turn.w), 1.0, 1e-12);
  }
}

// Drags that measure along an axis pointing at the eye, on a plane seen edge on, or on a node
// whose frame is flattened or null: every handle's drag leaves the node's frame and the
// gizmo's finite, and a drag along the axis that points at the eye moves nothing.
TEST_F(OvShapeManipulatorTest, DegenerateDragsLeaveFiniteFrames)
{
  // The first two eyes make the measuring itself degenerate: seen from (10, 0, 0) the X axis
  // shrinks to a point, and (6, 8, 0) lies in the plane z = 0. The last two leave the view alone
  // and give the node a frame that cannot be inverted.
  const struct
  {
    const char* name;
    OvVec3<double> eye;
    OvVec3<double> scale;
  } setups[] = {
      {"the X axis pointing at the eye", {10, 0, 0}, {1, 1, 1}},
      {"the XY plane edge on", {6, 8, 0}, {1, 1, 1}},
      {"a node flattened along X", {3, 4, 10}, {0, 1, 1}},
      {"a node of no size", {3, 4, 10}, {0, 0, 0}},
  };
  // One entry for each of the 13 handles. With four setups and both size modes that makes 104
  // drags.
  const std::pair<M::OvTransformationType, M::OvTransformationAxisType> drags[] = {
      {M::eAxisTranslation, M::eAxisX},    {M::eAxisTranslation, M::eAxisY},    {M::eAxisTranslation, M::eAxisZ},
      {M::ePlaneTranslation, M::ePlaneXY}, {M::ePlaneTranslation, M::ePlaneYZ}, {M::ePlaneTranslation, M::ePlaneZX},
      {M::eRotation, M::eAxisX},           {M::eRotation, M::eAxisY},           {M::eRotation, M::eAxisZ},
      {M::eAxisScale, M::eAxisX},          {M::eAxisScale, M::eAxisY},          {M::eAxisScale, M::eAxisZ},
      {M::eUniformScale, M::eAxisXYZ},
  };
  // Looks at all 16 entries, as a single NaN or infinity anywhere would spread through later
  // products.
  const auto finite = [](const OvMat4<double>& m) {
    for (unsigned i = 0; i < 16; ++i)
      if (!std::isfinite(m.getValue()[i]))
        return false;
    return true;
  };
  for (const auto& setup : setups)
    for (bool fixedSize : {false, true})
      for (const auto& drag : drags) {
        SCOPED_TRACE(::testing::Message() << setup.name << (fixedSize ? ", fixed size" : "") << ", type " << drag.first
                                          << " axis " << drag.second);
        OvScene::OvSceneNode* scene = keep(OvScene::OvSceneNode::create());
        OvScene::OvCameraNode* camera = OvScene::OvCameraNode::create();
        camera->setPerspective(0.8, 1.0, 100.0);
        camera->setPosition(setup.eye);
        OvQuat<double> look;
        look.setFrontDirection((-setup.eye).normalized());
        camera->setOrientation(look);
        scene->insertChild(camera, ~0u);
        // The scene, camera and node are new for each drag, so damage done by one cannot hide in
        // or leak into the next.
        OvScene::OvTransformNode* target = OvScene::OvTransformNode::create();
        target->setScale(setup.scale);
        scene->insertChild(target, ~0u);
        OvScene::OvSceneView* view = keep(OvScene::OvSceneView::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe));
        view->setCameraNode(camera);
        view->setAbsoluteArea(OvFoundation::OvRect<int>(0, 0, 200, 100));
        OvOpenShapeManipulator* manipulator = keep(new OvOpenShapeManipulator(fixedSize));
        manipulator->setView(view);
        manipulator->setObject(target);
        manipulator->setNode(scene);
        manipulator->start(drag.first, drag.second);
        manipulator->pushEvent(makeInputEvent(OvInputEvent::eEventMove, 100, 50, 1));
        // The drag goes 30 pixels right and 20 down, so it has a part in both screen directions.
        manipulator->pushEvent(makeInputEvent(OvInputEvent::eEventMove, 130, 70, 1));
        manipulator->doTransformation();
        EXPECT_TRUE(finite(target->getWorldFrame()));
        EXPECT_TRUE(finite(manipulator->editNode()->getWorldFrame()));
        // Here alone the outcome is known exactly: motion along an axis that points at the eye
        // cannot be read from the screen, so the node must not leave the origin. The other drags
        // may move it, as long as the frames stay finite.
        if (setup.eye == OvVec3<double>(10, 0, 0) && drag.first == M::eAxisTranslation && drag.second == M::eAxisX) {
          EXPECT_EQ(target->getWorldFrame().getTranslation(), OvVec3<double>(0, 0, 0));
        }
      }
}

// ---- Reflection

TEST_F(OvShapeManipulatorTest, TheTypeIsPublishedForScripts)
{
  const OvFoundation::OvType* type = OvFoundation::OvType::getType("OvShapeManipulator");
  ASSERT_NE(type, nullptr);
  ASSERT_NE(type->getParent(), nullptr);
  EXPECT_EQ(type->getParent()->getName(), "OvManipulator");
  // Two ways to create one: with the fixed size flag alone, or with the three axis colours, the
  // highlight colour and the flag. These are the 1 and 5 parameters found below, in that order.
  ASSERT_EQ(type->getNbConstructors(), 2u);
  std::vector<unsigned> parameters;
  OvFoundation::OvType::OvNamedMethodVector constructors;
  type->getConstructors(constructors);
  for (const auto& constructor : constructors) {
    EXPECT_EQ(constructor.first, "create");
    parameters.push_back(constructor.second->getNbParameters());
  }
  EXPECT_EQ(parameters, (std::vector<unsigned>{1, 5}));
  for (const char* name : {"setWorldFrame", "getWorldFrame", "setGeoFrame", "getGeoFrame"})
    EXPECT_NE(type->getMethod(name), nullptr) << name;
  EXPECT_EQ(type->getNbAttributes(), 0u);

  // Creation by name passes no arguments, and the result is a gizmo of fixed size.
  OvFoundation::OvObject* made = OvFoundation::OvObject::create("OvShapeManipulator");
  ASSERT_NE(made, nullptr);
  M* manipulator = keep(M::cast(made));
  ASSERT_NE(manipulator, nullptr);
  EXPECT_TRUE(manipulator->isFixedSize());
  // The qualified call asks the base class for its own count, so the test does not depend on how
  // many signals are inherited. The manipulator's three signals follow at the indices after them.
  const unsigned inherited = manipulator->OvManipulator::getNbSignals(true);
  EXPECT_EQ(manipulator->getNbSignals(true), inherited + 3);
  // With false, the inherited signals are left out of the count.
  EXPECT_EQ(manipulator->getNbSignals(false), 3u);
  const char* const names[] = {"beginTransformationSignal", "endTransformationSignal", "internalFrameUpdatedSignal"};
  for (unsigned i = 0; i < 3; ++i) {
    // Index, name and signal have to agree in every direction: the name finds the same signal as
    // the index, and the signal gives back the name.
    OvFoundation::OvSignal* signal = manipulator->editSignal(inherited + i);
    ASSERT_NE(signal, nullptr);
    EXPECT_EQ(manipulator->editSignal(names[i]), signal);
    EXPECT_EQ(manipulator->getSignalName(*signal), names[i]);
    EXPECT_EQ(manipulator->getSignalAccess(*signal), 2u);
  }
  // One past the last index gives null, and so does a name without its ending "Signal" on the next
  // line.
  EXPECT_EQ(manipulator->editSignal(inherited + 3), nullptr);
  EXPECT_EQ(manipulator->editSignal("beginTransformation"), nullptr);
  // Names of inherited signals are still found, so the manipulator's own lookup has to pass on
  // what it does not know to its base class.
  EXPECT_EQ(manipulator->editSignal("modifiedSignal"), manipulator->editSignal(0u));

  // The frame methods work by name on the manipulator itself.
  OvMat4<double> frame;
  frame.setTranslation(OvVec3<double>(0, 3, 0));
  EXPECT_TRUE(manipulator->invoke("setWorldFrame", std::vector<OvFoundation::OvField>{OvFoundation::OvField(frame)}));
  // The result is written into this field, and the value read back must be the frame that the call
  // by name has just set.
  OvFoundation::OvField read;
  EXPECT_TRUE(manipulator->invoke("getWorldFrame", read));
  EXPECT_EQ(read.getValue<OvMat4<double>>().getTranslation(), OvVec3<double>(0, 3, 0));
}

} // namespace

// A self-manipulated manipulator ended by a listener of its own frame's notice during a drag
// step stops there: nothing of it is read after it took its new frame.
TEST_F(OvShapeManipulatorTest, AManipulatorEndedByTheFrameItMovesStopsTheStep)
{
  struct OvEndingListener : OvFoundation::OvHasSlots
  {
    // Runs inside the emission of the signal, so the manipulator ends while its own step is still
    // on the call stack.
    void end() { mManipulator->destroy(); }
    OvShapeManipulator* mManipulator = nullptr;
  };
  const struct
  {
    const char* name;
    M::OvTransformationType type;
    M::OvTransformationAxisType axis;
  } cases[] = {
      {"an axis translation", M::eAxisTranslation, M::eAxisX},
      {"a plane translation", M::ePlaneTranslation, M::ePlaneXY},
      {"a rotation", M::eRotation, M::eAxisZ},
      {"a uniform scale", M::eUniformScale, M::eAxisXYZ},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Not kept: the listener ends it, and TearDown would destroy it a second time.
    OvOpenShapeManipulator* manipulator = new OvOpenShapeManipulator(false);
    OvEndingListener listener;
    listener.mManipulator = manipulator;
    // Being its own object is what makes the step emit the internal frame signal, and so reach the
    // listener.
    manipulator->setObject(manipulator);
    manipulator->editInternalFrameUpdatedSignal().connect(
        OvFoundation::OvSlot0<OvEndingListener>(&listener, &OvEndingListener::end));
    // The raw pointer says nothing about whether the object still exists. The guard does: it gives
    // null once the object has ended.
    const OvFoundation::OvGuardedObject guard(manipulator);
    // The events are 4 pixels apart in x and 2 in y, and no view is set. Each row still has to get
    // as far as setting the frame, or the listener would not be called.
    manipulator->pushEvent(makeInputEvent(OvInputEvent::eEventMove, 10, 10, 1));
    manipulator->pushEvent(makeInputEvent(OvInputEvent::eEventMove, 14, 12, 1));
    manipulator->start(c.type, c.axis);
    // The manipulator is gone when this returns, so the case must not touch it afterwards.
    manipulator->doTransformation();
    // Null proves that the listener ran during the step. The other half of the test is that the
    // step came back without reading the ended object.
    EXPECT_EQ(guard.get(), nullptr);
  }
}
