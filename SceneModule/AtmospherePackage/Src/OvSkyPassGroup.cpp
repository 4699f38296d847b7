/*
 * Renders a daylight sky into the six faces of a cube texture and redraws a face when the sun has
 * turned far enough since that face was last drawn. The group owns the texture, the sky model and
 * six draw commands; its six passes share them, one pass to a face. In a frame a pass brings the
 * sun direction up to date in preRender, has the group load the shader parameters and pushes its
 * command in doRender, and notes the sun it has drawn in postRender. The shader and the face grids
 * belong to the class and serve all groups, so initializeClass has to run before a group is made
 * that should draw anything.
 */
#include "AtmospherePackage/OvSkyPassGroup.h"

#include "ObjectPackage/OvError.h"
#include "AtmospherePackage/OvFxNode.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/Src/OvShaderLibrary.h"
#include "MeshToolsPackage/OvPrimitiveBuilder.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ScenePassPackage/OvFxContext.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "GraphicsPackage/OvFrameBufferFormat.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPassRendererContext.h"
#include "ViewPackage/OvShapeCommand.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <typeinfo>

namespace OvScene {

namespace {

const unsigned cNbFaces = 6;
const unsigned cGridSize = 33;
const float cSkyPi = 3.1415927f;

// The face primitives are made by the first group (or the first caller of getFacePrimitive)
// while the class is started, all six at once under gFacesMutex; staticFinalize lets them go,
// so a start that makes no sky makes none. gFacesMade is set once the six are in place.
std::mutex gFacesMutex;
std::atomic<bool> gFacesMade{false};
bool gSkyClassStarted = false;
OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvPrimitive> gFacePrimitives[cNbFaces];
// Made by staticInitialize, let go by staticFinalize.
OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> gSkyShader;

// The six face primitives, made when first needed; false (none made) outside the class's
// start and stop.
bool makeFacePrimitives()
{
  // The acquire pairs with the release store below: a thread that reads true here also sees the
  // six pointers written before it, without taking the lock.
  if (gFacesMade.load(std::memory_order_acquire))
    return true;
  std::lock_guard<std::mutex> lock(gFacesMutex);
  // Another thread may have made the faces while this one waited for the lock. The mutex already
  // orders the memory, so a relaxed load is enough.
  if (gFacesMade.load(std::memory_order_relaxed))
    return true;
  if (!gSkyClassStarted)
    return false;
  for (unsigned face = 0; face < cNbFaces; ++face)
    gFacePrimitives[face].reset(OvSkyPassGroup::createFacePrimitive(face, cGridSize));
  gFacesMade.store(true, std::memory_order_release);
  return true;
}

// Stands for "no sun yet". A NaN equals nothing, itself included, so the comparison in updateSky
// fails and the sky is computed the first time; needsRendering tests for it through isInvalid,
// since a dot product with NaN would compare false and suppress the drawing.
OvFoundation::OvVec3<double> invalidDirection()
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return OvFoundation::OvVec3<double>(nan, nan, nan);
}

bool isInvalid(const OvFoundation::OvVec3<double>& v)
{
  return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}

// The value on element 0 of the named parameter of every parameter set of the sky shader.
template <class T> void setSkyParameter(const char* name, const T& value)
{
  // There is no shader before staticInitialize or after staticFinalize; the value is then dropped.
  if (gSkyShader == nullptr)
    return;
  gSkyShader->generateAutoParameterSet(OvGraphics::OvProgramLabelManager::cDefaultLabelId);
  for (unsigned i = 0; i < gSkyShader->getNbAutoParameterSets(); ++i)
    if (OvGraphics::OvAutoParameterSet* set = gSkyShader->editAutoParameterSet(i))
      set->setParameterValue(name, value, 0);
}

// Packs the two chromaticities and the luminance Y into one vector, in that order.
OvFoundation::OvVec3<float> asVec3(const OvPrethamSkyModel::xyY& v)
{
  return OvFoundation::OvVec3<float>(v.x, v.y, v.Y);
}

const char* const cSkySources[] = {"OvSky_defs.glsl", "OvSky_vp.glsl", "OvSky_fp.glsl", "OvSkyDome_vp.glsl",
                                   "OvSkyDome_fp.glsl"};

} // namespace

// ---- Group.

