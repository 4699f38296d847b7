/*
 * Runs scene graph visitors over small hand-built graphs and checks what they change: mipmap
 * filters, blend state and texture URLs, shared shaders, ray intersection trees and the load
 * attributes of cache groups. The helpers build a triangle or fan shape, and the tests hang it
 * under a root, often behind a decorator, so that the visitor has to get through that decorator to
 * find it. A node or optimizer action then walks the graph, and the result is read back from the
 * shapes or primitives rather than from the visitor alone. Roots are raw pointers ended with
 * destroy(true), so checks on the graph come before that call, and an object needed later is held
 * by a smart pointer. The table-driven tests build a fresh graph and visitor per row, so rows do
 * not influence one another.
 */
#include "SceneToolsPackage/OvLoadPreparationVisitors.h"
#include "SceneToolsPackage/OvTextureVisitors.h"

#include "SceneToolsPackage/OvOptimizerAction.h"
#include "SceneToolsPackage/Tests/OvSceneToolsTestSupport.h"

#include "GraphicsPackage/OvAlphaFunction.h"
#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvBQOTree.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "SceneGraphPackage/OvAnimationDecorator.h"
#include "SceneGraphPackage/OvCacheGroupNode.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvNodeAction.h"
#include "SceneGraphPackage/OvNodeDecorator.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "FieldPackage/OvField.h"
#include "MathPackage/OvBox.h"
#include "MathPackage/OvColor.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ObjectPackage/Tests/OvTemporaryFolder.h"
#include "StreamPackage/OvCodecPostProcess.h"
#include "StreamPackage/OvIOManager.h"
#include "ObjectPackage/OvURL.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvTextureAndLoadVisitorsTestCases {

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::OvColor;
using OvFoundation::OvURL;
using OvGraphics::OvGraphicsObjectPointer;
using OvGraphics::OvShader;
using OvGraphics::OvTexture;

::testing::Environment* const gTextureAndLoadEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// Gives a shape with one triangle and no shader. The blend test depends on the missing shader to
// check that such a shape is left alone.
OvShapeNode* triangleShape()
{
  return makeToolShape(
      {makeIndexedPrimitive("P3f", {ToolVec(0, 0, 0), ToolVec(1, 0, 0), ToolVec(0, 1, 0)}, {0, 1, 2})});
}

// The image and the set are held only while the texture is made; their local references end on
// return. The caller gets a raw texture pointer and is expected to hand it to a unit state.
OvTexture* colouredTexture(const OvColor& colour)
{
  OvGraphicsObjectPointer<OvGraphics::OvImage> image(OvGraphics::OvImage::create(colour, 4, 4));
  OvGraphicsObjectPointer<OvGraphics::OvImageSet> set(OvGraphics::OvImageSet::create());
  set->push(*image);
  return OvTexture::create(*set);
}

// A shape whose shader holds one unit per texture, behind a decorator when asked.
OvShapeNode* texturedShape(OvNodeInterface* parent, const std::vector<OvTexture*>& textures, bool decorated = false)
{
  OvShapeNode* shape = triangleShape();
  // Keeps the shader alive while its units are added. The reference is dropped on return, after
  // which the shape is what holds the shader.
  OvGraphicsObjectPointer<OvShader> shader(OvShader::create());
  // The index ~0u appends, so the order of the list is the order of the units: with {zero, one},
  // zero lands on unit 0 and one on unit 1.
  for (OvTexture* texture : textures) {
    OvGraphics::OvTextureUnitState* unit = OvGraphics::OvTextureUnitState::create();
    unit->setTexture(texture);
    shader->insertTextureUnitState(unit, ~0u);
  }
  shape->setShader(shader.get());
  parent->insertChild(shape, ~0u);
  if (decorated) {
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile in a
    // function returning a pointer. The decorator is created inside the macro, so removing the
    // check would also remove the decorator.
    EXPECT_NE(OvNodeDecorator::create(OvAnimationDecorator::getType(), shape), nullptr);
  }
  return shape;
}

// Reads through the shape, so a test sees what the shape would draw with. The shape must have a
// shader and the unit must exist, as neither is checked here.
const OvTexture* textureOf(const OvShapeNode& shape, unsigned unit)
{
  return shape.getShader()->getTextureUnitState(unit)->getTexture();
}

// ---- Texture visitors -----------------------------------------------------------------------

