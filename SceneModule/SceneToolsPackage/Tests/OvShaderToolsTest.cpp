/*
 * Tests the visitors that copy, spread and install shaders, the comparison that decides whether
 * two shaders may share a merged shape, and the merger itself. The tests build small graphs in
 * code, run a visitor over them, and then look at shader pointers, reference counts, parents or
 * triangles. Those that check places record world-space triangles or vertices before the merge,
 * because the original shapes leave the graph, and compare them with the merged result. A test
 * keeps its shaders in counted pointers of its own and ends its graph with destroy(true), so
 * expected reference counts include the test's share.
 */
#include "SceneToolsPackage/OvShaderShapeMerger.h"
#include "SceneToolsPackage/OvShaderVisitors.h"

#include "SceneToolsPackage/OvOptimizerAction.h"
#include "SceneToolsPackage/Tests/OvCollisionTestSupport.h"
#include "SceneToolsPackage/Tests/OvSceneToolsTestSupport.h"

#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramSection.h"
#include "GraphicsPackage/OvProgramState.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureSemanticManager.h"
#include "ResourcePackage/OvTextureTransformer.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "SceneGraphPackage/OvAnimationDecorator.h"
#include "SceneGraphPackage/OvCacheGroupNode.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvDepthOffsetModifier.h"
#include "SceneGraphPackage/OvLODDecorator.h"
#include "SceneGraphPackage/OvNodeDecorator.h"
#include "SceneGraphPackage/OvNodeExtension.h"
#include "ScenePassPackage/OvPassExtension.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ViewPackage/OvSorter.h"

#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvURL.h"
#include "GraphicsPackage/Tests/OvClipSpaceSquare.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvShaderToolsTestCases {

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::OvColor;
using OvGraphics::OvGraphicsObjectPointer;
using OvGraphics::OvShader;

::testing::Environment* const gShaderToolsEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// A right triangle with legs of length 1 in the plane z = 0, shifted along x: offset 4 puts it
// between x = 4 and x = 5. Steps of 2 keep the triangles of a test apart, so each can be
// recognised after a merge. The shape has no shader until a test sets one, and the caller owns it
// until it is inserted.
OvShapeNode* triangleShape(const std::string& name, double offset = 0.0, const std::string& format = "P3fNf")
{
  OvShapeNode* shape = makeToolShape(
      {makeIndexedPrimitive(format, {ToolVec(offset, 0, 0), ToolVec(offset + 1, 0, 0), ToolVec(offset, 1, 0)},
                            {0, 1, 2}, [](const OvGraphics::OvVertexFormat& f, unsigned char* record, unsigned) {
                              writeAttribute(f, record, OvGraphics::OvAttributeFormat::eNormal, {0, 0, 1});
                            })});
  shape->setName(name);
  return shape;
}

// The returned pointer is the test's own reference, so a shader that nothing else holds has a
// count of 1.
OvGraphicsObjectPointer<OvShader> newShader()
{
  return OvGraphicsObjectPointer<OvShader>(OvShader::create());
}

// Uses the property extension the node already has and creates one just when there is none, so
// several properties can be set on one node. ASSERT needs a void function and returns from this
// helper alone: after a failure here the calling test runs on, marked as failed.
void setProperty(OvNodeInterface& node, const std::string& name, const OvFoundation::OvField& value)
{
  OvPropertyExtension* extension = OvShaderShapeMergerVisitor::getPropertyExtension(node);
  if (extension == nullptr)
    extension = OvPropertyExtension::cast(OvNodeExtension::create(OvPropertyExtension::getType(), &node));
  ASSERT_NE(extension, nullptr);
  ASSERT_TRUE(extension->editProperties()->addAttribute(false, name, value, false, false));
}

// ---- Shader visitors ------------------------------------------------------------------------

TEST(OvShaderVisitorsTest, CloneSkipsExcludedShadersAndSplitsASharedOneThroughDecorators)
{
  // Shapes a and b start with the same shader and c with one on the exclusion list, so one walk
  // shows both the splitting and the skipping.
  OvGroupNode* root = OvGroupNode::create();
  OvGraphicsObjectPointer<OvShader> shared = newShader(), kept = newShader();
  OvShapeNode* a = triangleShape("a");
  OvShapeNode* b = triangleShape("b");
  OvShapeNode* c = triangleShape("c");
  a->setShader(shared.get());
  b->setShader(shared.get());
  c->setShader(kept.get());
  root->insertChild(a, ~0u);
  root->insertChild(b, ~0u);
  root->insertChild(c, ~0u);
  // b behind two decorators.
  OvNodeDecorator* inner = OvNodeDecorator::create(OvAnimationDecorator::getType(), b);
  ASSERT_NE(inner, nullptr);
  // The decorators nest from the inside out: the animation decorator wraps b, and the LOD
  // decorator wraps that one.
  ASSERT_NE(OvNodeDecorator::create(OvLODDecorator::getType(), inner), nullptr);

  OvShaderCloneVisitor visitor;
  // The list must be set before the walk, which is when shaders are replaced.
  visitor.setExcludeShaderList({kept.get()});
  OvNodeAction().apply(visitor, root);
  EXPECT_EQ(c->getShader(), kept.get()) << "excluded";
  ASSERT_NE(a->getShader(), nullptr);
  ASSERT_NE(b->getShader(), nullptr);
  // The first shape met gets a copy as well; it does not keep the original. That is why the count
  // of the shared shader falls back to 1 further down.
  EXPECT_NE(a->getShader(), shared.get());
  EXPECT_NE(b->getShader(), shared.get()) << "reached through its decorators";
  EXPECT_NE(a->getShader(), b->getShader()) << "one copy each";
  EXPECT_EQ(shared->getNbReferences(), 1) << "only the test holds the first shader now";
  root->destroy(true);
}

