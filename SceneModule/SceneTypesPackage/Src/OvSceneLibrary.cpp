#include "SceneTypesPackage/OvSceneLibrary.h"

#include "FontPackage/OvFontLibrary.h"
#include "FontPackage/OvTextBatcher.h"
#include "FontPackage/OvTextBatcherCommand.h"
#include "FontPackage/OvTextCommand.h"
#include "GraphicsPackage/OvGraphicsLibrary.h"
#include "MeshToolsPackage/OvTextureConverter.h"
#include "ResourcePackage/OvImageCodecs.h"
#include "SceneGraphPackage/OvAnimationDecorator.h"
#include "SceneGraphPackage/OvAttributeDecorator.h"
#include "SceneGraphPackage/OvClipDecorator.h"
#include "SceneGraphPackage/OvControllerDecorator.h"
#include "SceneGraphPackage/OvGraphicsObjectFinderVisitor.h"
#include "SceneGraphPackage/OvFrustumIntersectVisitor.h"
#include "SceneGraphPackage/OvBillboardModifier.h"
#include "SceneGraphPackage/OvBoxLODModifier.h"
#include "SceneGraphPackage/OvDepthOffsetModifier.h"
#include "SceneGraphPackage/OvEBFCModifier.h"
#include "SceneGraphPackage/OvFixedSizeModifier.h"
#include "SceneGraphPackage/OvGUIDExtension.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvInfluenceNode.h"
#include "SceneGraphPackage/OvIntersectedNode.h"
#include "SceneGraphPackage/OvLocalBoundEvaluateVisitor.h"
#include "SceneGraphPackage/OvNode.h"
#include "SceneGraphPackage/OvNodeDecorator.h"
#include "SceneGraphPackage/OvNodeExtension.h"
#include "SceneGraphPackage/OvPassDecorator.h"
#include "SceneGraphPackage/OvPassExtension.h"
#include "SceneGraphPackage/OvSceneEngine.h"
#include "SceneGraphPackage/OvRayIntersectVisitor.h"
#include "SceneGraphPackage/OvResourceVisitor.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "SceneGraphPackage/OvAudioClipSourceSound.h"
#include "SceneGraphPackage/OvSampledSound.h"
#include "SceneGraphPackage/OvSoundDevice.h"
#include "SceneGraphPackage/OvSoundNode.h"
#include "SceneGraphPackage/OvVideo.h"
#include "SceneGraphPackage/OvWAVCodec.h"
#include "SceneGraphPackage/OvSceneView.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "SceneGraphPackage/OvCacheGroupLoaderItem.h"
#include "SceneGraphPackage/OvCacheGroupNode.h"
#include "SceneGraphPackage/OvLODDecorator.h"
#include "SceneGraphPackage/OvLODGroupDecorator.h"
#include "SceneGraphPackage/OvLODSwitcher.h"
#include "SceneGraphPackage/OvLODTileSwitcher.h"
#include "FieldPackage/OvFieldManager.h"
#include "ResourcePackage/OvCacheDataLoaderItem.h"
#include "ResourcePackage/OvObjectResourceCacheData.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvDOFNode.h"
#include "ScenePassPackage/OvDecal.h"
#include "ScenePassPackage/OvDecalManager.h"
#include "ScenePassPackage/OvDecalParameters.h"
#include "ScenePassPackage/OvDecalTracer.h"
#include "ScenePassPackage/OvFlatDecal.h"
#include "ScenePassPackage/OvFlatDecalTracer.h"
#include "ScenePassPackage/OvVolumeDecal.h"
#include "ScenePassPackage/OvProjectorLightNode.h"
#include "ScenePassPackage/OvComposeIntervisibilityPass.h"
#include "ScenePassPackage/OvDepthIntervisibilityPass.h"
#include "ScenePassPackage/OvIntervisibilityNode.h"
#include "ScenePassPackage/OvProjectorNode.h"
#include "GraphicsPackage/Src/OvShaderLibrary.h"
#include "ScenePassPackage/OvFxContext.h"
#include "ScenePassPackage/OvLightNode.h"
#include "ScenePassPackage/OvMotionBlurPass.h"
#include "ScenePassPackage/OvSSAOPass.h"
#include "ScenePassPackage/OvShadowPass.h"
#include "ScenePassPackage/OvShadowCasterDecorator.h"
#include "ScenePassPackage/OvShadowLightNode.h"
#include "ScenePassPackage/OvShadowObserverPass.h"
#include "ScenePassPackage/OvShapeDeformationController.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ScenePassPackage/OvSkinningNode.h"
#include "ScenePassPackage/OvTextDecorator.h"
#include "SceneToolsPackage/OvModifier.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "GraphicsPackage/OvShader.h"
#include "ViewPackage/OvViewCommand.h"
#include "ViewPackage/OvGraphicsPipePass.h"
#include "ViewPackage/OvGraphicsPipeView.h"
#include "ViewPackage/OvScreenPass.h"
#include "ViewPackage/OvDeviceCommand.h"
#include "ViewPackage/OvCompositeCommand.h"
#include "ViewPackage/OvClipCommand.h"
#include "ViewPackage/OvCanvasCommand.h"
#include "ViewPackage/OvCallbackCommand.h"
#include "ViewPackage/OvAxisAlignedBoundCommand.h"
#include "ViewPackage/OvBoundedCommand.h"
#include "ViewPackage/OvGraphicsCommand.h"
#include "ViewPackage/OvGraphicsCommandManager.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSkinningCommand.h"
#include "ViewPackage/OvTimeStampedGraphicsCommandDecorator.h"
#include "ViewPackage/OvSorter.h"
#include "ViewPackage/OvSortingUnit.h"

