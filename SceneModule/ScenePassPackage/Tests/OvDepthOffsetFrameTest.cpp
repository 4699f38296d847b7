/*
 * Draws two overlapping coplanar quads through the canvas and reads the centre pixel to see which
 * one wins the depth test. The fixture builds a red and a green shape under one scene, with a
 * strict less depth function on both shaders. The test then connects an offset modifier to one
 * shape at a time and expects that shape's colour. The offset ends up in the shape's own shader,
 * so a case has to remove the modifier and also switch the shader's offset off before the next
 * case starts.
 */
#include "ScenePassPackage/OvCameraPass.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvDepthOffsetModifier.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include "ObjectPackage/Tests/OvReportCollector.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvDepthOffsetFrameTestCases {

using namespace OvScene;
using OvGraphics::Testing::OvDefaultPlatformScope;
using OvGraphics::Testing::OvPlatform;

const unsigned cSize = 32;
const std::array<int, 4> cRed{255, 0, 0, 255};
const std::array<int, 4> cGreen{0, 255, 0, 255};

// Two coplanar quads, red then green, each with its own depth-tested shader, seen in
// perspective from 5 units away on an EGL canvas.
class OvDepthOffsetFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    // A fatal assertion inside a helper only returns from that helper; this wrapper makes SetUp
    // stop as well, before it uses a canvas that was not started.
    ASSERT_NO_FATAL_FAILURE(startCanvas(cSize, 8));
    mScene = OvSceneNode::create();
    unsigned index = 0;
    for (const std::array<int, 4>& color : {cRed, cGreen}) {
      OvShapeNode* shape = OvShapeNode::create();
      OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
      geometry->insertPrimitive(OvGraphics::Testing::makeQuad(-0.5f, 0.5f, -0.5f, 0.5f,
                                                              {static_cast<unsigned char>(color[0]),
                                                               static_cast<unsigned char>(color[1]), 0, 255}),
                                ~0u);
      shape->setGeometry(geometry);
      OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
      // Strict less with depth writing on: a fragment at the same depth as the one already drawn
      // fails, so of two exact twins the first drawn stays visible.
      shader->setDepthFunction(OvGraphics::OvDepthFunction(OvGraphics::OvDepthFunction::eLess, true));
      shader->enableDepthFunction();
      shape->setShader(shader);
      ASSERT_TRUE(mScene->insertChild(shape, index));
      mShapes[index++] = shape;
    }
    ASSERT_NO_FATAL_FAILURE(insertFrontCamera(2));
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
  }
  std::array<int, 4> centre() { return pixel(cSize / 2, cSize / 2); }

  OvShapeNode* mShapes[2] = {nullptr, nullptr};
};

TEST_F(OvDepthOffsetFrameTest, TheOffsetQuadDrawsInFrontOfItsCoplanarTwin)
{
  // The second row is the telling one: red is drawn first, so green can replace it at equal depth
  // only if the offset brings it nearer.
  const struct
  {
    const char* name;
    unsigned offsetShape;
    std::array<int, 4> expected;
  } cases[] = {{"offset on the first drawn", 0, cRed}, {"offset on the last drawn", 1, cGreen}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvDepthOffsetModifier* modifier = new OvDepthOffsetModifier(0.05f);
    ASSERT_TRUE(mShapes[c.offsetShape]->editShapeModifier().connectModifier(modifier, 0));
    mCanvas->render();
    mCanvas->render();
    EXPECT_EQ(centre(), c.expected);
    EXPECT_EQ(mShapes[c.offsetShape]->getShader()->getOffsetFunctionActivation(), OvFoundation::eEnabled);
    EXPECT_NE(mShapes[c.offsetShape]->getShader()->getOffsetFunction().getOffset(), 0.0f);
    ASSERT_TRUE(mShapes[c.offsetShape]->editShapeModifier().removeModifier(modifier));
    modifier->destroy();
    // The offset function stays a state of the shader, so it is switched off by hand; an offset
    // left on the red quad would compete with the green one in the second row.
    const_cast<OvGraphics::OvShader*>(mShapes[c.offsetShape]->getShader())->disableOffsetFunction();
  }
}

} // namespace OvDepthOffsetFrameTestCases
