/*
 * Checks the projector node at three levels: its state and its place in a bare scene, the members
 * its type registers, and the pixels it contributes to a rendered frame. The scene tests insert
 * projectors and follow how a change on the node reaches its depth pass, its shapes and its entry
 * in the compose pass. The registration tests compare the type with a table of expected rows and
 * read the range kept with one attribute. The frame tests render a small canvas and read single
 * pixels back. Both scene fixtures install a report collector before the scene exists and
 * uninstall it after the scene is gone, so a test can require that nothing was reported.
 */
#include "ScenePassPackage/OvProjectorNode.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "GraphicsPackage/Tests/OvTestTextures.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvComposeIntervisibilityPass.h"
#include "ScenePassPackage/OvDepthIntervisibilityPass.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSorter.h"

#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvMetaData.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvProjectorNodeTestCases {

using namespace OvScene;
using OvFoundation::OvColor;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;

::testing::Environment* const gProjectorEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// A projector that a test holds: destroyed at the end unless the test destroyed it.
struct OvHeldProjector
{
  OvHeldProjector()
    : node(OvProjectorNode::create())
  {
  }
  // A test that destroys the node itself must set node to null first, or it would be destroyed a
  // second time here.
  ~OvHeldProjector()
  {
    if (node != nullptr)
      node->destroy();
  }
  OvProjectorNode* operator->() const { return node; }
  OvProjectorNode* node;
};

// Gives each test an empty scene and a report collector. A projector inserted in the scene belongs
// to it and goes with it in TearDown; one that never enters a scene is kept in an OvHeldProjector.
class OvProjectorNodeTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Installed before the scene is made, so that reports from building it are collected too.
    mReports.install(16);
    mScene = OvSceneNode::create();
  }
  void TearDown() override
  {
    // The scene goes while the collector is still installed, so that anything reported by its
    // destruction still lands there.
    mScene->destroy();
    mReports.uninstall();
  }
  OvFoundation::Testing::OvReportCollector mReports;
  OvSceneNode* mScene = nullptr;
};

// Pins the defaults and the order of the three child shapes: 0 the frustum, 1 the far plane, 2 the
// direction. Other tests here reach the far plane by its index, so a new order breaks them as
// well.
TEST_F(OvProjectorNodeTest, ANewProjectorIsDisabledWithItsFarPlaneShown)
{
  OvHeldProjector projector;
  EXPECT_EQ(projector->getProjectedTexture(), nullptr);
  EXPECT_TRUE(projector->getProjectedTextureURL().isEmpty());
  EXPECT_EQ(projector->getBlendingFactor(), 0.75f);
  EXPECT_EQ(projector->getDirectionColor(), OvColor(1, 1, 1, 1));
  EXPECT_EQ(projector->getDirectionHighlightedColor(), OvColor(1, 1, 1, 1));
  EXPECT_EQ(projector->getFarPlaneColor(), OvColor(1, 1, 1, 1));
  EXPECT_TRUE(projector->isFarPlaneDisplayed());
  EXPECT_FALSE(projector->isDirectionDisplayed());
  EXPECT_EQ(projector->getDirectionThickness(), 0.0f) << "the line's own point size";
  EXPECT_FALSE(projector->isEnabled());
  EXPECT_FALSE(projector->getDepthPass()->isEnabled());
  // The largest 32-bit unsigned value, 2^32 - 1. The compose pass and the copies read from files
  // are expected to answer the same number.
  EXPECT_EQ(projector->getGroupIndex(), 4294967295u);
  ASSERT_EQ(projector->getNbChildren(), 3u);
  EXPECT_EQ(projector->getChild(0), projector->getFrustumShape());
  EXPECT_TRUE(projector->getChild(1)->isEnabled()) << "the far plane";
  // Hiding shows as an ignored child, not a missing one: the count stays 3 whether the direction
  // is displayed or not.
  EXPECT_TRUE(projector->getChild(2)->isIgnored()) << "the hidden direction";

  // A negative thickness is kept as given by the node, while the point size that reaches the
  // primitive stops at 0: -2 reads back as -2 from the getter and as 0 from the geometry.
  projector->setDirectionThickness(-2.0f);
  EXPECT_EQ(projector->getDirectionThickness(), -2.0f);
  // The cast is unchecked and relies on child 2 being the direction shape.
  const OvShapeNode* direction = static_cast<const OvShapeNode*>(projector->getChild(2));
  EXPECT_EQ(direction->getGeometry()->getPrimitive(0)->getPointSize(), 0.0f);
  projector->displayFarPlane(false);
  EXPECT_FALSE(projector->isFarPlaneDisplayed());
  projector->displayDirection(true);
  EXPECT_TRUE(projector->isDirectionDisplayed());
}