OvSkyPassGroup::OvSkyPassGroup()
  : mSunDirection(invalidDirection())
{
  mSkyModel.setTurbidity(3.0f);
  makeFacePrimitives();
  for (unsigned face = 0; face < cNbFaces; ++face) {
    mSkyCommands[face] = new OvGraphics::OvShapeCommand;
    mSkyCommands[face]->setShader(gSkyShader.getPointer());
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    // Outside the class's start and stop there is no primitive: the command then keeps an empty
    // geometry, and the group can still be built.
    if (gFacePrimitives[face] != nullptr)
      geometry->insertPrimitive(gFacePrimitives[face].editPointer(), ~0u);
    mSkyCommands[face]->setGeometry(geometry);
  }
}

OvSkyPassGroup::~OvSkyPassGroup()
{
  // The commands were made with new in the constructor and are held by plain pointers, so they are
  // deleted here by hand.
  for (OvGraphics::OvShapeCommand*& command : mSkyCommands) {
    delete command;
    command = nullptr;
  }
  mCubeTexture.reset();
}

// Takes over the name, the priority and the enabled state. The cube texture, the passes, the
// update threshold and the sun last computed stay those of the target.
OvSkyPassGroup& OvSkyPassGroup::operator=(const OvSkyPassGroup& other)
{
  setName(other.getName());
  setPriority(other.getPriority());
  setEnabled(other.isEnabled());
  return *this;
}

OvSkyPassGroup* OvSkyPassGroup::create(const OvFxNode* skyNode, unsigned size)
{
  OvGraphics::OvFrameBufferFormat format(1, OvGraphics::OvPixelFormat::create("R8G8B8"), nullptr, nullptr);
  OvSkyPassGroup* group = new OvSkyPassGroup;
  group->setPriority(-1.0f);
  group->initialize(skyNode, format, size);
  return group;
}

OvGraphics::OvGraphicsObject* OvSkyPassGroup::clone() const
{
  // The copy gets a cube texture of its own, 256 x 256 whatever the size of this one, and no sky
  // node, so its passes take their context from the parent pass.
  OvSkyPassGroup* copy = create(nullptr, 256);
  *copy = *this;
  return copy;
}

