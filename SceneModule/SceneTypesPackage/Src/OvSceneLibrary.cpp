#include "SceneTypesPackage/OvSceneLibrary.h"

#include "AtmospherePackage/OvCloudGenerator.h"
#include "AtmospherePackage/OvFogNode.h"
#include "AtmospherePackage/OvFxCloudsLayerNode.h"
#include "AtmospherePackage/OvFxFogNode.h"
#include "AtmospherePackage/OvFxNode.h"
#include "AtmospherePackage/OvFxRainNode.h"
#include "AtmospherePackage/OvFxSkyNode.h"
#include "AtmospherePackage/OvFxSnowNode.h"
#include "AtmospherePackage/OvFxStarsNode.h"
#include "AtmospherePackage/OvFxSunNode.h"
#include "AtmospherePackage/OvPlanter.h"
#include "AtmospherePackage/OvSkyPassGroup.h"
#include "FontPackage/OvFontLibrary.h"
#include "FontPackage/OvTextBatcher.h"
#include "FontPackage/OvTextBatcherCommand.h"
#include "FontPackage/OvTextCommand.h"
#include "SceneTypesPackage/OvGraphicsLibrary.h"
#include "MeshToolsPackage/OvTextureConverter.h"
#include "ResourcePackage/OvImageCodecs.h"
#include "SceneGraphPackage/OvAnimationDecorator.h"
#include "SceneGraphPackage/OvAttributeDecorator.h"
#include "ScenePassPackage/OvClipDecorator.h"
#include "SceneGraphPackage/OvControllerDecorator.h"
#include "SceneGraphPackage/OvGraphicsObjectFinderVisitor.h"
#include "SceneGraphPackage/OvFrustumIntersectVisitor.h"
#include "SceneGraphPackage/OvBillboardModifier.h"
#include "SceneGraphPackage/OvBoxLODModifier.h"
#include "SceneGraphPackage/OvDepthOffsetModifier.h"
#include "SceneGraphPackage/OvEBFCModifier.h"
#include "ScenePassPackage/OvFixedSizeModifier.h"
#include "SceneGraphPackage/OvGUIDExtension.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvInfluenceNode.h"
#include "SceneGraphPackage/OvIntersectedNode.h"
#include "SceneGraphPackage/OvLocalBoundEvaluateVisitor.h"
#include "SceneGraphPackage/OvNode.h"
#include "SceneGraphPackage/OvNodeDecorator.h"
#include "SceneGraphPackage/OvNodeExtension.h"
#include "SceneGraphPackage/OvNodeInfoDecorator.h"
#include "SceneGraphPackage/OvOpacityShapeModifier.h"
#include "SceneGraphPackage/OvPassDecorator.h"
#include "ScenePassPackage/OvPassExtension.h"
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
#include "ScenePassPackage/OvSceneView.h"
#include "SceneGraphPackage/OvSwitchDecorator.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "SceneGraphPackage/OvCacheGroupLoaderItem.h"
#include "SceneGraphPackage/OvCacheGroupNode.h"
#include "SceneGraphPackage/OvLODDecorator.h"
#include "SceneGraphPackage/OvLODGroupDecorator.h"
#include "SceneGraphPackage/OvLODSwitcher.h"
#include "SceneGraphPackage/OvLODTileSwitcher.h"
#include "ObjectPackage/OvFieldManager.h"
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
#include "ScenePassPackage/OvSplitShadowPass.h"
#include "ScenePassPackage/OvSunLightNode.h"
#include "ScenePassPackage/OvTextDecorator.h"
#include "SceneToolsPackage/OvCollisionManager.h"
#include "SceneToolsPackage/OvCollisionNodeDecorator.h"
#include "SceneGraphPackage/OvModifier.h"
#include "SceneToolsPackage/OvRasterizerView.h"
#include "SceneToolsPackage/OvVisualStatsManager.h"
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
#include "VegetationPackage/OvFireParticleSystemNode.h"
#include "VegetationPackage/OvLightPointsNode.h"
#include "VegetationPackage/OvParticlePass.h"
#include "VegetationPackage/OvParticleSystemNode.h"
#include "VegetationPackage/OvStandardParticleSystemNode.h"

#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"
#include "PlatformLayer/OvLibraryEntry.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"
#include "SystemPackage/OvStartupTable.h"

using namespace OvScene;