TEST(OvShaderVisitorsTest, PropagateSetsOneShaderAndMissesADecoratedShape)
{
  OvGroupNode* root = OvGroupNode::create();
  OvShapeNode* plain = triangleShape("plain");
  OvShapeNode* decorated = triangleShape("decorated");
  root->insertChild(plain, ~0u);
  root->insertChild(decorated, ~0u);
  ASSERT_NE(OvNodeDecorator::create(OvAnimationDecorator::getType(), decorated), nullptr);
  OvGraphicsObjectPointer<OvShader> shader = newShader();

  OvShaderPropagateVisitor visitor;
  visitor.setShader(shader.get());
  // Set twice on purpose. The count must be 2, one for the test and one for the visitor; a visitor
  // that took a reference each time would give 3.
  visitor.setShader(shader.get());
  EXPECT_EQ(shader->getNbReferences(), 2) << "setting the same shader again holds nothing more";
  // The clone belongs to the caller. It takes a reference of its own, 3 in all, and gives it back
  // when it is deleted.
  std::unique_ptr<OvShaderPropagateVisitor> copy(visitor.clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getShader(), shader.get());
  EXPECT_EQ(shader->getNbReferences(), 3);
  copy.reset();
  EXPECT_EQ(shader->getNbReferences(), 2);

  // The same walk reaches both shapes, but the one behind a decorator is left without a shader,
  // unlike with the clone visitor above.
  OvNodeAction().apply(visitor, root);
  EXPECT_EQ(plain->getShader(), shader.get());
  EXPECT_EQ(decorated->getShader(), nullptr);
  // Taken after the walk, when the plain shape holds the shader too. The test relies on the
  // difference of one and not on the absolute number.
  const int32_t held = shader->getNbReferences();
  visitor.setShader(nullptr);
  EXPECT_EQ(visitor.getShader(), nullptr);
  EXPECT_EQ(shader->getNbReferences(), held - 1) << "the visitor let its reference go";
  root->destroy(true);
}

TEST(OvShaderVisitorsTest, ShaderVisitorPassesAnLODDecoratorOnlyAndGivesAShaderToAShapeWithout)
{
  OvGroupNode* root = OvGroupNode::create();
  OvShapeNode* bare = triangleShape("bare");
  OvShapeNode* lod = triangleShape("lod");
  OvShapeNode* animated = triangleShape("animated");
  for (OvShapeNode* shape : {bare, lod, animated})
    root->insertChild(shape, ~0u);
  ASSERT_NE(OvNodeDecorator::create(OvLODDecorator::getType(), lod), nullptr);
  ASSERT_NE(OvNodeDecorator::create(OvAnimationDecorator::getType(), animated), nullptr);

  OvShaderVisitor visitor;
  // Vertex source, fragment source and the label they are stored under. The sources are not drawn
  // with here; the test looks at which program state object the shaders hold.
  ASSERT_TRUE(visitor.setPrograms("void main() { gl_Position = gl_Vertex; }",
                                  "void main() { gl_FragColor = vec4(1.0); }", "ShaderToolsFirst"));
  const OvGraphics::OvProgramState* first = visitor.getProgramState();
  ASSERT_NE(first, nullptr);
  // The state the visitor makes is not free-standing: its parent is the default state for high
  // quality.
  EXPECT_EQ(first->getParent(),
            OvGraphics::OvProgramState::getDefaultProgramState(OvGraphics::OvProgramState::eHighQuality));
  OvNodeAction().apply(visitor, root);
  ASSERT_NE(bare->getShader(), nullptr) << "a shape without a shader gets one";
  EXPECT_EQ(bare->getShader()->getProgramState(), first);
  ASSERT_NE(lod->getShader(), nullptr);
  EXPECT_EQ(lod->getShader()->getProgramState(), first);
  EXPECT_EQ(animated->getShader(), nullptr) << "no decorator but the LOD one is passed";

  // A second state: the shapes keep the first until the visitor walks again.
  ASSERT_TRUE(visitor.setPrograms("void main() { gl_Position = gl_Vertex; }",
                                  "void main() { gl_FragColor = vec4(0.0); }", "ShaderToolsSecond"));
  EXPECT_NE(visitor.getProgramState(), first);
  EXPECT_EQ(bare->getShader()->getProgramState(), first);
  // The visitor has moved on to its second state, so the shaders of bare and lod are the two
  // holders left. They also keep the object alive, which makes it valid to go on using the pointer
  // first up to here.
  EXPECT_EQ(first->getNbReferences(), 2) << "held by the two shaders only";
  // The second walk replaces the state in shaders that already exist. It also removes the last two
  // holders of the first state, so that pointer is not used after this line.
  OvNodeAction().apply(visitor, root);
  EXPECT_EQ(bare->getShader()->getProgramState(), visitor.getProgramState());
  root->destroy(true);
}

// The program state the visitor installs is compiled by the driver and draws.
TEST(OvShaderVisitorsTest, TheInstalledProgramDraws)
{
  using namespace OvGraphics::Testing;
  // Declared first so that the context is there for the calls below and outlives the shape.
  OvOffScreenDevice device(OvPlatform::eEGL, makeFormat(16, 16));
  ASSERT_NE(device.get(), nullptr);
  OvShapeNode* shape = triangleShape("drawn");
  OvShaderVisitor visitor;
  ASSERT_TRUE(visitor.setPrograms("#version 120\nvoid main() { gl_Position = gl_Vertex; }\n",
                                  "#version 120\nvoid main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n",
                                  OvGraphics::OvProgramLabelManager::cDefaultLabelName));
  // The walk starts at the shape itself; no group is needed. The shape had no shader, so the one
  // fetched next was made by the visitor.
  OvNodeAction().apply(visitor, shape);
  OvShader* shader = shape->editShader();
  ASSERT_NE(shader, nullptr);
  shader->setProgramActivation(OvFoundation::eEnabled);
  OvGraphics::OvGraphicsDevice& gd = *device.get();
  // The same label as the one given to setPrograms, so that the section picks the program stored
  // under it.
  gd.editProgramSection().setLabel(OvGraphics::OvProgramLabelManager::cDefaultLabelName);
  // The order counts: the shader hands its program state to the device, the section then applies
  // the program, and only after that is anything drawn.
  shader->render(gd);
  gd.editProgramSection().applyProgram();
  EXPECT_TRUE(gd.isProgramEnabled());
  glViewport(0, 0, 16, 16);
  // The background is black, so a green value of 255 can come from the fragment program alone.
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  OvGraphics::Testing::drawClipSpaceSquare();
  glFinish();
  uint8_t rgba[4] = {0, 0, 0, 0};
  // Pixel (8, 8) lies at the middle of the 16 x 16 canvas, away from the edges of the square.
  glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  EXPECT_EQ(rgba[0], 0);
  EXPECT_EQ(rgba[1], 255);
  EXPECT_EQ(rgba[2], 0);
  // Takes the program out of the section before the shape, and with it the shader, is destroyed.
  gd.editProgramSection().setProgram(nullptr, nullptr);
  shape->destroy(true);
}

// ---- Shader equivalence ---------------------------------------------------------------------

