/*
 * Draws the particle-system nodes found below a root node, and owns the program and compose shader
 * that particles use by default. setRootNode collects the nodes already present and connects to
 * the scene's signals, so nodes added, removed or destroyed later keep the list current. doRender
 * fills one node renderer context, pushes the listed nodes to the scene pipeline, then flushes the
 * pipeline and the graphics pipe. The passes share a count of enabled passes that switches the
 * default label for particles. initializeClass registers the type and builds the shared objects.
 */
#include "VegetationPackage/OvParticlePass.h"

#include "VegetationPackage/OvParticleSystemNode.h"

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvLabelActivation.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramState.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Src/OvShaderLibrary.h"
#include "SceneGraphPackage/OvGraphQueries.h"
#include "SceneGraphPackage/OvHeldRootNode.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvScenePipeline.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvFxContext.h"
#include "ViewPackage/OvGraphicsPassRendererContext.h"
#include "ViewPackage/OvGraphicsPipe.h"

#include "ObjectPackage/OvSlot.h"

#include <algorithm>
#include <string>

namespace OvScene {

OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvProgramState> OvParticlePass::msDefaultProgramState;
OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> OvParticlePass::msDefaultComposeShader;
// Number of passes whose mCountedEnabled is true. It is unsigned, so a decrement must always pair
// with an earlier increment; countEnabled is the place that keeps this.
unsigned OvParticlePass::msNbEnabledPasses = 0;

namespace {

// The embedded text of that name, registered with the program source manager first so that
// its includes resolve; empty when the library has none.
std::string registeredText(const char* name)
{
  OvGraphics::Detail::registerShaderLibrarySource(name);
  const OvGraphics::Detail::OvEmbeddedText* text = OvGraphics::Detail::findShaderLibraryText(name);
  return text != nullptr ? std::string(text->text, text->size) : std::string();
}

} // namespace

void OvParticlePass::staticInitialize()
{
  // Each object is built only while its pointer is null, so a second call leaves existing ones in
  // use, and a call after staticFinalize builds them again.
  if (msDefaultProgramState == nullptr) {
    // The definitions are registered before the two programs are added, because the program texts
    // may include them by name.
    OvGraphics::Detail::registerShaderLibrarySource("OvSoftParticle_defs.glsl");
    const std::string vertex = registeredText("OvSoftParticle_vp.glsl");
    const std::string fragment = registeredText("OvSoftParticle_fp.glsl");
    msDefaultProgramState.reset(OvGraphics::OvProgramState::create());
    msDefaultProgramState->addProgramsAsString(vertex, fragment, OvGraphics::OvProgramLabelManager::cParticleLabelId);
  }
  if (msDefaultComposeShader == nullptr) {
    msDefaultComposeShader.reset(OvGraphics::OvShader::create());
    // The compose shader is set up without a depth test, and its program goes under the default
    // label, whereas the particle program above goes under the particle label.
    msDefaultComposeShader->disableDepthFunction();
    OvGraphics::Detail::registerShaderLibrarySource("OvSoftParticleCompose_defs.glsl");
    const std::string vertex = registeredText("OvSoftParticleCompose_vp.glsl");
    const std::string fragment = registeredText("OvSoftParticleCompose_fp.glsl");
    OvGraphics::OvProgramState* compose = OvGraphics::OvProgramState::create();
    compose->addProgramsAsString(vertex, fragment, OvGraphics::OvProgramLabelManager::cDefaultLabelId);
    msDefaultComposeShader->setProgramState(compose);
  }
}

void OvParticlePass::staticFinalize()
{
  msDefaultProgramState.reset();
  msDefaultComposeShader.reset();
}

namespace {

typedef OvFoundation::OvSlot1<OvParticlePass, OvNodeInterface*> OvParticlePassNodeSlot;
typedef OvFoundation::OvSlot4<OvParticlePass, const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType,
                              const std::string&, unsigned>
    OvParticlePassModifiedSlot;

// The shared activation's default label: on when no particle pass is enabled.
void applyDefaultLabelActivation(unsigned nbEnabledPasses)
{
  // Does nothing while the shared activation does not exist. With two enabled passes the count is
  // 2 and the default label is off; disabling one leaves 1 and the label still off; disabling the
  // other gives 0 and turns it back on.
  if (OvGraphics::OvLabelActivation::msParticleLabelActivation != nullptr)
    OvGraphics::OvLabelActivation::msParticleLabelActivation->setLabelActivation(
        OvGraphics::OvProgramLabelManager::cDefaultLabelId, nbEnabledPasses == 0);
}

} // namespace

OvParticlePass* OvParticlePass::create(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                                       OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy)
{
  return new OvParticlePass(scenePipeSharingPolicy, graphicsPipeSharingPolicy);
}

OvParticlePass::OvParticlePass()
  : OvParticlePass(OvGraphics::OvPipeSharingPolicy(0), OvGraphics::OvPipeSharingPolicy(0))
{
}

OvParticlePass::OvParticlePass(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                               OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy)
  : OvCameraPass(scenePipeSharingPolicy, graphicsPipeSharingPolicy)
{
  setOutputAsPreviousPass(false);
  setUseCameraBackgroundColorAsClearColor(false);
  // The enabled state at this point comes from the base class and did not pass through setEnabled
  // here, so it has to be counted by hand. A pass therefore counts from its construction on.
  countEnabled(isEnabled());
}

OvParticlePass::~OvParticlePass()
{
  // Leaves the shared count first, so that the default label comes back if this was the last
  // enabled pass. The slots connected to nodes and scene carry this pointer, so all of them must
  // be gone before the object is.
  countEnabled(false);
  clearParticleSystems();
  connectSceneSignals(mConnectedScene, false);
}

OvParticlePass* OvParticlePass::createParticlePass(const OvNodeInterface* root)
{
  return createParticlePass(root, OvGraphics::OvBaseGraphicsPass::OvPassParameters(
                                      "ParticlePass", 10.0f, 0, 0, OvGraphics::OvProgramLabelManager::cDefaultLabelName,
                                      true, false, 1, OvGraphics::OvPixelFormat::create("RGBA8"),
                                      OvGraphics::OvPixelFormat::create("D32"), nullptr, 0,
                                      OvGraphics::OvBaseGraphicsPass::OvResizeMode(0)));
}

OvParticlePass* OvParticlePass::createParticlePass(const OvNodeInterface* root,
                                                   const OvGraphics::OvBaseGraphicsPass::OvPassParameters& parameters)
{
  OvParticlePass* pass = create(OvGraphics::OvPipeSharingPolicy(0), OvGraphics::OvPipeSharingPolicy(0));
  pass->configurePass(parameters);
  // The camera is set only when the root is itself a camera node. For another root, or null, the
  // cast gives null and the pass is returned with its parameters but no camera set here.
  if (const OvCameraNode* camera = dynamic_cast<const OvCameraNode*>(root))
    pass->setCameraNode(const_cast<OvCameraNode*>(camera));
  return pass;
}

OvGraphics::OvGraphicsObject* OvParticlePass::clone() const
{
  // The sharing policies go in through the constructor; the rest of the state follows through
  // operator=.
  OvParticlePass* copy = create(getScenePipeSharingPolicy(), getGraphicsPipeSharingPolicy());
  *copy = *this;
  return copy;
}

OvParticlePass& OvParticlePass::operator=(const OvParticlePass& other)
{
  if (this == &other)
    return *this;
  // Only the base state is assigned here. mParticleSystems and mConnectedScene are left alone,
  // since they mirror connections made with this pass's own slots and copying them would list
  // nodes that never report to it.
  OvCameraPass::operator=(other);
  // The base assignment may have changed the enabled state without a call to setEnabled, so the
  // count is brought in line again.
  countEnabled(isEnabled());
  return *this;
}

void OvParticlePass::countEnabled(bool enabled)
{
  // mCountedEnabled remembers what this pass last added to the shared count, so repeated calls
  // with the same value count once. Enabling twice and disabling once brings the count back to
  // where it was.
  if (enabled != mCountedEnabled) {
    mCountedEnabled = enabled;
    if (enabled)
      ++msNbEnabledPasses;
    else
      --msNbEnabledPasses;
  }
  // Applied even when the count did not change, so an activation created since the last call also
  // receives the current state.
  applyDefaultLabelActivation(msNbEnabledPasses);
}

void OvParticlePass::setEnabled(bool enabled)
{
  OvCameraPass::setEnabled(enabled);
  countEnabled(enabled);
}

void OvParticlePass::connectSceneSignals(OvSceneNode* scene, bool connect)
{
  if (scene == nullptr)
    return;
  // The slots are built anew on each call and matched by object and method, not by identity. A
  // signal added to one branch needs its counterpart in the other, or the scene keeps a slot to a
  // pass that may be gone.
  const OvParticlePassNodeSlot added(this, &OvParticlePass::nodeAddedSlot);
  const OvParticlePassNodeSlot removed(this, &OvParticlePass::nodeRemovedSlot);
  const OvParticlePassModifiedSlot modified(this, &OvParticlePass::sceneModifiedSlot);
  if (connect) {
    scene->editNodeAddedSignal().connect(added);
    scene->editNodeRemovedSignal().connect(removed);
    scene->editModifiedSignal().connect(modified);
  } else {
    scene->editNodeAddedSignal().disconnect(added);
    scene->editNodeRemovedSignal().disconnect(removed);
    scene->editModifiedSignal().disconnect(modified);
  }
}

void OvParticlePass::sceneModifiedSlot(const OvFoundation::OvObject* object,
                                       OvFoundation::OvObjectModificationType type, const std::string&, unsigned)
{
  // Only the connected scene's modification signal reaches this slot.
  if (object == nullptr || mConnectedScene == nullptr)
    return;
  // At the request for destruction the scene is still whole, so all three signals can be left in
  // the usual way. Forgetting the pointer keeps the destructor and setRootNode from touching the
  // scene afterwards.
  if (type == OvFoundation::eObjectDestroyRequested) {
    connectSceneSignals(mConnectedScene, false);
    mConnectedScene = nullptr;
  } else if (type == OvFoundation::eObjectDestroyed) {
    // Announced from the object's own destructor, once the scene's node signals are gone:
    // only its modification signal is still there to leave.
    const_cast<OvFoundation::OvObject*>(object)->editModifiedSignal().disconnect(
        OvParticlePassModifiedSlot(this, &OvParticlePass::sceneModifiedSlot));
    mConnectedScene = nullptr;
  }
}

void OvParticlePass::setRootNode(OvNodeInterface* root)
{
  // Setting the same root again keeps the list and the connections as they are.
  if (root == getRootNode())
    return;
  // The old nodes and the old scene are left before the root changes. mConnectedScene is what
  // makes this possible later on: once the base class has the new root, getScene no longer has to
  // answer with the scene that holds the slots.
  clearParticleSystems();
  connectSceneSignals(mConnectedScene, false);
  mConnectedScene = nullptr;
  OvCameraPass::setRootNode(root);
  // The search covers what is below the root now; nodes that arrive later come in through
  // nodeAddedSlot once the scene is connected.
  if (OvNodeInterface* current = editRootNode())
    retrieveParticleSystem(current);
  mConnectedScene = getScene();
  connectSceneSignals(mConnectedScene, true);
}

void OvParticlePass::retrieveParticleSystem(OvNodeInterface* root)
{
  // The type is null until the node class is registered, and there is then nothing to search by.
  if (root == nullptr || OvParticleSystemNodeInterface::msType == nullptr)
    return;
  std::vector<OvNodeInterface*> found;
  findNodesByInheritance(root, *OvParticleSystemNodeInterface::msType, found);
  for (OvNodeInterface* node : found)
    if (OvParticleSystemNodeInterface* particles = dynamic_cast<OvParticleSystemNodeInterface*>(node))
      connectParticleSystem(particles);
}

void OvParticlePass::connectParticleSystem(OvParticleSystemNodeInterface* node)
{
  // A node can be reported both by the search and by the scene's signal. Listing it twice would
  // draw it twice and connect its slot twice, so a known node is ignored.
  if (node == nullptr || std::find(mParticleSystems.begin(), mParticleSystems.end(), node) != mParticleSystems.end())
    return;
  node->editModifiedSignal().connect(OvParticlePassModifiedSlot(this, &OvParticlePass::particleSystemModifiedSlot));
  mParticleSystems.push_back(node);
  particleSystemNodeAdded(node);
}

void OvParticlePass::disconnectParticleSystem(const OvFoundation::OvObject* node)
{
  // Compared as objects: the node may be inside its destructor, where it is no longer a
  // particle-system node.
  const auto found = std::find_if(mParticleSystems.begin(), mParticleSystems.end(),
                                  [node](const OvParticleSystemNodeInterface* listed) {
                                    return static_cast<const OvFoundation::OvObject*>(listed) == node;
                                  });
  if (found == mParticleSystems.end())
    return;
  // The pointer is taken out before the erase, which invalidates the iterator. It is also the
  // non-const way to the signal, as the parameter is const.
  OvParticleSystemNodeInterface* listed = *found;
  mParticleSystems.erase(found);
  listed->editModifiedSignal().disconnect(
      OvParticlePassModifiedSlot(this, &OvParticlePass::particleSystemModifiedSlot));
}

void OvParticlePass::clearParticleSystems()
{
  // Each call erases the entry it is given, and entries are unique, so the loop ends. A range loop
  // would not do here, because the list shrinks underneath it.
  while (!mParticleSystems.empty())
    disconnectParticleSystem(mParticleSystems.back());
}

void OvParticlePass::nodeAddedSlot(OvNodeInterface* node)
{
  if (OvParticleSystemNodeInterface* particles = dynamic_cast<OvParticleSystemNodeInterface*>(node))
    connectParticleSystem(particles);
}

void OvParticlePass::nodeRemovedSlot(OvNodeInterface* node)
{
  if (OvParticleSystemNodeInterface* particles = dynamic_cast<OvParticleSystemNodeInterface*>(node))
    disconnectParticleSystem(particles);
}

void OvParticlePass::particleSystemModifiedSlot(const OvFoundation::OvObject* object,
                                                OvFoundation::OvObjectModificationType type, const std::string&,
                                                unsigned)
{
  // A node deleted without destroy() announces only its destructor: it leaves the list too.
  if (type == OvFoundation::eObjectDestroyRequested || type == OvFoundation::eObjectDestroyed)
    disconnectParticleSystem(object);
}

void OvParticlePass::doRender(OvGraphics::OvGraphicsPassRendererContext& context)
{
  OvSceneNode* scene = getScene();
  OvGraphics::OvGraphicsPipe* pipe = editGraphicsPipe();
  OvScenePipelinePointer pipeline = getScenePipeline();
  // Without a scene, pipeline, graphics pipe or particle system the context is left untouched and
  // the scene clock is not applied by this pass.
  if (scene == nullptr || !pipeline || pipe == nullptr || mParticleSystems.empty())
    return;
  buildGlobalEnvironment();
  OvNodeRendererContext& nodeContext = editNodeRendererContext();
  nodeContext.setEnvironment(editEnvironment());
  // The clock is applied before any node is pushed, and its time is handed on through the context,
  // so the nodes of one frame share one scene time.
  const double sceneTime = OvHeldRootNode::applySceneClock(*scene, context.editGraphicsDevice());
  nodeContext.setGraphicsPipe(pipe);
  nodeContext.setScenePass(this);
  nodeContext.setReferenceScenePass(this);
  nodeContext.setSceneTime(sceneTime);
  nodeContext.setScenePipeline(pipeline.operator->());
  // The pipeline gets the context only after it has been filled in, and before the first push,
  // since the nodes read their graphics pipe from it.
  pipeline->setNodeRendererContext(nodeContext);
  if (OvFxContext* fx = editFxContext())
    fx->update();
  // A copy: a node's drawing may not change the list under the loop.
  const std::vector<OvParticleSystemNodeInterface*> nodes = mParticleSystems;
  for (OvParticleSystemNodeInterface* node : nodes)
    pipeline->push(node);
  // The pipeline goes first: rendering a node pushes its command to the graphics pipe, and only
  // the second flush draws what has gathered there.
  pipeline->flush();
  pipe->flush();
}

OV_CLASS_TYPE_DEFINITION(OvParticlePass, "OvParticlePass", OvCameraPass, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return new OvParticlePass; });
  typedef OvParticlePass C;
  const auto* get = block.method("getDefaultParticleProgramState", &C::getDefaultParticleProgramState);
  const auto* edit = block.method("editDefaultParticleProgramState", &C::editDefaultParticleProgramState);
  // The attribute has no setter: the shared program state can be edited in place but not replaced
  // through it.
  block.attribute("DefaultProgramState", get, nullptr, edit);
  block.signal("particleSystemNodeAdded", &OvParticlePass::mParticleSystemNodeAdded, OvFoundation::eAccessReadWrite);
}

void OvParticlePass::initializeClass()
{
  if (!enterClassState())
    return;
  // The type is registered before the shared objects are built, and finalizeClass undoes the two
  // steps in the opposite order.
  initializeType();
  staticInitialize();
}

void OvParticlePass::finalizeClass()
{
  if (!leaveClassState())
    return;
  staticFinalize();
  finalizeType();
}

} // namespace OvScene