// The alpha of the far plane's colour chooses between two set-ups of shader and sort path. The
// limit is strict: 0.9 itself is already opaque.
TEST_F(OvProjectorNodeTest, AFarPlaneBelowNineTenthsAlphaIsTranslucent)
{
  OvHeldProjector projector;
  const OvShapeNode* farPlane = static_cast<const OvShapeNode*>(projector->getChild(1));
  struct Row
  {
    const char* name;
    float alpha;
    bool translucent;
  };
  // The third row repeats the first after an opaque one, so the change is tested in both
  // directions: a setter that only ever switched one way would fail on the second or the third
  // row.
  for (const Row& row :
       {Row{"alpha 0.5", 0.5f, true}, Row{"alpha 0.9", 0.9f, false}, Row{"alpha 0.5 again", 0.5f, true}}) {
    SCOPED_TRACE(row.name);
    projector->setFarPlaneColor(OvColor(0.2f, 0.4f, 0.6f, row.alpha));
    EXPECT_EQ(projector->getFarPlaneColor(), OvColor(0.2f, 0.4f, 0.6f, row.alpha));
    // The colour reaches the shape as the emissive colour of its material, alpha included.
    EXPECT_EQ(farPlane->getShader()->getMaterial()->getEmissive().getAlpha(), row.alpha);
    // Opaque means that the blend activation returns to its default, not that it is explicitly
    // disabled.
    EXPECT_EQ(farPlane->getShader()->getBlendFunctionActivation(),
              row.translucent ? OvFoundation::eEnabled : OvFoundation::eDefaultActivation);
    // The sort path has to change together with the blending, so that the plane is queued with the
    // other translucent shapes exactly while it blends.
    EXPECT_EQ(farPlane->getCommandSortPath(), row.translucent ? OvGraphics::OvSorter::getDefaultTranslucentUnitTarget()
                                                              : OvGraphics::OvSorter::getDefaultOpaqueUnitTarget());
    // A translucent far plane still writes depth. The opaque rows leave the mask unchecked.
    if (row.translucent) {
      EXPECT_TRUE(farPlane->getShader()->getDepthFunction().getWritingMask());
    }
  }
}