#include "PlatformLayer/OvLibraryEntry.h"
#include "SystemPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"

using namespace OvScene;

OvFoundation::Platform::OvModuleHandle OvSceneLibrary::msHInstance = nullptr;
bool OvSceneLibrary::msRegistered = false;
bool OvSceneLibrary::msIsInitialized = false;
bool OvSceneLibrary::msIsGraphicsPipeInitialized = false;
bool OvSceneLibrary::msIsGraphicsUtilitiesInitialized = false;
bool OvSceneLibrary::msIsSceneInitialized = false;
bool OvSceneLibrary::msIsSoundInitialized = false;

void OvSceneLibrary::registerModule()
{
  if (msRegistered)
    return;
  OvFoundation::OvFoundationLibrary::registerModule();
  static const char* const dependencies[] = {"OvFoundation/OvFoundation"};
  OvFoundation::OvModuleManager::get().registerModule("OvScene/OvScene", dependencies, 1, &OvSceneLibrary::initialize,
                                                      &OvSceneLibrary::finalize);
  msRegistered = true;
}

void OvSceneLibrary::unregisterModule()
{
  OvFoundation::OvModuleManager::get().unregisterModule("OvScene/OvScene");
}

void OvSceneLibrary::initialize()
{
  if (msIsInitialized)
    return;
  msIsInitialized = true;
  // The sub-libraries start here in their fixed order as they are built: the graphics library
  // first, then the graphics pipe, utilities, scene, trees, image codecs, font loader,
  // statistics, effects, sound, particles and collision.
  // The camera classes start with the graphics library, whose devices hold them.
  OvGraphics::initializeLibrary();
  initializeGraphicsPipe();
  initializeGraphicsUtilities();
  initializeScene();
  // The codec classes: the graphics start registers none of them.
  OvCodecs::OvImageCodecs::initializeClass();
  OvGraphics::OvFontLibrary::initialize();
  initializeSound();
}

void OvSceneLibrary::finalize()
{
  if (!msIsInitialized)
    return;
  msIsInitialized = false;
  // The sub-libraries stop here in the reverse order of initialize; the graphics library last.
  finalizeSound();
  OvGraphics::OvFontLibrary::finalize();
  OvCodecs::OvImageCodecs::finalizeClass();
  finalizeScene();
  finalizeGraphicsUtilities();
  finalizeGraphicsPipe();
  OvGraphics::finalizeLibrary();
}