OvGraphics::OvTextureUnitState* unitWith(OvGraphics::OvTexture* texture, const std::string& semantic)
{
  // The semantic is looked up by name and added when new, so two units made with the same name get
  // the same semantic. The returned unit is meant to go straight into a shader.
  OvGraphics::OvTextureUnitState* unit = OvGraphics::OvTextureUnitState::create();
  unit->setTexture(texture);
  unit->setTextureSemantic(OvGraphics::OvTextureSemanticManager::get().addOrRetrieveSemantic(semantic));
  return unit;
}

// A 4 x 4 image of a single colour, without a URL, so two such textures can be told apart by their
// bytes alone. The image and the set are held by counted pointers that end with this function; the
// caller gets the texture.
OvGraphics::OvTexture* colouredTexture(const OvColor& colour)
{
  OvGraphicsObjectPointer<OvGraphics::OvImage> image(OvGraphics::OvImage::create(colour, 4, 4));
  OvGraphicsObjectPointer<OvGraphics::OvImageSet> set(OvGraphics::OvImageSet::create());
  set->push(*image);
  return OvGraphics::OvTexture::create(*set);
}

OvGraphics::OvMaterial* material(const OvColor& diffuse, float reflection = 0.0f)
{
  OvGraphics::OvMaterial* m = OvGraphics::OvMaterial::create();
  m->setDiffuseRGB(diffuse);
  // The alpha sets the opacity too, so a colour with alpha 0.5 gives a material whose opacity is
  // 0.5.
  m->setOpacity(diffuse.getAlpha());
  m->setReflectionFactor(reflection);
  return m;
}

// One row of the table: build receives two new shaders with default settings and changes them, and
// equivalent is the answer expected whichever of the two is passed first.
struct EquivalenceCase
{
  const char* name;
  std::function<void(OvShader&, OvShader&)> build;
  bool equivalent;
};