TEST(OvTextureVisitorsTest, AddMipmapChangesUnitZeroOnlyAndMarksItsParameters)
{
  // Both textures start at eMinNearest, a value that differs from the two filters the visitor can
  // set here, so a changed filter is always visible. A null pattern keeps the visitor's default,
  // which has to match a texture without a URL.
  const struct
  {
    const char* name;
    bool remove;
    const char* pattern;
    OvTexture::OvMinifyFilter expected;
  } cases[] = {
      {"default: trilinear", false, nullptr, OvTexture::eMinLinearMipmapLinear},
      {"remove mipmaps: linear", true, nullptr, OvTexture::eMinLinear},
      {"no match: unchanged", false, "^never$", OvTexture::eMinNearest},
  };
  for (const auto& c : cases) {
    // Adds the row's name to the failures reported in this scope; without it a failing row could
    // not be told from the others.
    SCOPED_TRACE(c.name);
    OvGroupNode* root = OvGroupNode::create();
    OvTexture* zero = colouredTexture(OvColor::white);
    OvTexture* one = colouredTexture(OvColor::black);
    zero->setMinifyFilter(OvTexture::eMinNearest);
    one->setMinifyFilter(OvTexture::eMinNearest);
    OvShapeNode* shape = texturedShape(root, {zero, one}, true);
    // Clears marks left by the setup above, such as the one from setMinifyFilter, so the flag
    // tested below can come only from the visitor.
    zero->resetParameterModified();
    OvAddMipmapVisitor visitor;
    visitor.setRemoveMipmap(c.remove);
    if (c.pattern != nullptr)
      visitor.setTextureRegexp(c.pattern);
    OvNodeAction().apply(visitor, root);
    EXPECT_EQ(textureOf(*shape, 0)->getMinifyFilter(), c.expected);
    // The pattern doubles as the expected outcome: the only row that sets one matches nothing, so
    // it alone must leave the parameters unmarked. A new row with a matching pattern would need
    // its own expected value.
    EXPECT_EQ(textureOf(*shape, 0)->isParameterModified(), c.pattern == nullptr);
    EXPECT_EQ(textureOf(*shape, 1)->getMinifyFilter(), OvTexture::eMinNearest) << "only unit 0";
    root->destroy(true);
  }
}

TEST(OvTextureVisitorsTest, BlendTextureNameGivesTheFunctionsToMatchingShaders)
{
  // The graph holds a textured shape and one without a shader. No pattern is set, so the textured
  // shape must match by default, while the bare one must be passed over without a shader being
  // made for it.
  OvGroupNode* root = OvGroupNode::create();
  OvShapeNode* shape = texturedShape(root, {colouredTexture(OvColor::white)});
  OvShapeNode* bare = triangleShape();
  root->insertChild(bare, ~0u);
  OvGraphics::OvBlendFunction blend;
  blend.setSource(OvGraphics::OvBlendFunction::eSrcAlpha);
  OvBlendTextureNameVisitor visitor;
  visitor.setBlendFunction(blend);
  // The two activations get opposite values, so mixing up blend and alpha in the visitor would
  // fail the checks below.
  visitor.setBlendFunctionActivation(OvFoundation::eEnabled);
  visitor.setAlphaFunctionActivation(OvFoundation::eDisabled);
  OvNodeAction().apply(visitor, root);
  EXPECT_EQ(shape->getShader()->getBlendFunctionActivation(), OvFoundation::eEnabled);
  EXPECT_TRUE(shape->getShader()->getBlendFunction() == blend);
  EXPECT_EQ(shape->getShader()->getAlphaFunctionActivation(), OvFoundation::eDisabled);
  EXPECT_EQ(bare->getShader(), nullptr);
  root->destroy(true);
}