OvFoundation::Platform::OvModuleHandle OvSceneLibrary::msHInstance = nullptr;
bool OvSceneLibrary::msRegistered = false;

namespace {

using OvFoundation::OvStartupTable;

void registerIntervisibilityComposePrograms()
{
  OvGraphics::Detail::registerShaderLibrarySource("OvIntervisibilityCompositer_vp.glsl");
  OvGraphics::Detail::registerShaderLibrarySource("OvIntervisibilityCompositer_fp.glsl");
}

// The attribute editors of the application do not show a node's "Reference" (when the node
// interface reflects one).
void hideReferenceAttribute()
{
  if (OvFoundation::OvAttributeInterface* reference = OvNodeInterface::getType().editAttribute("Reference"))
    reference->setMetaData("display=false");
}

// The square depth-map sizes of shadow passes and intervisibility nodes by name, for reflected
// attributes, scripts and streams. The field type stays registered after the stop, as the
// graphics enumerations do; a second start keeps the first one.
const char* cDepthMapSizeNames[OvShadowPass::eNbDepthMapSizes] = {"256x256",   "512x512",   "1024x1024",
                                                                  "2048x2048", "4096x4096", "UserSize"};

void registerDepthMapSizeField()
{
  if (OvFoundation::OvFieldManager::msInstance == nullptr)
    return;
  OvFoundation::OvFieldManager& fields = OvFoundation::OvFieldManager::get();
  if (fields.getHolderPtrTableFromIdentifier("OvDepthMapSizeField") == nullptr &&
      fields.getIdentifier(typeid(OvShadowPass::OvDepthMapSize)) ==
          OvFoundation::OvFieldManager::cNonSerializableIdentifier)
    fields.addEnumerationType<OvShadowPass::OvDepthMapSize>("OvDepthMapSizeField", OvShadowPass::eNbDepthMapSizes,
                                                            cDepthMapSizeNames);
}

void registerShapeNodeResources()
{
  OvResourceVisitor::registerConfigurationCallback(OvShapeNode::getType(), &OvSceneLibrary::processShapeNodeResources);
}

void unregisterShapeNodeResources()
{
  OvResourceVisitor::unregisterConfigurationCallback(OvShapeNode::getType());
}

void registerCacheGroupNodeResources()
{
  OvResourceVisitor::registerConfigurationCallback(OvCacheGroupNode::getType(),
                                                   &OvSceneLibrary::processCacheGroupNodeResources);
}

void unregisterCacheGroupNodeResources()
{
  OvResourceVisitor::unregisterConfigurationCallback(OvCacheGroupNode::getType());
}

// The collision manager, then its decorator's type and registration with the shape nodes;
// the stop runs in reverse.
const OvStartupTable::OvStep cCollisionSteps[] = {
    {"OvCollisionManager", &OvCollisionManager::initializeClass, &OvCollisionManager::finalizeClass},
    {OV_CLASS_STEP(OvCollisionNodeDecorator)},
};

OvStartupTable& collisionTable()
{
  static OvStartupTable table("OvScene/Collision", cCollisionSteps);
  return table;
}

// The node interface and each template instance followed by the nodes built on it: standard;
// fire, smoke and cloud, then the fire node; fire zone, then its node; then the light-points
// node and the particle pass with the soft-particle programs, which particle-system nodes take
// when they are made (nothing makes one during the start). The stop runs in reverse.
const OvStartupTable::OvStep cParticleSteps[] = {
    {OV_CLASS_STEP(OvParticleSystemNodeInterface)},
    {OV_CLASS_STEP(OvStdParticleSystemNode)},
    {OV_CLASS_STEP(OvStandardParticleSystemNode)},
    {OV_CLASS_STEP(OvBaseFireParticleSystemNode)},
    {OV_CLASS_STEP(OvBaseSmokeParticleSystemNode)},
    {OV_CLASS_STEP(OvBaseCloudParticleSystemNode)},
    {OV_CLASS_STEP(OvFireParticleSystemNode)},
    {OV_CLASS_STEP(OvBaseFireZoneParticleSystemNode)},
    {OV_CLASS_STEP(OvFireZoneParticleSystemNode)},
    {OV_CLASS_STEP(OvLightPointsNode)},
    {OV_CLASS_STEP(OvParticlePass)},
};

OvStartupTable& particleTable()
{
  static OvStartupTable table("OvScene/Particles", cParticleSteps);
  return table;
}

// The twelve sub-libraries in their fixed order: the graphics library, the graphics pipe,
// the graphics utilities, the scene, the trees, the image codecs (the graphics start registers
// none of them), the font loader, the visual statistics, the atmosphere, the sound, the
// particles and the collision. The camera classes start with the graphics library, whose
// devices hold them. The stop runs in reverse, the graphics library last.
// The codec rows keep the names their classes had under the codecs namespace
// ("OvCodecs::OvImageCodecs", "OvCodecs::OvWAVCodec").
const OvStartupTable::OvStep cSceneLibrarySteps[] = {
    {"OvGraphics", &OvGraphics::initializeLibrary, &OvGraphics::finalizeLibrary},
    {"GraphicsPipe", &OvSceneLibrary::initializeGraphicsPipe, &OvSceneLibrary::finalizeGraphicsPipe},
    {"GraphicsUtilities", &OvSceneLibrary::initializeGraphicsUtilities, &OvSceneLibrary::finalizeGraphicsUtilities},
    {"Scene", &OvSceneLibrary::initializeScene, &OvSceneLibrary::finalizeScene},
    {"Trees", &OvSceneLibrary::initializeTrees, &OvSceneLibrary::finalizeTrees},
    {"OvCodecs::OvImageCodecs", &OvGraphics::Codecs::OvImageCodecs::initializeClass,
     &OvGraphics::Codecs::OvImageCodecs::finalizeClass},
    {"OvFontLibrary", &OvGraphics::OvFontLibrary::initialize, &OvGraphics::OvFontLibrary::finalize},
    {OV_CLASS_STEP(OvVisualStatsManager)},
    {"Fx", &OvSceneLibrary::initializeFx, &OvSceneLibrary::finalizeFx},
    {"Sound", &OvSceneLibrary::initializeSound, &OvSceneLibrary::finalizeSound},
    {"Particles", &OvSceneLibrary::initializeParticles, &OvSceneLibrary::finalizeParticles},
    {"Collision", &OvSceneLibrary::initializeCollision, &OvSceneLibrary::finalizeCollision},
};

// The effect units, by ascending priority: the sorter flushes stars, sky, sun, clouds and
// precipitation before every standard unit. A unit already registered (a second start of
// the library) is kept.
void insertFxSortingUnits()
{
  static const struct
  {
    const char* name;
    float priority;
  } cUnits[] = {
      {"FxStarSortingUnit", -5.0f},  {"FxSkySortingUnit", -4.0f},      {"FxSunSortingUnit", -3.0f},
      {"FxCloudSortingUnit", -2.0f}, {"FxRainSnowSortingUnit", -1.0f},
  };
  for (const auto& unit : cUnits) {
    const OvFoundation::OvRCPointer<OvGraphics::OvSortPath> path = OvGraphics::OvSortPath::getSortPath(unit.name);
    if (path->getId() == OvGraphics::OvSortPath::cInvalidId)
      OvGraphics::OvSorter::insertSortingUnit(&OvGraphics::OvRetainedSortingUnit::create, path, unit.priority);
  }
}

// The stop runs in the same order as the start, the effect node base last.
const OvStartupTable::OvStep cFxSteps[] = {
    {"FxSortingUnits", &insertFxSortingUnits, nullptr},
    {OV_CLASS_STEP(OvFxNode), 1},
    {OV_CLASS_STEP(OvFxSkyNodeInterface)},
    {OV_CLASS_STEP(OvFxSkyNode)},
    {OV_CLASS_STEP(OvPrethamSkyPass)},
    {OV_CLASS_STEP(OvSkyPassGroup)},
    {OV_CLASS_STEP(OvFxSunNode)},
    {OV_CLASS_STEP(OvFxRainNode)},
    {OV_CLASS_STEP(OvFxSnowNode)},
    {OV_CLASS_STEP(OvFogNode)},
    {OV_CLASS_STEP(OvFxFogNode)},
    {OV_CLASS_STEP(OvFxStarsNode)},
    {OV_CLASS_STEP(OvFxCloudsLayerNode)},
    {OV_CLASS_STEP(OvCloudGenerator)},
};

// Each class registers its parent's type first when it needs it. The stop runs in the same
// order as the start: the pipes go with their manager before the sorter's registry, and the
// shared bound geometry with its class.
const OvStartupTable::OvStep cGraphicsPipeSteps[] = {
    {OV_CLASS_STEP(OvGraphics::OvGraphicsCommand)},
    {OV_CLASS_STEP(OvGraphics::OvGraphicsCommandManager), 1},
    {OV_CLASS_STEP(OvGraphics::OvGraphicsPipeManager), 2},
    {OV_CLASS_STEP(OvGraphics::OvShapeCommand), 3},
    {OV_CLASS_STEP(OvGraphics::OvSkinningCommand), 4},
    {OV_CLASS_STEP(OvGraphics::OvSorter), 5},
    {OV_CLASS_STEP(OvGraphics::OvSortingUnit), 6},
    {OV_CLASS_STEP(OvGraphics::OvSortPath), 7},
    {OV_CLASS_STEP(OvGraphics::OvBoundedCommand), 8},
    {OV_CLASS_STEP(OvGraphics::OvAxisAlignedBoundCommand), 9},
    {OV_CLASS_STEP(OvGraphics::OvTimeStampedGraphicsCommandDecorator), 10},
    {OV_CLASS_STEP(OvGraphics::OvTextCommand), 11},
    {OV_CLASS_STEP(OvGraphics::OvCallbackCommand), 12},
    {OV_CLASS_STEP(OvGraphics::OvCanvasCommand), 13},
    {OV_CLASS_STEP(OvGraphics::OvClipCommand), 14},
    {OV_CLASS_STEP(OvGraphics::OvCompositeCommand), 15},
    {OV_CLASS_STEP(OvGraphics::OvDeviceCommand), 16},
    {OV_CLASS_STEP(OvGraphics::OvViewCommand), 17},
    {OV_CLASS_STEP(OvGraphics::OvGraphicsPipeView), 18},
    {OV_CLASS_STEP(OvGraphics::OvGraphicsPipePass), 19},
    {OV_CLASS_STEP(OvGraphics::OvScreenPass), 20},
};

// The scene classes in their start order, then the defaults the scene installs: the hidden
// "Reference" attribute, the depth-map size field type, the intervisibility compose programs,
// the resource-visitor callbacks and the default level-of-detail switcher. The node decorator,
// whose registry the decorators enter, starts first, and the visitors, whose method tables the
// node classes fill, next. A class's parent type is registered by the class itself when the
// parent starts later. The stop phase of each row is its place in the stop order: the
// callbacks go first (after the rows that leave their defaults in place), then the classes in an order of their own that ends with the decorator
// and the visitors; the field types, programs and default switcher stay.
const OvStartupTable::OvStep cSceneSteps[] = {
    {OV_CLASS_STEP(OvNodeDecorator), 71},
    {OV_CLASS_STEP(OvGraphicsObjectFinderVisitor), 73},
    {OV_CLASS_STEP(OvLocalBoundEvaluateVisitor), 74},
    {OV_CLASS_STEP(OvRayIntersectVisitor), 75},
    {OV_CLASS_STEP(OvFrustumIntersectVisitor), 76},
    {OV_CLASS_STEP(OvResourceVisitor), 72},
    {OV_CLASS_STEP(OvBoxLODModifier), 13},
    {OV_CLASS_STEP(OvFxContext), 36},
    {OV_CLASS_STEP(OvEBFCModifier), 15},
    {OV_CLASS_STEP(OvVoidGroupNode), 16},
    {OV_CLASS_STEP(OvSwitchDecorator), 53},
    {OV_CLASS_STEP(OvOpacityShapeModifier), 17},
    {OV_CLASS_STEP(OvSkinningNode), 21},
    {OV_CLASS_STEP(OvShadowLightNode), 19},
    {OV_CLASS_STEP(OvShadowCasterDecorator), 20},
    {OV_CLASS_STEP(OvTextDecorator), 64},
    {OV_CLASS_STEP(OvDOFNode), 22},
    {OV_CLASS_STEP(OvShapeDeformationController), 26},
    {OV_CLASS_STEP(OvShadowObserverPass), 8},
    {OV_CLASS_STEP(OvShadowPass), 9},
    {OV_CLASS_STEP(OvSplitShadowPass), 12},
    {OV_CLASS_STEP(OvSSAOPass), 11},
    {OV_CLASS_STEP(OvMotionBlurPass), 10},
    {OV_CLASS_STEP(OvAttributeDecorator), 14},
    {OV_CLASS_STEP(OvDecalParameters), 33},
    {OV_CLASS_STEP(OvDecal), 32},
    {OV_CLASS_STEP(OvFlatDecal), 30},
    {OV_CLASS_STEP(OvVolumeDecal), 31},
    {OV_CLASS_STEP(OvDecalTracer), 29},
    {OV_CLASS_STEP(OvFlatDecalTracer), 28},
    {OV_CLASS_STEP(OvDecalManager), 27},
    {OV_CLASS_STEP(OvIntervisibilityNode), 6},
    {OV_CLASS_STEP(OvDepthIntervisibilityPass), 5},
    {OV_CLASS_STEP(OvComposeIntervisibilityPass), 4},
    {OV_CLASS_STEP(OvProjectorNode), 3},
    {OV_CLASS_STEP(OvPlanter), 2},
    {OV_CLASS_STEP(OvClipDecorator), 24},
    {OV_CLASS_STEP(OvNodeLinkDecorator), 25},
    {OV_CLASS_STEP(OvDepthOffsetModifier), 35},
    {OV_CLASS_STEP(OvNodeInfoDecorator), 18},
    {OV_CLASS_STEP(OvProjectorLightNode), 23},
    {OV_CLASS_STEP(OvBillboardModifier), 46},
    {OV_CLASS_STEP(OvCameraNode), 48},
    {OV_CLASS_STEP(OvAnimationDecorator), 49},
    {OV_CLASS_STEP(OvGroupNode), 52},
    {OV_CLASS_STEP(OvCacheGroupLoaderItem), 50},
    {OV_CLASS_STEP(OvCacheGroupNode), 51},
    {OV_CLASS_STEP(OvInfluenceNode), 47},
    {OV_CLASS_STEP(OvLightNode), 55},
    {OV_CLASS_STEP(OvSunLightNode), 54},
    {OV_CLASS_STEP(OvLODSwitcherInterface), 58},
    {OV_CLASS_STEP(OvLODSwitcher), 57},
    {OV_CLASS_STEP(OvLODTileSwitcher), 56},
    {OV_CLASS_STEP(OvLODGroupDecorator), 59},
    {OV_CLASS_STEP(OvNode), 60},
    {OV_CLASS_STEP(OvNodeInterface), 61},
    {OV_CLASS_STEP(OvSceneNode), 62},
    {OV_CLASS_STEP(OvShapeNode), 63},
    {OV_CLASS_STEP(OvTransformNode), 65},
    {OV_CLASS_STEP(OvIntersectedNode), 66},
    {OV_CLASS_STEP(OvLODDecorator), 45},
    {OV_CLASS_STEP(OvPassDecorator), 44},
    {OV_CLASS_STEP(OvNodeExtension), 43},
    {OV_CLASS_STEP(OvPassExtension), 42},
    {OV_CLASS_STEP(OvGUIDExtension), 41},
    {OV_CLASS_STEP(OvPropertyExtension), 40},
    {OV_CLASS_STEP(OvScenePass), 39},
    {OV_CLASS_STEP(OvCameraPass), 38},
    {OV_CLASS_STEP(OvSceneManager), 67},
    {OV_CLASS_STEP(OvSceneUpdater), 68},
    {OV_CLASS_STEP(OvShapeModifier), 37},
    {OV_CLASS_STEP(OvFixedSizeModifier), 34},
    {OV_CLASS_STEP(OvSceneEngine), 69},
    {OV_CLASS_STEP(OvSceneView), 70},
    {OV_CLASS_STEP(OvRasterizerView), 70},
    {OV_CLASS_STEP(OvControllerDecorator), 7},
    {"ReferenceNotShown", &hideReferenceAttribute, nullptr, -1},
    {"DepthMapSizeField", &registerDepthMapSizeField, nullptr, -1},
    // The intervisibility compose programs, which the observers give their compose passes.
    {"IntervisibilityComposePrograms", &registerIntervisibilityComposePrograms, nullptr, -1},
    {"ShapeNodeResources", &registerShapeNodeResources, &unregisterShapeNodeResources, 0},
    {"CacheGroupNodeResources", &registerCacheGroupNodeResources, &unregisterCacheGroupNodeResources, 1},
    {"DefaultLODSwitcher", &OvSceneLibrary::installDefaultLODSwitcher, nullptr, -1},
};

// The stop runs in the same order as the start.
const OvStartupTable::OvStep cSoundSteps[] = {
    {OV_CLASS_STEP(OvSoundNode)},
    {OV_CLASS_STEP(OvSourceSound), 1},
    {OV_CLASS_STEP(OvAudioClipSourceSound), 2},
    {OV_CLASS_STEP(OvSoundDevice), 3},
    {OV_CLASS_STEP(OvMedia), 4},
    {OV_CLASS_STEP(OvSound), 5},
    {OV_CLASS_STEP(OvSampledSound), 6},
    {OV_CLASS_STEP(OvVideo), 7},
    {"OvCodecs::OvWAVCodec", &OvScene::Codecs::OvWAVCodec::initializeClass, &OvScene::Codecs::OvWAVCodec::finalizeClass,
     8},
};

OvStartupTable& sceneLibraryTable()
{
  static OvStartupTable table("OvScene", cSceneLibrarySteps);
  return table;
}

OvStartupTable& graphicsPipeTable()
{
  static OvStartupTable table("OvScene/GraphicsPipe", cGraphicsPipeSteps);
  return table;
}

OvStartupTable& sceneTable()
{
  static OvStartupTable table("OvScene/Scene", cSceneSteps);
  return table;
}

OvStartupTable& fxTable()
{
  static OvStartupTable table("OvScene/Fx", cFxSteps);
  return table;
}

OvStartupTable& soundTable()
{
  static OvStartupTable table("OvScene/Sound", cSoundSteps);
  return table;
}

} // namespace