void OvSceneLibrary::initializeGraphicsPipe()
{
  if (msIsGraphicsPipeInitialized)
    return;
  msIsGraphicsPipeInitialized = true;
  // Each class registers its parent's type first when it needs it.
  OvGraphics::OvGraphicsCommand::initializeClass();
  OvGraphics::OvGraphicsCommandManager::initializeClass();
  OvGraphics::OvGraphicsPipeManager::initializeClass();
  OvGraphics::OvShapeCommand::initializeClass();
  OvGraphics::OvSkinningCommand::initializeClass();
  OvGraphics::OvSorter::initializeClass();
  OvGraphics::OvSortingUnit::initializeClass();
  OvGraphics::OvSortPath::initializeClass();
  OvGraphics::OvBoundedCommand::initializeClass();
  OvGraphics::OvAxisAlignedBoundCommand::initializeClass();
  OvGraphics::OvTimeStampedGraphicsCommandDecorator::initializeClass();
  OvGraphics::OvTextCommand::initializeClass();
  OvGraphics::OvCallbackCommand::initializeClass();
  OvGraphics::OvCanvasCommand::initializeClass();
  OvGraphics::OvClipCommand::initializeClass();
  OvGraphics::OvCompositeCommand::initializeClass();
  OvGraphics::OvDeviceCommand::initializeClass();
  OvGraphics::OvViewCommand::initializeClass();
  OvGraphics::OvGraphicsPipeView::initializeClass();
  OvGraphics::OvGraphicsPipePass::initializeClass();
  OvGraphics::OvScreenPass::initializeClass();
}

void OvSceneLibrary::finalizeGraphicsPipe()
{
  if (!msIsGraphicsPipeInitialized)
    return;
  msIsGraphicsPipeInitialized = false;
  // The same order as the start: the pipes go with their manager before the sorter's
  // registry, and the shared bound geometry with its class.
  OvGraphics::OvGraphicsCommand::finalizeClass();
  OvGraphics::OvGraphicsCommandManager::finalizeClass();
  OvGraphics::OvGraphicsPipeManager::finalizeClass();
  OvGraphics::OvShapeCommand::finalizeClass();
  OvGraphics::OvSkinningCommand::finalizeClass();
  OvGraphics::OvSorter::finalizeClass();
  OvGraphics::OvSortingUnit::finalizeClass();
  OvGraphics::OvSortPath::finalizeClass();
  OvGraphics::OvBoundedCommand::finalizeClass();
  OvGraphics::OvAxisAlignedBoundCommand::finalizeClass();
  OvGraphics::OvTimeStampedGraphicsCommandDecorator::finalizeClass();
  OvGraphics::OvTextCommand::finalizeClass();
  OvGraphics::OvCallbackCommand::finalizeClass();
  OvGraphics::OvCanvasCommand::finalizeClass();
  OvGraphics::OvClipCommand::finalizeClass();
  OvGraphics::OvCompositeCommand::finalizeClass();
  OvGraphics::OvDeviceCommand::finalizeClass();
  OvGraphics::OvViewCommand::finalizeClass();
  OvGraphics::OvGraphicsPipeView::finalizeClass();
  OvGraphics::OvGraphicsPipePass::finalizeClass();
  OvGraphics::OvScreenPass::finalizeClass();
}

void OvSceneLibrary::initializeGraphicsUtilities()
{
  if (msIsGraphicsUtilitiesInitialized)
    return;
  msIsGraphicsUtilitiesInitialized = true;
  OvGraphics::OvTextureConverter::initializeClass();
  OvGraphics::OvTextBatcher::staticInitialize();
  OvGraphics::OvTextBatcherCommand::initializeClass();
}

void OvSceneLibrary::finalizeGraphicsUtilities()
{
  if (!msIsGraphicsUtilitiesInitialized)
    return;
  msIsGraphicsUtilitiesInitialized = false;
  // The same order as the start.
  OvGraphics::OvTextureConverter::finalizeType();
  OvGraphics::OvTextBatcher::staticFinalize();
  OvGraphics::OvTextBatcherCommand::finalizeClass();
}