// Files of the test's own folder: a PNG image at textures/wall.png only.
class OvChangeTextureURLVisitorTest : public ::testing::Test
{
protected:
  // A fatal failure here makes googletest skip the test body. ASSERT_NO_FATAL_FAILURE is needed
  // because an ASSERT failing inside create() would return only from create().
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(mFolder.create("ov-texture-url-"));
    // Made before the image is saved, since the image is written into this folder.
    std::filesystem::create_directory(mFolder.getPath() / "textures");
    OvGraphicsObjectPointer<OvGraphics::OvImage> image(OvGraphics::OvImage::create(OvColor::white, 4, 4));
    ASSERT_TRUE(OvFoundation::OvIOManager::get().saveObject(url("textures/wall.png"), image.get(),
                                                            OvFoundation::OvSaveAttribute::null()));
    // Installed last, so that reports raised while saving the image are not collected with those
    // of the test body.
    mReports.install(32);
  }
  void TearDown() override
  {
    // Undoes SetUp in reverse order: the collector goes first, then the folder with its files.
    mReports.uninstall();
    mFolder.remove();
  }
  // Turns a name relative to the test's folder into a URL, so tests can write "textures/wall.png"
  // whatever the folder is called. The file need not exist.
  OvURL url(const std::string& name) const
  {
    OvURL result;
    result.fromLocalPath((mFolder.getPath() / name).string());
    return result;
  }

  OvFoundation::Testing::OvTemporaryFolder mFolder;
  OvFoundation::Testing::OvReportCollector mReports;
};

