/*
 * Covers flat decals from their quad to their placing by shots and traces. A decal builds its
 * geometry lazily: editing its parameters makes it invalid, and asking for the bound rebuilds the
 * quad, which the helpers here do before they read vertices. Quads and shaders of ended decals may
 * serve later decals, so one group of tests checks that a reused object is like new and that a
 * held, watched or altered one is left alone. The launch tests shoot decals onto quads, and the
 * tracer tests lay strips and caps along paths, including under transformed groups.
 */
#include "ScenePassPackage/OvDecalManager.h"
#include "ScenePassPackage/OvDecalParameters.h"
#include "ScenePassPackage/OvFlatDecal.h"
#include "ScenePassPackage/Tests/OvDecalTestSupport.h"
#include "ScenePassPackage/OvFlatDecalTracer.h"

#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvOffsetFunction.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvTransformNode.h"

#include "MathPackage/OvQuat.h"

#include "ObjectPackage/OvObjectEndWatch.h"
#include "ObjectPackage/OvSlot.h"

#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvFlatDecalTestCases {

using namespace OvScene;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;
typedef OvVec3<double> VecD;

::testing::Environment* const gFlatDecalEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// One vertex unpacked from the buffer's eight floats, in this order: position, normal, texture
// coordinates. The order in the vector is that of the corners A, B, C, D.
struct OvVertex
{
  VecD position;
  VecD normal;
  OvVec2<double> texCoord;
};

// The four vertices of the decal's single primitive, after a bound query built it.
std::vector<OvVertex> builtVertices(OvFlatDecal& decal)
{
  // The bound query is what rebuilds an invalid decal; without it the geometry would still be that
  // of the earlier parameters, or empty.
  decal.getBound();
  std::vector<OvVertex> vertices;
  const OvGraphics::OvGeometry* geometry = decal.getGeometry();
  EXPECT_EQ(geometry->getNbPrimitives(), 1u);
  // A fatal assertion cannot be used in a function that returns a value, so a wrong count gives an
  // empty vector, and callers check the size before they index it.
  if (geometry->getNbPrimitives() != 1)
    return vertices;
  const OvGraphics::OvVertexBuffer* buffer = geometry->getPrimitive(0)->getVertexBuffer(0);
  // The copy below assumes 32 bytes for a vertex; a different layout would be read as wrong
  // numbers.
  EXPECT_EQ(buffer->getVertexSize(), 8 * sizeof(float));
  for (uint32_t i = 0; i < buffer->getNbVertices(); ++i) {
    float v[8];
    std::memcpy(v, buffer->getVertex(i), sizeof(v));
    vertices.push_back({VecD(v[0], v[1], v[2]), VecD(v[3], v[4], v[5]), OvVec2<double>(v[6], v[7])});
  }
  return vertices;
}

using OvScene::Testing::expectNear;

// The caller owns the answered parameters and has to destroy them; decals made from them stay out
// of any manager.
OvDecalParameters* unmanagedParameters()
{
  return OvScene::Testing::unmanagedParametersOf<OvFlatDecal>();
}

// ---- Geometry.