void OvSceneLibrary::initializeScene()
{
  if (msIsSceneInitialized)
    return;
  msIsSceneInitialized = true;
  OvNodeDecorator::initializeClass();
  OvGraphicsObjectFinderVisitor::initializeClass();
  OvLocalBoundEvaluateVisitor::initializeClass();
  OvRayIntersectVisitor::initializeClass();
  OvFrustumIntersectVisitor::initializeClass();
  OvGroupNode::initializeClass();
  OvNode::initializeClass();
  OvNodeInterface::initializeClass();
  OvNodeExtension::initializeClass();
  OvShapeModifier::initializeClass();
  OvBillboardModifier::initializeClass();
  OvDepthOffsetModifier::initializeClass();
  OvFixedSizeModifier::initializeClass();
  OvBoxLODModifier::initializeClass();
  OvEBFCModifier::initializeClass();
  OvShapeNode::initializeClass();
  OvSkinningNode::initializeClass();
  OvShapeDeformationController::initializeClass();
  OvSceneNode::initializeClass();
  OvSceneEngine::initializeClass();
  OvScenePass::initializeClass();
  OvFxContext::initializeClass();
  OvCameraNode::initializeClass();
  OvSceneView::initializeClass();
  OvCameraPass::initializeClass();
  OvShadowPass::initializeClass();
  OvShadowObserverPass::initializeClass();
  OvSSAOPass::initializeClass();
  OvMotionBlurPass::initializeClass();
  OvInfluenceNode::initializeClass();
  OvLightNode::initializeClass();
  OvShadowLightNode::initializeClass();
  OvShadowCasterDecorator::initializeClass();
  OvPassExtension::initializeClass();
  OvPropertyExtension::initializeClass();
  OvPassDecorator::initializeClass();
  OvNodeLinkDecorator::initializeClass();
  OvAnimationDecorator::initializeClass();
  OvAttributeDecorator::initializeClass();
  OvClipDecorator::initializeClass();
  OvControllerDecorator::initializeClass();
  OvTextDecorator::initializeClass();
  OvResourceVisitor::initializeClass();
  OvTransformNode::initializeClass();
  OvVoidGroupNode::initializeClass();
  OvIntersectedNode::initializeClass();
  OvGUIDExtension::initializeClass();
  OvCacheGroupLoaderItem::initializeClass();
  OvCacheGroupNode::initializeClass();
  OvLODSwitcherInterface::initializeClass();
  OvLODSwitcher::initializeClass();
  OvLODTileSwitcher::initializeClass();
  OvLODGroupDecorator::initializeClass();
  OvLODDecorator::initializeClass();
  installDefaultLODSwitcher();
  OvDOFNode::initializeClass();
  OvProjectorLightNode::initializeClass();
  // The intervisibility compose programs, which the observers give their compose passes.
  OvGraphics::Detail::registerShaderLibrarySource("OvIntervisibilityCompositer_vp.glsl");
  OvGraphics::Detail::registerShaderLibrarySource("OvIntervisibilityCompositer_fp.glsl");
  OvIntervisibilityNode::initializeClass();
  OvDepthIntervisibilityPass::initializeClass();
  OvComposeIntervisibilityPass::initializeClass();
  OvProjectorNode::initializeClass();
  OvDecalParameters::initializeClass();
  OvDecal::initializeClass();
  OvFlatDecal::initializeClass();
  OvVolumeDecal::initializeClass();
  OvDecalTracer::initializeClass();
  OvFlatDecalTracer::initializeClass();
  OvDecalManager::initializeClass();
  OvResourceVisitor::registerConfigurationCallback(OvShapeNode::getType(), &OvSceneLibrary::processShapeNodeResources);
  OvResourceVisitor::registerConfigurationCallback(OvCacheGroupNode::getType(),
                                                   &OvSceneLibrary::processCacheGroupNodeResources);
}

