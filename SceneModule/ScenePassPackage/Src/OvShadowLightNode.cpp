/*
 * Draws the shadows of a light with stencil shadow volumes. The node keeps one pair of shape
 * commands per shadow caster, for the volume's front and back faces. On render it refreshes them
 * from the casters and pushes them to the graphics pipe between class-wide canvas commands that
 * set how the stencil counts. A quad just beyond the near plane then darkens the pixels whose
 * count is not zero. Casters are gathered when the node enters a scene and dropped when their
 * scene differs. The stencil commands, volume shader and quad transform are shared by all lights,
 * made on demand and given up in finalizeClass().
 */
#include "ScenePassPackage/OvShadowLightNode.h"

#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvColorFunction.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvStencilFunction.h"
#include "GraphicsPackage/OvTransform.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPolygonIndexRange.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "SceneGraphPackage/OvGraphQueries.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvShadowCasterDecorator.h"
#include "ViewPackage/OvCanvasCommand.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeContext.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSorter.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvColor.h"
#include "ObjectPackage/OvSignal.h"
#include "ObjectPackage/OvSlot.h"
#include "StreamPackage/OvStream.h"

#include <map>
#include <vector>

namespace OvScene {

// Holds no reference of its own: the nodes and their commands keep the shader alive. The cleaner
// resets this pointer when the shader is destroyed, and getVolumeShader() then makes a new one.
// msQuadTransform follows the same rule.
OvGraphics::OvShader* OvShadowLightNode::msVolumeShader = nullptr;
OvGraphics::OvTransform* OvShadowLightNode::msQuadTransform = nullptr;
// The canvas commands belong to the class and are freed by finalizeGraphicsObjectCleaner(), which
// also sets them to null so that they can be built again.
OvGraphics::OvCanvasCommand* OvShadowLightNode::msDepthPassFrontCommand = nullptr;
OvGraphics::OvCanvasCommand* OvShadowLightNode::msDepthPassBackCommand = nullptr;
OvGraphics::OvCanvasCommand* OvShadowLightNode::msDepthFailFrontCommand = nullptr;
OvGraphics::OvCanvasCommand* OvShadowLightNode::msDepthFailBackCommand = nullptr;
OvGraphics::OvCanvasCommand* OvShadowLightNode::msQuadCanvasCommand = nullptr;
OvGraphics::OvCanvasCommand* OvShadowLightNode::msEndCanvasCommand = nullptr;
OvShadowLightNode::OvGraphicsObjectCleaner* OvShadowLightNode::msGraphicsObjectCleaner = nullptr;

namespace {
typedef OvGraphics::OvStencilFunction Stencil;
typedef OvFoundation::OvSlot4<OvShadowLightNode::OvGraphicsObjectCleaner, const OvFoundation::OvObject*,
                              OvFoundation::OvObjectModificationType, const std::string&, unsigned>
    OvCleanerSlot;

// The stencil functions of the canvas commands, which keep them as plain pointers, by command;
// never ended at exit, as the class-wide commands are not.
std::map<const OvGraphics::OvCanvasCommand*, OvGraphics::OvGraphicsObjectPointer<Stencil>>& stencilFunctions()
{
  // A heap object behind a static pointer gets no destructor call at exit, so the functions stay
  // valid for commands that were never freed.
  static auto* const functions =
      new std::map<const OvGraphics::OvCanvasCommand*, OvGraphics::OvGraphicsObjectPointer<Stencil>>;
  return *functions;
}

// A canvas command in "ShadowUnit" that enables the stencil test with its own function (or
// disables it without one). The function lives as long as the command.
OvGraphics::OvCanvasCommand* makeStencilCommand(Stencil* function)
{
  OvGraphics::OvCanvasCommand* command = new OvGraphics::OvCanvasCommand;
  command->setSortPath(OvGraphics::OvSorter::getSortPath(OvGraphics::OvSorter::eShadowUnit));
  if (function != nullptr) {
    // The map's entry holds the reference that keeps the function alive; without it the command's
    // plain pointer would have nothing behind it. A command without a function gets no entry.
    stencilFunctions()[command].reset(function);
    command->setStencilFunction(function);
    command->setStencilFunctionActivation(OvFoundation::eEnabled);
  } else {
    command->setStencilFunctionActivation(OvFoundation::eDisabled);
  }
  return command;
}

// Takes the operation for a passed depth test before the one for a failed depth test. The
// reference value is 0, so eNotEqual selects pixels with a nonzero count, while eAlways ignores
// it. The masks of 0xFF leave eight bits for counting, up to 255 overlapping volumes.
Stencil* makeStencilFunction(Stencil::OvStencilFunc function, Stencil::OvStencilOp passed,
                             Stencil::OvStencilOp depthFailed)
{
  Stencil* stencil = new Stencil;
  stencil->setFunction(function);
  stencil->setReferenceValue(0);
  stencil->setMask(0xFF);
  stencil->setWritingMask(0xFF);
  stencil->setOperationFailed(Stencil::eKeep);
  stencil->setOperationZFailed(depthFailed);
  stencil->setOperation(passed);
  return stencil;
}

// Takes the pointer by reference and leaves it null, so a second call does nothing and the lazy
// builders see that the command has to be made again.
void freeStencilCommand(OvGraphics::OvCanvasCommand*& command)
{
  if (command == nullptr)
    return;
  // The function goes after its command.
  OvGraphics::OvGraphicsObjectPointer<Stencil> function;
  const auto found = stencilFunctions().find(command);
  if (found != stencilFunctions().end()) {
    // The reference is moved out before the entry is erased; erasing it directly could destroy the
    // function while the command still points to it.
    function = std::move(found->second);
    stencilFunctions().erase(found);
  }
  delete command;
  command = nullptr;
  function.reset();
}

// Builds a geometry with two empty primitives: number 0 takes the volume's sides and number 1 its
// caps. The cull mode names the faces left out, so eCullBack gives the front-face geometry and
// eCullFront the back-face one.
OvGraphics::OvGeometry* makeVolumeGeometry(OvGraphics::OvPrimitive::OvCullMode cull)
{
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  for (unsigned i = 0; i < 2; ++i) {
    OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
    primitive->setCullMode(cull);
    primitive->setPolygonMode(OvGraphics::OvPrimitive::eFill);
    geometry->insertPrimitive(primitive, ~0u);
  }
  // The caps stay hidden until updateShadowCommand() meets a volume with a visible second
  // primitive, as they have no buffers before that.
  geometry->setPrimitiveVisible(1u, false);
  return geometry;
}

// Gives the target primitive the source's first vertex buffer (or none), index buffer and
// polygon buffer.
void sharePrimitiveBuffers(OvGraphics::OvPrimitive& source, OvGraphics::OvPrimitive& target)
{
  // The buffers are shared, not copied, so the front and back geometries both draw the caster's
  // own data. A buffer is set again only when the pointer differs.
  OvGraphics::OvVertexBuffer* vertices = source.editVertexBuffer(0);
  if (target.getVertexBuffer(0) != vertices) {
    if (vertices != nullptr)
      target.setVertexBuffer(vertices);
    else
      target.removeVertexBuffer(0, false);
  }
  if (target.getIndexBuffer() != source.getIndexBuffer())
    target.setIndexBuffer(source.editIndexBuffer());
  if (target.getPolygonBuffer() != source.getPolygonBuffer())
    target.setPolygonBuffer(source.editPolygonBuffer());
  // Done even when no pointer changed, since the caster may have rewritten the contents of the
  // same buffers.
  target.invalidateBound();
}

// The identity environment and the shadow sort path are the same as for the quads, which keeps the
// volumes in one sorting group with the canvas commands that set their stencil state.
void setUpVolumeCommand(OvGraphics::OvShapeCommand& command, OvGraphics::OvGeometry* geometry)
{
  command.setGeometry(geometry);
  command.setShader(OvShadowLightNode::getVolumeShader());
  command.setEnvironment(&OvGraphics::OvEnvironment::getIdentity());
  command.setSortPath(OvGraphics::OvSorter::getSortPath(OvGraphics::OvSorter::eShadowUnit));
}
} // namespace

// ---- Commands.

OvShadowLightNode::OvShadowCommand::OvShadowCommand()
  : mFrontFaceCommand(new OvGraphics::OvShapeCommand)
  , mBackFaceCommand(new OvGraphics::OvShapeCommand)
  , mFrontFaceGeometry(makeVolumeGeometry(OvGraphics::OvPrimitive::eCullBack))
  , mBackFaceGeometry(makeVolumeGeometry(OvGraphics::OvPrimitive::eCullFront))
{
  setUpVolumeCommand(*mFrontFaceCommand, mFrontFaceGeometry.editPointer());
  setUpVolumeCommand(*mBackFaceCommand, mBackFaceGeometry.editPointer());
}

OvShadowLightNode::OvShadowCommand::~OvShadowCommand()
{
  // The shape commands go first, because they refer to the geometries released after them.
  delete mFrontFaceCommand;
  delete mBackFaceCommand;
  mFrontFaceGeometry.reset();
  mBackFaceGeometry.reset();
}

// ---- Shared objects.

void OvShadowLightNode::OvGraphicsObjectCleaner::watch(OvFoundation::OvObject& object)
{
  object.editModifiedSignal().connect(OvCleanerSlot(this, &OvGraphicsObjectCleaner::objectModified));
}

void OvShadowLightNode::OvGraphicsObjectCleaner::unwatch(OvFoundation::OvObject& object)
{
  // Builds a slot equal to the one made in watch(), from the same object and method, so that the
  // signal can find the connection to remove.
  object.editModifiedSignal().disconnect(OvCleanerSlot(this, &OvGraphicsObjectCleaner::objectModified));
}

void OvShadowLightNode::OvGraphicsObjectCleaner::objectModified(const OvFoundation::OvObject* emitter,
                                                                OvFoundation::OvObjectModificationType type,
                                                                const std::string&, unsigned)
{
  // Other modifications leave the shared pointers valid. On destruction the emitter is only
  // compared by address and never used as an object.
  if (type != OvFoundation::eObjectDestroyed)
    return;
  if (emitter == msVolumeShader)
    msVolumeShader = nullptr;
  if (emitter == msQuadTransform)
    msQuadTransform = nullptr;
}

void OvShadowLightNode::initializeGraphicsObjectCleaner()
{
  if (msGraphicsObjectCleaner == nullptr)
    msGraphicsObjectCleaner = new OvGraphicsObjectCleaner;
}

void OvShadowLightNode::finalizeGraphicsObjectCleaner()
{
  if (msGraphicsObjectCleaner != nullptr) {
    // Both objects may outlive this call through references held by nodes. They have to be
    // disconnected before the cleaner is deleted, or their next signal would reach a deleted
    // object.
    if (msVolumeShader != nullptr)
      msGraphicsObjectCleaner->unwatch(*msVolumeShader);
    if (msQuadTransform != nullptr)
      msGraphicsObjectCleaner->unwatch(*msQuadTransform);
    delete msGraphicsObjectCleaner;
    msGraphicsObjectCleaner = nullptr;
  }
  // Forgets the shared objects without releasing anything, as these pointers own no reference.
  msVolumeShader = nullptr;
  msQuadTransform = nullptr;
  freeStencilCommand(msDepthPassFrontCommand);
  freeStencilCommand(msDepthPassBackCommand);
  freeStencilCommand(msDepthFailFrontCommand);
  freeStencilCommand(msDepthFailBackCommand);
  freeStencilCommand(msQuadCanvasCommand);
  freeStencilCommand(msEndCanvasCommand);
}

// Returns the shared shader, making it on first use or after the previous one was destroyed. The
// caller has to take a reference if it wants to keep it, as the constructor does with
// mHeldVolumeShader.
OvGraphics::OvShader* OvShadowLightNode::getVolumeShader()
{
  if (msVolumeShader != nullptr)
    return msVolumeShader;
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  shader->setName("VolumeShader");
  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  material->setDiffuseRGB(OvFoundation::OvColor(1, 1, 1, 1));
  material->setEmissiveRGB(OvFoundation::OvColor(1, 1, 1, 1));
  material->setOpacity(1.0f);
  shader->setMaterial(material);
  // With a color mask of 0 the volumes leave the picture untouched and act on the stencil alone.
  // The material's white therefore never shows.
  shader->setColorFunction(OvGraphics::OvColorFunction(0u));
  shader->enableColorFunction();
  shader->setDepthFunction(OvGraphics::OvDepthFunction(OvGraphics::OvDepthFunction::eLess, false));
  shader->enableDepthFunction();
  msVolumeShader = shader;
  if (msGraphicsObjectCleaner != nullptr)
    msGraphicsObjectCleaner->watch(*shader);
  return shader;
}

// The transform shared by the quads of all lights. Its matrix is not set here: render() gives it
// the viewpoint's matrix, which carries the quad's corners from view space to the world.
OvGraphics::OvTransform* OvShadowLightNode::getQuadTransform()
{
  if (msQuadTransform != nullptr)
    return msQuadTransform;
  msQuadTransform = OvGraphics::OvTransform::create();
  if (msGraphicsObjectCleaner != nullptr)
    msGraphicsObjectCleaner->watch(*msQuadTransform);
  return msQuadTransform;
}

void OvShadowLightNode::buildSharedStates()
{
  // One pointer can stand for the whole group, because these four commands are built together here
  // and freed together. Repeated calls from create() and the constructor cost only this test.
  if (msDepthPassFrontCommand != nullptr)
    return;
  // Visible front faces add one to the count and visible back faces take one away. A surface
  // between the two, inside the volume, hides the back face and keeps a count of 1; a surface
  // behind both ends at 1 - 1 = 0.
  msDepthPassFrontCommand =
      makeStencilCommand(makeStencilFunction(Stencil::eAlways, Stencil::eIncrement, Stencil::eKeep));
  msDepthPassBackCommand =
      makeStencilCommand(makeStencilFunction(Stencil::eAlways, Stencil::eDecrement, Stencil::eKeep));
  msDepthFailBackCommand =
      makeStencilCommand(makeStencilFunction(Stencil::eAlways, Stencil::eKeep, Stencil::eIncrement));
  msDepthFailFrontCommand =
      makeStencilCommand(makeStencilFunction(Stencil::eAlways, Stencil::eKeep, Stencil::eDecrement));
}

const OvGraphics::OvCanvasCommand* OvShadowLightNode::getQuadCanvasCommand()
{
  // Passes where the count is not zero and sets it back to zero there. A pixel is thus darkened
  // once however many volumes cover it, and the next light starts counting from zero.
  if (msQuadCanvasCommand == nullptr)
    msQuadCanvasCommand = makeStencilCommand(makeStencilFunction(Stencil::eNotEqual, Stencil::eZero, Stencil::eKeep));
  return msQuadCanvasCommand;
}

const OvGraphics::OvCanvasCommand* OvShadowLightNode::getEndCanvasCommand()
{
  // Without a function the command turns the stencil test off, so that what is drawn after the
  // shadows is not limited by it.
  if (msEndCanvasCommand == nullptr)
    msEndCanvasCommand = makeStencilCommand(nullptr);
  return msEndCanvasCommand;
}

// ---- Life.

OvShadowLightNode* OvShadowLightNode::create()
{
  buildSharedStates();
  OvShadowLightNode* node = new OvShadowLightNode;
  node->initialize();
  return node;
}

OvShadowLightNode::OvShadowLightNode()
{
  buildSharedStates();
  // The node owns its bound through a plain pointer, so the box from the base class is deleted
  // before the infinite one replaces it. A shadow can reach far beyond the light, and a finite box
  // around the light would not cover it.
  delete mBound;
  OvFoundation::OvBox<double>* bound = new OvFoundation::OvBox<double>();
  bound->setInfinite();
  mBound = bound;
  validateBound();
  // These references keep the shared shader and transform alive for as long as the node lives,
  // also after finalizeClass() has forgotten them.
  mHeldVolumeShader.reset(getVolumeShader());
  mHeldQuadTransform.reset(getQuadTransform());
}

OvShadowLightNode::~OvShadowLightNode()
{
  // Starts from the first entry on each pass, because removeShadowCommand() erases the entry and
  // would leave an iterator invalid. The caster drops its data for this light before the light
  // drops the caster.
  while (!mShadowCommands.empty()) {
    OvShadowCasterDecorator* caster = mShadowCommands.begin()->first;
    caster->removeShadowInformation(*this);
    removeShadowCommand(caster);
  }
  // The quad's geometry and shader end with the command's references.
  delete mInsideQuadShapeCommand;
  mInsideQuadShapeCommand = nullptr;
  delete mQuadShapeCommand;
  mQuadShapeCommand = nullptr;
  mHeldVolumeShader.reset();
  mHeldQuadTransform.reset();
}

// ---- Casters.

OvShadowLightNode::OvShadowCommand* OvShadowLightNode::editShadowCommand(OvShadowCasterDecorator* caster)
{
  // Finds the caster's commands or makes them, so calling this also registers the caster. A null
  // caster gives null and leaves the map unchanged; a known caster gives the same object again.
  if (caster == nullptr)
    return nullptr;
  auto found = mShadowCommands.find(caster);
  if (found != mShadowCommands.end())
    return found->second;
  OvShadowCommand* command = new OvShadowCommand;
  mShadowCommands[caster] = command;
  // The caster leaves every light that holds it when it goes.
  caster->mRegisteredLights.insert(this);
  return command;
}

// Undoes both halves of the registration, the map entry here and the light in the caster's
// mRegisteredLights. It does not clear the caster's shadow data for this light, so callers in this
// class call removeShadowInformation() first. An unknown caster gives false and changes nothing.
bool OvShadowLightNode::removeShadowCommand(OvShadowCasterDecorator* caster)
{
  auto found = mShadowCommands.find(caster);
  if (found == mShadowCommands.end())
    return false;
  OvShadowCommand* command = found->second;
  mShadowCommands.erase(found);
  caster->mRegisteredLights.erase(this);
  // The lists from the last render hold plain pointers to the same command, so it has to leave
  // them before it is deleted.
  mDepthPassCommands.remove(command);
  mDepthFailCommands.remove(command);
  delete command;
  return true;
}

bool OvShadowLightNode::hasShadowCommand(const OvShadowCasterDecorator* caster) const
{
  return mShadowCommands.count(const_cast<OvShadowCasterDecorator*>(caster)) != 0;
}

// Lets go of casters whose scene is not the light's own. render() calls it too, since a caster may
// have changed scene after setScene() ran.
void OvShadowLightNode::dropForeignCasters()
{
  // The casters are collected first, because removing one erases it from the map that the loop
  // walks through.
  std::vector<OvShadowCasterDecorator*> foreign;
  for (const auto& entry : mShadowCommands)
    if (entry.first->getScene() != getScene())
      foreign.push_back(entry.first);
  for (OvShadowCasterDecorator* caster : foreign) {
    caster->removeShadowInformation(*this);
    removeShadowCommand(caster);
  }
}

void OvShadowLightNode::setScene(OvNodeInterface* scene)
{
  // The base class goes first, so that dropForeignCasters() compares the casters with the new
  // scene and not with the one being left. A null scene, or one that is not an OvSceneNode, ends
  // the work after that.
  OvLightNode::setScene(scene);
  dropForeignCasters();
  OvSceneNode* sceneNode = dynamic_cast<OvSceneNode*>(scene);
  if (sceneNode == nullptr)
    return;
  // The caster class has to be initialized before its type can serve as the search key.
  OvShadowCasterDecorator::initializeClass();
  std::vector<OvNodeInterface*> casters;
  findNodesByType(sceneNode, OvShadowCasterDecorator::getType(), casters);
  for (OvNodeInterface* node : casters) {
    OvShadowCasterDecorator* caster = dynamic_cast<OvShadowCasterDecorator*>(node);
    // Called for its effect of registering the caster; casters kept from before simply find their
    // existing commands.
    if (caster != nullptr && caster->getScene() == scene)
      editShadowCommand(caster);
  }
}

// ---- Rendering.

void OvShadowLightNode::updateShadowCommand(OvShadowCommand& command, OvGraphics::OvGeometry* volume,
                                            OvGraphics::OvTransform* transform)
{
  // Front and back geometries receive the same buffers and differ only in their cull mode. A null
  // or empty volume leaves the buffers as they are, while the transform is set in either case.
  OvGraphics::OvGeometry* targets[2] = {&command.editFrontFaceGeometry(), &command.editBackFaceGeometry()};
  if (volume != nullptr && volume->getNbPrimitives() > 0) {
    OvGraphics::OvPrimitive* sides = volume->editPrimitive(0);
    for (OvGraphics::OvGeometry* target : targets)
      sharePrimitiveBuffers(*sides, *target->editPrimitive(0));
    // Caps count only if the volume has a second primitive and shows it. Otherwise the targets'
    // second primitive is hidden, so caps from an earlier render are not drawn again.
    const bool caps = volume->getNbPrimitives() > 1 && volume->isPrimitiveVisible(1u);
    for (OvGraphics::OvGeometry* target : targets) {
      if (caps)
        sharePrimitiveBuffers(*volume->editPrimitive(1), *target->editPrimitive(1));
      target->setPrimitiveVisible(1u, caps);
    }
  }
  command.editFrontFaceCommand().setTransform(transform);
  command.editBackFaceCommand().setTransform(transform);
}

// Makes the darkening quad on first use and keeps it for the node's life. The corners are not
// filled in here: updateQuadGeometry() has to set them for the view before the quad is drawn.
OvGraphics::OvShapeCommand* OvShadowLightNode::editQuadShapeCommand()
{
  if (mQuadShapeCommand != nullptr)
    return mQuadShapeCommand;
  OvGraphics::OvVertexBuffer* vertices =
      OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("P3f"), 4, false);
  OvGraphics::OvIndexBuffer* indices = OvGraphics::OvIndexBuffer::create(OvFoundation::UInt8, 0, false);
  for (uint32_t i = 0; i < 4; ++i)
    indices->addIndex(i);
  OvGraphics::OvPolygonBuffer* ranges = OvGraphics::OvPolygonBuffer::create();
  ranges->insertPolygonIndexRange(OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::eQuads, 0, 4),
                                  0xFFFFFFFFu);
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
  primitive->setName("QuadPrimitive");
  primitive->setVertexBuffer(vertices);
  primitive->setIndexBuffer(indices);
  primitive->setPolygonBuffer(ranges);
  primitive->setPolygonMode(OvGraphics::OvPrimitive::eFill);
  // Without culling the quad is drawn whichever way its corners turn, for instance under a
  // mirrored projection.
  primitive->setCullMode(OvGraphics::OvPrimitive::eDisabled);
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->setName("QuadGeometry");
  geometry->insertPrimitive(primitive, ~0u);

  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  shader->setName("QuadShader");
  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  material->setAmbientAndDiffuseRGB(OvFoundation::OvColor(0, 0, 0, 1));
  material->setEmissiveRGB(OvFoundation::OvColor(0, 0, 0, 1));
  // At an opacity of 0.5 both blend factors are 0.5. The black quad adds nothing, so a picture
  // value of 0.8 becomes 0.4.
  material->setOpacity(0.5f);
  shader->setMaterial(material);
  shader->enableMaterial();
  shader->setBlendFunction(OvGraphics::OvBlendFunction(OvGraphics::OvBlendFunction::eInvSrcAlpha,
                                                       OvGraphics::OvBlendFunction::eSrcAlpha,
                                                       OvGraphics::OvBlendFunction::eAdd));
  shader->enableBlendFunction();
  shader->setColorFunction(OvGraphics::OvColorFunction(0xFFFFu));
  shader->enableColorFunction();
  shader->setDepthFunction(OvGraphics::OvDepthFunction(OvGraphics::OvDepthFunction::eLess, false));
  shader->enableDepthFunction();

  mQuadShapeCommand = new OvGraphics::OvShapeCommand;
  mQuadShapeCommand->setGeometry(geometry);
  mQuadShapeCommand->setShader(shader);
  mQuadShapeCommand->setTransform(mHeldQuadTransform.editPointer());
  mQuadShapeCommand->setEnvironment(&OvGraphics::OvEnvironment::getIdentity());
  mQuadShapeCommand->setSortPath(OvGraphics::OvSorter::getSortPath(OvGraphics::OvSorter::eShadowUnit));
  return mQuadShapeCommand;
}