void OvSkyPassGroup::initialize(const OvFxNode* skyNode, const OvGraphics::OvFrameBufferFormat& format, unsigned size)
{
  mCubeTexture.reset(OvGraphics::OvCubeTexture::create(*format.getColorBufferPixelFormat(), size, size));
  mCubeTexture->setMinifyFilter(OvGraphics::OvTexture::eMinLinear);
  mCubeTexture->setWrapS(OvGraphics::OvTexture::eClampEdge);
  mCubeTexture->setWrapT(OvGraphics::OvTexture::eClampEdge);
  // One index ties everything together: the frame buffer writes into this face of the cube, and
  // the pass keeps the same number to fetch the command whose grid holds the directions of that
  // face. If they differed, a face would show another part of the sky.
  for (unsigned face = 0; face < cNbFaces; ++face) {
    OvGraphics::OvFrameBuffer* frameBuffer = OvGraphics::OvFrameBuffer::create(size, size, format, false);
    frameBuffer->insertColorTexture(mCubeTexture.editPointer(), face, 0);
    frameBuffer->setPersistent(true);
    OvPrethamSkyPass* pass = OvPrethamSkyPass::create(this, face, skyNode, OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    pass->setName("SkyPass");
    pass->setFrameBufferFormat(format);
    pass->setFrameBuffer(frameBuffer);
    pass->setProgramLabelId(OvGraphics::OvProgramLabelManager::cDefaultLabelId);
    pass->setPriority(-1.0f);
    pass->setSize(int(size), int(size));
    insertGraphicsPass(pass, ~0u);
  }
  setRenderStereoLeftAndRight(false);
}

// The threshold is compared with the dot product of two sun directions, so for unit vectors it is
// the cosine of the allowed angle: 0.9998 lets the sun turn by about 1.15 degrees before a face is
// redrawn. Anything above 1 redraws in each frame.
void OvSkyPassGroup::setSkyUpdateThreshold(double threshold)
{
  // Against a threshold that is not a number no move of the sun would ever count.
  if (std::isnan(threshold)) {
    OvFoundation::OvError::create(
        "OvSkyPassGroup::setSkyUpdateThreshold => The threshold is not a number; the threshold is left as it was",
        OvFoundation::OvError::eWarning);
    return;
  }
  mSkyUpdateThreshold = threshold;
  // Makes the next updateSky compute again even for an unmoved sun. The passes keep their own last
  // directions, so this alone does not make them draw.
  mSunDirection = invalidDirection();
}

// Called by the pass of each face that draws. The first call after a move of the sun does the work
// and returns true; the calls of the other faces find the same direction and return false at once.
bool OvSkyPassGroup::updateSky(const OvFxContext& context)
{
  const OvFoundation::OvVec3<double>& sun = context.getSunDirection();
  if (sun.x == mSunDirection.x && sun.y == mSunDirection.y && sun.z == mSunDirection.z)
    return false;
  mSunDirection = sun;
  mBlending = 1.0f;
  const OvFoundation::OvVec3<float> direction(float(sun.x), float(sun.y), float(sun.z));
  float theta = 0.0f;
  float phi = 0.0f;
  computeSunAngles(direction, theta, phi);
  mSkyModel.setSunPosition(theta, phi);
  setSkyParameter("uPerezCoeffA", asVec3(mSkyModel.getA()));
  setSkyParameter("uPerezCoeffB", asVec3(mSkyModel.getB()));
  setSkyParameter("uPerezCoeffC", asVec3(mSkyModel.getC()));
  setSkyParameter("uPerezCoeffD", asVec3(mSkyModel.getD()));
  setSkyParameter("uPerezCoeffE", asVec3(mSkyModel.getE()));
  setSkyParameter("uSunAngles",
                  OvFoundation::OvVec3<float>(float(std::cos(double(theta))), float(std::sin(double(theta))), phi));
  setSkyParameter("uZenith", asVec3(mSkyModel.getZenith()));
  setSkyParameter("uPerezF1", asVec3(mSkyModel.getF1()));
  setSkyParameter("uSunDir", direction);
  setSkyParameter("uBlending", mBlending);
  return true;
}

// Theta is the angle from the +Y axis, phi the azimuth from +X towards +Z. The direction must have
// unit length, as acos gives NaN for a y outside -1 to 1. For (0, 0, 1) both angles are pi / 2;
// straight up or down the azimuth is undefined and 0 is taken.
void OvSkyPassGroup::computeSunAngles(const OvFoundation::OvVec3<float>& d, float& theta, float& phi)
{
  theta = float(std::acos(double(d.y)));
  if (d.x != 0.0f)
    phi = float(std::atan2(double(d.z), double(d.x)));
  else if (d.z > 0.0f)
    phi = cSkyPi / 2.0f;
  else if (d.z < 0.0f)
    phi = 3.0f * cSkyPi / 2.0f;
  else
    phi = 0.0f;
}

// Follows the OpenGL cube map layout, with faces in the order +X, -X, +Y, -Y, +Z, -Z and u and v
// from -1 to 1. The result is not normalised: face 2 at u = 1, v = -1 gives (1, 1, -1). Any face
// number above 4 is treated as -Z.
OvFoundation::OvVec3<float> OvSkyPassGroup::computeFaceDirection(unsigned face, float u, float v)
{
  switch (face) {
  case 0:
    return OvFoundation::OvVec3<float>(1.0f, -v, -u);
  case 1:
    return OvFoundation::OvVec3<float>(-1.0f, -v, u);
  case 2:
    return OvFoundation::OvVec3<float>(u, 1.0f, v);
  case 3:
    return OvFoundation::OvVec3<float>(u, -1.0f, -v);
  case 4:
    return OvFoundation::OvVec3<float>(u, -v, 1.0f);
  default:
    return OvFoundation::OvVec3<float>(-u, -v, -1.0f);
  }
}

// Builds an n by n grid over the square from -1 to 1. The position is just (u, v, 0), while the
// direction into the sky travels in the normal and its angles in the texture coordinate. n must be
// at least 2, since the step divides by n - 1.
OvGraphics::OvPrimitive* OvSkyPassGroup::createFacePrimitive(unsigned face, unsigned n)
{
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitiveBuilder::create("P3fNfT03f");
  // Room for exactly the grid's vertices and (with the builder's one spare slot) indices: the
  // builder records from the start of buffers that already fit.
  if (OvGraphics::OvVertexBuffer* vertices = primitive->editVertexBuffer(0))
    vertices->setNbVertices(n * n, true);
  // For the class's grid of 33 this is 6 * 32 * 32 + 1 = 6145 indices, beside 1089 vertices.
  if (OvGraphics::OvIndexBuffer* indices = primitive->editIndexBuffer())
    indices->setNbIndices(6 * (n - 1) * (n - 1) + 1);
  OvGraphics::OvPrimitiveBuilder builder(OvGraphics::OvPrimitiveBuilder::eTess);
  builder.begin(primitive, OvGraphics::OvPrimitiveBuilder::cAll | OvGraphics::OvPrimitiveBuilder::cReset);
  // With n = 33 the step is 0.0625, which a float holds exactly, so the repeated additions end on
  // exactly 1 and the grid reaches the edge of the face.
  const float step = 2.0f / float(n - 1);
  float v = -1.0f;
  for (unsigned row = 0; row < n; ++row, v += step) {
    float u = -1.0f;
    for (unsigned column = 0; column < n; ++column, u += step) {
      OvFoundation::OvVec3<float> d = computeFaceDirection(face, u, v);
      const float length = float(std::sqrt(double(d.x * d.x + d.y * d.y + d.z * d.z)));
      d = OvFoundation::OvVec3<float>(d.x / length, d.y / length, d.z / length);
      float theta = 0.0f;
      float phi = 0.0f;
      computeSunAngles(d, theta, phi);
      // At the horizon and below it the cosine would be zero or negative, and the Perez formula
      // divides by it. These vertices get the values of a direction just above the horizon
      // instead, and keep their own azimuth.
      if (theta < cSkyPi / 2.0f)
        builder.setCurrentTexCoord(float(std::cos(double(theta))), float(std::sin(double(theta))), phi);
      else
        builder.setCurrentTexCoord(0.000001f, 1.0f, phi);
      builder.setCurrentNormal(d);
      builder.addVertex(u, v, 0.0f);
    }
  }
  for (unsigned r = 0; r + 1 < n; ++r)
    for (unsigned c = 0; c + 1 < n; ++c) {
      // k is the corner of the cell with the lowest u and v. With n = 33, row 1 and column 2 give
      // k = 35 and the triangles 35, 36, 69 and 69, 68, 35, both wound the same way.
      const unsigned k = r * n + c;
      builder.addTriangle(k, k + 1, k + n + 1);
      builder.addTriangle(k + n + 1, k + n, k);
    }
  builder.end();
  return primitive;
}

// Makes the six faces on first use. Returns null for a face number above 5 or while the class is
// not started. The class keeps its reference, so the caller must not free the result.
const OvGraphics::OvPrimitive* OvSkyPassGroup::getFacePrimitive(unsigned face)
{
  if (face >= cNbFaces || !makeFacePrimitives())
    return nullptr;
  return gFacePrimitives[face].getPointer();
}

const OvGraphics::OvShader* OvSkyPassGroup::getSkyShader()
{
  return gSkyShader.getPointer();
}

void OvSkyPassGroup::staticInitialize()
{
  {
    // makeFacePrimitives reads the flag under the same mutex.
    std::lock_guard<std::mutex> lock(gFacesMutex);
    gSkyClassStarted = true;
  }
  // The sources are registered before getSource asks for two of them below.
  for (const char* name : cSkySources)
    OvGraphics::Detail::registerShaderLibrarySource(name);
  gSkyShader.reset(OvGraphics::OvShader::create());
  gSkyShader->setDepthFunction(OvGraphics::OvDepthFunction(OvGraphics::OvDepthFunction::eAlways, false));
  gSkyShader->enableDepthFunction();
  const OvGraphics::OvProgramSourceManager& sources = OvGraphics::OvProgramSourceManager::get();
  gSkyShader->addProgramsAsString(sources.getSource("OvSky_vp.glsl"), sources.getSource("OvSky_fp.glsl"),
                                  OvGraphics::OvProgramLabelManager::cDefaultLabelName);
}

void OvSkyPassGroup::staticFinalize()
{
  {
    // The flag is cleared in the same locked section that lets the faces go, so no other thread
    // can make them again in between. Clearing gFacesMade as well lets a later start build new
    // ones. A pointer from getFacePrimitive must not be used past this point unless its user holds
    // a reference.
    std::lock_guard<std::mutex> lock(gFacesMutex);
    gSkyClassStarted = false;
    gFacesMade.store(false, std::memory_order_release);
    for (auto& primitive : gFacePrimitives)
      primitive.reset();
  }
  gSkyShader.reset();
}

OV_CLASS_TYPE_DEFINITION(OvSkyPassGroup, "OvSkyPassGroup", OvGraphics::OvGraphicsPassGroup, 0) {}

void OvSkyPassGroup::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  staticInitialize();
}

