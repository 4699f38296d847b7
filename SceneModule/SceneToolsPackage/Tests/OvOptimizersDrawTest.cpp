// Every optimiser that only reworks how a scene is stored draws the scene as it was: the frame
// is read back before and after the optimiser and compared pixel by pixel.

#include "SceneToolsPackage/OvFlattenVisitor.h"
#include "SceneToolsPackage/OvGenerateNormalsVisitor.h"
#include "SceneToolsPackage/OvGenerateTangentSpaceVisitor.h"
#include "SceneToolsPackage/OvLoadPreparationVisitors.h"
#include "SceneToolsPackage/OvOptimizerAction.h"
#include "SceneToolsPackage/OvSequentialIndexBufferVisitor.h"
#include "SceneToolsPackage/OvShaderShapeMerger.h"
#include "SceneToolsPackage/OvShaderVisitors.h"
#include "SceneToolsPackage/OvShapeMergerVisitor.h"
#include "SceneToolsPackage/OvStripifierVisitor.h"
#include "SceneToolsPackage/OvTextureVisitors.h"
#include "SceneToolsPackage/OvTriangleCutter.h"
#include "SceneToolsPackage/Tests/OvCollisionTestSupport.h"
#include "SceneToolsPackage/Tests/OvSceneToolsTestSupport.h"

#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramState.h"
#include "GraphicsPackage/OvShader.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "ViewPackage/OvSorter.h"
#include "SceneGraphPackage/OvLODDecorator.h"
#include "SceneGraphPackage/OvNodeDecorator.h"
#include "SceneGraphPackage/OvBillboardModifier.h"
#include "SceneGraphPackage/OvOpacityShapeModifier.h"
#include "SceneGraphPackage/OvSwitchDecorator.h"
#include "SceneGraphPackage/OvNodeAction.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvSkinningNode.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "ObjectPackage/OvApplicationSettingsManager.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvVertexBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvOptimizersDrawTestCases {

using namespace OvScene;
using namespace OvScene::Testing;

const unsigned cSize = 64;
typedef std::array<int, 4> Pixel;
const Pixel cBackground{0, 0, 255, 255};

// The pixels that differ by more than rounding between two frames; the first few are described
// in first.
unsigned countChangedPixels(const std::vector<Pixel>& before, const std::vector<Pixel>& after, std::string& first)
{
  unsigned changed = 0;
  for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
    bool differs = false;
    for (unsigned k = 0; k < 4; ++k)
      differs = differs || std::abs(before[i][k] - after[i][k]) > 2;
    if (differs && ++changed <= 5)
      first += ::testing::PrintToString(std::make_pair(i % cSize, i / cSize)) + " was " +
               ::testing::PrintToString(before[i]) + ", is " + ::testing::PrintToString(after[i]) + "\n";
  }
  return changed;
}

// A ribbon of `n` quads along x at height y, each quad two triangles of its own colour ramp,
// drawn from "P3fC4f" vertices through 32-bit indices in one triangle range.
OvGraphics::OvPrimitive* ribbon(unsigned n, double y, double red, const std::string& format = "P3fC4f")
{
  std::vector<ToolVec> points;
  std::vector<uint32_t> indices;
  for (unsigned i = 0; i <= n; ++i) {
    const double x = -1.0 + 2.0 * i / n;
    points.push_back(ToolVec(x, y, 0.1 * std::sin(3.0 * x)));
    points.push_back(ToolVec(x, y + 0.5, 0.1 * std::cos(2.0 * x)));
  }
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t a = 2 * i, b = 2 * i + 2, c = 2 * i + 3, d = 2 * i + 1;
    indices.insert(indices.end(), {a, b, c, a, c, d});
  }
  return makeIndexedPrimitive(format, points, indices,
                              [&](const OvGraphics::OvVertexFormat& f, unsigned char* record, unsigned v) {
                                writeAttribute(f, record, OvGraphics::OvAttributeFormat::eColor,
                                               {red, (v % 7) / 7.0, 0.2 + 0.1 * (v % 3), 1.0});
                                writeAttribute(f, record, OvGraphics::OvAttributeFormat::eNormal, {0.0, 0.0, 1.0});
                              });
}

// The same ribbon with three vertices of its own per triangle, so that its indices only
// repeat the vertex order.
OvGraphics::OvPrimitive* unrolledRibbon(unsigned n, double y, double red)
{
  std::vector<ToolVec> points;
  std::vector<uint32_t> indices;
  for (unsigned i = 0; i < n; ++i) {
    const double x0 = -1.0 + 2.0 * i / n, x1 = -1.0 + 2.0 * (i + 1) / n;
    const ToolVec a(x0, y, 0.1 * std::sin(3.0 * x0)), b(x1, y, 0.1 * std::sin(3.0 * x1));
    const ToolVec c(x1, y + 0.5, 0.1 * std::cos(2.0 * x1)), d(x0, y + 0.5, 0.1 * std::cos(2.0 * x0));
    for (const ToolVec& corner : {a, b, c, a, c, d}) {
      indices.push_back(uint32_t(points.size()));
      points.push_back(corner);
    }
  }
  return makeIndexedPrimitive("P3fC4f", points, indices,
                              [&](const OvGraphics::OvVertexFormat& format, unsigned char* record, unsigned v) {
                                writeAttribute(format, record, OvGraphics::OvAttributeFormat::eColor,
                                               {red, (v % 5) / 5.0, 0.3 + 0.1 * (v % 4), 1.0});
                              });
}

OvShapeNode* ribbonShape(unsigned n, double y, double red, OvGraphics::OvShader* shader)
{
  OvShapeNode* shape = makeToolShape({ribbon(n, y, red)});
  shape->setShader(shader);
  return shape;
}

OvTransformNode* place(const OvFoundation::OvMat4<double>& frame)
{
  OvTransformNode* node = OvTransformNode::create();
  node->setLocalFrame(frame);
  return node;
}

// A group of transforms (turned, stretched, mirrored, nested) holding ribbons of one shader;
// one geometry is held by two shapes under different frames, and one ribbon's indices repeat
// its vertex order.
OvGroupNode* buildScene(OvGraphics::OvShader* shader)
{
  OvGroupNode* root = OvGroupNode::create();
  OvTransformNode* turned =
      place(makeFrame(ToolVec(-0.4, 0.6, 0.0), std::cos(0.3), 0.0, 0.0, std::sin(0.3), ToolVec(0.8, 0.8, 0.8)));
  root->insertChild(turned, ~0u);
  turned->insertChild(ribbonShape(6, -0.25, 0.9, shader), ~0u);
  OvTransformNode* stretched =
      place(makeFrame(ToolVec(0.3, -0.9, 0.2), std::cos(0.2), 0.1, 0.3, 0.0, ToolVec(1.4, 0.6, 1.1)));
  root->insertChild(stretched, ~0u);
  OvShapeNode* shared = ribbonShape(5, 0.0, 0.5, shader);
  stretched->insertChild(shared, ~0u);
  OvTransformNode* mirrored =
      place(makeFrame(ToolVec(0.2, 0.1, -0.3), std::cos(0.5), 0.0, std::sin(0.5) * 0.3, 0.2, ToolVec(-1.0, 1.0, 1.0)));
  stretched->insertChild(mirrored, ~0u);
  OvShapeNode* twin = OvShapeNode::create();
  twin->setGeometry(shared->editGeometry());
  twin->setShader(shader);
  mirrored->insertChild(twin, ~0u);
  root->insertChild(ribbonShape(8, -1.6, 0.2, shader), ~0u);
  OvShapeNode* unrolled = makeToolShape({unrolledRibbon(7, 1.1, 0.7)});
  unrolled->setShader(shader);
  root->insertChild(unrolled, ~0u);
  return root;
}