// A second command for the same quad that raises the stencil count over the whole picture without
// showing anything, as it uses the volume shader. The geometry is shared, so updateQuadGeometry()
// moves both quads at once.
OvGraphics::OvShapeCommand* OvShadowLightNode::editInsideQuadShapeCommand()
{
  if (mInsideQuadShapeCommand != nullptr)
    return mInsideQuadShapeCommand;
  OvGraphics::OvShapeCommand* quad = editQuadShapeCommand();
  mInsideQuadShapeCommand = new OvGraphics::OvShapeCommand;
  mInsideQuadShapeCommand->setGeometry(quad->editGeometry());
  mInsideQuadShapeCommand->setShader(mHeldVolumeShader.editPointer());
  mInsideQuadShapeCommand->setTransform(mHeldQuadTransform.editPointer());
  mInsideQuadShapeCommand->setEnvironment(&OvGraphics::OvEnvironment::getIdentity());
  mInsideQuadShapeCommand->setSortPath(OvGraphics::OvSorter::getSortPath(OvGraphics::OvSorter::eShadowUnit));
  return mInsideQuadShapeCommand;
}

namespace {
// How much wider than the near rectangle the view is at the quad's depth.
double quadWidening(const OvGraphics::OvProjection& projection)
{
  const double n = projection.getNear();
  // An orthographic view has the same width at any depth and needs no widening. The negated
  // comparison also catches a near distance that is not a number, which would otherwise spoil the
  // division.
  if (projection.getProjectionType() != OvGraphics::OvProjection::ePerspective || !(n > 0.0))
    return 1.0;
  // The view's width grows in proportion to depth: a near distance of 0.1 gives 0.101 / 0.1 =
  // 1.01, while 0.001 already gives 2.
  return (n + 0.001) / n;
}
// The middle of the quad, just beyond the near plane, in the world.
OvFoundation::OvVec3<double> nearPlaneMiddle(const OvGraphics::OvView& view)
{
  const OvGraphics::OvProjection& projection = view.getProjection();
  const double widening = quadWidening(projection);
  // The middle lies off the view axis when the projection is not symmetric: left -1, right 3 and
  // near 1 give x = 1 * 1.001. The view looks along negative z, hence the sign of the depth.
  const OvFoundation::OvVec3<double> middle((projection.getLeft() + projection.getRight()) * 0.5 * widening,
                                            (projection.getBottom() + projection.getTop()) * 0.5 * widening,
                                            -(projection.getNear() + 0.001));
  return view.getViewpoint().getMatrix() * middle;
}
} // namespace