// Undoes initializeClass in the opposite order: the shared objects go before the type.
void OvSkyPassGroup::finalizeClass()
{
  if (!leaveClassState())
    return;
  staticFinalize();
  finalizeType();
}

// ---- Sky pass.

OvPrethamSkyPass::OvPrethamSkyPass(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                                   OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy)
  : OvScenePass(scenePipeSharingPolicy, graphicsPipeSharingPolicy)
  , mLastSunDirection(invalidDirection())
{
}

OvPrethamSkyPass::~OvPrethamSkyPass() = default;

OvPrethamSkyPass* OvPrethamSkyPass::create(OvSkyPassGroup* group, unsigned face, const OvFxNode* skyNode,
                                           OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                                           OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy)
{
  OvPrethamSkyPass* pass = new OvPrethamSkyPass(scenePipeSharingPolicy, graphicsPipeSharingPolicy);
  pass->mSkyPassGroup = group;
  pass->mFace = face;
  pass->mSkyNode = skyNode;
  pass->setShowDebugFrameBuffers(false);
  return pass;
}

// The copy serves the same group, face and sky node. Its last sun direction stays invalid, because
// the assignment below covers the base class alone, so it draws the first time it has a context.
OvGraphics::OvGraphicsObject* OvPrethamSkyPass::clone() const
{
  OvPrethamSkyPass* copy =
      create(mSkyPassGroup, mFace, mSkyNode, getScenePipeSharingPolicy(), getGraphicsPipeSharingPolicy());
  copy->OvScenePass::operator=(*this);
  return copy;
}