// A perspective camera 5 units out on +z over a blue background, drawing the scene on a
struct OptimiserCase
{
  const char* name;
  std::function<void(OvNodeInterface*)> run;
  // Optimisers that bake frames into vertices round the corners in single precision: a pixel
  // whose centre lies on an edge may fall to the other side.
  unsigned edgePixels;
};

// 64 x 64 EGL canvas.
class OvOptimizersDrawTest : public OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startFrontScene(cSize, 8));
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
    // The walked root sits under a frame of its own, which the optimisers keep.
    mStage = place(makeFrame(ToolVec(0.1, 0.3, 0.0), std::cos(0.1), 0.0, 0.0, std::sin(0.1), ToolVec(1.7, 1.7, 1.7)));
    ASSERT_TRUE(mScene->insertChild(mStage, ~0u));
  }
  std::vector<Pixel> frame()
  {
    mCanvas->render();
    std::vector<Pixel> pixels;
    for (unsigned y = 0; y < cSize; ++y)
      for (unsigned x = 0; x < cSize; ++x)
        pixels.push_back(pixel(int(x), int(y)));
    return pixels;
  }

  // Runs the case's optimiser on the root, which stands under the stage: the frame differs
  // from `before` in at most the case's edge pixels. The root is ended.
  void expectSameLookAfter(const OptimiserCase& c, OvGroupNode* root, const std::vector<Pixel>& before)
  {
    c.run(root);
    const std::vector<Pixel> after = frame();
    std::string first;
    // Rounding moves edges by at most one pixel: a few pixels along them, never a face.
    EXPECT_LE(countChangedPixels(before, after, first), c.edgePixels) << first;
    mStage->removeChild(*root, true);
  }

  OvTransformNode* mStage = nullptr;
};

template <typename Visitor> std::function<void(OvNodeInterface*)> optimise(std::function<void(Visitor&)> set = nullptr)
{
  return [set](OvNodeInterface* root) {
    Visitor visitor;
    if (set)
      set(visitor);
    OvOptimizerAction().apply(visitor, root);
  };
}

TEST_F(OvOptimizersDrawTest, TheSceneLooksTheSameAfterEachOptimiser)
{
  const OptimiserCase cases[] = {
      {"flatten, shapes gathered", optimise<OvFlattenVisitor>(), 12},
      {"flatten, hierarchy kept",
       optimise<OvFlattenVisitor>([](OvFlattenVisitor& v) { v.setOptions(OvFlattenVisitor::eKeepHierarchy); }), 12},
      {"shader shape merger", [](OvNodeInterface* root) { OvShaderShapeMergerAction().apply(root); }, 12},
      {"shape merger", optimise<OvShapeMergerVisitor>(), 0},
      {"shape merger, own index buffers, 16-bit",
       optimise<OvShapeMergerVisitor>([](OvShapeMergerVisitor& v) { v.setOptions(2 | 8); }), 0},
      {"sequential index buffers",
       [](OvNodeInterface* root) {
         OvSequentialIndexBufferVisitor visitor;
         OvNodeAction().apply(visitor, root);
       },
       0},
      {"stripifier", optimise<OvStripifierVisitor>(), 0},
      {"stripifier, remapped lists", optimise<OvStripifierVisitor>([](OvStripifierVisitor& v) {
         OvStripifierVisitor::Options options;
         options.remapIndices = true;
         options.listsOnly = true;
         v.setOptions(options);
       }),
       0},
      {"vertex cache", optimise<OvTootlelizerVisitor>(), 0},
      {"shape merger, then flatten in place, then stripifier",
       [](OvNodeInterface* root) {
         optimise<OvShapeMergerVisitor>()(root);
         optimise<OvFlattenVisitor>(
             [](OvFlattenVisitor& v) { v.setOptions(OvFlattenVisitor::eTransformSharedGeometryInPlace); })(root);
         optimise<OvStripifierVisitor>()(root);
       },
       12},
      {"flatten, then shader shape merger, then vertex cache",
       [](OvNodeInterface* root) {
         optimise<OvFlattenVisitor>()(root);
         OvShaderShapeMergerAction().apply(root);
         optimise<OvTootlelizerVisitor>()(root);
       },
       12},
  };
  for (const OvGraphics::OvPrimitive::OvCullMode cull :
       {OvGraphics::OvPrimitive::eDisabled, OvGraphics::OvPrimitive::eCullBack})
    for (const OptimiserCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << (cull == OvGraphics::OvPrimitive::eDisabled ? "" : ", culled"));
      OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> shader(OvGraphics::OvShader::create());
      OvGroupNode* root = buildScene(shader.get());
      std::vector<const OvShapeNode*> shapes;
      collectShapes(root, shapes);
      for (const OvShapeNode* shape : shapes)
        for (unsigned p = 0; p < shape->getGeometry()->getNbPrimitives(); ++p)
          const_cast<OvShapeNode*>(shape)->editGeometry()->editPrimitive(p)->setCullMode(cull);
      ASSERT_TRUE(mStage->insertChild(root, ~0u));
      const std::vector<Pixel> before = frame();
      unsigned drawn = 0;
      for (const Pixel& p : before)
        drawn += p != cBackground;
      ASSERT_GT(drawn, cSize * cSize / 5) << "the scene covers the frame";

      expectSameLookAfter(c, root, before);
    }
  EXPECT_TRUE(mReports.take().empty());
}

// An optimiser run a second time finds its own work and leaves the look; the others then work
// on what it left. Buffers whose indices only repeat the vertex order hold no indices at all
// once the sequential index buffer visitor has run, and every optimiser after it draws them as
// before.
// Each optimiser alone, in its usual settings, with the edge pixels it may move.
std::vector<OptimiserCase> singleOptimisers()
{
  return {
      {"flatten, shapes gathered", optimise<OvFlattenVisitor>(), 12},
      {"flatten, hierarchy kept",
       optimise<OvFlattenVisitor>([](OvFlattenVisitor& v) { v.setOptions(OvFlattenVisitor::eKeepHierarchy); }), 12},
      {"flatten in place", optimise<OvFlattenVisitor>([](OvFlattenVisitor& v) {
         v.setOptions(OvFlattenVisitor::eTransformSharedGeometryInPlace);
       }),
       12},
      {"shader shape merger", [](OvNodeInterface* root) { OvShaderShapeMergerAction().apply(root); }, 12},
      {"shape merger", optimise<OvShapeMergerVisitor>(), 0},
      {"shape merger, own index buffers, 16-bit",
       optimise<OvShapeMergerVisitor>([](OvShapeMergerVisitor& v) { v.setOptions(2 | 8); }), 0},
      {"sequential index buffers",
       [](OvNodeInterface* root) {
         OvSequentialIndexBufferVisitor visitor;
         OvNodeAction().apply(visitor, root);
       },
       0},
      {"stripifier", optimise<OvStripifierVisitor>(), 0},
      {"stripifier, remapped lists", optimise<OvStripifierVisitor>([](OvStripifierVisitor& v) {
         OvStripifierVisitor::Options options;
         options.remapIndices = true;
         options.listsOnly = true;
         v.setOptions(options);
       }),
       0},
      {"vertex cache", optimise<OvTootlelizerVisitor>(), 0},
      {"tangent space", optimise<OvGenerateTangentSpaceVisitor>(), 0},
      {"ray accelerators",
       optimise<OvGenerateRayIntersectAcceleratorVisitor>(
           [](OvGenerateRayIntersectAcceleratorVisitor& v) { v.setPrimitiveMinimalNumberOfTriangles(1); }),
       0},
      {"shared materials",
       [](OvNodeInterface* root) {
         OvSharedMaterialVisitor visitor;
         OvNodeAction().apply(visitor, root);
       },
       0},
  };
}