TEST(OvFlatDecalTest, CornersAndTextureCoordinatesFollowThePositioning)
{
  // Position (1, 2, 3), normal +y, direction +z: the side axis d × n is -x.
  struct Case
  {
    const char* name;
    // A plain int, so that a row can also pass a value that is none of the named positionings.
    int positioning;
    VecD size;
    std::array<VecD, 4> corners;
    std::array<OvVec2<double>, 4> texCoords;
  };
  // Corner A is the texture's origin, B lies across, C is opposite and D lies along the direction.
  // A size of 1 covers the texture once.
  const std::array<OvVec2<double>, 4> unit = {
      {OvVec2<double>(0, 0), OvVec2<double>(1, 0), OvVec2<double>(1, 1), OvVec2<double>(0, 1)}};
  // With side S = -x and direction D = +z, a centred decal has A at P - S/2 - D/2 = (1 + 0.5, 2, 3
  // - 0.5) = (1.5, 2, 2.5). The other positionings move the same rectangle until the named corner
  // lies on P. Size x runs along the side and size z along the direction, so (2, 1, 4) spans 2 in
  // x and 4 in z, and its texture coordinates reach (2, 4).
  const Case cases[] = {
      {"centre",
       OvDecalParameters::eCenter,
       VecD(1, 1, 1),
       {{VecD(1.5, 2, 2.5), VecD(0.5, 2, 2.5), VecD(0.5, 2, 3.5), VecD(1.5, 2, 3.5)}},
       unit},
      {"size (2, 1, 4) repeats the texture",
       OvDecalParameters::eCenter,
       VecD(2, 1, 4),
       {{VecD(2, 2, 1), VecD(0, 2, 1), VecD(0, 2, 5), VecD(2, 2, 5)}},
       {{OvVec2<double>(0, 0), OvVec2<double>(2, 0), OvVec2<double>(2, 4), OvVec2<double>(0, 4)}}},
      {"bottom left anchors A",
       OvDecalParameters::eBottomLeft,
       VecD(1, 1, 1),
       {{VecD(1, 2, 3), VecD(0, 2, 3), VecD(0, 2, 4), VecD(1, 2, 4)}},
       unit},
      {"bottom right anchors B",
       OvDecalParameters::eBottomRight,
       VecD(1, 1, 1),
       {{VecD(2, 2, 3), VecD(1, 2, 3), VecD(1, 2, 4), VecD(2, 2, 4)}},
       unit},
      {"top right anchors C",
       OvDecalParameters::eTopRight,
       VecD(1, 1, 1),
       {{VecD(2, 2, 2), VecD(1, 2, 2), VecD(1, 2, 3), VecD(2, 2, 3)}},
       unit},
      {"top left anchors D",
       OvDecalParameters::eTopLeft,
       VecD(1, 1, 1),
       {{VecD(1, 2, 2), VecD(0, 2, 2), VecD(0, 2, 3), VecD(1, 2, 3)}},
       unit},
      {"positioning 7 is degenerate at the origin",
       7,
       VecD(1, 1, 1),
       {{VecD(0, 0, 0), VecD(0, 0, 0), VecD(0, 0, 0), VecD(0, 0, 0)}},
       unit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDecalParameters* parameters = unmanagedParameters();
    parameters->setPosition(VecD(1, 2, 3));
    parameters->setSize(c.size);
    parameters->setPositioning(OvDecalParameters::OvPositioning(c.positioning));
    OvFlatDecal* decal = OvFlatDecal::create(parameters, nullptr);
    // Destroyed before the quad is built, so the decal has to build from parameters of its own and
    // not from the caller's object.
    parameters->destroy();
    const std::vector<OvVertex> vertices = builtVertices(*decal);
    ASSERT_EQ(vertices.size(), 4u);
    for (unsigned i = 0; i < 4; ++i) {
      SCOPED_TRACE("corner " + std::to_string(i));
      expectNear(vertices[i].position, c.corners[i]);
      expectNear(vertices[i].normal, VecD(0, 1, 0));
      EXPECT_NEAR(vertices[i].texCoord.x, c.texCoords[i].x, 1e-6);
      EXPECT_NEAR(vertices[i].texCoord.y, c.texCoords[i].y, 1e-6);
    }
    const OvGraphics::OvIndexBuffer* indices = decal->getGeometry()->getPrimitive(0)->getIndexBuffer();
    ASSERT_NE(indices, nullptr);
    ASSERT_EQ(indices->getNbIndices(), 6u);
    // Two triangles, A B C and C D A, share the diagonal from A to C and turn the same way.
    const uint32_t expected[6] = {0, 1, 2, 2, 3, 0};
    for (uint32_t i = 0; i < 6; ++i)
      EXPECT_EQ(indices->getIndex(i), expected[i]);
    decal->destroy();
  }
}

// Rebuilds one decal three times at new positions. Each round has to leave a single primitive: a
// rebuild that added its quad would fail the count inside builtVertices in the second round.
TEST(OvFlatDecalTest, ARebuildReplacesTheSinglePrimitive)
{
  OvFlatDecal* decal = OvFlatDecal::create();
  decal->setManaged(false);
  for (double x : {1.0, 2.0, 3.0}) {
    decal->editParameters()->setPosition(VecD(x, 0, 0));
    // The edit alone makes the decal invalid; it stays so until the bound query in builtVertices.
    EXPECT_FALSE(decal->isValid());
    const std::vector<OvVertex> vertices = builtVertices(*decal);
    ASSERT_EQ(vertices.size(), 4u);
    // Corner A lies half a width from the centre on the +x side, because the side axis of the
    // default decal is -x: 1.5, 2.5 and 3.5 in turn.
    EXPECT_NEAR(vertices[0].position.x, x + 0.5, 1e-6);
    EXPECT_TRUE(decal->isValid());
  }
  EXPECT_NEAR(decal->getBound().getCenter().x, 3.0, 1e-6);
  decal->destroy();
}

// ---- Recycled quads.

// Hears the end of one graphics object.
class OvEndListener : public OvFoundation::OvHasSlots
{
public:
  typedef OvFoundation::OvSlot4<OvEndListener, const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType,
                                const std::string&, unsigned>
      OvEndSlot;

  void listen(const OvFoundation::OvObject& object)
  {
    // The getters give const objects, while connecting needs the signal itself; the cast adds a
    // listener and changes none of the object's values.
    const_cast<OvFoundation::OvObject&>(object).editModifiedSignal().connect(OvEndSlot(this, &OvEndListener::modified));
  }
  void modified(const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType type, const std::string&,
                unsigned)
  {
    // Other modifications reach this slot too, for instance when a quad is renamed or rewritten;
    // the type tells the end of the object from those.
    if (type == OvFoundation::eObjectDestroyRequested)
      mEnded = true;
  }
  // Never set back, so a listener serves one object in one test.
  bool mEnded = false;
};

// A decal at `x` of 0.5 x 0.25, anchored at its bottom left corner, its quad built.
OvFlatDecal* builtDecal(double x)
{
  OvFlatDecal* decal = OvFlatDecal::create();
  decal->setManaged(false);
  decal->editParameters()->setPosition(VecD(x, 1, 0));
  decal->editParameters()->setSize(VecD(0.5, 1, 0.25));
  decal->editParameters()->setPositioning(OvDecalParameters::eBottomLeft);
  // Builds the quad now, so that callers can look at the geometry straight away and a decal that
  // ends has a quad to leave behind.
  decal->getBound();
  return decal;
}

// Answers null unless the geometry holds exactly one primitive; callers that dereference the
// result rely on a decal that has been built.
const OvGraphics::OvPrimitive* quadOf(const OvFlatDecal& decal)
{
  return decal.getGeometry()->getNbPrimitives() == 1 ? decal.getGeometry()->getPrimitive(0) : nullptr;
}

TEST(OvFlatDecalTest, AQuadLeftByAnEndedDecalIsRebuiltAsANewOne)
{
  // The reference quad is made while another decal of other parameters lives, so that both
  // sizes and positions of a reused quad are really rewritten.
  OvFlatDecal* reference = builtDecal(2.0);
  // This decal has a size, position and positioning different from those of the reference, and its
  // end leaves behind a quad that holds them.
  OvFlatDecal* other = OvFlatDecal::create();
  other->setManaged(false);
  other->editParameters()->setPosition(VecD(-4, 3, 1));
  other->getBound();
  other->destroy();
  OvFlatDecal* decal = builtDecal(2.0);
  ASSERT_NE(quadOf(*decal), nullptr);
  // The reference decal still lives, so its quad must not be handed to another decal.
  EXPECT_NE(quadOf(*decal), quadOf(*reference));
  // Compares contents, not addresses: a quad that kept anything of its former decal would differ
  // from the reference.
  EXPECT_TRUE(*quadOf(*decal) == *quadOf(*reference));
  // The decal's geometry is the one holder; a second count would mean that something else still
  // keeps the reused quad.
  EXPECT_EQ(quadOf(*decal)->getNbReferences(), 1);
  EXPECT_EQ(quadOf(*decal)->getVertexBuffer(0)->getNbVertices(), 4u);
  EXPECT_EQ(quadOf(*decal)->getIndexBuffer()->getNbIndices(), 6u);
  expectNear(decal->getBound().getCenter(), reference->getBound().getCenter());
  decal->destroy();
  reference->destroy();
}

// A decal whose quad someone else holds, watches or changed gives it up as it always did: the
// quad ends with the decal, or stays with its other holder, and the next decal's quad is new.
struct OvKeptQuadCase
{
  // Used as the last part of the test's name as well, so it has to be made of letters, digits or
  // underscores.
  const char* name;
  // Does what the row names to the decal's quad; answers the object the test must release.
  OvFoundation::OvObject* (*touch)(OvFlatDecal& decal, OvEndListener& listener);
  // True when the quad must still exist after the decal ended.
  bool outlivesTheDecal;
  // True when a listener connected by `touch` must hear the quad end.
  bool heardEnding;
};

// Needs a decal whose quad is built, since it takes the first primitive without checking the
// count.
OvGraphics::OvPrimitive* editQuad(OvFlatDecal& decal)
{
  return decal.editGeometry()->editPrimitive(0);
}

// The lambdas capture nothing, which lets them be stored as plain function pointers in a constant
// table; what they work on comes in as arguments. The two flags at the end of a row are
// outlivesTheDecal and heardEnding, in that order.
const OvKeptQuadCase cKeptQuadCases[] = {
    {"Named",
     [](OvFlatDecal& decal, OvEndListener& listener) -> OvFoundation::OvObject* {
       // The name is changed before the listener is connected, and either of the two sets this
       // quad apart from an untouched one.
       editQuad(decal)->setName("kept");
       listener.listen(*quadOf(decal));
       return nullptr;
     },
     false, true},
    {"Edited",
     [](OvFlatDecal& decal, OvEndListener&) -> OvFoundation::OvObject* {
       // No listener is connected in this row, so its false for heardEnding says nothing about
       // whether the quad ends.
       editQuad(decal)->setPointSize(3.0f);
       return nullptr;
     },
     false, false},
    {"Watched",
     [](OvFlatDecal& decal, OvEndListener& listener) -> OvFoundation::OvObject* {
       listener.listen(*quadOf(decal));
       return nullptr;
     },
     false, true},
    {"HeldElsewhere",
     [](OvFlatDecal& decal, OvEndListener&) -> OvFoundation::OvObject* {
       // The added count keeps the quad alive after the decal; the quad itself is answered, so
       // that the test can give the count back.
       quadOf(decal)->addReference();
       return editQuad(decal);
     },
     true, false},
    {"GeometrySharedWithAnotherShape",
     [](OvFlatDecal& decal, OvEndListener&) -> OvFoundation::OvObject* {
       // The shape takes the whole geometry, so the quad survives through it without a count of
       // the test's own. Destroying the shape releases it.
       OvShapeNode* shape = OvShapeNode::create();
       shape->setGeometry(decal.getGeometry());
       return shape;
     },
     true, false},
};

class OvKeptQuadTest : public ::testing::TestWithParam<OvKeptQuadCase>
{
};

TEST_P(OvKeptQuadTest, TheQuadIsNotReused)
{
  // Kept alive through the whole test as the pattern that the next decal's quad has to equal.
  OvFlatDecal* reference = builtDecal(2.0);
  OvFlatDecal* decal = builtDecal(7.0);
  OvEndListener listener;
  const OvGraphics::OvPrimitive* quad = quadOf(*decal);
  // For the decal at 7 this is 7 - 0.5 = 6.5, while a quad rewritten for the next decal at 2 would
  // have 1.5. The value therefore shows whether the held quad was touched.
  const double left = quad->getMinVertexPosition().x;
  OvFoundation::OvObject* holder = GetParam().touch(*decal, listener);
  decal->destroy();
  // The pointer may be followed only in the rows where the quad survives; in the others it can
  // point to a destroyed object.
  if (GetParam().outlivesTheDecal) {
    EXPECT_EQ(quad->getVertexBuffer(0)->getNbVertices(), 4u);
    EXPECT_EQ(quad->getMinVertexPosition().x, left);
  }
  EXPECT_EQ(listener.mEnded, GetParam().heardEnding);
  OvFlatDecal* next = builtDecal(2.0);
  // Addresses are compared only while the old quad exists: memory that was freed may be given to a
  // new quad, which would make equal addresses meaningless.
  if (GetParam().outlivesTheDecal) {
    EXPECT_NE(quadOf(*next), quad);
    EXPECT_EQ(quad->getMinVertexPosition().x, left);
  }
  EXPECT_TRUE(*quadOf(*next) == *quadOf(*reference));
  next->destroy();
  reference->destroy();
  // Tells the two kinds of holder apart. A primitive has to lose the count added by its row before
  // it is destroyed, a shape is simply destroyed, and null, for which the cast also gives null,
  // needs nothing.
  if (OvGraphics::OvPrimitive* held = dynamic_cast<OvGraphics::OvPrimitive*>(holder)) {
    held->removeReference();
    held->destroy(true);
  } else if (holder != nullptr) {
    holder->destroy();
  }
}

INSTANTIATE_TEST_SUITE_P(OvFlatDecalTest, OvKeptQuadTest, ::testing::ValuesIn(cKeptQuadCases),
                         [](const ::testing::TestParamInfo<OvKeptQuadCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- Recycled shaders.

// The default decal shader as a decal made it before any was recycled.
OvGraphics::OvShader* freshDecalShader()
{
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  shader->setDepthFunctionActivation(OvFoundation::eEnabled);
  // The decal is tested against the depth of the scene but writes none, so a later decal on the
  // same surface is not hidden by this one.
  shader->editDepthFunction().setWritingMask(false);
  shader->setBlendFunctionActivation(OvFoundation::eEnabled);
  shader->editBlendFunction().setSource(OvGraphics::OvBlendFunction::eSrcAlpha);
  shader->editBlendFunction().setDestination(OvGraphics::OvBlendFunction::eInvSrcAlpha);
  shader->setOffsetFunctionActivation(OvFoundation::eEnabled);
  // The negative offset brings the decal nearer to the viewer than the surface it lies on, which
  // would otherwise be at the same depth.
  shader->editOffsetFunction().setOffset(-50.0f);
  shader->setMaterial(OvGraphics::OvMaterial::create());
  return shader;
}

// Whether `shader` holds exactly what a fresh default decal shader holds, stored or not.
::testing::AssertionResult isFreshDecalShader(const OvGraphics::OvShader& shader)
{
  // The shader passed in must have a material, since it is dereferenced at once. The fresh shader
  // belongs to this function and is destroyed before it returns.
  OvGraphics::OvShader* fresh = freshDecalShader();
  const OvGraphics::OvMaterial& a = *shader.getMaterial();
  const OvGraphics::OvMaterial& b = *fresh->getMaterial();
  // The equality operator is backed by separate comparisons of names, specular intensity,
  // reflection factor, creation policy and number of functions, so that a leftover in one of these
  // is found even if the operator does not look at it.
  const bool same =
      shader == *fresh && shader.getName().empty() && a.getName().empty() &&
      a.getSpecularIntensity() == b.getSpecularIntensity() && a.getReflectionFactor() == b.getReflectionFactor() &&
      a.getCreationPolicy() == b.getCreationPolicy() && shader.getNbFunctions() == fresh->getNbFunctions();
  bool sameFunctions = true;
  // A function object left behind counts as a difference even when it is switched off, so presence
  // is compared slot by slot.
  for (unsigned i = 0; i < shader.getNbFunctions(); ++i)
    sameFunctions = sameFunctions && shader.hasFunction(i) == fresh->hasFunction(i);
  // Both results are settled by now; b refers to the material of the fresh shader and must not be
  // used after this.
  fresh->destroy(true);
  if (same && sameFunctions)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the shader differs from a fresh default decal shader";
}

TEST(OvFlatDecalTest, AShaderLeftByAnEndedDecalIsSetBackToTheDefaultDecalShader)
{
  OvFlatDecal* decal = builtDecal(7.0);
  // The address is kept to recognise the shader in the next decal.
  OvGraphics::OvShader* shader = decal->editShader();
  // Taken while the first decal holds the shader; the next decal must bring it to the same count,
  // or a reference was leaked or lost on the way.
  const int32_t references = shader->getNbReferences();
  // Everything that the decal's owner may change without making the shader another's.
  OvGraphics::OvMaterial* material = shader->editMaterial();
  material->setEmissiveRGB(OvFoundation::OvColor(1, 0, 0, 1));
  material->setAmbientAndDiffuseAndSpecularRGB(OvFoundation::OvColor(0.1f, 0.2f, 0.3f, 1));
  material->setOpacity(0.3f);
  material->setShininess(50.0f);
  material->setSpecularIntensity(3.0f);
  material->setReflectionFactor(0.7f);
  shader->setMaterialColorTrackMode(OvGraphics::OvMaterial::eDiffuse);
  shader->setLightModelTwoSideActivation(OvFoundation::eEnabled);
  shader->setAlphaToCoverageActivation(OvFoundation::eDisabled);
  shader->setTexturingActivation(OvFoundation::eDisabled);
  shader->setProgramActivation(OvFoundation::eDisabled);
  shader->setColorFunctionActivation(OvFoundation::eDisabled);
  shader->setMaterialActivation(OvFoundation::eEnabled);
  // The depth, blend and offset functions are those a fresh decal shader already has. Changing
  // their values keeps the shader fit for reuse, whereas giving it a further function, as the
  // alpha row of the next table does, would not.
  shader->editDepthFunction().setFunction(OvGraphics::OvDepthFunction::eAlways);
  shader->editDepthFunction().setWritingMask(true);
  shader->editBlendFunction().setDestination(OvGraphics::OvBlendFunction::eOne);
  shader->editBlendFunction().setSeparateBlending(true);
  shader->editOffsetFunction().setBias(2.0f);
  shader->setDepthFunctionActivation(OvFoundation::eDisabled);
  decal->destroy();

  OvFlatDecal* next = builtDecal(2.0);
  // Here the address itself is the point: without reuse the next decal would have a shader made
  // anew while the old one was kept or ended.
  EXPECT_EQ(next->getShader(), shader) << "the ended decal's shader is the next one's";
  EXPECT_TRUE(isFreshDecalShader(*next->getShader()));
  EXPECT_EQ(next->getShader()->getNbReferences(), references);
  // The material is held by its shader alone, as in a shader just made.
  EXPECT_EQ(next->getShader()->getMaterial()->getNbReferences(), 1);
  next->destroy();
}

// A decal whose shader someone else holds, watches or gave more than the default decal shader
// has lets it end as it always did (or stay with its other holder), and the next decal's
// shader is a fresh default one.
struct OvKeptShaderCase
{
  const char* name;
  // Does what the row names to the decal's shader; answers the object the test must release.
  OvGraphics::OvGraphicsObject* (*touch)(OvFlatDecal& decal, OvEndListener& listener);
  // True when a listener connected by `touch` must hear the shader end.
  bool heardEnding;
};

// There is no flag for surviving as in the quad table: a row that answers a holder keeps the
// shader or its material alive, a row that answers null does not.
const OvKeptShaderCase cKeptShaderCases[] = {
    {"Named",
     [](OvFlatDecal& decal, OvEndListener&) -> OvGraphics::OvGraphicsObject* {
       decal.editShader()->setName("kept");
       return nullptr;
     },
     false},
    {"MaterialNamed",
     [](OvFlatDecal& decal, OvEndListener&) -> OvGraphics::OvGraphicsObject* {
       // The shader itself keeps its empty name here; a name on its material is enough to rule out
       // the reuse.
       decal.editShader()->editMaterial()->setName("kept");
       return nullptr;
     },
     false},
    {"Watched",
     [](OvFlatDecal& decal, OvEndListener& listener) -> OvGraphics::OvGraphicsObject* {
       listener.listen(*decal.getShader());
       return nullptr;
     },
     true},
    {"MaterialWatched",
     [](OvFlatDecal& decal, OvEndListener& listener) -> OvGraphics::OvGraphicsObject* {
       // The end heard in this row is that of the material, not of the shader.
       listener.listen(*decal.getShader()->getMaterial());
       return nullptr;
     },
     true},
    {"HeldElsewhere",
     [](OvFlatDecal& decal, OvEndListener&) -> OvGraphics::OvGraphicsObject* {
       decal.getShader()->addReference();
       return decal.editShader();
     },
     false},
    {"MaterialHeldElsewhere",
     [](OvFlatDecal& decal, OvEndListener&) -> OvGraphics::OvGraphicsObject* {
       // Only the material is held: the shader may end with the decal, while its material has to
       // survive with its values.
       decal.getShader()->getMaterial()->addReference();
       return decal.editShader()->editMaterial();
     },
     false},
    {"Textured",
     [](OvFlatDecal& decal, OvEndListener&) -> OvGraphics::OvGraphicsObject* {
       // The texture unit state is something the default decal shader does not have, and the next
       // decal must not show it.
       decal.editShader()->insertTextureUnitState(OvGraphics::OvTextureUnitState::create(), 0);
       return nullptr;
     },
     false},
    {"WithAnAlphaFunction",
     [](OvFlatDecal& decal, OvEndListener&) -> OvGraphics::OvGraphicsObject* {
       // Editing the alpha function gives the shader one function more than the default decal
       // shader has.
       decal.editShader()->editAlphaFunction().setReferenceValue(0.5f);
       return nullptr;
     },
     false},
};

class OvKeptShaderTest : public ::testing::TestWithParam<OvKeptShaderCase>
{
};

TEST_P(OvKeptShaderTest, TheShaderIsNotReused)
{
  OvFlatDecal* decal = builtDecal(7.0);
  OvEndListener listener;
  // Both pointers are taken before the row acts and the decal ends. Afterwards the shader's is
  // used for comparing addresses, and the material's is followed only when a holder keeps it
  // alive.
  const OvGraphics::OvShader* shader = decal->getShader();
  const OvGraphics::OvMaterial* material = shader->getMaterial();
  OvGraphics::OvGraphicsObject* holder = GetParam().touch(*decal, listener);
  // Marks the held material with a green emission, so that a reset to the default values would
  // show after the next decal is made.
  if (holder != nullptr)
    const_cast<OvGraphics::OvMaterial*>(material)->setEmissiveRGB(OvFoundation::OvColor(0, 1, 0, 1));
  bool shaderEnded = false;
  {
    // The watch lives just around the decal's end, so that it lists the objects ended there. Its
    // pointers are compared and not followed, because the objects may be gone.
    OvFoundation::OvObjectEndWatch watch;
    decal->destroy();
    for (const std::pair<const OvFoundation::OvObject*, std::size_t>& ended : watch.getEnded())
      shaderEnded = shaderEnded || ended.first == shader;
  }
  EXPECT_EQ(listener.mEnded, GetParam().heardEnding);
  OvFlatDecal* next = builtDecal(2.0);
  // The rows without a holder skip the address checks: nothing keeps their shader alive, so a new
  // one could be made at the same address. For them the contents checked below decide.
  if (holder != nullptr) {
    // A shader that ended is not reused, though the next one may be made at its address.
    EXPECT_TRUE(shaderEnded || next->getShader() != shader);
    EXPECT_NE(next->getShader()->getMaterial(), material);
    EXPECT_EQ(material->getEmissive().getGreen(), 1.0f) << "the held part keeps its values";
  }
  EXPECT_TRUE(isFreshDecalShader(*next->getShader()));
  next->destroy();
  if (holder != nullptr) {
    // The count added by the row is given back first; the holder is then destroyed, as its decal
    // no longer does it.
    holder->removeReference();
    holder->destroy(true);
  }
}

INSTANTIATE_TEST_SUITE_P(OvFlatDecalTest, OvKeptShaderTest, ::testing::ValuesIn(cKeptShaderCases),
                         [](const ::testing::TestParamInfo<OvKeptShaderCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- Launch.

// A scene holding, under a frame at (3, 0, -2), a 2 x 2 quad at z = 0 facing +z, and a
// second quad under it at z = -1.
class OvFlatDecalLaunchTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mScene = OvSceneNode::create();
    mFrame = OvTransformNode::create();
    mFrame->setPosition(VecD(3, 0, -2));
    ASSERT_TRUE(mScene->insertChild(mFrame, ~0u));
    // Both quads use the same local coordinates, x and y from -1 to 1, and differ only through
    // their parents. In the world the top one spans x from 2 to 4 at z = -2.
    mTop = makeQuadShape("top");
    mBottom = makeQuadShape("bottom");
    mBelow = OvTransformNode::create();
    mBelow->setPosition(VecD(0, 0, -1));
    // The frame gets the lower transform first and the top quad second, which is why a launched
    // decal is expected as child number 2.
    ASSERT_TRUE(mFrame->insertChild(mBelow, ~0u));
    ASSERT_TRUE(mBelow->insertChild(mBottom, ~0u));
    ASSERT_TRUE(mFrame->insertChild(mTop, ~0u));
    mParameters = unmanagedParameters();
  }
  void TearDown() override
  {
    // The parameters belong to the test and go separately; the scene takes its nodes with it,
    // launched decals included.
    mParameters->destroy();
    mScene->destroy();
  }
  static OvShapeNode* makeQuadShape(const std::string& name)
  {
    OvShapeNode* shape = OvShapeNode::create();
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(OvGraphics::Testing::makeQuad(-1, 1, -1, 1, {255, 0, 0, 255}), ~0u);
    shape->setGeometry(geometry);
    shape->setName(name);
    return shape;
  }

  OvTransformNode* mBelow = nullptr;
  OvSceneNode* mScene = nullptr;
  OvTransformNode* mFrame = nullptr;
  OvShapeNode* mTop = nullptr;
  OvShapeNode* mBottom = nullptr;
  OvDecalParameters* mParameters = nullptr;
};

// Follows one shot from the world into the frame of the hit shape's parent. The hit (3.2, 0.3, -2)
// less the frame's position (3, 0, -2) gives (0.2, 0.3, 0). The shot's direction (0, 1, -1)
// without its part along the normal +z gives the decal's direction (0, 1, 0).
TEST_F(OvFlatDecalLaunchTest, LandsOnTheFirstShapeHitInItsParentsFrame)
{
  // From 12 units above along (0, 1, -1), the ray meets the top quad at (3.2, 0.3, -2).
  OvFlatDecal* decal = OvFlatDecal::launch(VecD(3.2, -11.7, 10), VecD(0, 1, -1), VecD(0, 0, 1), *mScene,
                                           VecD(0.5, 1, 0.25), mParameters, nullptr);
  ASSERT_NE(decal, nullptr);
  EXPECT_EQ(decal->getParent(), mFrame) << "beside the top quad, not the one below";
  EXPECT_EQ(mFrame->getNbChildren(), 3u);
  EXPECT_EQ(mFrame->getChild(2), decal) << "the last child of the hit shape's parent";
  expectNear(decal->getParameters()->getPosition(), VecD(0.2, 0.3, 0), 1e-5);
  expectNear(decal->getParameters()->getNormal(), VecD(0, 0, 1), 1e-6);
  expectNear(decal->getParameters()->getDirection(), VecD(0, 1, 0), 1e-6);
  expectNear(decal->getParameters()->getSize(), VecD(0.5, 1, 0.25), 1e-9);
  EXPECT_EQ(decal->getParameters()->getPositioning(), OvDecalParameters::eCenter);
  // Follows from the unmanaged parameters that were passed; with null in their place the decal
  // goes to the default manager.
  EXPECT_FALSE(decal->isManaged());
  decal->destroy();
}

// Under a frame that stretches its axes unequally, a launched decal keeps its world size
// across and along, whichever of those axes its side and direction lie along.
TEST_F(OvFlatDecalLaunchTest, AnUnequallyStretchedFrameKeepsTheWorldSize)
{
  // Different sizes across and along, so that mixing up the two axes would show.
  const VecD size(1, 1, 2);
  for (const VecD& stretch : {VecD(2, 4, 1), VecD(4, 2, 3), VecD(1, 1, 5)}) {
    SCOPED_TRACE(testing::Message() << stretch.x << " " << stretch.y << " " << stretch.z);
    mFrame->setScale(stretch);
    OvFlatDecal* decal =
        OvFlatDecal::launch(VecD(3.2, -11.7, 10), VecD(0, 1, -1), VecD(0, 0, 1), *mScene, size, mParameters, nullptr);
    ASSERT_NE(decal, nullptr);
    const OvDecalParameters& p = *decal->getParameters();
    expectNear(p.getDirection(), VecD(0, 1, 0), 1e-6);
    // The side is direction x normal, here y x z = x, the same axis along which the decal builds
    // its width.
    const VecD side = p.getDirection().cross(p.getNormal());
    VecD across, along;
    // Sends the local side and direction, at their stored sizes, back into the world. Under a
    // stretch of (2, 4, 1) the decal has to store 1 / 2 = 0.5 across and 2 / 4 = 0.5 along to come
    // out as 1 and 2.
    mFrame->getWorldFrame().transformVector(side * p.getSize().x, across);
    mFrame->getWorldFrame().transformVector(p.getDirection() * p.getSize().z, along);
    EXPECT_NEAR(across.getLength(), size.x, 1e-6);
    EXPECT_NEAR(along.getLength(), size.z, 1e-6);
    decal->destroy();
  }
}

// The same shot as the first launch, with the orientation pointing away from the hit normal: (0,
// 1, 0) becomes (0, -1, 0). An orientation on the normal's side, or at a right angle to it, leaves
// the direction as projected.
TEST_F(OvFlatDecalLaunchTest, OrientationAgainstTheNormalReversesTheDirection)
{
  OvFlatDecal* decal = OvFlatDecal::launch(VecD(3.2, -11.7, 10), VecD(0, 1, -1), VecD(0, 0, -1), *mScene, VecD(1, 1, 1),
                                           mParameters, nullptr);
  ASSERT_NE(decal, nullptr);
  expectNear(decal->getParameters()->getDirection(), VecD(0, -1, 0), 1e-6);
  decal->destroy();
}

// The shot goes down at x = 30, far from the quads, which end at x = 4. The count of children
// shows that no decal was left in the scene along the way.
TEST_F(OvFlatDecalLaunchTest, AMissCreatesNothing)
{
  const unsigned before = mFrame->getNbChildren();
  EXPECT_EQ(
      OvFlatDecal::launch(VecD(30, 0, 10), VecD(0, 0, -1), VecD(0, 1, 0), *mScene, VecD(1, 1, 1), mParameters, nullptr),
      nullptr);
  EXPECT_EQ(mFrame->getNbChildren(), before);
}

// Two one-sided quads meet along x = 0 in the plane z = 0 of a moved group. A shot that meets
// the plane on their shared edge or corner, straight or grazing, lands on that point of the
// plane with the plane's normal and its way along the plane; a shot within the plane or from
// behind the quads lands nowhere.
TEST_F(OvFlatDecalLaunchTest, ShotsOnASharedEdgeOrGrazingLandWhereTheyMeetThePlane)
{
  // A scene of its own, so that the fixture's quads cannot catch the shots.
  OvSceneNode* scene = OvSceneNode::create();
  OvTransformNode* group = OvTransformNode::create();
  group->setPosition(VecD(10, 20, 30));
  ASSERT_TRUE(scene->insertChild(group, 0));
  for (const std::array<float, 2>& span : {std::array<float, 2>{-1.0f, 0.0f}, std::array<float, 2>{0.0f, 1.0f}}) {
    OvShapeNode* shape = OvShapeNode::create();
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    OvGraphics::OvPrimitive* quad = OvGraphics::Testing::makeQuad(span[0], span[1], -1, 1, {255, 0, 0, 255});
    // Culling the back faces is what makes the quad one-sided; the row "from behind" depends on
    // it.
    quad->setCullMode(OvGraphics::OvPrimitive::eCullBack);
    geometry->insertPrimitive(quad, ~0u);
    shape->setGeometry(geometry);
    ASSERT_TRUE(group->insertChild(shape, ~0u));
  }
  // The group is only moved, so adding its position turns a row's origin into world coordinates.
  // Directions need no change, and the expected positions can be compared directly with the
  // decal's local ones.
  const VecD offset(10, 20, 30);
  struct Row
  {
    const char* name;
    VecD origin, direction;
    bool lands;
    VecD position, way;
  };
  // A grazing shot starts 0.01 above the plane and sinks 0.002 per unit, so it lands after 5
  // units: x = -5 + 5 = 0. A straight shot has no part along the plane to take a way from, so its
  // expected way (0, 1, 0) is the orientation passed to the launch.
  const Row rows[] = {
      {"straight on the shared edge", VecD(0, 0.3, 5), VecD(0, 0, -1), true, VecD(0, 0.3, 0), VecD(0, 1, 0)},
      {"straight on the shared corner", VecD(0, 1, 5), VecD(0, 0, -1), true, VecD(0, 1, 0), VecD(0, 1, 0)},
      {"slanted onto the shared edge", VecD(-1, -0.5, 1), VecD(1, 0, -1), true, VecD(0, -0.5, 0), VecD(1, 0, 0)},
      {"grazing onto the shared edge", VecD(-5, 0.3, 0.01), VecD(1, 0, -0.002), true, VecD(0, 0.3, 0), VecD(1, 0, 0)},
      {"grazing across the edge", VecD(-0.5, -5, 0.01), VecD(0, 1, -0.002), true, VecD(-0.5, 0, 0), VecD(0, 1, 0)},
      {"within the plane", VecD(-5, 0.3, 0), VecD(1, 0, 0), false, VecD(), VecD()},
      {"from behind", VecD(0, 0.3, -5), VecD(0, 0, 1), false, VecD(), VecD()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Counted anew for each row, so that a row which places nothing is measured against the state
    // just before it.
    const unsigned before = group->getNbChildren();
    OvFlatDecal* decal = OvFlatDecal::launch(row.origin + offset, row.direction, VecD(0, 1, 0), *scene, VecD(1, 1, 1),
                                             mParameters, nullptr);
    if (!row.lands) {
      EXPECT_EQ(decal, nullptr);
      EXPECT_EQ(group->getNbChildren(), before);
      continue;
    }
    ASSERT_NE(decal, nullptr);
    EXPECT_EQ(decal->getParent(), group);
    const OvDecalParameters& p = *decal->getParameters();
    expectNear(p.getPosition(), row.position, 1e-6);
    expectNear(p.getNormal(), VecD(0, 0, 1), 1e-9);
    expectNear(p.getDirection(), row.way, 1e-9);
    // The built rectangle lies in the plane, centred on the point.
    const std::vector<OvVertex> vertices = builtVertices(*decal);
    ASSERT_EQ(vertices.size(), 4u);
    VecD centre;
    for (const OvVertex& vertex : vertices) {
      EXPECT_NEAR(vertex.position.z, 0.0, 1e-6);
      // A quarter of each of the four corners adds up to the middle of the rectangle.
      centre = centre + vertex.position * 0.25;
    }
    expectNear(centre, row.position, 1e-6);
    decal->destroy();
  }
  // The fixture does not know this scene, so the test ends it, with its shapes.
  scene->destroy();
}

// A shot that would land on the top quad places nothing when any of its values is not finite.
TEST_F(OvFlatDecalLaunchTest, AShotOrSizeThatIsNotFiniteIsReportedAndPlacesNothing)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  // These values make a shot that lands: 12 steps along (0, 0.5, -1) lead to (3.5, 0.5, -2) on the
  // top quad. A row replaces one of them, so a refusal can only come from that value.
  const VecD origin(3.5, -5.5, 10), along(0, 0.5, -1), up(0, 0, 1), size(1, 1, 1);
  const VecD nanVector(NAN, 0, 0), infiniteVector(0, INFINITY, 0);
  struct Case
  {
    const char* name;
    VecD origin, direction, orientation, size;
  };
  const Case cases[] = {
      {"origin", nanVector, along, up, size},
      {"direction", origin, infiniteVector, up, size},
      {"orientation", origin, along, nanVector, size},
      {"size NaN", origin, along, up, nanVector},
      {"size infinite", origin, along, up, infiniteVector},
  };
  const unsigned before = mFrame->getNbChildren();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OvFlatDecal::launch(c.origin, c.direction, c.orientation, *mScene, c.size, mParameters, nullptr),
              nullptr);
    // Taking the reports also empties the collector, so the count is that of this launch alone.
    EXPECT_EQ(reports.take().size(), 1u);
    EXPECT_EQ(mFrame->getNbChildren(), before);
  }
  // The same shot with finite values lands.
  EXPECT_NE(OvFlatDecal::launch(origin, along, up, *mScene, size, mParameters, nullptr), nullptr);
  // Shows that the refusals came from the values and left nothing behind that would stop a later
  // launch.
  EXPECT_EQ(mFrame->getNbChildren(), before + 1);
  EXPECT_TRUE(reports.take().empty());
}

TEST_F(OvFlatDecalLaunchTest, DefaultParametersGoToTheDefaultManager)
{
  OvFlatDecal* decal = OvFlatDecal::launch(VecD(3.5, -5.5, 10), VecD(0, 0.5, -1), VecD(0, 0, 1), *mScene, VecD(1, 1, 1),
                                           nullptr, nullptr);
  ASSERT_NE(decal, nullptr);
  EXPECT_TRUE(decal->isManaged());
  EXPECT_EQ(decal->getDecalManager(), OvDecalManager::getDefault());
  decal->destroy();
  // Ending the decal takes it out of its manager. The count of 0 also relies on other tests
  // leaving no decal in this shared manager.
  EXPECT_EQ(OvDecalManager::getDefault()->getNbDecals(), 0u);
}

// ---- Tracer.

// A flat decal tracer over a group node, laying unmanaged decals of width 1 (unless a test
// says otherwise) on the plane y = 0, normal +y.
class OvFlatDecalTracerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mGroup = OvGroupNode::create();
    mParameters = unmanagedParameters();
    // No group node is given at creation; beginTrace refuses to start without one, so it is set
    // right after.
    mTracer = OvFlatDecalTracer::create(VecD(0.3141592653589793, 0.3141592653589793, 0.3141592653589793), VecD(1, 1, 1),
                                        mParameters, mParameters, nullptr);
    mTracer->setGroupNode(mGroup);
  }
  void TearDown() override
  {
    // The tracer goes first, while the group and the parameters it was given still exist.
    mTracer->destroy();
    mParameters->destroy();
    mGroup->destroy();
  }
  const OvFlatDecal* decal(unsigned index) const
  {
    // The cast function takes a node that can be changed, while this getter is const; the result
    // is handed out as const again.
    return OvFlatDecal::cast(const_cast<OvNodeInterface*>(mGroup->getChild(index)));
  }
  // The midpoint of the strip's far edge (corners C and D).
  VecD farEdgeCentre(unsigned index)
  {
    // Editing access is needed here because builtVertices may have to rebuild the strip.
    OvFlatDecal* strip = OvFlatDecal::cast(mGroup->editChild(index));
    const std::vector<OvVertex> vertices = builtVertices(*strip);
    // A point far from any path makes the caller's comparison fail, where indexing a short vector
    // would read past its end.
    if (vertices.size() != 4)
      return VecD(1e9, 1e9, 1e9);
    return (vertices[2].position + vertices[3].position) * 0.5;
  }

  OvGroupNode* mGroup = nullptr;
  OvDecalParameters* mParameters = nullptr;
  OvFlatDecalTracer* mTracer = nullptr;
  const VecD mUp{0, 1, 0};
};