// The context of the sky node comes first, then the one preRender took from the parent pass. Null
// if there is neither, and the render steps then do nothing.
OvFxContext* OvPrethamSkyPass::getFxContext() const
{
  if (mSkyNode != nullptr && mSkyNode->getFxContext() != nullptr)
    return const_cast<OvFxContext*>(mSkyNode->getFxContext());
  return mParentContext.editPointer();
}

// Asked in preRender, doRender and postRender, which must get the same answer within a frame;
// hence the last direction is not touched until the end of postRender. The sun is compared with
// the one last drawn, not with that of the previous frame, so slow moves add up: at a threshold of
// 0.9998, 1 degree (cosine 0.99985) is not enough, 2 degrees (0.99939) are.
bool OvPrethamSkyPass::needsRendering(const OvFxContext& context) const
{
  if (mSkyPassGroup == nullptr)
    return false;
  if (isInvalid(mLastSunDirection))
    return true;
  const OvFoundation::OvVec3<double>& sun = context.getSunDirection();
  const double dot = mLastSunDirection.x * sun.x + mLastSunDirection.y * sun.y + mLastSunDirection.z * sun.z;
  return dot < mSkyPassGroup->getSkyUpdateThreshold();
}

void OvPrethamSkyPass::preRender(OvGraphics::OvGraphicsPassRendererContext& context)
{
  // The parent's context is fetched each frame and held while this pass may use it. Whether the
  // parent is a scene pass is a matter of its class: asked once for each class met.
  OvGraphics::OvGraphicsPass* parent = context.editParentPass();
  OvScenePass* scenePass = nullptr;
  if (parent != nullptr) {
    // typeid of the dereferenced pointer gives the class of the object itself; the null test above
    // keeps it from throwing.
    const std::type_info& type = typeid(*parent);
    if (mParentType == nullptr || *mParentType != type) {
      mParentType = &type;
      mParentIsScenePass = dynamic_cast<OvScenePass*>(parent) != nullptr;
    }
    if (mParentIsScenePass)
      scenePass = static_cast<OvScenePass*>(parent);
  }
  // Assigned even when null, so that a context from an earlier parent is not kept.
  mParentContext = scenePass != nullptr ? scenePass->editFxContext() : nullptr;
  OvFxContext* fx = editFxContext();
  if (fx == nullptr)
    return;
  // Passes may share a context: the first to see the change updates the sun and acknowledges it,
  // and the rest find it done. This has to precede needsRendering, which reads the sun direction.
  if (fx->hasChanged()) {
    fx->updateSunDirection();
    fx->acknowledgeChanges();
  }
  if (needsRendering(*fx))
    OvGraphics::OvGraphicsPipePass::preRender(context);
}

void OvPrethamSkyPass::doRender(OvGraphics::OvGraphicsPassRendererContext&)
{
  OvFxContext* fx = editFxContext();
  if (fx == nullptr || !needsRendering(*fx))
    return;
  // The result is ignored on purpose of the flow: false means that the parameters are already
  // loaded, and this face must still be pushed.
  mSkyPassGroup->updateSky(*fx);
  if (OvGraphics::OvGraphicsPipe* pipe = editGraphicsPipe())
    pipe->push(mSkyPassGroup->getSkyCommand(mFace));
}

void OvPrethamSkyPass::postRender(OvGraphics::OvGraphicsPassRendererContext& context)
{
  OvFxContext* fx = editFxContext();
  if (fx == nullptr || !needsRendering(*fx))
    return;
  OvScenePass::postRender(context);
  // Recorded last and for this face alone. Set any earlier, it would make needsRendering answer
  // false for the rest of the frame.
  mLastSunDirection = fx->getSunDirection();
}

OV_CLASS_DEFINITION(OvPrethamSkyPass, "OvPrethamSkyPass", OvScenePass, 0) {}

} // namespace OvScene