void OvShadowLightNode::updateQuadGeometry(const OvGraphics::OvView* view)
{
  if (view == nullptr)
    return;
  OvGraphics::OvGeometry* geometry = editQuadShapeCommand()->editGeometry();
  OvGraphics::OvVertexBuffer* vertices = geometry->editPrimitive(0)->editVertexBuffer(0);
  const OvGraphics::OvProjection& projection = view->getProjection();
  // A perspective view widens beyond its near rectangle: at the quad's depth the rectangle
  // would leave the picture's edges undarkened.
  const double widening = quadWidening(projection);
  const float l = float(projection.getLeft() * widening), r = float(projection.getRight() * widening);
  const float b = float(projection.getBottom() * widening), t = float(projection.getTop() * widening);
  // Has to match the depth used in quadWidening() and nearPlaneMiddle(). The 0.001 keeps the quad
  // from being clipped by the near plane, yet in front of nearly all of the scene, so that its
  // depth test passes.
  const float z = float(-(projection.getNear() + 0.001));
  // Corners in view space, three floats each, running round the rectangle from the lower left, in
  // the order of the indices 0 to 3.
  const float corners[12] = {l, b, z, r, b, z, r, t, z, l, t, z};
  vertices->setVertices(0, corners, 4);
  geometry->editPrimitive(0)->invalidateBound();
}