TEST(OvShaderEquivalenceTest, ShadersAreComparedByWhatTheyDraw)
{
  const OvColor grey(0.5f, 0.5f, 0.5f, 1.0f);
  const EquivalenceCase cases[] = {
      {"equal settings, one URL, equal materials",
       [&](OvShader& a, OvShader& b) {
         for (OvShader* s : {&a, &b}) {
           // The textures differ, red for a and black for b, but carry the same URL, and the
           // shaders must still be equal: with a URL the bytes do not decide.
           OvGraphics::OvTexture* t = colouredTexture(OvColor(s == &a ? 1.0f : 0.0f, 0, 0, 1));
           // The URL alone, without loading from it.
           t->OvGraphicsObject::setURL(OvFoundation::OvURL("file:///textures/wall.png"));
           s->insertTextureUnitState(unitWith(t, "DiffuseMap"), ~0u);
           s->setMaterial(material(grey));
           s->enableMaterial();
           s->disableBlendFunction();
         }
       },
       true},
      {"one unit against two",
       [&](OvShader& a, OvShader& b) {
         // One texture is used throughout, so the number of units is the sole difference.
         OvGraphics::OvTexture* t = colouredTexture(grey);
         a.insertTextureUnitState(unitWith(t, "DiffuseMap"), ~0u);
         b.insertTextureUnitState(unitWith(t, "DiffuseMap"), ~0u);
         b.insertTextureUnitState(unitWith(t, "DiffuseMap"), ~0u);
       },
       false},
      {"different semantics",
       [&](OvShader& a, OvShader& b) {
         a.insertTextureUnitState(unitWith(colouredTexture(grey), "DiffuseMap"), ~0u);
         b.insertTextureUnitState(unitWith(colouredTexture(grey), "NormalMap"), ~0u);
       },
       false},
      {"one texture under two semantics",
       [&](OvShader& a, OvShader& b) {
         // The very same texture object on both sides: the semantic must be compared even when the
         // textures are trivially equal.
         OvGraphics::OvTexture* t = colouredTexture(grey);
         a.insertTextureUnitState(unitWith(t, "DiffuseMap"), ~0u);
         b.insertTextureUnitState(unitWith(t, "NormalMap"), ~0u);
       },
       false},
      {"blending disabled, blend functions differ",
       [&](OvShader& a, OvShader& b) {
         a.disableBlendFunction();
         b.disableBlendFunction();
         // The source factors differ, but with blending disabled on both sides they have no effect
         // on what is drawn.
         b.editBlendFunction().setSource(OvGraphics::OvBlendFunction::eSrcAlpha);
       },
       true},
      {"blending enabled, blend functions differ",
       [&](OvShader& a, OvShader& b) {
         a.enableBlendFunction();
         b.enableBlendFunction();
         b.editBlendFunction().setSource(OvGraphics::OvBlendFunction::eSrcAlpha);
       },
       false},
      {"blending activations differ",
       [&](OvShader& a, OvShader& b) {
         a.enableBlendFunction();
         b.disableBlendFunction();
       },
       false},
      {"URL-less images with equal bytes",
       [&](OvShader& a, OvShader& b) {
         // Two separate textures and images; without URLs the comparison has to go down to the
         // bytes.
         a.insertTextureUnitState(unitWith(colouredTexture(grey), "DiffuseMap"), ~0u);
         b.insertTextureUnitState(unitWith(colouredTexture(grey), "DiffuseMap"), ~0u);
       },
       true},
      {"URL-less images with other bytes",
       [&](OvShader& a, OvShader& b) {
         a.insertTextureUnitState(unitWith(colouredTexture(grey), "DiffuseMap"), ~0u);
         // The colours differ in blue alone, 0.25 against 0.5, and that is enough.
         b.insertTextureUnitState(unitWith(colouredTexture(OvColor(0.5f, 0.5f, 0.25f, 1.0f)), "DiffuseMap"), ~0u);
       },
       false},
      {"a different reflection factor",
       [&](OvShader& a, OvShader& b) {
         a.setMaterial(material(grey, 0.0f));
         // The reflection factors differ widely, yet the expected answer is true: this setting
         // does not keep shaders apart.
         b.setMaterial(material(grey, 0.75f));
       },
       true},
      {"a different diffuse alpha",
       [&](OvShader& a, OvShader& b) {
         a.setMaterial(material(grey));
         b.setMaterial(material(OvColor(0.5f, 0.5f, 0.5f, 0.5f)));
       },
       false},
      {"one material missing", [&](OvShader& a, OvShader&) { a.setMaterial(material(grey)); }, false},
      {"material activations differ",
       [&](OvShader& a, OvShader& b) {
         // Neither shader is given a material, so the activation alone must make them differ.
         a.enableMaterial();
         b.disableMaterial();
       },
       false},
      {"one program state",
       [&](OvShader& a, OvShader& b) {
         // The local pointer ends with the lambda, so during the comparison the two shaders are
         // what holds the state.
         OvGraphicsObjectPointer<OvGraphics::OvProgramState> state(OvGraphics::OvProgramState::create());
         a.setProgramState(state.get());
         b.setProgramState(state.get());
       },
       true},
      {"a program state on one only",
       [&](OvShader& a, OvShader&) {
         OvGraphicsObjectPointer<OvGraphics::OvProgramState> state(OvGraphics::OvProgramState::create());
         a.setProgramState(state.get());
       },
       false},
      {"program states of their own",
       [&](OvShader& a, OvShader& b) {
         // Both states are new and untouched, yet the shaders must differ: program states count as
         // equal when they are one object, not when their contents match.
         OvGraphicsObjectPointer<OvGraphics::OvProgramState> first(OvGraphics::OvProgramState::create());
         OvGraphicsObjectPointer<OvGraphics::OvProgramState> second(OvGraphics::OvProgramState::create());
         a.setProgramState(first.get());
         b.setProgramState(second.get());
       },
       false},
      {"program activations differ",
       [&](OvShader& a, OvShader& b) {
         a.setProgramActivation(OvFoundation::eEnabled);
         b.setProgramActivation(OvFoundation::eDisabled);
       },
       false},
      // A merged shape samples every member's texture the way the first member does.
      {"one URL, one texture clamped",
       [&](OvShader& a, OvShader& b) {
         for (OvShader* s : {&a, &b}) {
           OvGraphics::OvTexture* t = colouredTexture(grey);
           t->OvGraphicsObject::setURL(OvFoundation::OvURL("file:///textures/wall.png"));
           // The URLs match here as in the first case, but the second texture is clamped, so an
           // equal URL does not suffice.
           if (s == &b)
             t->setWrapT(OvGraphics::OvTexture::eClamp);
           s->insertTextureUnitState(unitWith(t, "DiffuseMap"), ~0u);
         }
       },
       false},
      {"equal bytes, other minifying filters",
       [&](OvShader& a, OvShader& b) {
         OvGraphics::OvTexture* t = colouredTexture(grey);
         // Set on a's texture alone; the other keeps its default filter.
         t->setMinifyFilter(OvGraphics::OvTexture::eMinNearest);
         a.insertTextureUnitState(unitWith(t, "DiffuseMap"), ~0u);
         b.insertTextureUnitState(unitWith(colouredTexture(grey), "DiffuseMap"), ~0u);
       },
       false},
      {"equal bytes, equal sampling set apart",
       [&](OvShader& a, OvShader& b) {
         for (OvShader* s : {&a, &b}) {
           OvGraphics::OvTexture* t = colouredTexture(grey);
           // The settings are made on two separate textures, so they must be compared by value.
           t->setWrapS(OvGraphics::OvTexture::eClampEdge);
           t->setMagnifyFilter(OvGraphics::OvTexture::eMagNearest);
           s->insertTextureUnitState(unitWith(t, "DiffuseMap"), ~0u);
         }
       },
       true},
      {"one texture read through other coordinate sets",
       [&](OvShader& a, OvShader& b) {
         OvGraphics::OvTexture* t = colouredTexture(grey);
         a.insertTextureUnitState(unitWith(t, "DiffuseMap"), ~0u);
         // A second unit over the same texture: the difference lies in the unit, which reads
         // coordinate set 1, and not in the texture.
         OvGraphics::OvTextureUnitState* unit = unitWith(t, "DiffuseMap");
         unit->setTextureChannel(1);
         b.insertTextureUnitState(unit, ~0u);
       },
       false},
      {"one texture, added instead of modulated",
       [&](OvShader& a, OvShader& b) {
         OvGraphics::OvTexture* t = colouredTexture(grey);
         a.insertTextureUnitState(unitWith(t, "DiffuseMap"), ~0u);
         OvGraphics::OvTextureUnitState* unit = unitWith(t, "DiffuseMap");
         unit->editTextureBlender().setColorOperation(OvGraphics::OvTextureBlender::eAdd);
         // The operation is set and the blender enabled, since a difference in a disabled one
         // would test something else.
         unit->enableTextureBlender();
         b.insertTextureUnitState(unit, ~0u);
       },
       false},
      {"one texture, equal blenders set apart",
       [&](OvShader& a, OvShader& b) {
         OvGraphics::OvTexture* t = colouredTexture(grey);
         for (OvShader* s : {&a, &b}) {
           // Each shader gets a unit and a blender of its own with equal settings, the counterpart
           // to the case before.
           OvGraphics::OvTextureUnitState* unit = unitWith(t, "DiffuseMap");
           unit->editTextureBlender().setColorOperation(OvGraphics::OvTextureBlender::eAdd);
           unit->enableTextureBlender();
           s->insertTextureUnitState(unit, ~0u);
         }
       },
       true},
      {"one texture, moved on one",
       [&](OvShader& a, OvShader& b) {
         OvGraphics::OvTexture* t = colouredTexture(grey);
         a.insertTextureUnitState(unitWith(t, "DiffuseMap"), ~0u);
         OvGraphics::OvTextureUnitState* unit = unitWith(t, "DiffuseMap");
         OvFoundation::OvMat4<float> shift;
         // One matrix entry of the transformer is changed, and the texture stays the same object
         // on both sides.
         shift(0, 3) = 0.5f;
         unit->editTextureTransformer().setMatrix(shift);
         unit->enableTextureTransformer();
         b.insertTextureUnitState(unit, ~0u);
       },
       false},
      {"texturing switched off on one",
       [&](OvShader& a, OvShader& b) {
         OvGraphics::OvTexture* t = colouredTexture(grey);
         a.insertTextureUnitState(unitWith(t, "DiffuseMap"), ~0u);
         b.insertTextureUnitState(unitWith(t, "DiffuseMap"), ~0u);
         // The units stay equal; switching texturing off for the whole shader must be noticed all
         // the same.
         b.setTexturingActivation(OvFoundation::eDisabled);
       },
       false},
      {"back faces lit on one",
       [&](OvShader&, OvShader& b) { b.setLightModelTwoSideActivation(OvFoundation::eEnabled); }, false},
  };
  // Each row starts from two new shaders, so no setting leaks into the next one. The trace puts
  // the row's name into a failure message.
  for (const EquivalenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    OvGraphicsObjectPointer<OvShader> a = newShader(), b = newShader();
    c.build(*a, *b);
    EXPECT_EQ(OvShaderShapeMergerVisitor::areShadersEquivalent(*a, *b), c.equivalent);
    // The comparison must be symmetric, as the merged result would otherwise depend on which shape
    // is met first, and a shader must be equivalent to itself.
    EXPECT_EQ(OvShaderShapeMergerVisitor::areShadersEquivalent(*b, *a), c.equivalent);
    EXPECT_TRUE(OvShaderShapeMergerVisitor::areShadersEquivalent(*a, *a));
  }
}