// A member, for the converter's type functions, which only the library may call.
OvStartupTable& OvSceneLibrary::graphicsUtilitiesTable()
{
  // The stop runs in the same order as the start.
  static const OvStartupTable::OvStep cGraphicsUtilitiesSteps[] = {
      {"OvGraphics::OvTextureConverter", &OvGraphics::OvTextureConverter::initializeClass,
       &OvGraphics::OvTextureConverter::finalizeType},
      {"OvGraphics::OvTextBatcher", &OvGraphics::OvTextBatcher::staticInitialize,
       &OvGraphics::OvTextBatcher::staticFinalize, 1},
      {OV_CLASS_STEP(OvGraphics::OvTextBatcherCommand), 2},
  };
  static OvStartupTable table("OvScene/GraphicsUtilities", cGraphicsUtilitiesSteps);
  return table;
}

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
  // The scene's classes stand on the foundation's types, singletons and threads: without
  // them the start would leave objects that its stop could never end.
  if (!OvFoundation::OvFoundationLibrary::isInitialized()) {
    if (!sceneLibraryTable().isStarted())
      OvFoundation::OvException::create(
          "OvSceneLibrary::initialize() : The foundation is not started; the scene library does not start.");
    return;
  }
  sceneLibraryTable().start();
}

void OvSceneLibrary::finalize()
{
  sceneLibraryTable().stop();
}