TEST_F(OvOptimizersDrawTest, OptimisersRunTwiceOrAfterSequentialIndexBuffersLookTheSame)
{
  const auto sequential = [](OvNodeInterface* root) {
    OvSequentialIndexBufferVisitor visitor;
    OvNodeAction().apply(visitor, root);
  };
  // Beside each optimiser alone, the normals, rebuilt or not, and the shader copies.
  std::vector<OptimiserCase> optimisers = singleOptimisers();
  optimisers.push_back({"normals", optimise<OvGenerateNormalsVisitor>(), 0});
  optimisers.push_back({"normals rebuilt in place", optimise<OvGenerateNormalsVisitor>([](OvGenerateNormalsVisitor& v) {
                          v.setCreaseAngle(1.5707964f);
                          v.setForceRegeneration(true);
                        }),
                        0});
  optimisers.push_back({"shader copies",
                        [](OvNodeInterface* root) {
                          OvShaderCloneVisitor visitor;
                          OvNodeAction().apply(visitor, root);
                        },
                        0});
  for (const bool afterSequential : {false, true})
    for (const auto& o : optimisers) {
      const std::string name = std::string(afterSequential ? "sequential index buffers, then " : "twice, ") + o.name;
      SCOPED_TRACE(name);
      const std::function<void(OvNodeInterface*)> run = o.run;
      const OptimiserCase c{name.c_str(),
                            [=](OvNodeInterface* root) {
                              if (afterSequential)
                                sequential(root);
                              else
                                run(root);
                              run(root);
                            },
                            o.edgePixels};
      OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> shader(OvGraphics::OvShader::create());
      OvGroupNode* root = buildScene(shader.get());
      ASSERT_TRUE(mStage->insertChild(root, ~0u));
      const std::vector<Pixel> before = frame();
      expectSameLookAfter(c, root, before);
    }
  EXPECT_TRUE(mReports.take().empty());
}

// Shapes that draw little or nothing beside ones that draw: a shape without geometry, one of an
// empty geometry, one without shader, a ribbon drawn straight from its vertices, and a ribbon
// holding a triangle of no area and one with a corner that is not a number, under a mirroring
// frame. The look stays, and nothing is reported.
OvGroupNode* buildAwkwardScene(OvGraphics::OvShader* shader)
{
  OvGroupNode* root = OvGroupNode::create();
  OvShapeNode* bare = OvShapeNode::create();
  bare->setShader(shader);
  root->insertChild(bare, ~0u);
  OvShapeNode* empty = makeToolShape({});
  empty->setShader(shader);
  root->insertChild(empty, ~0u);
  OvTransformNode* mirrored =
      place(makeFrame(ToolVec(0.1, 0.2, 0.0), std::cos(0.3), 0.0, 0.0, std::sin(0.3), ToolVec(-1.1, 0.9, 1.0)));
  root->insertChild(mirrored, ~0u);
  mirrored->insertChild(ribbonShape(6, -1.4, 0.9, shader), ~0u);
  OvShapeNode* direct = makeToolShape({unrolledRibbon(5, -0.6, 0.4)});
  direct->editGeometry()->editPrimitive(0)->setIndexBuffer(nullptr);
  direct->setShader(shader);
  mirrored->insertChild(direct, ~0u);
  root->insertChild(makeToolShape({ribbon(4, 0.2, 0.6)}), ~0u);
  OvGraphics::OvPrimitive* odd = ribbon(5, 0.9, 0.3);
  const double nan = std::nan("");
  OvGraphics::OvPrimitive* flawed = makeIndexedPrimitive(
      "P3fC4f", {ToolVec(-0.5, 1.5, 0), ToolVec(0.5, 1.5, 0), ToolVec(0, nan, 0), ToolVec(0.2, 1.9, 0)},
      {0, 1, 1, 0, 1, 2, 0, 1, 3}, [](const OvGraphics::OvVertexFormat& f, unsigned char* record, unsigned v) {
        writeAttribute(f, record, OvGraphics::OvAttributeFormat::eColor, {0.1 * v, 0.8, 0.2, 1.0});
      });
  OvShapeNode* flaws = makeToolShape({odd, flawed});
  flaws->setShader(shader);
  mirrored->insertChild(flaws, ~0u);
  // A frame left out of drawing, with the shape under it.
  OvTransformNode* left =
      place(makeFrame(ToolVec(0.3, 0.0, 0.1), std::cos(0.2), 0.0, 0.0, std::sin(0.2), ToolVec(1.0, 1.0, 1.0)));
  OvShapeNode* unseen = makeToolShape({ribbon(4, -0.2, 1.0)});
  unseen->setShader(shader);
  left->insertChild(unseen, ~0u);
  root->insertChild(left, ~0u);
  left->setIgnored(true);
  return root;
}

TEST_F(OvOptimizersDrawTest, ShapesDrawingLittleOrNothingLookTheSameAfterEachOptimiser)
{
  const std::vector<OptimiserCase> cases = singleOptimisers();
  for (const bool culled : {false, true})
    for (const OptimiserCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << (culled ? ", culled" : ""));
      OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> shader(OvGraphics::OvShader::create());
      OvGroupNode* root = buildAwkwardScene(shader.get());
      if (culled) {
        std::vector<const OvShapeNode*> shapes;
        collectShapes(root, shapes);
        for (const OvShapeNode* shape : shapes)
          for (unsigned p = 0; shape->getGeometry() != nullptr && p < shape->getGeometry()->getNbPrimitives(); ++p)
            const_cast<OvShapeNode*>(shape)->editGeometry()->editPrimitive(p)->setCullMode(
                OvGraphics::OvPrimitive::eCullBack);
      }
      ASSERT_TRUE(mStage->insertChild(root, ~0u));
      const std::vector<Pixel> before = frame();
      unsigned drawn = 0;
      for (const Pixel& p : before)
        drawn += p != cBackground;
      ASSERT_GT(drawn, cSize * cSize / 16) << "the scene covers the frame";
      expectSameLookAfter(c, root, before);
      EXPECT_TRUE(mReports.take().empty());
    }
}

// Shapes of one parent and one shader whose vertices carry different attributes: colours,
// normals, or positions alone.
OvGroupNode* buildMixedScene(OvGraphics::OvShader* shader)
{
  OvGroupNode* root = OvGroupNode::create();
  const char* formats[] = {"P3fC4f", "P3f", "P3fNf", "P3fNfC4f"};
  double y = -1.6;
  for (const char* format : formats) {
    OvShapeNode* shape = makeToolShape({ribbon(6, y, 0.8, format)});
    shape->setShader(shader);
    root->insertChild(shape, ~0u);
    y += 0.8;
  }
  return root;
}