// ---- Shader shape merger --------------------------------------------------------------------

std::vector<const OvShapeNode*> shapesUnder(const OvNodeInterface* node)
{
  std::vector<const OvShapeNode*> shapes;
  collectShapes(node, shapes);
  return shapes;
}

// Looks at direct children only and returns the first match. A null node or a missing name gives
// null, and callers have to test for that.
const OvNodeInterface* childNamed(const OvNodeInterface* node, const std::string& name)
{
  for (unsigned i = 0; node != nullptr && i < node->getNbChildren(); ++i)
    if (node->getChild(i)->getName() == name)
      return node->getChild(i);
  return nullptr;
}

TEST(OvShaderShapeMergerTest, ThreeStaticShapesBecomeOneUnderTheDefaultBatchGroup)
{
  OvGroupNode* root = OvGroupNode::create();
  OvGraphicsObjectPointer<OvShader> first = newShader(), second = newShader();
  std::vector<ToolTriangle> before;
  for (int i = 0; i < 3; ++i) {
    OvGroupNode* group = OvGroupNode::create();
    root->insertChild(group, ~0u);
    OvShapeNode* shape = triangleShape("s" + std::to_string(i), 2.0 * i);
    // The middle shape has a shader object of its own. Both shaders are untouched and therefore
    // equivalent, so three shapes with two shaders still become one.
    shape->setShader(i == 1 ? second.get() : first.get());
    group->insertChild(shape, ~0u);
    // Recorded now, because the merge takes the shape out of its group.
    const std::vector<ToolTriangle> more = worldTrianglesOf(*shape);
    before.insert(before.end(), more.begin(), more.end());
  }
  OvShaderShapeMergerAction().apply(root);
  ASSERT_EQ(root->getNbChildren(), 1u) << "the emptied groups are gone";
  const OvNodeInterface* batch = root->getChild(0);
  EXPECT_EQ(batch->getName(), "BatchGroup_default");
  const std::vector<const OvShapeNode*> shapes = shapesUnder(root);
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0]->getShader(), first.get()) << "the shader of the first shape met";
  ASSERT_EQ(shapes[0]->getGeometry()->getNbPrimitives(), 1u);
  const std::vector<ToolTriangle> after = worldTrianglesOf(*shapes[0]);
  ASSERT_EQ(after.size(), before.size());
  // Compared index by index, so the merged shape must keep the order in which the shapes were met
  // as well as their places.
  for (size_t t = 0; t < after.size(); ++t)
    for (unsigned k = 0; k < 3; ++k)
      EXPECT_LT((after[t][k] - before[t][k]).getLength(), 1e-5);
  root->destroy(true);
}

TEST(OvShaderShapeMergerTest, ShapesOfAnotherProgramKeepTheirOwn)
{
  OvGroupNode* root = OvGroupNode::create();
  OvGraphicsObjectPointer<OvGraphics::OvProgramState> program(OvGraphics::OvProgramState::create());
  OvGraphicsObjectPointer<OvShader> plain = newShader(), programmed = newShader(), alike = newShader();
  programmed->setProgramState(program.get());
  alike->setProgramState(program.get());
  // The plain shader comes first, so the two that share a program have to find each other past a
  // shape they cannot join.
  OvGraphicsObjectPointer<OvShader> shaders[] = {plain, programmed, alike};
  for (int i = 0; i < 3; ++i) {
    OvShapeNode* shape = triangleShape("s" + std::to_string(i), 2.0 * i);
    shape->setShader(shaders[i].get());
    root->insertChild(shape, ~0u);
  }
  OvShaderShapeMergerAction().apply(root);
  const std::vector<const OvShapeNode*> shapes = shapesUnder(root);
  ASSERT_EQ(shapes.size(), 2u) << "the plain shape, and the two of one program merged";
  unsigned triangles[2] = {0, 0};
  for (const OvShapeNode* shape : shapes) {
    const bool withProgram = shape->getShader()->getProgramState() == program.get();
    // The bool is used as the index: 0 adds up triangles drawn without the program, 1 those drawn
    // with it. The sums must be 1 and 2.
    triangles[withProgram] += unsigned(worldTrianglesOf(*shape).size());
  }
  EXPECT_EQ(triangles[0], 1u);
  EXPECT_EQ(triangles[1], 2u);
  root->destroy(true);
}