TEST_F(OvFlatDecalTracerTest, TheProtocolRefusesOutOfOrderCalls)
{
  // Before beginTrace there is no trace to continue or to end, and both calls say so by answering
  // false.
  EXPECT_FALSE(mTracer->continueTrace(VecD(0, 0, 1), mUp));
  EXPECT_FALSE(mTracer->endTrace(0));
  OvFlatDecalTracer* lone = OvFlatDecalTracer::create();
  EXPECT_FALSE(lone->beginTrace(VecD(0, 0, 0), VecD(0, 0, 1), mUp, 0)) << "no group node";
  lone->destroy();
  EXPECT_TRUE(mTracer->beginTrace(VecD(0, 0, 0), VecD(0, 0, 1), mUp, 0));
  EXPECT_FALSE(mTracer->beginTrace(VecD(0, 0, 0), VecD(0, 0, 1), mUp, 0)) << "already tracing";
  OvGroupNode* other = OvGroupNode::create();
  // This call has no effect: a change of group in the middle would spread one trace over two
  // nodes.
  mTracer->setGroupNode(other);
  EXPECT_EQ(mTracer->getGroupNode(), mGroup) << "the group node stays while tracing";
  EXPECT_EQ(mGroup->getNbChildren(), 0u) << "no cap without a length";
  // An end length of 0 closes the trace without laying a cap.
  EXPECT_TRUE(mTracer->endTrace(0));
  EXPECT_FALSE(mTracer->isTracing());
  other->destroy();
}

