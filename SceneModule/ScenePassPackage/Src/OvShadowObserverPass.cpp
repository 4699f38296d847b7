/*
 * Draws four boxes in line mode that show how a shadow pass fitted its depth map: the receivers,
 * the casters, the crop and the casters' bound in light space. The constructor builds them once as
 * pre-graphics commands around one shared cube. Each frame, preRender looks at the previous pass
 * in the context and, when that is an OvShadowPass, copies its four matrices into the boxes before
 * the camera pass does its own preparation. The shadow pass therefore has to be the previous pass
 * for the boxes to follow it.
 */
#include "ScenePassPackage/OvShadowObserverPass.h"

#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "MeshPackage/OvMeshBox.h"
#include "MeshToolsPackage/OvMeshConversion.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvShadowPass.h"
#include "ViewPackage/OvGraphicsPassRendererContext.h"
#include "ViewPackage/OvShapeCommand.h"

#include "MathPackage/OvColor.h"

namespace OvScene {

namespace {
// The matrix carries a unit cube onto the box to show, so it holds both place and size: under an
// identity frame, a box from (-2, 0, 0) to (4, 2, 10) gives the translation (1, 1, 5) and the
// scale (6, 2, 10).
void setBoxMatrix(OvGraphics::OvShapeCommand* command, const OvFoundation::OvMat4<double>& matrix)
{
  if (command == nullptr)
    return;
  OvGraphics::OvTransform* transform = command->editTransform();
  transform->setMatrix(matrix);
}

// Takes the pointer by reference so that the member itself is null before destroy runs, and a
// second call does nothing.
void destroyBoxCommand(OvGraphics::OvShapeCommand*& command)
{
  if (command == nullptr)
    return;
  OvGraphics::OvShapeCommand* box = command;
  command = nullptr;
  box->destroy();
}
} // namespace

OvShadowObserverPass* OvShadowObserverPass::create(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                                                   OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy)
{
  return new OvShadowObserverPass(scenePipeSharingPolicy, graphicsPipeSharingPolicy);
}

OvShadowObserverPass::OvShadowObserverPass()
  : OvShadowObserverPass(OvGraphics::OvPipeSharingPolicy(0), OvGraphics::OvPipeSharingPolicy(0))
{
}

OvShadowObserverPass::OvShadowObserverPass(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                                           OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy)
  : OvCameraPass(scenePipeSharingPolicy, graphicsPipeSharingPolicy)
{
  configurePass();
}

OvShadowObserverPass::~OvShadowObserverPass()
{
  // The commands leave the pass's list while they still exist; destroying them first would leave
  // the list with pointers to dead boxes.
  for (OvGraphics::OvShapeCommand* command :
       {mShadowReceiverCommand, mShadowCasterCommand, mCropCommand, mCasterBoundInLightSpaceCommand})
    if (command != nullptr)
      removePreGraphicsCommand(command);
  destroyBoxCommand(mShadowCasterCommand);
  destroyBoxCommand(mShadowReceiverCommand);
  destroyBoxCommand(mCropCommand);
  destroyBoxCommand(mCasterBoundInLightSpaceCommand);
}

void OvShadowObserverPass::configurePass()
{
  // The receiver box stands for all four: once it exists, another call must not build and insert a
  // second set.
  if (mShadowReceiverCommand != nullptr)
    return;
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  const OvGraphics::OvMesh_<float> cube = OvGraphics::createCube(1.0f, 1.0f, 1.0f, false);
  OvGraphics::OvPrimitive* primitive = OvGraphics::createPrimitive(cube, nullptr, nullptr, 4294967295u, true);
  // Without a primitive the geometry stays empty, yet the four commands are still made, so the
  // matrix setters keep working.
  if (primitive != nullptr) {
    primitive->setPolygonMode(OvGraphics::OvPrimitive::eLine);
    geometry->insertPrimitive(primitive, ~0u);
  }
  // Each entry holds the address of a member, which lets one loop fill all four pointers.
  struct Box
  {
    OvGraphics::OvShapeCommand** command;
    OvFoundation::OvColor color;
    bool materialEnabled;
  };
  const Box boxes[] = {{&mShadowReceiverCommand, OvFoundation::OvColor(0, 1, 0, 1), true},
                       {&mShadowCasterCommand, OvFoundation::OvColor(1, 0, 0, 1), true},
                       {&mCropCommand, OvFoundation::OvColor(0, 1, 1, 1), false},
                       {&mCasterBoundInLightSpaceCommand, OvFoundation::OvColor(1, 1, 0, 1), false}};
  for (const Box& box : boxes) {
    OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
    OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
    // The box colour is carried by the emissive term alone, so the lights of the scene do not
    // change it.
    material->setAmbientAndDiffuseAndSpecularRGB(OvFoundation::OvColor::transparent);
    material->setEmissiveRGB(box.color);
    shader->setMaterial(material);
    if (box.materialEnabled)
      shader->setMaterialActivation(OvFoundation::eEnabled);
    shader->setProgramActivation(OvFoundation::eDisabled);
    OvGraphics::OvShapeCommand* command = new OvGraphics::OvShapeCommand;
    command->setTransform(OvGraphics::OvTransform::create());
    // The four commands share this geometry and differ in transform and shader, so a change to the
    // cube shows in every box.
    command->setGeometry(geometry);
    command->setShader(shader);
    command->setEnvironment(&OvGraphics::OvEnvironment::getIdentity());
    *box.command = command;
    insertPreGraphicsCommand(command, -1);
  }
}

OvShadowObserverPass* OvShadowObserverPass::createShadowObserverPass(const OvNodeInterface* node)
{
  return createShadowObserverPass(
      node, OvGraphics::OvBaseGraphicsPass::OvPassParameters(
                "Shadow", -5.0f, 512, 512, "Shadow", true, false, 1, OvGraphics::OvPixelFormat::create("R8G8B8"),
                OvGraphics::OvPixelFormat::create("D32"), nullptr, 0, OvGraphics::OvBaseGraphicsPass::OvResizeMode(0)));
}

OvShadowObserverPass*
OvShadowObserverPass::createShadowObserverPass(const OvNodeInterface* node,
                                               const OvGraphics::OvBaseGraphicsPass::OvPassParameters& record)
{
  OvShadowObserverPass* pass = create(OvGraphics::OvPipeSharingPolicy(0), OvGraphics::OvPipeSharingPolicy(0));
  pass->configurePass(record);
  // A node that is not a camera, or a null one, still yields a configured pass, but no camera is
  // set on it here.
  if (const OvCameraNode* camera = dynamic_cast<const OvCameraNode*>(node))
    pass->setCameraNode(const_cast<OvCameraNode*>(camera));
  return pass;
}

OvGraphics::OvGraphicsObject* OvShadowObserverPass::clone() const
{
  // The copy's constructor has already built its own boxes, so the assignment that follows only
  // has to bring over the state of the base.
  OvShadowObserverPass* copy = create(getScenePipeSharingPolicy(), getGraphicsPipeSharingPolicy());
  *copy = *this;
  return copy;
}

// The four command pointers stay with their own pass: copying them would make two destructors
// destroy the same boxes.
OvShadowObserverPass& OvShadowObserverPass::operator=(const OvShadowObserverPass& other)
{
  OvCameraPass::operator=(other);
  return *this;
}

void OvShadowObserverPass::setShadowCasterMatrix(const OvFoundation::OvMat4<double>& matrix)
{
  setBoxMatrix(mShadowCasterCommand, matrix);
}

void OvShadowObserverPass::setShadowReceiverMatrix(const OvFoundation::OvMat4<double>& matrix)
{
  setBoxMatrix(mShadowReceiverCommand, matrix);
}

void OvShadowObserverPass::setCropMatrix(const OvFoundation::OvMat4<double>& matrix)
{
  setBoxMatrix(mCropCommand, matrix);
}

void OvShadowObserverPass::setCasterBoundInLightSpaceMatrix(const OvFoundation::OvMat4<double>& matrix)
{
  setBoxMatrix(mCasterBoundInLightSpaceCommand, matrix);
}

void OvShadowObserverPass::preRender(OvGraphics::OvGraphicsPassRendererContext& context)
{
  const OvShadowPass* shadow = dynamic_cast<const OvShadowPass*>(context.getPreviousPass());
  // After any other kind of pass, or none, the boxes keep the matrices they were last given.
  if (shadow != nullptr) {
    setShadowCasterMatrix(shadow->getShadowCasterMatrix());
    setShadowReceiverMatrix(shadow->getShadowReceiverMatrix());
    // The shadow pass renews this matrix only when casters and receivers overlap, so the crop box
    // can show an earlier frame's fit.
    setCropMatrix(shadow->getShadowCropMatrix());
    setCasterBoundInLightSpaceMatrix(shadow->getShadowCasterBoundInLightSpaceMatrix());
  }
  // Runs after the matrices are set, so that the base prepares the frame with the boxes already in
  // place.
  OvCameraPass::preRender(context);
}

// ---- Registration.

OV_CLASS_DEFINITION(OvShadowObserverPass, "OvShadowObserverPass", OvCameraPass, 0)
{
  OvCameraPass::initializeClass();
  block.setFactory([]() -> OvFoundation::OvObject* { return new OvShadowObserverPass; });
}

} // namespace OvScene