TEST(OvShaderShapeMergerTest, WhatStaysOutOfBatching)
{
  OvGroupNode* root = OvGroupNode::create();
  OvGraphicsObjectPointer<OvShader> shader = newShader();
  // The helper gives all these shapes the same shader, so whatever stays out does so for a reason
  // other than its shader.
  auto add = [&](OvNodeInterface* parent, const std::string& name) {
    OvShapeNode* shape = triangleShape(name);
    shape->setShader(shader.get());
    parent->insertChild(shape, ~0u);
    return shape;
  };
  OvShapeNode* merged1 = add(root, "merged1");
  OvShapeNode* merged2 = add(root, "merged2");
  OvShapeNode* notStatic = add(root, "notStatic");
  // A shape counts as static unless this property says otherwise; merged1 and merged2 carry no
  // property and are merged.
  setProperty(*notStatic, "ov_static", OvFoundation::OvField(false));
  OvGroupNode* frozen = OvGroupNode::create();
  frozen->setName("frozen");
  root->insertChild(frozen, ~0u);
  // Set on the group and not on the shape below it: the value has to reach down to underFrozen.
  setProperty(*frozen, "ov_static", OvFoundation::OvField(false));
  OvShapeNode* underFrozen = add(frozen, "underFrozen");
  OvShapeNode* translucent = add(root, "translucent");
  // The sorting unit decides here; the shader is the same as that of the merged shapes.
  translucent->setSortingUnitName(OvGraphics::OvSorter::getDefaultTranslucentUnitName());
  OvShapeNode* decorated = add(root, "decorated");
  ASSERT_NE(OvNodeDecorator::create(OvAnimationDecorator::getType(), decorated), nullptr);
  // The merger removes groups it has emptied, so a cache group without children checks that this
  // clean-up does not touch it.
  OvCacheGroupNode* cache = OvCacheGroupNode::create();
  cache->setName("cache");
  root->insertChild(cache, ~0u);
  // An "ov_static" that is not a bool does not count.
  OvShapeNode* stringStatic = add(root, "stringStatic");
  setProperty(*stringStatic, "ov_static", OvFoundation::OvField(std::string("false")));
  // A merged shape would not draw through the shape's modifiers.
  OvShapeNode* modified = add(root, "modified");
  modified->editShapeModifier().connectModifier(new OvDepthOffsetModifier(0.1f), 0);
  // Nor from a sorting unit other than the default opaque one.
  OvShapeNode* overlay = add(root, "overlay");
  overlay->setSortingUnitName(OvGraphics::OvSorter::get2DOverlayUnitName());

  // Declared here and not left to the action because shapes taken out stay alive as long as the
  // visitor does. The getParent checks on merged1, merged2 and stringStatic depend on that.
  OvShaderShapeMergerVisitor visitor;
  OvShaderShapeMergerAction().apply(visitor, root);
  EXPECT_EQ(notStatic->getParent(), root);
  EXPECT_EQ(underFrozen->getParent(), frozen);
  EXPECT_EQ(frozen->getParent(), root);
  EXPECT_EQ(translucent->getParent(), root);
  // The decorated shape takes part in the graph through its decorator, so the parent is asked of
  // getReference() and not of the shape.
  EXPECT_EQ(decorated->getReference()->getParent() != nullptr, true);
  EXPECT_EQ(cache->getParent(), root) << "an empty cache group stays";
  EXPECT_EQ(modified->getParent(), root);
  EXPECT_EQ(overlay->getParent(), root);
  EXPECT_EQ(merged1->getParent(), nullptr) << "out of the graph, alive until the visitor ends";
  EXPECT_EQ(merged2->getParent(), nullptr);
  EXPECT_EQ(stringStatic->getParent(), nullptr);
  const OvNodeInterface* batch = childNamed(root, "BatchGroup_default");
  ASSERT_NE(batch, nullptr);
  ASSERT_EQ(batch->getNbChildren(), 1u);
  const OvShapeNode* shape = OvShapeNode::cast(batch->getChild(0));
  ASSERT_NE(shape, nullptr);
  // Three triangles, one each from merged1, merged2 and stringStatic. A higher number would mean
  // that a shape meant to stay out had been merged.
  EXPECT_EQ(worldTrianglesOf(*shape).size(), 3u);
  root->destroy(true);
}

TEST(OvShaderShapeMergerTest, BatchGroupsByNameOrderAndUnmergeablePrimitivesStaySeparate)
{
  OvGroupNode* root = OvGroupNode::create();
  OvGraphicsObjectPointer<OvShader> shader = newShader();
  const struct
  {
    const char* group;
    // The last row has an empty group name and gets no property, so it falls to the visitor's
    // default group. The second alpha row lacks normals and cannot share a vertex buffer with the
    // first.
    const char* format;
  } members[] = {{"zeta", "P3fNf"}, {"alpha", "P3fNf"}, {"alpha", "P3f"}, {"", "P3fNf"}};
  std::vector<const OvGraphics::OvPrimitive*> originals;
  for (const auto& m : members) {
    OvShapeNode* shape = triangleShape(m.group, 0.0, m.format);
    // Remembered for comparing addresses later; the primitives are not read through these
    // pointers.
    originals.push_back(shape->getGeometry()->getPrimitive(0));
    shape->setShader(shader.get());
    if (*m.group != '\0')
      setProperty(*shape, "ov_batch_group", OvFoundation::OvField(std::string(m.group)));
    root->insertChild(shape, ~0u);
  }
  OvShaderShapeMergerVisitor visitor;
  // Must come before the action runs. The name is used for shapes that carry no ov_batch_group of
  // their own.
  visitor.setDefaultBatchParameter(true, "middle");
  OvShaderShapeMergerAction().apply(visitor, root);
  ASSERT_EQ(root->getNbChildren(), 3u);
  // The groups are met as zeta, alpha, middle but have to come out in the order of their names, so
  // that the result does not depend on the order of the shapes.
  EXPECT_EQ(root->getChild(0)->getName(), "BatchGroup_alpha");
  EXPECT_EQ(root->getChild(1)->getName(), "BatchGroup_middle");
  EXPECT_EQ(root->getChild(2)->getName(), "BatchGroup_zeta");
  const std::vector<const OvShapeNode*> alpha = shapesUnder(root->getChild(0));
  ASSERT_EQ(alpha.size(), 1u) << "one shape";
  ASSERT_EQ(alpha[0]->getGeometry()->getNbPrimitives(), 2u) << "two vertex formats, two primitives";
  // Neither primitive of the merged shape may be one of the originals, including the one that had
  // no partner to be joined with.
  for (unsigned p = 0; p < 2; ++p)
    EXPECT_EQ(std::count(originals.begin(), originals.end(), alpha[0]->getGeometry()->getPrimitive(p)), 0)
        << "a copy, not the primitive of the shape taken out";
  root->destroy(true);
}

TEST(OvShaderShapeMergerTest, MergedVerticesKeepTheirWorldPlacesUnderATransformedRoot)
{
  OvTransformNode* root = OvTransformNode::create();
  // The root has a frame of its own, so the merged vertices must be expressed in the root's
  // coordinates. Writing world coordinates into them would apply this frame twice.
  root->setLocalFrame(makeFrame(ToolVec(3, -1, 2), 0.9, 0.1, 0.3, 0.2, ToolVec(2, 1, 0.5)));
  OvGraphicsObjectPointer<OvShader> shader = newShader();
  std::vector<ToolTriangle> before;
  for (int i = 0; i < 2; ++i) {
    OvTransformNode* place = OvTransformNode::create();
    // Position and rotation change with i and the scale is uneven, so a merger that used one
    // shape's frame for both would move a triangle.
    place->setLocalFrame(makeFrame(ToolVec(i, 2.0 * i, -i), 0.7, 0.4 * i, 0.2, 0.5, ToolVec(1, 1.5, 1)));
    root->insertChild(place, ~0u);
    OvShapeNode* shape = triangleShape("s", i);
    shape->setShader(shader.get());
    place->insertChild(shape, ~0u);
    const std::vector<ToolTriangle> more = worldTrianglesOf(*shape);
    before.insert(before.end(), more.begin(), more.end());
  }
  OvShaderShapeMergerAction().apply(root);
  const std::vector<const OvShapeNode*> shapes = shapesUnder(root);
  ASSERT_EQ(shapes.size(), 1u);
  const std::vector<ToolTriangle> after = worldTrianglesOf(*shapes[0]);
  ASSERT_EQ(after.size(), before.size());
  for (size_t t = 0; t < after.size(); ++t)
    for (unsigned k = 0; k < 3; ++k)
      EXPECT_LT((after[t][k] - before[t][k]).getLength(), 1e-4) << t << " " << k;
  root->destroy(true);
}