// A point, way, normal or length that is not finite is reported and refused at every step of
// the protocol: the trace is left as it was and goes on from its last point as if never asked.
TEST_F(OvFlatDecalTracerTest, ValuesThatAreNotFiniteAreRefusedAndTheTraceGoesOn)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  const double nan = NAN;
  const double inf = INFINITY;
  struct Begin
  {
    VecD position, direction, normal;
    double length;
  };
  // Each row spoils one component of one argument, so the vectors, their components and the length
  // are checked apart from each other.
  const Begin begins[] = {
      {VecD(nan, 0, 0), VecD(0, 0, 1), mUp, 1.0}, {VecD(0, 0, inf), VecD(0, 0, 1), mUp, 1.0},
      {VecD(0, 0, 0), VecD(0, nan, 1), mUp, 1.0}, {VecD(0, 0, 0), VecD(0, 0, 1), VecD(inf, 1, 0), 1.0},
      {VecD(0, 0, 0), VecD(0, 0, 1), mUp, nan},   {VecD(0, 0, 0), VecD(0, 0, 1), mUp, inf},
  };
  for (const Begin& b : begins) {
    EXPECT_FALSE(mTracer->beginTrace(b.position, b.direction, b.normal, b.length));
    EXPECT_EQ(reports.take().size(), 1u);
    // A refused beginning must not leave the tracer half started, or the valid one after this loop
    // would be refused as already tracing.
    EXPECT_FALSE(mTracer->isTracing());
    EXPECT_EQ(mGroup->getNbChildren(), 0u);
  }

  ASSERT_TRUE(mTracer->beginTrace(VecD(0, 0, 0), VecD(0, 0, 1), mUp, 0));
  ASSERT_TRUE(mTracer->continueTrace(VecD(0, 0, 1), mUp));
  // The last two rows use a sound point with a bad normal. Had the point been taken before the
  // normal was checked, the strip would have grown to length 2, which the size check after the
  // loops would show.
  const std::pair<VecD, VecD> continues[] = {
      {VecD(0, 0, inf), mUp},
      {VecD(nan, 0, 2), mUp},
      {VecD(0, 0, 2), VecD(0, nan, 0)},
      {VecD(0, 0, 2), VecD(0, -inf, 0)},
  };
  for (const auto& c : continues) {
    EXPECT_FALSE(mTracer->continueTrace(c.first, c.second));
    EXPECT_EQ(reports.take().size(), 1u);
  }
  for (double length : {nan, inf, -inf}) {
    EXPECT_FALSE(mTracer->endTrace(length));
    EXPECT_EQ(reports.take().size(), 1u);
    // A refused end keeps the trace open, so the caller can continue it or end it again with a
    // usable length.
    EXPECT_TRUE(mTracer->isTracing());
  }
  ASSERT_EQ(mGroup->getNbChildren(), 1u) << "one strip, stretched to the last point taken";
  expectNear(decal(0)->getParameters()->getSize(), VecD(1, 1, 1), 1e-9);

  // The trace goes on from (0, 0, 1): the same strip stretches to (0, 0, 2) and the end cap
  // lies ahead of it.
  ASSERT_TRUE(mTracer->continueTrace(VecD(0, 0, 2), mUp));
  ASSERT_EQ(mGroup->getNbChildren(), 1u);
  expectNear(decal(0)->getParameters()->getSize(), VecD(1, 1, 2), 1e-9);
  EXPECT_TRUE(mTracer->endTrace(0.5));
  ASSERT_EQ(mGroup->getNbChildren(), 2u);
  // The cap is anchored at its corner A, half a width beside the path: (0, 0, 2) - S / 2 with S =
  // -x gives (0.5, 0, 2).
  expectNear(decal(1)->getParameters()->getPosition(), VecD(0.5, 0, 2), 1e-9);
  expectNear(decal(1)->getParameters()->getSize(), VecD(1, 1, 0.5), 1e-9);
  EXPECT_TRUE(reports.take().empty());
}