void OvSceneLibrary::finalizeScene()
{
  if (!msIsSceneInitialized)
    return;
  msIsSceneInitialized = false;
  OvProjectorNode::finalizeClass();
  OvComposeIntervisibilityPass::finalizeClass();
  OvDepthIntervisibilityPass::finalizeClass();
  OvIntervisibilityNode::finalizeClass();
  OvDOFNode::finalizeClass();
  OvProjectorLightNode::finalizeClass();
  OvDecalManager::finalizeClass();
  OvFlatDecalTracer::finalizeClass();
  OvDecalTracer::finalizeClass();
  OvFlatDecal::finalizeClass();
  OvVolumeDecal::finalizeClass();
  OvDecal::finalizeClass();
  OvDecalParameters::finalizeClass();
  OvResourceVisitor::unregisterConfigurationCallback(OvCacheGroupNode::getType());
  OvLODDecorator::finalizeClass();
  OvCacheGroupNode::finalizeClass();
  OvCacheGroupLoaderItem::finalizeClass();
  OvLODTileSwitcher::finalizeClass();
  OvLODSwitcher::finalizeClass();
  OvLODSwitcherInterface::finalizeClass();
  OvLODGroupDecorator::finalizeClass();
  OvGUIDExtension::finalizeClass();
  OvIntersectedNode::finalizeClass();
  OvVoidGroupNode::finalizeClass();
  OvTransformNode::finalizeClass();
  OvResourceVisitor::unregisterConfigurationCallback(OvShapeNode::getType());
  OvResourceVisitor::finalizeClass();
  OvTextDecorator::finalizeClass();
  OvControllerDecorator::finalizeClass();
  OvClipDecorator::finalizeClass();
  OvAttributeDecorator::finalizeClass();
  OvAnimationDecorator::finalizeClass();
  OvNodeLinkDecorator::finalizeClass();
  OvPassDecorator::finalizeClass();
  OvPropertyExtension::finalizeClass();
  OvPassExtension::finalizeClass();
  OvShadowCasterDecorator::finalizeClass();
  OvShadowLightNode::finalizeClass();
  OvLightNode::finalizeClass();
  OvInfluenceNode::finalizeClass();
  OvShadowObserverPass::finalizeClass();
  OvShadowPass::finalizeClass();
  OvMotionBlurPass::finalizeClass();
  OvSSAOPass::finalizeClass();
  OvCameraPass::finalizeClass();
  OvSceneView::finalizeClass();
  OvCameraNode::finalizeClass();
  OvFxContext::finalizeClass();
  OvScenePass::finalizeClass();
  OvSceneEngine::finalizeClass();
  OvSceneNode::finalizeClass();
  OvShapeDeformationController::finalizeClass();
  OvSkinningNode::finalizeClass();
  OvShapeNode::finalizeClass();
  OvEBFCModifier::finalizeClass();
  OvBoxLODModifier::finalizeClass();
  OvFixedSizeModifier::finalizeClass();
  OvDepthOffsetModifier::finalizeClass();
  OvBillboardModifier::finalizeClass();
  OvShapeModifier::finalizeClass();
  OvNodeExtension::finalizeClass();
  OvGroupNode::finalizeClass();
  OvNode::finalizeClass();
  OvNodeInterface::finalizeClass();
  OvNodeDecorator::finalizeClass();
  OvGraphicsObjectFinderVisitor::finalizeClass();
  OvLocalBoundEvaluateVisitor::finalizeClass();
  OvRayIntersectVisitor::finalizeClass();
  OvFrustumIntersectVisitor::finalizeClass();
}

void OvSceneLibrary::initializeSound()
{
  if (msIsSoundInitialized)
    return;
  msIsSoundInitialized = true;
  OvSoundNode::initializeClass();
  OvSourceSound::initializeClass();
  OvAudioClipSourceSound::initializeClass();
  OvSoundDevice::initializeClass();
  OvMedia::initializeClass();
  OvSound::initializeClass();
  OvSampledSound::initializeClass();
  OvVideo::initializeClass();
  OvCodecs::OvWAVCodec::initializeClass();
}