// A frame that squashes what it holds onto a plane cannot be inverted. Shapes squashed by their
// own frames are merged into the plane they are drawn in, with normals along its normal; a root
// inside such a frame cannot take vertices in its own coordinates and is left as it was.
TEST(OvShaderShapeMergerTest, SingularFramesGiveNoNaN)
{
  // The last argument scales by 2, 0.5 and 0. The zero flattens z, which makes the determinant
  // zero and the frame impossible to invert.
  const OvFoundation::OvMat4<double> squash = makeFrame(ToolVec(1, 2, 3), 1, 0, 0, 0, ToolVec(2.0, 0.5, 0.0));
  for (const bool rootSquashed : {false, true}) {
    SCOPED_TRACE(rootSquashed ? "the root squashed" : "the shapes squashed");
    OvTransformNode* top = OvTransformNode::create();
    top->setLocalFrame(rootSquashed ? squash : OvFoundation::OvMat4<double>::cIdentity);
    OvGroupNode* root = OvGroupNode::create();
    top->insertChild(root, ~0u);
    OvGraphicsObjectPointer<OvShader> shader = newShader();
    std::vector<ToolTriangle> before;
    for (int i = 0; i < 2; ++i) {
      OvTransformNode* place = OvTransformNode::create();
      // With the root squashed, the shapes get ordinary frames, so the frame above the root is the
      // single cause of trouble. Otherwise both shapes carry the squashing frame and the one above
      // is the identity.
      place->setLocalFrame(rootSquashed ? makeFrame(ToolVec(i, 0, 0), 0.7, 0.4, 0.2, 0.5, ToolVec(1, 1.5, 1)) : squash);
      root->insertChild(place, ~0u);
      OvShapeNode* shape = triangleShape("s", i);
      shape->setShader(shader.get());
      place->insertChild(shape, ~0u);
      const std::vector<ToolTriangle> more = worldTrianglesOf(*shape);
      before.insert(before.end(), more.begin(), more.end());
    }
    OvShaderShapeMergerAction().apply(root);
    const std::vector<const OvShapeNode*> shapes = shapesUnder(root);
    // Two shapes mean that the merger left the graph as it was, one that it merged them.
    ASSERT_EQ(shapes.size(), rootSquashed ? 2u : 1u);
    std::vector<ToolTriangle> after;
    for (const OvShapeNode* shape : shapes) {
      const std::vector<ToolTriangle> more = worldTrianglesOf(*shape);
      after.insert(after.end(), more.begin(), more.end());
      for (unsigned p = 0; p < shape->getGeometry()->getNbPrimitives(); ++p) {
        const OvGraphics::OvVertexBuffer& buffer = *shape->getGeometry()->getPrimitive(p)->getVertexBuffer(0);
        for (uint32_t v = 0; v < buffer.getNbVertices(); ++v)
          for (unsigned c = 0; c < 3; ++c) {
            // A division by a zero determinant would show up as NaN or infinity. A NaN normal
            // would not move any triangle, so the place check further down could not find it.
            EXPECT_TRUE(std::isfinite(readAttribute(*buffer.getVertexFormat(), buffer.getVertex(v),
                                                    OvGraphics::OvAttributeFormat::ePosition, c)));
            const double n = readAttribute(*buffer.getVertexFormat(), buffer.getVertex(v),
                                           OvGraphics::OvAttributeFormat::eNormal, c);
            EXPECT_TRUE(std::isfinite(n)) << "vertex " << v << " normal " << c;
            if (!rootSquashed) {
              // The plane lies across z, so a merged normal must be (0, 0, 1) or (0, 0, -1). The
              // absolute value accepts both, as a flattened shape has no preferred side.
              EXPECT_NEAR(c == 2 ? 1.0 : 0.0, std::fabs(n), 1e-6) << "vertex " << v << " normal " << c;
            }
          }
      }
    }
    ASSERT_EQ(after.size(), before.size());
    for (size_t t = 0; t < after.size(); ++t)
      for (unsigned k = 0; k < 3; ++k)
        EXPECT_LT((after[t][k] - before[t][k]).getLength(), 1e-4) << t << " " << k;
    // Destroys from the outer node, which holds the root.
    top->destroy(true);
  }
}

// Shapes of 16-bit indices whose vertices together pass what 16 bits address merge into one
// primitive that still draws every triangle of each, at its place.
TEST(OvShaderShapeMergerTest, MoreVerticesThanSixteenBitIndicesAddress)
{
  OvGroupNode* root = OvGroupNode::create();
  OvGraphicsObjectPointer<OvShader> shader = newShader();
  std::vector<ToolTriangle> before;
  // 40,000 vertices fit 16-bit indices, which reach up to 65,535, but two shapes have 80,000.
  // Vertex 30,000 of the second shape gets number 70,000, which cut to 16 bits would be 4,464, a
  // vertex of the first shape.
  const uint32_t n = 40000;
  for (int s = 0; s < 2; ++s) {
    std::vector<ToolVec> points;
    std::vector<uint32_t> indices;
    // Rows of 200 points, with small shifts that keep three successive points off one straight
    // line. Vertex 203 is column 3, row 1: x = 3 + 0.5 * 2 = 4 and y = 1 + 0.3 = 1.3. The two
    // shapes lie 10 apart in z, so an index into the wrong one shows clearly.
    for (uint32_t v = 0; v < n; ++v)
      points.push_back(ToolVec(double(v % 200) + 0.5 * (v % 3), double(v / 200) + 0.3 * (v % 2), 10.0 * s));
    // The bound stops before an incomplete triangle: the last t is 39,996, which gives 13,333
    // triangles and leaves vertex 39,999 unused.
    for (uint32_t t = 0; t + 2 < n; t += 3)
      indices.insert(indices.end(), {t, t + 1, t + 2});
    OvShapeNode* shape = makeToolShape({makeIndexedPrimitive("P3f", points, indices, nullptr, OvFoundation::UInt16)});
    shape->setShader(shader.get());
    root->insertChild(shape, ~0u);
    const std::vector<ToolTriangle> more = worldTrianglesOf(*shape);
    before.insert(before.end(), more.begin(), more.end());
  }
  OvShaderShapeMergerAction().apply(root);
  const std::vector<const OvShapeNode*> shapes = shapesUnder(root);
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0]->getGeometry()->getNbPrimitives(), 1u);
  const std::vector<ToolTriangle> after = worldTrianglesOf(*shapes[0]);
  ASSERT_EQ(after.size(), before.size());
  // Counted and checked once, because a failed expectation per corner could print up to 79,998
  // messages.
  size_t moved = 0;
  for (size_t t = 0; t < after.size(); ++t)
    for (unsigned k = 0; k < 3; ++k)
      moved += (after[t][k] - before[t][k]).getLength() > 1e-4;
  EXPECT_EQ(moved, 0u);
  root->destroy(true);
}