TEST_F(OvFlatDecalTracerTest, AStraightPathStretchesOneStrip)
{
  ASSERT_TRUE(mTracer->beginTrace(VecD(0, 0, 0), VecD(0, 0, 1), mUp, 0));
  // The strip is measured from the start of the trace and not from the last point, so after 3.5
  // its length is 3.5 and not 1.5.
  for (double z : {1.0, 2.0, 3.5}) {
    SCOPED_TRACE(z);
    ASSERT_TRUE(mTracer->continueTrace(VecD(0, 0, z), mUp));
    ASSERT_EQ(mGroup->getNbChildren(), 1u);
    const OvDecalParameters& strip = *decal(0)->getParameters();
    // Hinged at P0 - S/2 across the begin direction.
    expectNear(strip.getPosition(), VecD(0.5, 0, 0), 1e-9);
    expectNear(strip.getDirection(), VecD(0, 0, 1), 1e-9);
    expectNear(strip.getNormal(), VecD(0, 1, 0), 1e-9);
    EXPECT_NEAR(strip.getSize().z, z, 1e-9);
    EXPECT_EQ(strip.getPositioning(), OvDecalParameters::eBottomLeft);
    // Looser than the checks on the parameters, because the corners come from the float vertex
    // buffer.
    expectNear(farEdgeCentre(0), VecD(0, 0, z), 1e-5);
  }
  EXPECT_TRUE(mTracer->endTrace(0));
  EXPECT_EQ(mGroup->getNbChildren(), 1u);
}