void OvSceneLibrary::initializeGraphicsPipe()
{
  graphicsPipeTable().start();
}

void OvSceneLibrary::finalizeGraphicsPipe()
{
  graphicsPipeTable().stop();
}

void OvSceneLibrary::initializeGraphicsUtilities()
{
  graphicsUtilitiesTable().start();
}

void OvSceneLibrary::finalizeGraphicsUtilities()
{
  graphicsUtilitiesTable().stop();
}

void OvSceneLibrary::initializeScene()
{
  sceneTable().start();
}

void OvSceneLibrary::finalizeScene()
{
  sceneTable().stop();
}

void OvSceneLibrary::initializeFx()
{
  fxTable().start();
}

void OvSceneLibrary::finalizeFx()
{
  fxTable().stop();
}

void OvSceneLibrary::initializeParticles()
{
  particleTable().start();
}

void OvSceneLibrary::finalizeParticles()
{
  particleTable().stop();
}

void OvSceneLibrary::initializeCollision()
{
  collisionTable().start();
}

void OvSceneLibrary::finalizeCollision()
{
  collisionTable().stop();
}

void OvSceneLibrary::initializeSound()
{
  soundTable().start();
}

void OvSceneLibrary::finalizeSound()
{
  soundTable().stop();
}

bool OvSceneLibrary::isInitialized()
{
  return sceneLibraryTable().isStarted();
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
  OvResourceVisitor::processShaderTextures(shape != nullptr ? shape->getShader() : nullptr, options);
}