TEST_F(OvOptimizersDrawTest, ShapesOfDifferentVertexFormatsLookTheSameAfterMerging)
{
  const OptimiserCase cases[] = {
      {"shader shape merger", [](OvNodeInterface* root) { OvShaderShapeMergerAction().apply(root); }, 12},
      {"shape merger", optimise<OvShapeMergerVisitor>(), 0},
      {"shape merger, own index buffers, 16-bit",
       optimise<OvShapeMergerVisitor>([](OvShapeMergerVisitor& v) { v.setOptions(2 | 8); }), 0},
      {"flatten", optimise<OvFlattenVisitor>(), 12},
  };
  for (const OptimiserCase& c : cases) {
    SCOPED_TRACE(c.name);
    OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> shader(OvGraphics::OvShader::create());
    // Vertices without colours are drawn in the material's colour.
    OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
    material->setEmissiveRGB(OvFoundation::OvColor(0.2f, 0.8f, 0.4f, 1.0f));
    shader->setMaterial(material);
    OvGroupNode* root = buildMixedScene(shader.get());
    ASSERT_TRUE(mStage->insertChild(root, ~0u));
    const std::vector<Pixel> before = frame();
    expectSameLookAfter(c, root, before);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// Shapes of separate shaders equal in their materials and functions, one of them drawing
// through a program of its own, and one more drawing through the very same program state:
// the shared-material visitor gives each its own program back, and the frame stays.
TEST_F(OvOptimizersDrawTest, SharedMaterialsDrawWithTheProgramsTheShapesHad)
{
  const char* const vertex = "void main() { gl_Position = ftransform(); gl_FrontColor = gl_Color; }";
  const char* const fragment = "void main() { gl_FragColor = vec4(1.0, 1.0, 0.0, 1.0); }";
  auto plainShader = [] {
    OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
    OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
    material->setEmissiveRGB(OvFoundation::OvColor(0.2f, 0.8f, 0.4f, 1.0f));
    shader->setMaterial(material);
    return shader;
  };
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> plain(plainShader()), programmed(plainShader()),
      sameProgram(plainShader());
  ASSERT_TRUE(programmed->addProgramsAsString(vertex, fragment, OvGraphics::OvProgramLabelManager::cDefaultLabelName));
  sameProgram->setProgramState(const_cast<OvGraphics::OvProgramState*>(programmed->getProgramState()));
  OvGroupNode* root = OvGroupNode::create();
  root->insertChild(ribbonShape(6, -1.2, 0.8, plain.get()), ~0u);
  root->insertChild(ribbonShape(6, 0.0, 0.8, programmed.get()), ~0u);
  root->insertChild(ribbonShape(6, 1.2, 0.8, sameProgram.get()), ~0u);
  ASSERT_TRUE(mStage->insertChild(root, ~0u));
  const std::vector<Pixel> before = frame();
  unsigned yellow = 0;
  for (const Pixel& p : before)
    yellow += p == Pixel{255, 255, 0, 255};
  ASSERT_GT(yellow, 0u) << "the program draws";

  OvSharedMaterialVisitor visitor;
  OvNodeAction().apply(visitor, root);
  EXPECT_EQ(visitor.getNbMaterials(), 2u);
  EXPECT_EQ(visitor.getNbSharedMaterials(), 1u) << "the shape of the same program state";
  const std::vector<Pixel> after = frame();
  std::string first;
  EXPECT_EQ(countChangedPixels(before, after, first), 0u) << first;
  mStage->removeChild(*root, true);
  EXPECT_TRUE(mReports.take().empty());
}

// A quad of "P3fT02f" vertices across x0..x1 and y -0.6..0.6 whose texture coordinates run from
// 0 to 2, so that the texture is sampled past its border.
OvShapeNode* texturedQuad(double x0, double x1, OvGraphics::OvShader* shader)
{
  const std::vector<ToolVec> corners{ToolVec(x0, -0.6, 0.0), ToolVec(x1, -0.6, 0.0), ToolVec(x1, 0.6, 0.0),
                                     ToolVec(x0, 0.6, 0.0)};
  const double uv[4][2] = {{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}, {0.0, 2.0}};
  OvShapeNode* shape = makeToolShape({makeIndexedPrimitive(
      "P3fT02f", corners, {0, 1, 2, 0, 2, 3},
      [&](const OvGraphics::OvVertexFormat& f, unsigned char* record, unsigned v) {
        writeAttribute(f, record, OvGraphics::OvAttributeFormat::eTextureCoord0, {uv[v][0], uv[v][1]});
      })});
  shape->setShader(shader);
  return shape;
}

// A shader drawing a 2 x 2 red and green checker texture of its own, without URLs, sampled
// nearest and wrapped as given.
OvGraphics::OvShader* checkerShader(OvGraphics::OvTexture::OvWrap wrap)
{
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvImage> image(
      OvGraphics::OvImage::create(OvFoundation::OvColor(1.0f, 0.0f, 0.0f, 1.0f), 2, 2));
  if (image->getSize() == 16)
    for (unsigned texel : {1u, 2u}) {
      unsigned char* at = image->editData() + 4 * texel;
      at[0] = 0;
      at[1] = 255;
    }
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvImageSet> set(OvGraphics::OvImageSet::create());
  set->push(*image);
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTexture> texture(OvGraphics::OvTexture::create(*set));
  texture->setMinifyFilter(OvGraphics::OvTexture::eMinNearest);
  texture->setMagnifyFilter(OvGraphics::OvTexture::eMagNearest);
  texture->setWrapS(wrap);
  texture->setWrapT(wrap);
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTextureUnitState> unit(OvGraphics::OvTextureUnitState::create());
  unit->setTexture(texture.get());
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  shader->insertTextureUnitState(unit.get(), ~0u);
  // Lit by its own white light, the quad shows the texture's colours.
  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  material->setEmissiveRGB(OvFoundation::OvColor::white);
  shader->setMaterial(material);
  return shader;
}

// Two quads of equal checker textures, one repeated and one clamped past its border: merging
// them into one shape would draw both with the first one's wrapping.
TEST_F(OvOptimizersDrawTest, TexturesSampledOtherwiseKeepTheirLookAfterMerging)
{
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> repeated(checkerShader(OvGraphics::OvTexture::eRepeat));
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> clamped(checkerShader(OvGraphics::OvTexture::eClampEdge));
  OvGroupNode* root = OvGroupNode::create();
  root->insertChild(texturedQuad(-1.6, -0.2, repeated.get()), ~0u);
  root->insertChild(texturedQuad(0.2, 1.6, clamped.get()), ~0u);
  ASSERT_TRUE(mStage->insertChild(root, ~0u));
  const std::vector<Pixel> before = frame();
  unsigned green = 0;
  for (const Pixel& p : before)
    green += p == Pixel{0, 255, 0, 255};
  ASSERT_GT(green, 0u) << "the checker is drawn";

  OvShaderShapeMergerAction().apply(root);
  ASSERT_EQ(root->getNbChildren(), 1u) << "a batch group in place of the quads";
  const std::vector<Pixel> after = frame();
  std::string first;
  EXPECT_EQ(countChangedPixels(before, after, first), 0u) << first;
  mStage->removeChild(*root, true);
  EXPECT_TRUE(mReports.take().empty());
}

// A ribbon of `n` quads at height y. Its vertices carry the colour when the format has one;
// without it the ribbon is drawn in its shader's colour.
OvShapeNode* plainRibbon(unsigned n, double y, OvGraphics::OvShader* shader, const std::array<double, 4>& colour = {},
                         const char* format = "P3fNf")
{
  std::vector<ToolVec> points;
  std::vector<uint32_t> indices;
  for (unsigned i = 0; i <= n; ++i) {
    const double x = -1.0 + 2.0 * i / n;
    points.push_back(ToolVec(x, y, 0.05 * std::sin(4.0 * x)));
    points.push_back(ToolVec(x, y + 0.45, 0.05 * std::cos(3.0 * x)));
  }
  for (uint32_t i = 0; i < n; ++i)
    indices.insert(indices.end(), {2 * i, 2 * i + 2, 2 * i + 3, 2 * i, 2 * i + 3, 2 * i + 1});
  OvShapeNode* shape = makeToolShape({makeIndexedPrimitive(
      format, points, indices, [&](const OvGraphics::OvVertexFormat& f, unsigned char* record, unsigned) {
        writeAttribute(f, record, OvGraphics::OvAttributeFormat::eColor, {colour[0], colour[1], colour[2], colour[3]});
        writeAttribute(f, record, OvGraphics::OvAttributeFormat::eNormal, {0.0, 0.0, 1.0});
      })});
  shape->setShader(shader);
  return shape;
}

const std::array<double, 4> cHidden{1.0, 0.0, 1.0, 1.0};
const Pixel cHiddenPixel{255, 0, 255, 255};

// Shapes of three shaders of their own colours, some of them shown and some hidden by a switch or by a level of
// detail whose range the camera is outside of, beside groups that hold nothing or only other
// empty groups. The hidden shapes share their shaders and their parents' frames with shown
// ones, so that an optimiser joining them would show them. One geometry is drawn by two shapes
// of different shaders under different frames. Without `decorated` the same scene holds
// neither the hidden shapes nor the switch and levels.
OvGroupNode* buildDecoratedScene(const std::vector<OvGraphics::OvShader*>& shaders, bool decorated)
{
  OvGroupNode* root = OvGroupNode::create();
  root->insertChild(OvGroupNode::create(), ~0u);
  OvGroupNode* nest = OvGroupNode::create();
  nest->insertChild(OvGroupNode::create(), ~0u);
  root->insertChild(nest, ~0u);
  OvTransformNode* turned =
      place(makeFrame(ToolVec(-0.2, 0.5, 0.0), std::cos(0.25), 0.0, 0.0, std::sin(0.25), ToolVec(0.9, 0.9, 0.9)));
  root->insertChild(turned, ~0u);
  OvShapeNode* first = plainRibbon(5, -0.2, shaders[0]);
  turned->insertChild(first, ~0u);
  turned->insertChild(OvGroupNode::create(), ~0u);
  OvTransformNode* aside =
      place(makeFrame(ToolVec(0.5, -0.7, 0.2), std::cos(-0.2), 0.1, 0.0, std::sin(-0.2), ToolVec(0.7, 1.1, 1.0)));
  root->insertChild(aside, ~0u);
  OvShapeNode* twin = OvShapeNode::create();
  twin->setGeometry(first->editGeometry());
  twin->setShader(shaders[1]);
  aside->insertChild(twin, ~0u);

  // A switch showing its second child only.
  OvGroupNode* choice = OvGroupNode::create();
  if (decorated)
    choice->insertChild(plainRibbon(6, -1.0, shaders[1], cHidden, "P3fNfC4f"), ~0u);
  choice->insertChild(plainRibbon(6, -0.9, shaders[1]), ~0u);
  root->insertChild(choice, ~0u);
  if (decorated) {
    OvSwitchDecorator* toggle = OvSwitchDecorator::cast(OvNodeDecorator::create(OvSwitchDecorator::getType(), choice));
    if (toggle != nullptr)
      toggle->selectExclusive(1);
  }

  // A level shown from every distance and one shown only closer than the camera stands.
  OvTransformNode* near =
      place(makeFrame(ToolVec(0.3, -1.7, 0.1), std::cos(0.1), 0.0, 0.1, 0.0, ToolVec(1.2, 1.0, 1.0)));
  near->insertChild(plainRibbon(4, 0.0, shaders[2]), ~0u);
  root->insertChild(near, ~0u);
  if (decorated) {
    OvLODDecorator* shown = OvLODDecorator::cast(OvNodeDecorator::create(OvLODDecorator::getType(), near));
    if (shown != nullptr)
      shown->setRange(OvFoundation::OvVec2<double>(0.0, 1000.0));
    OvShapeNode* close = plainRibbon(4, 1.2, shaders[2], cHidden, "P3fNfC4f");
    root->insertChild(close, ~0u);
    OvLODDecorator* hidden = OvLODDecorator::cast(OvNodeDecorator::create(OvLODDecorator::getType(), close));
    if (hidden != nullptr)
      hidden->setRange(OvFoundation::OvVec2<double>(0.0, 1.0));
  }
  root->insertChild(plainRibbon(7, 1.4, shaders[2]), ~0u);
  return root;
}

// Optimisers met by switches, levels of detail and empty groups: nothing hidden comes to view,
// nothing shown goes, and each shape keeps its shader's look.
TEST_F(OvOptimizersDrawTest, SwitchesLevelsAndEmptyGroupsLookTheSameAfterEachOptimiser)
{
  const OptimiserCase cases[] = {
      {"flatten, shapes gathered", optimise<OvFlattenVisitor>(), 12},
      {"flatten, hierarchy kept",
       optimise<OvFlattenVisitor>([](OvFlattenVisitor& v) { v.setOptions(OvFlattenVisitor::eKeepHierarchy); }), 12},
      {"shader shape merger", [](OvNodeInterface* root) { OvShaderShapeMergerAction().apply(root); }, 12},
      {"shape merger", optimise<OvShapeMergerVisitor>(), 0},
      {"sequential index buffers",
       [](OvNodeInterface* root) {
         OvSequentialIndexBufferVisitor visitor;
         OvNodeAction().apply(visitor, root);
       },
       0},
      {"stripifier", optimise<OvStripifierVisitor>(), 0},
      {"vertex cache", optimise<OvTootlelizerVisitor>(), 0},
      {"shared materials",
       [](OvNodeInterface* root) {
         OvSharedMaterialVisitor visitor;
         OvNodeAction().apply(visitor, root);
       },
       0},
      {"shader copies",
       [](OvNodeInterface* root) {
         OvShaderCloneVisitor visitor;
         OvNodeAction().apply(visitor, root);
       },
       0},
      {"normals kept", optimise<OvGenerateNormalsVisitor>(), 0},
      {"tangent space", optimise<OvGenerateTangentSpaceVisitor>(), 0},
      // One optimiser after another, each working on what the one before left.
      {"shape merger, flatten in place, stripifier, sequential index buffers",
       [](OvNodeInterface* root) {
         optimise<OvShapeMergerVisitor>()(root);
         optimise<OvFlattenVisitor>(
             [](OvFlattenVisitor& v) { v.setOptions(OvFlattenVisitor::eTransformSharedGeometryInPlace); })(root);
         optimise<OvStripifierVisitor>()(root);
         OvSequentialIndexBufferVisitor visitor;
         OvNodeAction().apply(visitor, root);
       },
       12},
      {"flatten, shader shape merger, vertex cache",
       [](OvNodeInterface* root) {
         optimise<OvFlattenVisitor>()(root);
         OvShaderShapeMergerAction().apply(root);
         optimise<OvTootlelizerVisitor>()(root);
       },
       12},
      {"shared materials, shader shape merger, shape merger",
       [](OvNodeInterface* root) {
         OvSharedMaterialVisitor visitor;
         OvNodeAction().apply(visitor, root);
         OvShaderShapeMergerAction().apply(root);
         optimise<OvShapeMergerVisitor>()(root);
       },
       12},
      {"ray accelerators",
       optimise<OvGenerateRayIntersectAcceleratorVisitor>(
           [](OvGenerateRayIntersectAcceleratorVisitor& v) { v.setPrimitiveMinimalNumberOfTriangles(1); }),
       0},
  };
  for (const bool decorated : {true, false})
    for (const OptimiserCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << (decorated ? "" : ", no switch nor levels"));
      std::vector<OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader>> held;
      std::vector<OvGraphics::OvShader*> shaders;
      const float emissive[3][3] = {{0.9f, 0.3f, 0.1f}, {0.2f, 0.9f, 0.3f}, {0.1f, 0.4f, 0.9f}};
      for (const auto& e : emissive) {
        OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
        OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
        material->setEmissiveRGB(OvFoundation::OvColor(e[0], e[1], e[2], 1.0f));
        shader->setMaterial(material);
        held.emplace_back(shader);
        shaders.push_back(shader);
      }
      OvGroupNode* root = buildDecoratedScene(shaders, decorated);
      ASSERT_TRUE(mStage->insertChild(root, ~0u));
      const std::vector<Pixel> before = frame();
      unsigned drawn = 0, hidden = 0;
      for (const Pixel& p : before) {
        drawn += p != cBackground;
        hidden += p == cHiddenPixel;
      }
      ASSERT_GT(drawn, cSize * cSize / 6) << "the scene covers the frame";
      ASSERT_EQ(hidden, 0u) << "the switch and the level hide their shapes";

      expectSameLookAfter(c, root, before);
    }
  EXPECT_TRUE(mReports.take().empty());
}

// Shapes drawing through modifiers of their own (one half see-through), or from a sorting unit
// of their own (a mark over the view), beside plain shapes of the same shader and parent: each
// keeps drawing the way it did.
TEST_F(OvOptimizersDrawTest, ShapesOfModifiersOrSortingUnitsOfTheirOwnLookTheSameAfterEachOptimiser)
{
  const OptimiserCase cases[] = {
      {"flatten, shapes gathered", optimise<OvFlattenVisitor>(), 12},
      {"flatten, hierarchy kept",
       optimise<OvFlattenVisitor>([](OvFlattenVisitor& v) { v.setOptions(OvFlattenVisitor::eKeepHierarchy); }), 12},
      {"shader shape merger", [](OvNodeInterface* root) { OvShaderShapeMergerAction().apply(root); }, 12},
      {"shape merger", optimise<OvShapeMergerVisitor>(), 0},
      {"stripifier", optimise<OvStripifierVisitor>(), 0},
  };
  for (const OptimiserCase& c : cases) {
    SCOPED_TRACE(c.name);
    OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> shader(OvGraphics::OvShader::create());
    OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
    material->setEmissiveRGB(OvFoundation::OvColor(0.9f, 0.8f, 0.1f, 1.0f));
    shader->setMaterial(material);
    OvGroupNode* root = OvGroupNode::create();
    OvTransformNode* turned =
        place(makeFrame(ToolVec(0.1, 0.2, 0.0), std::cos(0.2), 0.0, 0.0, std::sin(0.2), ToolVec(1.0, 1.0, 1.0)));
    root->insertChild(turned, ~0u);
    turned->insertChild(plainRibbon(6, -1.2, shader.get()), ~0u);
    OvShapeNode* faint = plainRibbon(6, -0.3, shader.get());
    OvOpacityShapeModifier* opacity = new OvOpacityShapeModifier;
    opacity->setOpacity(0.5f);
    faint->editShapeModifier().connectModifier(opacity, 0);
    turned->insertChild(faint, ~0u);
    root->insertChild(plainRibbon(6, 0.6, shader.get()), ~0u);
    // A mark drawn over the view from the overlay unit, where its units are pixels: it is
    // inside the view's frustum and covers about one pixel of the corner.
    OvShapeNode* mark = makeToolShape(
        {makeIndexedPrimitive("P3fNf", {ToolVec(0, 0, 0), ToolVec(1.2, 0, 0), ToolVec(1.2, 1.2, 0), ToolVec(0, 1.2, 0)},
                              {0, 1, 2, 0, 2, 3})});
    mark->setShader(shader.get());
    mark->setSortingUnitName(OvGraphics::OvSorter::get2DOverlayUnitName());
    root->insertChild(mark, ~0u);
    ASSERT_TRUE(mStage->insertChild(root, ~0u));
    const std::vector<Pixel> before = frame();
    unsigned blended = 0;
    for (const Pixel& p : before)
      blended += p[2] > 100 && p[0] > 100;
    ASSERT_GT(blended, 0u) << "the see-through ribbon lets the background through";

    expectSameLookAfter(c, root, before);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// Two skinned ribbons, skinned on the processor, beside plain ribbons of the same shader under
// a turned transform: the one bone of each moves and turns it away from its bind pose. Whatever
// an optimiser does, each ribbon stays where its bone puts it, also when a bone moves later.
TEST_F(OvOptimizersDrawTest, SkinnedShapesLookTheSameAfterEachOptimiser)
{
  const bool savedSetting = OvFoundation::OvApplicationSettingsManager::msGPUSkinningEnabled;
  for (const OptimiserCase& c : singleOptimisers()) {
    SCOPED_TRACE(c.name);
    OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> shader(OvGraphics::OvShader::create());
    OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
    material->setEmissiveRGB(OvFoundation::OvColor(0.9f, 0.8f, 0.1f, 1.0f));
    shader->setMaterial(material);
    OvGroupNode* root = OvGroupNode::create();
    OvTransformNode* turned =
        place(makeFrame(ToolVec(0.1, 0.2, 0.0), std::cos(0.3), 0.0, 0.0, std::sin(0.3), ToolVec(1.2, 0.8, 1.0)));
    root->insertChild(turned, ~0u);
    turned->insertChild(plainRibbon(6, -1.4, shader.get()), ~0u);
    const auto skinnedRibbon = [&](double y, const OvFoundation::OvMat4<float>& bone) {
      OvSkinningNode* node = OvSkinningNode::create();
      node->setGPUSkinningActivation(OvFoundation::eDisabled);
      const std::vector<ToolVec> points{ToolVec(-0.8, y - 0.3, 0.0), ToolVec(0.8, y - 0.3, 0.0),
                                        ToolVec(0.8, y + 0.2, 0.0), ToolVec(-0.8, y + 0.2, 0.0)};
      OvGraphics::OvPrimitive* primitive = makeIndexedPrimitive(
          "P3fNfW4f", points, {0, 1, 2, 0, 2, 3},
          [](const OvGraphics::OvVertexFormat& f, unsigned char* record, unsigned) {
            writeAttribute(f, record, OvGraphics::OvAttributeFormat::eNormal, {0.0, 0.0, 1.0});
            writeAttribute(f, record, OvGraphics::OvAttributeFormat::eWeight, {0.0, 1.0, 0.0, 0.0});
          });
      primitive->editVertexBuffer(0)->setVertexAttributeSemantic("Position Normal SkinningWeight");
      OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvGeometry> geometry(OvGraphics::OvGeometry::create());
      geometry->insertPrimitive(primitive, ~0u);
      node->setGeometry(geometry.get());
      node->setShader(shader.get());
      node->setBonesMatrix({bone});
      turned->insertChild(node, ~0u);
      return node;
    };
    // A second skinned ribbon of the same layout beside it, whose bone stays.
    skinnedRibbon(0.9, OvFoundation::OvMat4<float>(makeFrame(ToolVec(0.2, 0.0, 0.0), std::cos(0.1), 0.0, 0.0,
                                                             std::sin(0.1), ToolVec(1.0, 1.0, 1.0))));
    OvFoundation::OvMat4<float> bone(
        makeFrame(ToolVec(0.3, 0.9, 0.0), std::cos(0.4), 0.0, 0.0, std::sin(0.4), ToolVec(1.0, 1.0, 1.0)));
    OvSkinningNode* skinned = skinnedRibbon(0.0, bone);
    root->insertChild(plainRibbon(6, 1.3, shader.get()), ~0u);
    ASSERT_TRUE(mStage->insertChild(root, ~0u));
    const OvFoundation::OvMat4<float> later(
        makeFrame(ToolVec(-0.4, -0.2, 0.0), std::cos(-0.3), 0.0, 0.0, std::sin(-0.3), ToolVec(1.0, 1.0, 1.0)));
    skinned->setBonesMatrix({later});
    const std::vector<Pixel> moved = frame();
    skinned->setBonesMatrix({bone});
    const std::vector<Pixel> before = frame();
    std::string first;
    ASSERT_GT(countChangedPixels(before, moved, first), 20u) << "the bone moves the ribbon";

    c.run(root);
    first.clear();
    EXPECT_LE(countChangedPixels(before, frame(), first), c.edgePixels) << first;
    // The ribbon still follows its bone.
    std::vector<const OvShapeNode*> shapes;
    collectShapes(root, shapes);
    if (std::find(shapes.begin(), shapes.end(), skinned) == shapes.end()) {
      ADD_FAILURE() << "the skinned ribbon left the graph";
      mStage->removeChild(*root, true);
      continue;
    }
    skinned->setBonesMatrix({later});
    first.clear();
    EXPECT_LE(countChangedPixels(moved, frame(), first), c.edgePixels) << "moved afterwards\n" << first;
    mStage->removeChild(*root, true);
  }
  OvFoundation::OvApplicationSettingsManager::msGPUSkinningEnabled = savedSetting;
  EXPECT_TRUE(mReports.take().empty());
}

// A scene cut by an outline into the part inside it and the part outside it: the two parts
// drawn together in place of the scene show what it showed, switches and levels included.
// Pieces of a ribbon turned to the view by a billboard under a tilted transform, and of a
// ribbon drawn in the translucent unit, cut by an outline across them, draw as the ribbons
// drew: each piece keeps its shape's modifiers and sorting unit.
TEST_F(OvOptimizersDrawTest, CutPiecesDrawThroughTheModifiersAndUnitOfTheirShape)
{
  const OvFoundation::OvPolygon3<double> outline = {ToolVec(-0.3, -1.5, 0), ToolVec(0.4, -1.5, 0), ToolVec(0.5, 1.5, 0),
                                                    ToolVec(-0.4, 1.5, 0)};
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> shader(OvGraphics::OvShader::create());
  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  material->setEmissiveRGB(OvFoundation::OvColor(0.9f, 0.8f, 0.1f, 1.0f));
  shader->setMaterial(material);
  OvGroupNode* root = OvGroupNode::create();
  root->insertChild(plainRibbon(6, -1.0, shader.get()), ~0u);
  OvTransformNode* tilted =
      place(makeFrame(ToolVec(0.0, 0.0, 0.0), std::cos(0.6), std::sin(0.6), 0.0, 0.0, ToolVec(1.0, 1.0, 1.0)));
  root->insertChild(tilted, ~0u);
  OvShapeNode* facing = plainRibbon(6, -0.2, shader.get());
  facing->editShapeModifier().connectModifier(new OvBillboardModifier, 0);
  tilted->insertChild(facing, ~0u);
  OvShapeNode* translucent = plainRibbon(6, 0.2, shader.get());
  translucent->setSortingUnitName(OvGraphics::OvSorter::getDefaultTranslucentUnitName());
  root->insertChild(translucent, ~0u);
  ASSERT_TRUE(mStage->insertChild(root, ~0u));
  const std::vector<Pixel> before = frame();

  OvGroupNode* insides = OvGroupNode::create();
  OvGroupNode* outsides = OvGroupNode::create();
  ASSERT_TRUE(cutNodes(root, outline, OvFoundation::eAxisZ, insides, outsides, true));
  std::vector<const OvShapeNode*> pieces;
  collectShapes(insides, pieces);
  collectShapes(outsides, pieces);
  ASSERT_EQ(pieces.size(), 6u) << "each ribbon in two";
  unsigned translucentPieces = 0;
  for (const OvShapeNode* piece : pieces)
    translucentPieces += piece->getSortingUnitName() == OvGraphics::OvSorter::getDefaultTranslucentUnitName();
  EXPECT_EQ(translucentPieces, 2u);
  mStage->removeChild(*root, true);
  ASSERT_TRUE(mStage->insertChild(insides, ~0u));
  ASSERT_TRUE(mStage->insertChild(outsides, ~0u));
  std::string first;
  EXPECT_LE(countChangedPixels(before, frame(), first), 24u) << first;
  mStage->removeChild(*insides, true);
  mStage->removeChild(*outsides, true);
  EXPECT_TRUE(mReports.take().empty());
}

// Ribbons of sliver quads nine times as tall as wide and of plain quads, cut by outlines that
// run along the quads' shared sides, through their shared corners, or within a quarter of a
// degree of their long sides: the two parts draw what the ribbons drew, without cracks.
TEST_F(OvOptimizersDrawTest, CutsAlongSharedSidesAndAcrossSliversDrawTheRibbonsUnchanged)
{
  // The stage's frame, to lay the outline on the ribbons' own vertices.
  const OvFoundation::OvMat4<double> stage =
      makeFrame(ToolVec(0.1, 0.3, 0.0), std::cos(0.1), 0.0, 0.0, std::sin(0.1), ToolVec(1.7, 1.7, 1.7));
  const struct
  {
    const char* name;
    // In the ribbons' coordinates: slivers at y = -0.6, plain quads (0.25 wide) at y = 0.
    std::vector<OvFoundation::OvVec2<double>> outline;
  } cases[] = {
      {"along shared sides", {{-0.5, -1.0}, {0.5, -1.0}, {0.5, 1.0}, {-0.5, 1.0}}},
      {"through shared corners", {{-0.75, 0.0}, {0.25, -0.6}, {0.75, 0.45}, {-0.25, -0.15}}},
      {"nearly along the slivers' long sides", {{0.013, -1.5}, {0.6, -1.5}, {0.6, 1.5}, {0.0135, 1.5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> shader(OvGraphics::OvShader::create());
    OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
    material->setEmissiveRGB(OvFoundation::OvColor(0.9f, 0.7f, 0.2f, 1.0f));
    shader->setMaterial(material);
    OvGroupNode* root = OvGroupNode::create();
    root->insertChild(plainRibbon(40, -0.6, shader.get()), ~0u);
    root->insertChild(plainRibbon(8, 0.0, shader.get()), ~0u);
    ASSERT_TRUE(mStage->insertChild(root, ~0u));
    const std::vector<Pixel> before = frame();
    ASSERT_GT(std::count_if(before.begin(), before.end(), [](const Pixel& p) { return p != cBackground; }), 400)
        << "the ribbons fill a good part of the frame";

    OvFoundation::OvPolygon3<double> outline;
    for (const auto& p : c.outline) {
      ToolVec world;
      stage.transformPoint(ToolVec(p.x, p.y, 0.0), world);
      outline.addPoint(world);
    }
    OvGroupNode* insides = OvGroupNode::create();
    OvGroupNode* outsides = OvGroupNode::create();
    ASSERT_TRUE(cutNodes(root, outline, OvFoundation::eAxisZ, insides, outsides, true));
    std::vector<const OvShapeNode*> pieces;
    collectShapes(insides, pieces);
    collectShapes(outsides, pieces);
    EXPECT_EQ(pieces.size(), 4u) << "each ribbon in two";
    mStage->removeChild(*root, true);
    ASSERT_TRUE(mStage->insertChild(insides, ~0u));
    ASSERT_TRUE(mStage->insertChild(outsides, ~0u));
    std::string first;
    EXPECT_LE(countChangedPixels(before, frame(), first), 4u) << first;
    mStage->removeChild(*insides, true);
    mStage->removeChild(*outsides, true);
  }
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvOptimizersDrawTest, TheInsideAndOutsidePartsOfACutSceneDrawTheScene)
{
  // The outline runs across the ribbons as the camera sees them (world coordinates).
  const OvFoundation::OvPolygon3<double> outline = {ToolVec(-0.55, -1.3, 0), ToolVec(0.6, -1.1, 0),
                                                    ToolVec(0.4, 1.25, 0), ToolVec(-0.7, 0.9, 0)};
  for (const bool decorated : {true, false}) {
    SCOPED_TRACE(decorated ? "with switch and levels" : "without switch nor levels");
    std::vector<OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader>> held;
    std::vector<OvGraphics::OvShader*> shaders;
    const float emissive[3][3] = {{0.9f, 0.3f, 0.1f}, {0.2f, 0.9f, 0.3f}, {0.1f, 0.4f, 0.9f}};
    for (const auto& e : emissive) {
      OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
      OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
      material->setEmissiveRGB(OvFoundation::OvColor(e[0], e[1], e[2], 1.0f));
      shader->setMaterial(material);
      held.emplace_back(shader);
      shaders.push_back(shader);
    }
    OvGroupNode* root = buildDecoratedScene(shaders, decorated);
    ASSERT_TRUE(mStage->insertChild(root, ~0u));
    const std::vector<Pixel> before = frame();

    OvGroupNode* insides = OvGroupNode::create();
    OvGroupNode* outsides = OvGroupNode::create();
    ASSERT_TRUE(cutNodes(root, outline, OvFoundation::eAxisZ, insides, outsides, true));
    std::vector<const OvShapeNode*> inside, outside, source;
    collectShapes(insides, inside);
    collectShapes(outsides, outside);
    collectShapes(root, source);
    EXPECT_GT(inside.size() + outside.size(), source.size()) << "some shapes are cut in two";
    std::string first;
    EXPECT_EQ(countChangedPixels(before, frame(), first), 0u) << "the source is untouched\n" << first;
    mStage->removeChild(*root, true);
    ASSERT_TRUE(mStage->insertChild(insides, ~0u));
    ASSERT_TRUE(mStage->insertChild(outsides, ~0u));
    const std::vector<Pixel> after = frame();
    first.clear();
    // New vertices on the outline are interpolated in single precision: a pixel whose centre
    // lies on a cut may fall to the other side.
    EXPECT_LE(countChangedPixels(before, after, first), 24u) << first;
    mStage->removeChild(*insides, true);
    mStage->removeChild(*outsides, true);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// The triangles that draw something, each written from its smallest corner on and sorted, so
// that two lists are equal when they draw the same faces turned the same way, in any order.
std::vector<std::array<double, 9>> facesOf(const std::vector<ToolTriangle>& triangles)
{
  std::vector<std::array<double, 9>> faces;
  for (const ToolTriangle& t : triangles) {
    if ((t[1] - t[0]).cross(t[2] - t[0]).getLength() < 1e-9)
      continue;
    unsigned first = 0;
    for (unsigned k = 1; k < 3; ++k)
      if (std::make_tuple(t[k].x, t[k].y, t[k].z) < std::make_tuple(t[first].x, t[first].y, t[first].z))
        first = k;
    std::array<double, 9> face;
    for (unsigned k = 0; k < 3; ++k) {
      const ToolVec& corner = t[(first + k) % 3];
      // Rounded so that a copy baked and brought back in single precision compares equal.
      for (unsigned c = 0; c < 3; ++c)
        face[3 * k + c] = std::round(corner[c] * 1e4) / 1e4;
    }
    faces.push_back(face);
  }
  std::sort(faces.begin(), faces.end());
  return faces;
}

// A geometry held by a shape of the walked graph and by a shape elsewhere: whatever the
// optimiser does to the first, the other keeps its triangles where they were.
TEST(OvOptimizersSharedGeometryTest, AShapeOutsideTheWalkKeepsItsTriangles)
{
  const struct
  {
    const char* name;
    std::function<void(OvNodeInterface*)> run;
  } cases[] = {
      {"flatten, shapes gathered", optimise<OvFlattenVisitor>()},
      {"flatten, hierarchy kept",
       optimise<OvFlattenVisitor>([](OvFlattenVisitor& v) { v.setOptions(OvFlattenVisitor::eKeepHierarchy); })},
      {"shader shape merger", [](OvNodeInterface* root) { OvShaderShapeMergerAction().apply(root); }},
      {"shape merger", optimise<OvShapeMergerVisitor>()},
      {"stripifier, remapped", optimise<OvStripifierVisitor>([](OvStripifierVisitor& v) {
         OvStripifierVisitor::Options options;
         options.remapIndices = true;
         v.setOptions(options);
       })},
      {"vertex cache", optimise<OvTootlelizerVisitor>()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> shader(OvGraphics::OvShader::create());
    OvGroupNode* top = OvGroupNode::create();
    OvGroupNode* root = buildScene(shader.get());
    top->insertChild(root, ~0u);
    std::vector<const OvShapeNode*> walked;
    collectShapes(root, walked);
    OvTransformNode* elsewhere =
        place(makeFrame(ToolVec(2, 0, 1), std::cos(0.6), 0.2, 0.0, std::sin(0.6), ToolVec(1.2, 0.7, 1.0)));
    top->insertChild(elsewhere, ~0u);
    std::vector<OvShapeNode*> outside;
    for (const OvShapeNode* shape : walked) {
      OvShapeNode* other = OvShapeNode::create();
      other->setGeometry(const_cast<OvShapeNode*>(shape)->editGeometry());
      other->setShader(shader.get());
      elsewhere->insertChild(other, ~0u);
      outside.push_back(other);
    }
    std::vector<std::vector<std::array<double, 9>>> before;
    for (const OvShapeNode* other : outside)
      before.push_back(facesOf(worldTrianglesOf(*other)));
    c.run(root);
    for (size_t i = 0; i < outside.size(); ++i)
      EXPECT_TRUE(before[i] == facesOf(worldTrianglesOf(*outside[i]))) << "shape " << i << " outside the walk";
    top->destroy(true);
  }
}

} // namespace OvOptimizersDrawTestCases