// The perspective matrix in the limit of an infinitely distant far plane, so the projection's far
// value is not read. Left and right, or bottom and top, must differ, or the divisions fail.
OvFoundation::OvMat4<double> OvShadowLightNode::getInfiniteProjectionMatrix(const OvGraphics::OvProjection& projection)
{
  const double l = projection.getLeft(), r = projection.getRight();
  const double b = projection.getBottom(), t = projection.getTop();
  const double n = projection.getNear();
  OvFoundation::OvMat4<double> m;
  m(0, 0) = 2 * n / (r - l);
  m(0, 2) = (r + l) / (r - l);
  m(1, 1) = 2 * n / (t - b);
  m(1, 2) = (t + b) / (t - b);
  // These two rows map depth -n to -1 and let it approach 1 with distance. With n = 1, z = -1
  // gives (1 - 2) / 1 = -1 and z = -100 gives (100 - 2) / 100 = 0.98.
  m(2, 2) = -1.0;
  m(2, 3) = -2 * n;
  m(3, 2) = -1.0;
  m(3, 3) = 0.0;
  return m;
}

void OvShadowLightNode::render(OvNodeRendererContext& context)
{
  // Comes before any caster is asked for its volume, so that no caster from another scene is
  // drawn.
  dropForeignCasters();
  if (mShadowCommands.empty())
    return;
  // The lists describe a single render and are filled again from the casters that are drawn now.
  mDepthPassCommands.clear();
  mDepthFailCommands.clear();
  OvGraphics::OvGraphicsPipe* pipe = context.editGraphicsPipe();
  const OvGraphics::OvView* view = pipe != nullptr ? pipe->getContext().getReferenceView() : nullptr;
  const OvFoundation::OvVec3<double> nearMiddle =
      view != nullptr ? nearPlaneMiddle(*view) : OvFoundation::OvVec3<double>(0, 0, 0);
  // The near plane cuts the volumes that the view looks from: their front faces behind the
  // viewer are never drawn, so each such volume adds its one to the whole picture first.
  unsigned inside = 0;
  for (const auto& entry : mShadowCommands) {
    // A caster that is not drawn, switched off or hidden under an ignored group, casts nothing.
    if (!entry.first->isEnabled() || entry.first->isIgnoredInAncestry())
      continue;
    OvGraphics::OvGeometry* volume = nullptr;
    OvGraphics::OvTransform* transform = nullptr;
    // Runs before the tests for visibility and a pipe, so the casters' volumes are brought up to
    // date even when nothing is pushed.
    entry.first->updateShadowInformation(*this, volume, transform, false);
    updateShadowCommand(*entry.second, volume, transform);
    mDepthPassCommands.push_back(entry.second);
    if (view != nullptr)
      inside += entry.first->getShadowVolumeCount(*this, nearMiddle);
  }
  // A light that is switched off casts no shadow, as it lights nothing.
  if (!mShadowVisible || !isEnabled() || pipe == nullptr)
    return;
  if (view != nullptr) {
    updateQuadGeometry(view);
    mHeldQuadTransform->setMatrix(view->getViewpoint().getMatrix());
  }
  if (!mDepthPassCommands.empty()) {
    // The quads for the volumes around the viewer are pushed under the incrementing state. With
    // the viewer inside one volume the picture starts at 1. A surface outside it shows the back
    // face, giving 1 - 1 = 0 and staying lit; a surface within it hides the back face and keeps 1.
    pipe->push(msDepthPassFrontCommand);
    for (unsigned i = 0; i < inside; ++i)
      pipe->push(editInsideQuadShapeCommand());
    for (OvShadowCommand* command : mDepthPassCommands)
      pipe->push(&command->getFrontFaceCommand());
    // The back faces come after all front faces of all casters. Mixing them could subtract from a
    // count that is still zero and lose the step if the stencil stops at zero.
    pipe->push(msDepthPassBackCommand);
    for (OvShadowCommand* command : mDepthPassCommands)
      pipe->push(&command->getBackFaceCommand());
  }
  if (!mDepthFailCommands.empty()) {
    pipe->push(msDepthFailBackCommand);
    for (OvShadowCommand* command : mDepthFailCommands)
      pipe->push(&command->getBackFaceCommand());
    pipe->push(msDepthFailFrontCommand);
    for (OvShadowCommand* command : mDepthFailCommands)
      pipe->push(&command->getFrontFaceCommand());
  }
  // The order matters: the stencil state first, then the quad it limits, then the command that
  // turns the test off for whatever follows.
  pipe->push(getQuadCanvasCommand());
  pipe->push(editQuadShapeCommand());
  pipe->push(getEndCanvasCommand());
}