// The texture of the node of render index 0 decides whether the group draws; the node of
// index 1 only changes its entry.
TEST_F(OvProjectorNodeTest, TheFirstProjectorsTextureEnablesTheGroup)
{
  OvProjectorNode* first = OvProjectorNode::create();
  // Set while the node has no entry in a compose pass yet; the check of 0.3 below shows that
  // insertion carries the value over.
  first->setBlendingFactor(0.3f);
  ASSERT_TRUE(mScene->insertChild(first, 0));
  OvProjectorNode* second = OvProjectorNode::create();
  ASSERT_TRUE(mScene->insertChild(second, 1));
  // Asked for after both insertions: the two nodes share one pass, with entry 0 for the first and
  // entry 1 for the second.
  OvComposeIntervisibilityPass* pass = first->editComposePass();
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(second->getComposePass(), pass);
  EXPECT_EQ(pass->getIndex(), 4294967295u);
  ASSERT_EQ(pass->getNbProjectedTextures(), 2u);
  EXPECT_EQ(pass->getBlendingFactor(0), 0.3f) << "set before the node entered the scene";
  EXPECT_EQ(pass->getBlendingFactor(1), 0.75f);

  // The test holds its own reference on this texture and gives it up at the end, so the texture
  // outlives each change of projector below.
  OvGraphics::OvTexture* texture = OvGraphics::Testing::solidTexture(255, 0, 0);
  first->setProjectedTexture(texture);
  EXPECT_TRUE(first->isEnabled());
  EXPECT_TRUE(first->getDepthPass()->isEnabled());
  EXPECT_TRUE(pass->isEnabled());
  EXPECT_EQ(pass->getProjectedTexture(0), texture);
  // A null texture undoes all that the texture switched on: the node, its depth pass and the
  // compose pass are disabled and entry 0 is empty again.
  first->setProjectedTexture(nullptr);
  EXPECT_FALSE(first->isEnabled());
  EXPECT_FALSE(first->getDepthPass()->isEnabled());
  EXPECT_FALSE(pass->isEnabled());
  EXPECT_EQ(pass->getProjectedTexture(0), nullptr);

  // The first node has no texture at this point, so the group stays off although entry 1 now has
  // one.
  second->setProjectedTexture(texture);
  EXPECT_EQ(pass->getProjectedTexture(1), texture);
  EXPECT_FALSE(second->isEnabled()) << "index 1 changes its entry only";
  EXPECT_FALSE(pass->isEnabled());
  second->setBlendingFactor(0.5f);
  EXPECT_EQ(pass->getBlendingFactor(1), 0.5f);
  // The second node still holds a reference on the texture, so it leaves before the test gives up
  // its own and destroys the texture.
  mScene->removeChild(*second, true);
  texture->removeReference();
  texture->destroy(true);
  EXPECT_TRUE(mReports.take().empty());
}

// The node holds a reference on the texture it projects: a texture released by a URL change
// is gone from the compose pass as well, which holds null for a URL that gave no texture.
TEST_F(OvProjectorNodeTest, TheProjectedTextureIsHeldWhileProjected)
{
  OvProjectorNode* projector = OvProjectorNode::create();
  ASSERT_TRUE(mScene->insertChild(projector, 0));
  OvGraphics::OvTexture* texture = OvGraphics::Testing::solidTexture(0, 255, 0);
  // Counts are compared with this starting value, not with a fixed number, so the test does not
  // depend on how many references the helper leaves.
  const int32_t held = texture->getNbReferences();
  projector->setProjectedTexture(texture);
  EXPECT_EQ(texture->getNbReferences(), held + 1);
  ASSERT_EQ(projector->getComposePass()->getProjectedTexture(0), texture);

  // No texture comes from this path. The old texture must still be released and the URL kept, so
  // afterwards the node has a URL but a null texture.
  projector->setProjectedTextureURL(OvFoundation::OvURL("/nonexistent/projected.png"));
  // Takes whatever the failed load reported and drops it; the test makes no claim about those
  // reports.
  mReports.take();
  EXPECT_EQ(texture->getNbReferences(), held) << "released";
  EXPECT_EQ(projector->getProjectedTexture(), nullptr);
  EXPECT_EQ(projector->getComposePass()->getProjectedTexture(0), nullptr) << "never the released texture";
  EXPECT_EQ(projector->getProjectedTextureURL(), OvFoundation::OvURL("/nonexistent/projected.png"));

  // Projected a second time so that the other way out is covered: here the node is destroyed while
  // it projects, and while it is still in the scene.
  projector->setProjectedTexture(texture);
  projector->destroy();
  EXPECT_EQ(texture->getNbReferences(), held) << "the node's reference goes with it";
  // The count is back at its starting value, so only the test's own reference is left to give up
  // before the texture is destroyed.
  texture->removeReference();
  texture->destroy(true);
}