TEST_F(OvChangeTextureURLVisitorTest, TifNamesBecomePngNamesAndOthersStay)
{
  // Neither wall.tif nor wall.jpg is on disk; the first row is renamed to a file that does exist.
  // The visitor keeps its default settings, so the rows describe its default replacement. A null
  // name stands for a texture that never got a URL.
  const struct
  {
    const char* name;
    const char* before;
    const char* after;
  } cases[] = {
      {"tif to png", "textures/wall.tif", "textures/wall.png"},
      {"jpg stays", "textures/wall.jpg", "textures/wall.jpg"},
      {"null stays", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvGroupNode* root = OvGroupNode::create();
    OvTexture* texture = colouredTexture(OvColor::black);
    if (c.before != nullptr)
      // The name alone, without loading from it.
      texture->OvGraphics::OvGraphicsObject::setURL(url(c.before));
    OvShapeNode* shape = texturedShape(root, {texture}, true);
    OvChangeTextureURLVisitor visitor;
    OvNodeAction().apply(visitor, root);
    // URLs are compared as strings; the row without a name must give the same string as the null
    // URL.
    const OvURL expected = c.after != nullptr ? url(c.after) : OvURL::null;
    EXPECT_EQ(textureOf(*shape, 0)->getURL().toString(), expected.toString());
    root->destroy(true);
  }
}

// ---- Shared materials -----------------------------------------------------------------------

// Shaders equal in everything that draws share the first one met; a shader of another
// program is kept, since the shape would draw with the other program.
TEST(OvSharedMaterialVisitorTest, EqualShadersAreSharedAndKeepTheirPrograms)
{
  // One unit state serves all the shaders, because units count as equal only when they are the
  // same object: the row that puts a newly created unit on the second shader expects no sharing.
  OvGraphicsObjectPointer<OvGraphics::OvTextureUnitState> unit(OvGraphics::OvTextureUnitState::create());
  // Returns a raw pointer that the caller must put in a smart pointer. Each call makes its own
  // material, so the "equal" row also shows that materials are compared by value and not by
  // address.
  auto shaderWith = [&](const OvColor& diffuse) {
    OvShader* shader = OvShader::create();
    shader->insertTextureUnitState(unit.get(), ~0u);
    OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
    material->setDiffuseRGB(diffuse);
    shader->setMaterial(material);
    shader->enableMaterial();
    return shader;
  };
  // The ASSERT returns only from this lambda. A program that fails to be added is reported, but
  // the row goes on.
  auto addProgram = [](OvShader& s) {
    ASSERT_TRUE(s.addProgramsAsString("void main() { gl_Position = gl_Vertex; }",
                                      "void main() { gl_FragColor = vec4(1.0); }", "SharedMaterialProgram"));
  };
  const struct
  {
    const char* name;
    // A std::function and not a plain function pointer, because some rows capture addProgram. The
    // rows use it to make the second shader, and at times the first, differ from the common start.
    std::function<void(OvShader& first, OvShader& second)> arrange;
    bool shared;
  } cases[] = {
      {"equal", [](OvShader&, OvShader&) {}, true},
      {"a program on one side only", [&](OvShader&, OvShader& s) { addProgram(s); }, false},
      {"programs differ, both switched off",
       [&](OvShader& f, OvShader& s) {
         // Only the second shader gets a program, yet sharing is expected: with programs disabled
         // on both sides the difference draws nothing. The disabling comes after the program is
         // added, so it decides the final activation.
         addProgram(s);
         f.setProgramActivation(OvFoundation::eDisabled);
         s.setProgramActivation(OvFoundation::eDisabled);
       },
       true},
      {"program activations differ", [](OvShader&, OvShader& s) { s.setProgramActivation(OvFoundation::eEnabled); },
       false},
      {"the same program state",
       [&](OvShader& f, OvShader& s) {
         // Both shaders end up pointing at one program state object. The const_cast is needed
         // because the getter gives a const pointer and the setter takes a mutable one.
         addProgram(f);
         s.setProgramState(const_cast<OvGraphics::OvProgramState*>(f.getProgramState()));
       },
       true},
      {"alpha functions differ, both disabled",
       [](OvShader&, OvShader& s) { s.editAlphaFunction().setReferenceValue(0.5f); }, true},
      {"alpha functions differ, both enabled",
       [](OvShader&, OvShader& s) { s.editAlphaFunction().setReferenceValue(0.5f); }, false},
      {"another unit state object",
       [](OvShader&, OvShader& s) { s.setTextureUnitState(OvGraphics::OvTextureUnitState::create(), 0); }, false},
      // The units are drawn on one shader and left out on the other.
      {"texturing switched off on one",
       [](OvShader&, OvShader& s) { s.setTexturingActivation(OvFoundation::eDisabled); }, false},
      {"texturing switched off on both",
       [](OvShader& f, OvShader& s) {
         // With texturing off on both sides the shaders draw alike and are shared, whereas the row
         // that switches off only one must keep two.
         f.setTexturingActivation(OvFoundation::eDisabled);
         s.setTexturingActivation(OvFoundation::eDisabled);
       },
       true},
      {"back faces lit on one",
       [](OvShader&, OvShader& s) { s.setLightModelTwoSideActivation(OvFoundation::eEnabled); }, false},
      {"alpha to coverage on one",
       [](OvShader&, OvShader& s) { s.setAlphaToCoverageActivation(OvFoundation::eEnabled); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvGroupNode* root = OvGroupNode::create();
    // Held here so that both shaders outlive the change of b's shader and the destruction of the
    // graph; first.get() stays a valid pointer to compare with.
    OvGraphicsObjectPointer<OvShader> first(shaderWith(OvColor::white)), second(shaderWith(OvColor::white));
    // The row's name steers the setup: only a name containing "both enabled" turns the alpha
    // functions on. Renaming that row would silently disable them, and its expected result would
    // no longer hold.
    const bool enabled = std::string(c.name).find("both enabled") != std::string::npos;
    for (OvShader* s : {first.get(), second.get()})
      s->setAlphaFunctionActivation(enabled ? OvFoundation::eEnabled : OvFoundation::eDisabled);
    // Runs after the common alpha activation, so a row can override it.
    c.arrange(*first, *second);
    OvShapeNode* a = triangleShape();
    OvShapeNode* b = triangleShape();
    a->setShader(first.get());
    b->setShader(second.get());
    root->insertChild(a, ~0u);
    root->insertChild(b, ~0u);
    OvSharedMaterialVisitor visitor;
    OvNodeAction().apply(visitor, root);
    // Shape a is inserted first and so met first, which makes its shader the one kept. A shared
    // row ends with b on that shader, one distinct material and one shared; otherwise there are
    // two distinct and none shared.
    EXPECT_EQ(b->getShader() == first.get(), c.shared);
    EXPECT_EQ(visitor.getNbSharedMaterials(), c.shared ? 1u : 0u);
    EXPECT_EQ(visitor.getNbMaterials(), c.shared ? 1u : 2u);
    root->destroy(true);
    // Must bring both counts back to zero, so that the visitor can start over on another graph.
    visitor.initialize();
    EXPECT_EQ(visitor.getNbMaterials(), 0u);
    EXPECT_EQ(visitor.getNbSharedMaterials(), 0u);
  }
}

// The shaders met stay alive while the visitor holds them: a second walk after the first
// graph is gone compares against live shaders.
TEST(OvSharedMaterialVisitorTest, ASecondWalkAfterTheFirstGraphIsGoneIsSafe)
{
  OvSharedMaterialVisitor visitor;
  for (int walk = 0; walk < 2; ++walk) {
    OvGroupNode* root = OvGroupNode::create();
    OvShapeNode* shape = triangleShape();
    // The local reference ends with each pass and the graph is destroyed just before, which leaves
    // the visitor as the one remaining holder of the first shader when the second walk compares
    // against it.
    OvGraphicsObjectPointer<OvShader> shader(OvShader::create());
    shape->setShader(shader.get());
    root->insertChild(shape, ~0u);
    OvNodeAction().apply(visitor, root);
    root->destroy(true);
  }
  // Counts add up over walks, as nothing calls initialize() in between. The first walk gives 1
  // distinct and 0 shared; the second meets an equal default shader and gives 1 and 1.
  EXPECT_EQ(visitor.getNbMaterials(), 1u);
  EXPECT_EQ(visitor.getNbSharedMaterials(), 1u);
}

// ---- Accelerators ---------------------------------------------------------------------------

OvGraphics::OvPrimitive* fan(unsigned n)
{
  // Builds n triangles around point 0 from n + 1 rim points. For n = 64 there are 66 points and
  // the last triangle is (0, 64, 65). The rim then spans 0.05 * 64 = 3.2 radians, less than a full
  // turn, so the triangles do not overlap.
  std::vector<ToolVec> points = {ToolVec(0, 0, 0)};
  std::vector<uint32_t> indices;
  for (unsigned i = 0; i <= n; ++i)
    points.push_back(ToolVec(std::cos(0.05 * i), std::sin(0.05 * i), 0));
  for (unsigned i = 0; i < n; ++i)
    indices.insert(indices.end(), {0u, i + 1, i + 2});
  return makeIndexedPrimitive("P3f", points, indices);
}

TEST(OvGenerateRayIntersectAcceleratorVisitorTest, WhichPrimitivesGetAnAccelerator)
{
  // The first two rows fix the default minimum as inclusive: 63 triangles get no tree and 64 do.
  // The later rows keep 64 and change one condition, so a refusal can be put down to that
  // condition; the last lowers the minimum to 10 and meets it exactly.
  const struct
  {
    const char* name;
    unsigned triangles;
    // Both functions may be empty, and calling an empty std::function throws, hence the tests
    // before the calls below.
    std::function<void(OvGraphics::OvPrimitive&)> change;
    std::function<void(OvGenerateRayIntersectAcceleratorVisitor&)> settings;
    bool accelerated;
  } cases[] = {
      {"63 triangles", 63, nullptr, nullptr, false},
      {"64 triangles", 64, nullptr, nullptr, true},
      {"a dynamic buffer", 64, [](OvGraphics::OvPrimitive& p) { p.editVertexBuffer(0)->setStatic(false); }, nullptr,
       false},
      {"a dynamic buffer with generate-for-dynamic", 64,
       [](OvGraphics::OvPrimitive& p) { p.editVertexBuffer(0)->setStatic(false); },
       [](OvGenerateRayIntersectAcceleratorVisitor& v) { v.setGenerateForDynamicPrimitive(true); }, true},
      {"two vertex buffers", 64,
       [](OvGraphics::OvPrimitive& p) {
         // The second buffer is a copy of the first, so the number of buffers alone is what rules
         // the primitive out. The cast brings the clone back to its concrete type for the
         // insertion.
         OvGraphicsObjectPointer<OvGraphics::OvVertexBuffer> copy(
             dynamic_cast<OvGraphics::OvVertexBuffer*>(p.getVertexBuffer(0)->clone()));
         p.insertVertexBuffer(copy.get(), ~0u);
       },
       nullptr, false},
      {"no vertex buffer", 64, [](OvGraphics::OvPrimitive& p) { p.removeVertexBuffer(0, true); }, nullptr, false},
      {"a lower minimum", 10, nullptr,
       [](OvGenerateRayIntersectAcceleratorVisitor& v) { v.setPrimitiveMinimalNumberOfTriangles(10); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvGroupNode* root = OvGroupNode::create();
    OvGraphics::OvPrimitive* primitive = fan(c.triangles);
    // Applied before the primitive goes into a shape, so the visitor meets it in its final form.
    if (c.change)
      c.change(*primitive);
    OvShapeNode* shape = makeToolShape({primitive});
    root->insertChild(shape, ~0u);
    OvGenerateRayIntersectAcceleratorVisitor visitor;
    if (c.settings)
      c.settings(visitor);
    OvOptimizerAction().apply(visitor, root);
    EXPECT_EQ(primitive->getRayIntersectAccelerator() != nullptr, c.accelerated);
    root->destroy(true);
  }
}

TEST(OvGenerateRayIntersectAcceleratorVisitorTest, AnExistingTreeIsKeptUnlessForcedAndASharedGeometryGetsOne)
{
  OvGroupNode* root = OvGroupNode::create();
  OvGraphics::OvPrimitive* primitive = fan(64);
  OvShapeNode* a = makeToolShape({primitive});
  OvShapeNode* b = OvShapeNode::create();
  // Both shapes use one geometry, so the walk reaches the same primitive twice, the second time
  // behind a decorator.
  b->setGeometry(a->getGeometry());
  root->insertChild(a, ~0u);
  root->insertChild(b, ~0u);
  ASSERT_NE(OvNodeDecorator::create(OvAnimationDecorator::getType(), b), nullptr);
  OvGenerateRayIntersectAcceleratorVisitor visitor;
  OvOptimizerAction().apply(visitor, root);
  const OvGraphics::OvBQOTree* first = primitive->getRayIntersectAccelerator();
  ASSERT_NE(first, nullptr);
  // A single reference shows that the visitor keeps no hold on the tree after the walk.
  EXPECT_EQ(first->getNbReferences(), 1u) << "held by the primitive alone";
  OvOptimizerAction().apply(visitor, root);
  EXPECT_EQ(primitive->getRayIntersectAccelerator(), first) << "kept";
  // The clone is a separate object owned by the caller, so forcing regeneration on it leaves the
  // first visitor's settings alone.
  std::unique_ptr<OvGenerateRayIntersectAcceleratorVisitor> forced(visitor.clone());
  forced->setForceRegeneration(true);
  OvOptimizerAction().apply(*forced, root);
  EXPECT_NE(primitive->getRayIntersectAccelerator(), nullptr);
  EXPECT_NE(primitive->getRayIntersectAccelerator(), first) << "regenerated";
  root->destroy(true);
}

// ---- Load attributes ------------------------------------------------------------------------

class CountingPostProcess : public OvFoundation::OvCodecPostProcess
{
public:
  // Gives null when memory runs out instead of throwing.
  OvFoundation::OvCodecPostProcess* clone() const override { return new (std::nothrow) CountingPostProcess(*this); }
  // Leaves the objects untouched and reports success. The tests look at how many post-processes an
  // attribute holds, not at what they do.
  bool process(std::vector<OvFoundation::OvObject*>&) override { return true; }
};

class OvPropagateLoadAttributeVisitorTest : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(mFolder.create("ov-load-attribute-")); }
  void TearDown() override { mFolder.remove(); }
  // A cache group of a file never read: its bound is given, so nothing asks for it.
  OvCacheGroupNode* cacheGroup(const std::string& name)
  {
    // The file is named inside the test's folder but never written. The callers check the result
    // for null before using it.
    OvURL where;
    where.fromLocalPath((mFolder.getPath() / name).string());
    return OvCacheGroupNode::create(where, OvFoundation::OvBox<double>(OvFoundation::OvVec3<double>(0, 0, 0),
                                                                       OvFoundation::OvVec3<double>(1, 1, 1)));
  }

  OvFoundation::Testing::OvTemporaryFolder mFolder;
};

TEST_F(OvPropagateLoadAttributeVisitorTest, MergeKeepsOwnPropertiesFillsTheWorldFrameAndAppendsPostProcesses)
{
  OvTransformNode* root = OvTransformNode::create();
  OvFoundation::OvMat4<double> frame;
  // The last column holds the translation, here (5, 0, -2). It becomes the world frame of the
  // cache group below, which has no frame of its own set.
  frame(0, 3) = 5.0;
  frame(2, 3) = -2.0;
  root->setLocalFrame(frame);
  OvCacheGroupNode* group = cacheGroup("merged.k3a");
  ASSERT_NE(group, nullptr);
  root->insertChild(group, ~0u);
  OvShapeNode* shape = triangleShape();
  root->insertChild(shape, ~0u);

  // "Own" exists only here and "Shared" in both attributes with different values, so the result
  // tells which side wins.
  OvFoundation::OvRCPointer<OvFoundation::OvLoadAttribute> own(new OvFoundation::OvLoadAttribute);
  own->setPropertyValue("Own", OvFoundation::OvField(int32_t(1)));
  own->setPropertyValue("Shared", OvFoundation::OvField(int32_t(2)));
  ASSERT_TRUE(group->setLoadAttribute(own.getPointer()));
  // The node stored its world frame; an identity left there is filled in by the merge.
  const_cast<OvFoundation::OvLoadAttribute*>(group->getLoadAttribute())
      ->setPropertyValue("WorldFrame", OvFoundation::OvField(OvFoundation::OvMat4<double>()));

  OvFoundation::OvRCPointer<OvFoundation::OvLoadAttribute> given(new OvFoundation::OvLoadAttribute);
  given->setPropertyValue("Shared", OvFoundation::OvField(int32_t(3)));
  given->pushPostProcess(OvFoundation::OvLoadAttribute::OvPostProcessPointer(new CountingPostProcess));
  // Overwrite is left at its default, which merges.
  OvPropagateLoadAttributeVisitor visitor;
  // Given twice on purpose: the second call must replace the first, as a single walk is expected
  // to append one post-process and not two.
  visitor.setLoadAttribute(given.getPointer());
  visitor.setLoadAttribute(given.getPointer());
  OvOptimizerAction().apply(visitor, root);
  const OvFoundation::OvLoadAttribute* merged = group->getLoadAttribute();
  ASSERT_NE(merged, nullptr);
  // "Own" keeps the node's 1, while "Shared" goes from the node's 2 to the visitor's 3: on a clash
  // the visitor's value wins.
  EXPECT_EQ(merged->getPropertyValue("Own").toInt(), 1);
  EXPECT_EQ(merged->getPropertyValue("Shared").toInt(), 3);
  EXPECT_TRUE(merged->getPropertyValue("WorldFrame").getValue<OvFoundation::OvMat4<double>>() ==
              group->getWorldFrame());
  // Shows that the world frame is not the identity; otherwise the comparison above would hold even
  // if the merge had filled in nothing.
  EXPECT_DOUBLE_EQ(group->getWorldFrame()(0, 3), 5.0);
  EXPECT_EQ(merged->getNbPostProcess(), 1u);
  OvOptimizerAction().apply(visitor, root);
  // The attribute is fetched again and not read through the earlier pointer, so the check holds
  // whether the visitor edits it in place or puts a new one on the node.
  EXPECT_EQ(group->getLoadAttribute()->getNbPostProcess(), 2u) << "merging twice appends twice";
  // The plain shape beside the cache group must still hang from the root after both walks.
  EXPECT_EQ(shape->getParent(), root);
  root->destroy(true);
}

TEST_F(OvPropagateLoadAttributeVisitorTest, OverwriteGivesEveryCacheGroupTheVisitorsAttribute)
{
  OvGroupNode* root = OvGroupNode::create();
  OvCacheGroupNode* first = cacheGroup("first.k3a");
  OvCacheGroupNode* second = cacheGroup("second.k3a");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  root->insertChild(first, ~0u);
  root->insertChild(second, ~0u);
  // Only the first group gets an attribute of its own, so the walk covers both replacing one and
  // supplying one where the test set none.
  OvFoundation::OvRCPointer<OvFoundation::OvLoadAttribute> own(new OvFoundation::OvLoadAttribute);
  own->setPropertyValue("Own", OvFoundation::OvField(int32_t(1)));
  ASSERT_TRUE(first->setLoadAttribute(own.getPointer()));
  OvFoundation::OvRCPointer<OvFoundation::OvLoadAttribute> given(new OvFoundation::OvLoadAttribute);
  given->setPropertyValue("Given", OvFoundation::OvField(int32_t(7)));
  OvPropagateLoadAttributeVisitor visitor;
  visitor.setOverwrite(true);
  visitor.setLoadAttribute(given.getPointer());
  // The walk uses the clone, which shows that it carries the overwrite flag and the attribute
  // along. The pointer comparison shows that the attribute is shared, so a change made through one
  // visitor is seen by the other.
  std::unique_ptr<OvPropagateLoadAttributeVisitor> copy(visitor.clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getLoadAttribute(), given.getPointer()) << "the copy shares the attribute";
  OvOptimizerAction().apply(*copy, root);
  for (const OvCacheGroupNode* group : {first, second}) {
    ASSERT_NE(group->getLoadAttribute(), nullptr);
    EXPECT_EQ(group->getLoadAttribute()->getPropertyValue("Given").toInt(), 7);
    // Tells overwriting from merging: a merge would have kept "Own" on the first group.
    EXPECT_FALSE(group->getLoadAttribute()->hasProperty("Own"));
  }
  root->destroy(true);
}

} // namespace OvTextureAndLoadVisitorsTestCases