void OvSceneLibrary::finalizeSound()
{
  if (!msIsSoundInitialized)
    return;
  msIsSoundInitialized = false;
  // The same order as the start.
  OvSoundNode::finalizeClass();
  OvSourceSound::finalizeClass();
  OvAudioClipSourceSound::finalizeClass();
  OvSoundDevice::finalizeClass();
  OvMedia::finalizeClass();
  OvSound::finalizeClass();
  OvSampledSound::finalizeClass();
  OvVideo::finalizeClass();
  OvCodecs::OvWAVCodec::finalizeClass();
}

bool OvSceneLibrary::isInitialized()
{
  return msIsInitialized;
}

OV_LIBRARY_ENTRY(OvScene::OvSceneLibrary)

void OvSceneLibrary::installDefaultLODSwitcher()
{
  OvLODSwitcher* named = OvLODSwitcher::create();
  named->setName("DefaultLODSwitcher");
  named->setCanJumpLevel(true);
  named->setWaitForCommittedResources(true);
  named->setReferenceTransitionLength(0.5);
  named->setMaxCacheGroupDepth(1);
  named->setMaxLODDepth(1);
  OvLODSwitcherInterface::setDefault(named);
  OvLODSwitcherInterface::setDefault(OvLODTileSwitcher::create());
  // The level-of-detail modes (of groups and of the LOD decorator) by name, for reflected
  // attributes, scripts and streams; the
  // field type stays registered after the stop, as the graphics enumerations do.
  if (OvFoundation::OvFieldManager::msInstance != nullptr) {
    OvFoundation::OvFieldManager& fields = OvFoundation::OvFieldManager::get();
    if (fields.getHolderPtrTableFromIdentifier("OvLODModeField") == nullptr &&
        fields.getIdentifier(typeid(OvLODGroupDecorator::OvLODMode)) ==
            OvFoundation::OvFieldManager::cNonSerializableIdentifier)
      fields.addEnumerationType<OvLODGroupDecorator::OvLODMode>(
          "OvLODModeField", OvLODGroupDecorator::eNbLODModes,
          const_cast<const char**>(OvLODGroupDecorator::msLODModeName));
    if (fields.getHolderPtrTableFromIdentifier("OvLODDecoratorModeField") == nullptr &&
        fields.getIdentifier(typeid(OvLODDecorator::OvMode)) ==
            OvFoundation::OvFieldManager::cNonSerializableIdentifier)
      fields.addEnumerationType<OvLODDecorator::OvMode>("OvLODDecoratorModeField", 2,
                                                        const_cast<const char**>(OvLODDecorator::msModeName));
  }
}

void OvSceneLibrary::processCacheGroupNodeResources(OvNodeInterface* node, unsigned options)
{
  const OvCacheGroupNode* group = dynamic_cast<const OvCacheGroupNode*>(node);
  const OvGraphics::OvObjectResourceCacheData* data = group != nullptr ? group->getResourceCacheData() : nullptr;
  const OvGraphics::OvCacheDataLoaderItem* loader = data != nullptr ? data->getLoader() : nullptr;
  if (loader != nullptr)
    OvResourceVisitor::processURL(loader->getResourceURL(), options);
}

void OvSceneLibrary::processShapeNodeResources(OvNodeInterface* node, unsigned options)
{
  const OvShapeNode* shape = dynamic_cast<const OvShapeNode*>(node);
  const OvGraphics::OvShader* shader = shape != nullptr ? shape->getShader() : nullptr;
  if (shader == nullptr)
    return;
  for (unsigned i = 0; i < shader->getNbTextureUnitStates(); ++i) {
    const OvGraphics::OvTextureUnitState* state = shader->getTextureUnitState(i);
    OvGraphics::OvTexture* texture =
        const_cast<OvGraphics::OvTexture*>(state != nullptr ? state->getTexture() : nullptr);
    if (texture == nullptr)
      continue;
    OvResourceVisitor::processURL(texture->getReferenceImageURL(), options);
    OvResourceVisitor::processTexture(texture, options);
  }
}