// Creating a projector already gives it three shapes. If reading a file added the written children
// to those, a copy would end up with 3 + 3 = 6, hence the count after each of the three formats.
TEST_F(OvProjectorNodeTest, AWrittenProjectorReadsBackWithItsThreeShapesOnce)
{
  OvProjectorNode* projector = OvProjectorNode::create();
  // A value set by the test, so that the copies can be checked for something that went through the
  // file.
  projector->setFOV(OvVec2<double>(0.3, 0.2));
  ASSERT_TRUE(mScene->insertChild(projector, 0));
  const std::string files[3] = {OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(projector),
                                OvFoundation::Testing::saveToMemory<OvFoundation::OvK3BinaryStream>(projector),
                                OvFoundation::Testing::saveToMemory<OvFoundation::OvK4TextStream>(projector)};
  // Saving must leave the original as it was, with its three shapes still attached.
  EXPECT_EQ(projector->getNbChildren(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i == 0 ? "text" : i == 1 ? "binary" : "K4 text");
    // The stream type is a template argument and cannot be picked at run time by the index, so
    // each format has its own call; the order must match that of the files above.
    OvProjectorNode* copy =
        OvProjectorNode::cast(i == 0   ? OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>(files[i])
                              : i == 1 ? OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3BinaryStream>(files[i])
                                       : OvFoundation::Testing::loadFromMemory<OvFoundation::OvK4TextStream>(files[i]));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getNbChildren(), 3u) << "frustum, far plane and direction, once each";
    EXPECT_EQ(copy->getGroupIndex(), 4294967295u);
    EXPECT_EQ(copy->getFOV(), OvVec2<double>(0.3, 0.2));
    copy->destroy();
  }
  EXPECT_TRUE(mReports.take().empty());
  // Runs only when the variable is set. It writes the two K3 forms, not the K4 one, into a folder
  // that must already exist, since a file stream creates no directories and a failed open passes
  // silently here.
  if (const char* folder = std::getenv("OV_WRITE_FUZZ_SEEDS")) {
    std::ofstream(std::string(folder) + "/projector-node.k3a", std::ios::binary) << files[0];
    std::ofstream(std::string(folder) + "/projector-node.k3b", std::ios::binary) << files[1];
  }
}

// Pointers, because a type_info can be neither copied nor kept in a container by value.
typedef const std::type_info* OvTypeId;
using OvGraphics::Testing::constructor;
using OvGraphics::Testing::method;
// typeid drops a reference and the const directly under it, so this equals typeid(OvColor): the
// table cannot tell a colour passed by value from one passed by const reference. The const of a
// pointed-to type does count, as in the const OvTexture* below.
const OvTypeId cColorArgument = &typeid(const OvColor&);
// The expected registration of the class: its name and its parent's, its constructor and methods
// with argument and result types, then its attributes as name, getter and setter. The accessors
// named by an attribute also stand among the methods. The direction's thickness and highlighted
// colour have methods but no attribute. A change to what the class registers has to be made here
// too.
const std::vector<OvGraphics::Testing::OvClassRows> gProjectorRows = {
    {"OvProjectorNode",
     "OvIntervisibilityNode",
     0,
     true,
     {constructor({}, typeid(OvProjectorNode*), "create"),
      method("setProjectedTexture", {&typeid(OvGraphics::OvTexture*)}),
      method("getProjectedTexture", {}, typeid(const OvGraphics::OvTexture*)),
      method("setProjectedTextureURL", {&typeid(const OvFoundation::OvURL&)}),
      method("getProjectedTextureURL", {}, typeid(const OvFoundation::OvURL&)),
      method("displayFarPlane", {&typeid(bool)}), method("isFarPlaneDisplayed", {}, typeid(bool)),
      method("setFarPlaneColor", {cColorArgument}), method("getFarPlaneColor", {}, typeid(const OvColor&)),
      method("displayDirection", {&typeid(bool)}), method("isDirectionDisplayed", {}, typeid(bool)),
      method("getDirectionThickness", {}, typeid(float)), method("setDirectionThickness", {&typeid(float)}),
      method("setDirectionColor", {cColorArgument}), method("getDirectionColor", {}, typeid(const OvColor&)),
      method("getDirectionHighlightedColor", {}, typeid(const OvColor&)),
      method("setDirectionHighlightedColor", {cColorArgument}), method("setBlendingFactor", {&typeid(float)}),
      method("getBlendingFactor", {}, typeid(float))},
     {},
     {{"ProjectedTexture", "getProjectedTexture", "setProjectedTexture"},
      {"TextureURL", "getProjectedTextureURL", "setProjectedTextureURL"},
      {"FarPlaneColor", "getFarPlaneColor", "setFarPlaneColor"},
      {"FarPlaneVisibility", "isFarPlaneDisplayed", "displayFarPlane"},
      {"DirectionColor", "getDirectionColor", "setDirectionColor"},
      {"DirectionVisibility", "isDirectionDisplayed", "displayDirection"},
      {"BlendingFactor", "getBlendingFactor", "setBlendingFactor"}}},
};