// ---- Stream record.

OvFoundation::OvStream& OvShadowLightNode::write(OvFoundation::OvStream& stream) const
{
  // The record holds this class's version followed by the base class's part, and read() takes them
  // in the same order. Casters are not recorded, as setScene() finds them in the scene.
  stream.writeTypeVersion(*msType);
  return OvLightNode::write(stream);
}

OvFoundation::OvStream& OvShadowLightNode::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  return OvLightNode::read(stream);
}

// ---- Registration.

OV_CLASS_TYPE_DEFINITION(OvShadowLightNode, "OvShadowLightNode", OvLightNode, 0)
{
  OvLightNode::initializeClass();
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &OvShadowLightNode::create);
  typedef OvShadowLightNode C;
  // The returned method entries are kept so that the attribute can be tied to the same getter and
  // setter.
  const auto* setVisible = block.method("setShadowVisible", &C::setShadowVisible);
  const auto* isVisible = block.method("isShadowVisible", &C::isShadowVisible);
  block.attribute("ShadowVisible", isVisible, setVisible);
}

void OvShadowLightNode::initializeClass()
{
  // The class state lets the work below run once, and finalizeClass() uses its counterpart in the
  // same way.
  if (!enterClassState())
    return;
  initializeType();
  initializeGraphicsObjectCleaner();
}

void OvShadowLightNode::finalizeClass()
{
  if (!leaveClassState())
    return;
  // Shared objects are given up before the type is finalized, in the reverse order of
  // initializeClass().
  finalizeGraphicsObjectCleaner();
  finalizeType();
}

} // namespace OvScene