TEST_F(OvFlatDecalTracerTest, ABendBeyondTheThresholdStartsAStripAtThePreviousPoint)
{
  struct Case
  {
    const char* name;
    double degrees;
    unsigned strips;
  };
  // The tracer's 0.314 as radians is 18 degrees: a bend of 10 stays below it and 25 goes beyond,
  // whichever way the path turns.
  const Case cases[] = {
      {"10 degrees stretches", 10, 1}, {"25 degrees starts anew", 25, 2}, {"-25 degrees too", -25, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The strips of the previous row are thrown away, so that the counts below start from an empty
    // group.
    mGroup->removeAllChildren(true);
    ASSERT_TRUE(mTracer->beginTrace(VecD(0, 0, 0), VecD(0, 0, 1), mUp, 0));
    ASSERT_TRUE(mTracer->continueTrace(VecD(0, 0, 2), mUp));
    const double a = c.degrees * 3.141592653589793 / 180.0;
    // A second segment, also 2 long, turned by a: for 25 degrees it ends near (0.85, 0, 3.81).
    const VecD bent(2 * std::sin(a), 0, 2 + 2 * std::cos(a));
    ASSERT_TRUE(mTracer->continueTrace(bent, mUp));
    ASSERT_EQ(mGroup->getNbChildren(), c.strips);
    if (c.strips == 2) {
      // The first strip ends at the bend.
      expectNear(farEdgeCentre(0), VecD(0, 0, 2), 1e-5);
      // The new strip, hinged on a corner of the first one's far edge, reaches the bent point
      // (to within its side's tilt: the side is perpendicular to the strip, not the segment).
      expectNear(farEdgeCentre(1), bent, 0.02);
      const VecD corner = decal(1)->getParameters()->getPosition();
      EXPECT_NEAR(corner.z, 2.0, 1e-9);
      // The hinge may be either corner of the far edge, depending on the side to which the path
      // bends, so only the distance from the middle is fixed.
      EXPECT_NEAR(std::fabs(corner.x), 0.5, 1e-9);
    }
    ASSERT_TRUE(mTracer->endTrace(0));
  }
}

TEST_F(OvFlatDecalTracerTest, APointOnTheLastOneIsRefused)
{
  ASSERT_TRUE(mTracer->beginTrace(VecD(0, 0, 0), VecD(0, 0, 1), mUp, 0));
  ASSERT_TRUE(mTracer->continueTrace(VecD(0, 0, 1), mUp));
  EXPECT_FALSE(mTracer->continueTrace(VecD(0, 0, 1), mUp));
  // 1e-17 is far below the spacing of doubles near 1, so the sum is exactly 1 and this is the same
  // point again.
  EXPECT_FALSE(mTracer->continueTrace(VecD(0, 0, 1.0 + 1e-17), mUp));
  EXPECT_TRUE(mTracer->isTracing()) << "the trace goes on";
  EXPECT_NEAR(decal(0)->getParameters()->getSize().z, 1.0, 1e-12);
  // The refused points did not become the last point in any harmful way: the strip simply grows on
  // to 2.
  EXPECT_TRUE(mTracer->continueTrace(VecD(0, 0, 2), mUp));
  EXPECT_NEAR(decal(0)->getParameters()->getSize().z, 2.0, 1e-12);
}

TEST_F(OvFlatDecalTracerTest, CapsCoverTheLengthBehindTheStartAndAheadOfTheEnd)
{
  ASSERT_TRUE(mTracer->beginTrace(VecD(0, 0, 0), VecD(0, 0, 1), mUp, 0.5));
  ASSERT_EQ(mGroup->getNbChildren(), 1u);
  // The start cap is anchored at its far left corner D, so from z = 0 it reaches back to -0.5. The
  // end cap is anchored at its near left corner A and reaches on from 3 to 3.75. Both hinge on x =
  // 0.5, half a width beside the path.
  const OvDecalParameters& start = *decal(0)->getParameters();
  EXPECT_EQ(start.getPositioning(), OvDecalParameters::eTopLeft);
  EXPECT_NEAR(start.getSize().z, 0.5, 1e-12);
  expectNear(start.getPosition(), VecD(0.5, 0, 0), 1e-12);
  ASSERT_TRUE(mTracer->continueTrace(VecD(0, 0, 3), mUp));
  ASSERT_TRUE(mTracer->endTrace(0.75));
  ASSERT_EQ(mGroup->getNbChildren(), 3u);
  // Children follow the order of laying: start cap, strip, end cap.
  const OvDecalParameters& end = *decal(2)->getParameters();
  EXPECT_EQ(end.getPositioning(), OvDecalParameters::eBottomLeft);
  EXPECT_NEAR(end.getSize().z, 0.75, 1e-12);
  expectNear(end.getPosition(), VecD(0.5, 0, 3), 1e-12);
  expectNear(end.getDirection(), VecD(0, 0, 1), 1e-12);
}

// Strips are held back from their manager while they stretch, so a small maximum never
// recycles the current one; every finished strip, the last one too, is then handed over.
TEST_F(OvFlatDecalTracerTest, StripsJoinTheirManagerOnlyOnceFinished)
{
  OvDecalManager* manager = OvDecalManager::create("tracks", 2);
  OvDecalParameters* managed = OvDecalParameters::create();
  // The decal serves to tie the manager to a set of parameters, which are then given to the
  // tracer. The probe and its first parameters end before the trace begins, so the strips must not
  // depend on them.
  OvFlatDecal* probe = OvFlatDecal::create(managed, nullptr);
  probe->setDecalManager(manager);
  mTracer->setDecalsParameters(probe->getParameters());
  probe->destroy();
  managed->destroy();
  ASSERT_TRUE(mTracer->beginTrace(VecD(0, 0, 0), VecD(0, 0, 1), mUp, 0));
  // A zigzag: every point turns by 90 degrees and starts a strip.
  VecD point(0, 0, 0);
  for (unsigned i = 0; i < 6; ++i) {
    // The first step follows the direction of beginTrace; after that, steps along x and z
    // alternate. Six strips pass through a manager that holds two, so earlier ones have to be
    // recycled along the way.
    point = point + (i % 2 == 0 ? VecD(0, 0, 1) : VecD(1, 0, 0));
    ASSERT_TRUE(mTracer->continueTrace(point, mUp));
    const OvDecal* current = mTracer->getCurrentDecal();
    ASSERT_NE(current, nullptr);
    EXPECT_FALSE(current->isManaged()) << "strip " << i;
    // A recycled decal would have been taken out of its group, so a parent shows that the strip is
    // still in place.
    EXPECT_NE(current->getParent(), nullptr) << "the current strip is never recycled";
    EXPECT_LE(manager->getNbDecals(), 2u);
  }
  // Fetched before endTrace, while the strip still is the tracer's current one.
  const OvDecal* last = mTracer->getCurrentDecal();
  ASSERT_TRUE(mTracer->endTrace(0));
  EXPECT_TRUE(last->isManaged()) << "the last strip goes to its manager";
  // The manager keeps the newest decal at the front.
  EXPECT_EQ(manager->getDecals().front(), last);
  EXPECT_EQ(manager->getNbDecals(), 2u);
  manager->destroy();
}

TEST_F(OvFlatDecalTracerTest, AScaledGroupHalvesSizesAndDoublesTheTextureScale)
{
  OvTransformNode* scaled = OvTransformNode::create();
  scaled->setScale(VecD(2, 1, 2));
  mTracer->setGroupNode(scaled);
  ASSERT_TRUE(mTracer->beginTrace(VecD(0, 0, 0), VecD(0, 0, 1), mUp, 0));
  ASSERT_TRUE(mTracer->continueTrace(VecD(0, 0, 4), mUp));
  ASSERT_TRUE(mTracer->endTrace(0));
  ASSERT_EQ(scaled->getNbChildren(), 1u);
  OvFlatDecal* strip = OvFlatDecal::cast(scaled->editChild(0));
  const OvDecalParameters& p = *strip->getParameters();
  // A world width of 1 is stored as 1 / 2 and the length of 4 as 4 / 2. The texture scale of 2
  // makes up for it: 0.5 * 2 = 1 across and 2 * 2 = 4 along, the texture coordinates checked on
  // corner C below.
  EXPECT_NEAR(p.getSize().x, 0.5, 1e-12);
  EXPECT_NEAR(p.getSize().z, 2.0, 1e-12);
  EXPECT_NEAR(p.getScale().x, 2.0, 1e-12);
  EXPECT_NEAR(p.getScale().y, 2.0, 1e-12);
  // The texture coordinates are those of the same trace under an unscaled group.
  const std::vector<OvVertex> vertices = builtVertices(*strip);
  ASSERT_EQ(vertices.size(), 4u);
  EXPECT_NEAR(vertices[2].texCoord.x, 1.0, 1e-6);
  EXPECT_NEAR(vertices[2].texCoord.y, 4.0, 1e-6);
  // The tracer goes back to the fixture's group before this node is destroyed, so that it does not
  // keep a destroyed one.
  mTracer->setGroupNode(mGroup);
  scaled->destroy();
}

// Under a group stretched unequally in x and z, a strip keeps its world width and length and
// its texture, whichever way the path runs across the stretched axes.
TEST_F(OvFlatDecalTracerTest, AnUnequallyStretchedGroupKeepsTheWorldStripWhateverThePathsWay)
{
  OvTransformNode* stretched = OvTransformNode::create();
  stretched->setScale(VecD(3, 1, 2));
  mTracer->setGroupNode(stretched);
  // Along z the length is divided by 2 and the width by 3; along x it is the other way round. A
  // tracer that tied width to x and length to z would pass the first path and fail the others.
  for (const VecD& end : {VecD(0, 0, 4), VecD(4, 0, 0), VecD(-4, 0, 0)}) {
    SCOPED_TRACE(testing::Message() << "towards " << end.x << " " << end.z);
    // A quarter of the path of 4 is a direction of length 1.
    ASSERT_TRUE(mTracer->beginTrace(VecD(0, 0, 0), end * 0.25, mUp, 0));
    ASSERT_TRUE(mTracer->continueTrace(end, mUp));
    ASSERT_TRUE(mTracer->endTrace(0));
    ASSERT_EQ(stretched->getNbChildren(), 1u);
    OvFlatDecal* strip = OvFlatDecal::cast(stretched->editChild(0));
    const std::vector<OvVertex> vertices = builtVertices(*strip);
    ASSERT_EQ(vertices.size(), 4u);
    VecD world[4];
    for (unsigned i = 0; i < 4; ++i)
      stretched->getWorldFrame().transformPoint(vertices[i].position, world[i]);
    // Corners C and D bound the far edge, which is the width; B and C bound a long side.
    EXPECT_NEAR((world[3] - world[2]).getLength(), 1.0, 1e-6) << "the width across";
    EXPECT_NEAR((world[2] - world[1]).getLength(), 4.0, 1e-6) << "the length along";
    EXPECT_NEAR(vertices[2].texCoord.x, 1.0, 1e-6);
    EXPECT_NEAR(vertices[2].texCoord.y, 4.0, 1e-6);
    // Removed so that the next path again finds a single strip in the group.
    strip->destroy();
  }
  mTracer->setGroupNode(mGroup);
  stretched->destroy();
}

// The world corners of every decal under the node, in child order, where they are drawn.
std::vector<VecD> worldCornersOfDecals(OvGroupNode& group)
{
  std::vector<VecD> corners;
  for (unsigned c = 0; c < group.getNbChildren(); ++c) {
    OvFlatDecal* decal = OvFlatDecal::cast(group.editChild(c));
    for (const OvVertex& vertex : builtVertices(*decal)) {
      VecD world;
      // The decal's own world frame takes in the node's transform and those above it, so traces
      // under different groups can be compared corner by corner.
      decal->getWorldFrame().transformPoint(vertex.position, world);
      corners.push_back(world);
    }
  }
  return corners;
}

// A group that is moved, turned or scaled alike on every axis, itself or through its parent,
// receives the decals of a trace where the same trace lays them under a group that is not:
// caps and strips at the same world corners, a straight path still stretching a single strip.
TEST_F(OvFlatDecalTracerTest, AMovedTurnedOrScaledGroupGetsTheTraceWhereItWasMade)
{
  typedef OvFoundation::OvQuat<double> Quat;
  // 0.4 radians is about 23 degrees, above the 18 at which a new strip starts. The last point of
  // the bent path goes on along the same line, so that path ends up with two strips.
  const double bend = 0.4;
  const struct
  {
    const char* name;
    std::vector<VecD> path;
  } paths[] = {
      {"straight along z", {VecD(1, 0, 1), VecD(1, 0, 2), VecD(1, 0, 4)}},
      {"straight across the axes", {VecD(1, 0, 1), VecD(2, 0, 2), VecD(4, 0, 4)}},
      {"bent beyond the threshold",
       {VecD(1, 0, 1), VecD(1, 0, 3), VecD(1 + 2 * std::sin(bend), 0, 3 + 2 * std::cos(bend)),
        VecD(1 + 4 * std::sin(bend), 0, 3 + 4 * std::cos(bend))}},
  };
  const struct
  {
    const char* name;
    VecD position;
    Quat orientation;
    double scale;
    // The decals go to a plain group under the transformed node.
    bool throughParent;
  } frames[] = {
      {"moved", VecD(3, 2, -5), Quat(), 1, false},
      {"turned about y", VecD(0, 0, 0), Quat(VecD(0, 1, 0), 0.7), 1, false},
      {"turned about x", VecD(0, 0, 0), Quat(VecD(1, 0, 0), 0.5), 1, false},
      {"turned and moved", VecD(3, 0, 1), Quat(VecD(0, 1, 0), 1.9), 1, false},
      {"scaled and turned", VecD(1, 0, 0), Quat(VecD(0, 1, 0), 0.7), 2, false},
      {"under a turned and moved parent", VecD(3, 0, 1), Quat(VecD(0, 1, 0), 1.9), 1, true},
      {"under a scaled and turned parent", VecD(3, 0, 1), Quat(VecD(0, 1, 0), 0.3), 2, true},
  };
  // Lays one whole trace, with a cap of 0.5 at both ends, and answers its corners. A straight path
  // gives two caps and one strip, so 12 corners; the bent one has a strip more, so 16.
  auto trace = [&](OvGroupNode* group, const std::vector<VecD>& path) {
    mTracer->setGroupNode(group);
    EXPECT_TRUE(mTracer->beginTrace(path[0], (path[1] - path[0]).normalized(), mUp, 0.5));
    for (size_t i = 1; i < path.size(); ++i)
      EXPECT_TRUE(mTracer->continueTrace(path[i], mUp));
    EXPECT_TRUE(mTracer->endTrace(0.5));
    return worldCornersOfDecals(*group);
  };
  for (const auto& path : paths) {
    mGroup->removeAllChildren(true);
    // Laid under the fixture's untransformed group first; the same world points are then traced
    // under every frame and must lead to these corners.
    const std::vector<VecD> expected = trace(mGroup, path.path);
    for (const auto& frame : frames) {
      SCOPED_TRACE(testing::Message() << path.name << ", " << frame.name);
      OvTransformNode* transform = OvTransformNode::create();
      // The decals go straight under the transformed node unless the row asks for a plain group
      // between them. In that case the transform reaches the decals only through the parent.
      OvGroupNode* group = transform;
      if (frame.throughParent) {
        group = OvGroupNode::create();
        transform->insertChild(group, ~0u);
      }
      transform->setPosition(frame.position);
      transform->setOrientation(frame.orientation);
      transform->setScale(VecD(frame.scale, frame.scale, frame.scale));
      const std::vector<VecD> corners = trace(group, path.path);
      // Checked before the loop, which indexes both lists by the same number.
      ASSERT_EQ(expected.size(), corners.size()) << "as many decals";
      for (size_t i = 0; i < corners.size(); ++i)
        expectNear(corners[i], expected[i], 1e-6);
      transform->destroy(true);
    }
  }
  mTracer->setGroupNode(mGroup);
}

} // namespace OvFlatDecalTestCases