// Takes one class's rows as its parameter, so another class is covered by adding an entry to the
// table, with no new test body.
class OvProjectorRegistrationTest : public ::testing::TestWithParam<OvGraphics::Testing::OvClassRows>
{
};

TEST_P(OvProjectorRegistrationTest, RegistersExactlyItsRows)
{
  OvGraphics::Testing::expectRegisteredAsTabled(GetParam());
}

// The prefix names this suite Projector/OvProjectorRegistrationTest when it runs, which keeps it
// apart from the plain TEST below that uses the same suite name.
INSTANTIATE_TEST_SUITE_P(Projector, OvProjectorRegistrationTest, ::testing::ValuesIn(gProjectorRows),
                         OvGraphics::Testing::classRowsName);

TEST(OvProjectorRegistrationTest, TheBlendingFactorCarriesItsRange)
{
  const OvFoundation::OvAttributeInterface* attribute = OvProjectorNode::getType().editAttribute("BlendingFactor");
  ASSERT_NE(attribute, nullptr);
  // By its values: once anything in the program (a K4 document written, say) has parsed the
  // text, the attribute answers it in its parsed form.
  const OvFoundation::OvMetaData* metaData = attribute->getMetaDataObject();
  ASSERT_NE(metaData, nullptr);
  // The -1.0 handed to each query equals none of the expected values, so it cannot be mistaken for
  // a range that was found, not even for the minimum of 0.
  EXPECT_EQ(metaData->getNumericValue("range_min", -1.0, false), 0.0);
  EXPECT_EQ(metaData->getNumericValue("range_max", -1.0, false), 1.0);
  EXPECT_EQ(metaData->getNumericValue("step", -1.0, false), 0.05);
  // Made by class name through the object factory, not by the class's own create, and expected to
  // start with the same group index.
  OvProjectorNode* made = OvProjectorNode::cast(OvFoundation::OvObject::create("OvProjectorNode"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getGroupIndex(), 4294967295u);
  made->destroy();
}

// A blue floor quad seen from above by an orthographic camera over a 64-pixel EGL canvas, and a
// projector at z = 5 looking down with a field of view of 0.1.
class OvProjectorFrameTest : public ::testing::Test
{
protected:
  static const unsigned cSize = 64;

  // A failed ASSERT leaves SetUp at once; GoogleTest then skips the test body but still runs
  // TearDown, which therefore has to cope with members that are still null.
  void SetUp() override
  {
    mCanvas.reset(new OvGraphics::OvCanvas(cSize, cSize));
    ASSERT_TRUE(mCanvas->initialize(OvGraphics::Testing::makeFormat(cSize, cSize), false));
    OvGraphics::Testing::OvOffScreenDevice::keepDriverLoaded();
    mReports.install(16);
    mScene = OvSceneNode::create();
    OvShapeNode* floor = OvShapeNode::create();
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    // One unit wide around the origin, so with 32 pixels to the unit it covers the middle 32 of
    // the 64 columns and leaves black around it.
    geometry->insertPrimitive(OvGraphics::Testing::makeQuad(-0.5f, 0.5f, -0.5f, 0.5f, {0, 0, 255, 255}), ~0u);
    floor->setGeometry(geometry);
    ASSERT_TRUE(mScene->insertChild(floor, 0));
    OvCameraNode* camera = OvCameraNode::create();
    // A view 2 units high over 64 pixels gives 32 pixels per unit: the centre of column c lies at
    // x = (c + 0.5) / 32 - 1.
    camera->setOrthographic(2.0, -10.0, 10.0);
    camera->setBackgroundColor(OvColor(0, 0, 0, 1));
    ASSERT_TRUE(mScene->insertChild(camera, 1));
    OvCameraPass* pass = OvCameraPass::createCameraPass(
        camera, OvGraphics::OvBaseGraphicsPass::OvPassParameters("MainCameraPass", 0.0f, 0, 0, "Default", false, false,
                                                                 1, OvGraphics::OvPixelFormat::create("R8G8B8A8"),
                                                                 OvGraphics::OvPixelFormat::create("D32"), nullptr, 0,
                                                                 OvGraphics::OvBaseGraphicsPass::OvResizeMode(0)));
    OvGraphics::OvGraphicsViewMultiPass* view = OvGraphics::OvGraphicsViewMultiPass::create();
    view->setMainPass(pass, true);
    ASSERT_TRUE(mCanvas->insertGraphicsViewMultiPass(view, -1));

    mProjector = OvProjectorNode::create();
    // Keeps the frustum's own shape out of the picture whose pixels are read.
    mProjector->setFrustumVisibility(false);
    // The floor lies 5 units below the projector, well inside this range of 1 to 20.
    mProjector->setEffectRange(OvVec2<double>(1.0, 20.0));
    mProjector->setFOV(OvVec2<double>(0.1, 0.1));
    mProjector->setPosition(OvVec3<double>(0, 0, 5));
    ASSERT_TRUE(mScene->insertChild(mProjector, 2));
    mTexture = OvGraphics::Testing::solidTexture(255, 0, 0);
    // The texture is what enables the projector, and through it the depth and compose passes;
    // without it the frames would show only the blue floor.
    mProjector->setProjectedTexture(mTexture);
    ASSERT_TRUE(mProjector->isEnabled());
  }
  // The scene goes first, because its projector holds a reference on the texture. The canvas is a
  // member and outlives this call, so the scene is destroyed while its canvas still exists.
  void TearDown() override
  {
    if (mScene != nullptr)
      mScene->destroy();
    if (mTexture != nullptr) {
      mTexture->removeReference();
      mTexture->destroy(true);
    }
    mReports.uninstall();
  }
  void render(int frames)
  {
    for (int frame = 0; frame < frames; ++frame)
      mCanvas->render();
  }
  // Reads one pixel of the canvas as red, green and blue, dropping alpha. The row counts from the
  // bottom, as GL does. The canvas's device is made current first, since the GL calls act on
  // whichever context is current.
  std::array<int, 3> pixel(int column, int row)
  {
    OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(mCanvas->getGraphicsDevice(), false);
    // A pass may leave its own frame buffer bound; 0 selects the canvas's default one.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFinish();
    unsigned char rgba[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(column, row, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return std::array<int, 3>{rgba[0], rgba[1], rgba[2]};
  }
  // Compares a pixel under the projector with one beside it. Half the field of view is 0.05
  // radians, so at a distance of 5 the projector covers 5 * tan(0.05), about 0.25 units, to each
  // side of the centre. Column 34 lies at x = 0.08, inside; column 46 at 0.45, outside the
  // projection but still on the floor, which ends at 0.5.
  void expectProjected(const char* what)
  {
    const std::array<int, 3> inside = pixel(34, 34);
    // At a blending of 0.75 the red texture gives 0.75 * 255 = 191.25 and the blue floor keeps
    // 0.25 * 255 = 63.75; the tolerance of 2 covers rounding to whole bytes.
    EXPECT_NEAR(inside[0], 0.75 * 255, 2.0) << what;
    EXPECT_NEAR(inside[1], 0, 2.0) << what;
    EXPECT_NEAR(inside[2], 0.25 * 255, 2.0) << what;
    EXPECT_EQ(pixel(46, 34), (std::array<int, 3>{0, 0, 255})) << what << ": outside the projector's frustum";
  }

  // Declared before the canvas, so it is in force when the canvas is made and, as members are
  // destroyed in reverse order, still there when the canvas goes.
  OvGraphics::Testing::OvDefaultPlatformScope mPlatform{OvGraphics::Testing::OvPlatform::eEGL};
  std::unique_ptr<OvGraphics::OvCanvas> mCanvas;
  OvFoundation::Testing::OvReportCollector mReports;
  OvSceneNode* mScene = nullptr;
  OvProjectorNode* mProjector = nullptr;
  OvGraphics::OvTexture* mTexture = nullptr;
};

// A red texture projected from above onto a blue floor, at the default blending of 0.75.
TEST_F(OvProjectorFrameTest, TheProjectedTextureIsBlendedOverWhatTheProjectorSees)
{
  render(2);
  expectProjected("the projected texture");
  EXPECT_TRUE(mReports.take().empty());
}

// The compose pass points at the textures it composes without holding them: a texture that
// other code gives the pass's entry directly, or the depth map of a frame buffer given to the
// pass, can end while the pass still lists it. The pass then reads none there, draws the next
// frames without touching the ended texture, and composes again once the projector gives its
// entries anew.
TEST_F(OvProjectorFrameTest, TexturesThatEndWhileComposedAreLetGo)
{
  render(2);
  OvComposeIntervisibilityPass* compose = mProjector->editComposePass();
  ASSERT_NE(compose, nullptr);
  ASSERT_NE(compose->getDepthTexture(0), nullptr);

  OvGraphics::OvTexture* passing = OvGraphics::Testing::solidTexture(0, 255, 0);
  // Given to the pass directly, past the projector: the node still answers its own texture while
  // entry 0 lists this one.
  compose->setProjectedTexture(passing, 0);
  ASSERT_EQ(compose->getProjectedTexture(0), passing);
  passing->removeReference();
  passing->destroy(true);
  EXPECT_EQ(compose->getProjectedTexture(0), nullptr) << "the ended texture is let go";
  // Frames with an empty entry 0 must still draw; no pixel is checked here.
  render(2);
  EXPECT_EQ(mProjector->getProjectedTexture(), mTexture) << "the projector keeps its own texture";

  OvGraphics::OvFrameBuffer* frameBuffer = OvGraphics::OvFrameBuffer::create();
  // The test keeps no pointer to this depth texture. It ends with the frame buffer, which the
  // check after destroy relies on.
  frameBuffer->setZBufferTexture(OvGraphics::OvTexture::create(), 0);
  compose->setZFramebuffer(frameBuffer, 0);
  ASSERT_NE(compose->getDepthTexture(0), nullptr);
  frameBuffer->destroy();
  EXPECT_EQ(compose->getDepthTexture(0), nullptr) << "the ended depth map is let go";
  render(2);

  // Leaving and coming back gives the pass the projector's texture and depth map again.
  ASSERT_TRUE(mScene->removeChild(*mProjector, false));
  // The node was taken out without being destroyed, so the same projector, still holding its
  // texture, goes back in at its old index.
  ASSERT_TRUE(mScene->insertChild(mProjector, 2));
  render(3);
  // Asked for again, because the pointer from before the removal need not name the pass the
  // projector has now.
  compose = mProjector->editComposePass();
  ASSERT_NE(compose, nullptr);
  EXPECT_EQ(compose->getProjectedTexture(0), mTexture);
  expectProjected("composed anew");
  EXPECT_TRUE(mReports.take().empty());
}

} // namespace OvProjectorNodeTestCases