// Each vertex of a shape with the direction it is lit along: its normal through the inverse
// transpose of the world frame, as the renderer's normal matrix takes it, made unit.
std::vector<std::pair<ToolVec, ToolVec>> litVerticesOf(const OvShapeNode& shape)
{
  OvFoundation::OvMat4<double> inverse;
  // The world frame must be invertible, so this helper does not suit the squashed shapes of the
  // test above.
  shape.getWorldFrame().getInverse(inverse);
  std::vector<std::pair<ToolVec, ToolVec>> vertices;
  for (unsigned p = 0; p < shape.getGeometry()->getNbPrimitives(); ++p) {
    const OvGraphics::OvVertexBuffer* buffer = shape.getGeometry()->getPrimitive(p)->getVertexBuffer(0);
    const OvGraphics::OvVertexFormat& format = *buffer->getVertexFormat();
    for (uint32_t v = 0; v < buffer->getNbVertices(); ++v) {
      double position[3], normal[3], lit[3];
      for (unsigned c = 0; c < 3; ++c) {
        position[c] = readAttribute(format, buffer->getVertex(v), OvGraphics::OvAttributeFormat::ePosition, c);
        normal[c] = readAttribute(format, buffer->getVertex(v), OvGraphics::OvAttributeFormat::eNormal, c);
      }
      // Row and column are swapped to apply the transpose, and the translation plays no part. With
      // a scale of 4 along x, the inverse holds 0.25 there, so the normal (0.6, 0, 0.8) becomes
      // (0.15, 0, 0.8) and leans away from x, whereas the frame itself would tilt it towards x.
      for (unsigned r = 0; r < 3; ++r)
        lit[r] = inverse(0, r) * normal[0] + inverse(1, r) * normal[1] + inverse(2, r) * normal[2];
      ToolVec world;
      shape.getWorldFrame().transformPoint(ToolVec(position[0], position[1], position[2]), world);
      ToolVec direction(lit[0], lit[1], lit[2]);
      // Just the direction is compared, so a merger may store normals of another length.
      direction.normalize();
      vertices.push_back({world, direction});
    }
  }
  return vertices;
}

TEST(OvShaderShapeMergerTest, MergedShapesAreLitAsBefore)
{
  OvTransformNode* root = OvTransformNode::create();
  root->setLocalFrame(makeFrame(ToolVec(3, -1, 2), 0.9, 0.1, 0.3, 0.2, ToolVec(2, 1, 0.5)));
  OvGraphicsObjectPointer<OvShader> shader = newShader();
  // An even-sided stretch along y, a strong uneven one and a mirror image. Uneven scales expose
  // normals sent through the plain frame, and the mirror exposes a sign lost with a negative
  // determinant.
  const ToolVec scales[] = {ToolVec(1, 1.5, 1), ToolVec(4, 1, 0.25), ToolVec(-1, 1, 1)};
  std::vector<std::pair<ToolVec, ToolVec>> before;
  for (int i = 0; i < 3; ++i) {
    OvTransformNode* place = OvTransformNode::create();
    place->setLocalFrame(makeFrame(ToolVec(i, 2.0 * i, -i), 0.7, 0.4 * i, 0.2, 0.5, scales[i]));
    root->insertChild(place, ~0u);
    OvShapeNode* shape = makeToolShape({makeIndexedPrimitive(
        "P3fNf", {ToolVec(3.0 * i, 0, 0), ToolVec(3.0 * i + 1, 0, 0.5), ToolVec(3.0 * i, 1, -0.5)}, {0, 1, 2},
        [](const OvGraphics::OvVertexFormat& f, unsigned char* record, unsigned v) {
          // Unit normals that differ from vertex to vertex and lie along no axis. A normal along
          // an axis can keep its direction under an uneven scale and would hide a mistake.
          const double n[3][3] = {{0.6, 0, 0.8}, {0, -0.6, 0.8}, {-0.8, 0.6, 0}};
          writeAttribute(f, record, OvGraphics::OvAttributeFormat::eNormal, {n[v][0], n[v][1], n[v][2]});
        })});
    shape->setShader(shader.get());
    place->insertChild(shape, ~0u);
    // Taken while the shape still hangs under its own frame and the root's, so it is the lighting
    // the merged shape has to reproduce.
    const std::vector<std::pair<ToolVec, ToolVec>> more = litVerticesOf(*shape);
    before.insert(before.end(), more.begin(), more.end());
  }
  OvShaderShapeMergerAction().apply(root);
  const std::vector<const OvShapeNode*> shapes = shapesUnder(root);
  ASSERT_EQ(shapes.size(), 1u);
  const std::vector<std::pair<ToolVec, ToolVec>> after = litVerticesOf(*shapes[0]);
  ASSERT_EQ(after.size(), before.size());
  for (const std::pair<ToolVec, ToolVec>& old : before) {
    // Vertices are matched by their place and not by their index, so the merger is free to reorder
    // them. This works because the test's vertices have distinct positions, much further apart
    // than 1e-4.
    const auto same = std::find_if(after.begin(), after.end(), [&](const std::pair<ToolVec, ToolVec>& v) {
      return (v.first - old.first).getLength() < 1e-4;
    });
    // An ASSERT, since the next line reads through the iterator and must not do so at the end of
    // the list.
    ASSERT_NE(same, after.end()) << "a vertex lost its place";
    EXPECT_LT((same->second - old.second).getLength(), 1e-5)
        << "lit along (" << same->second.x << ", " << same->second.y << ", " << same->second.z << ") instead of ("
        << old.second.x << ", " << old.second.y << ", " << old.second.z << ")";
  }
  root->destroy(true);
}

} // namespace OvShaderToolsTestCases
