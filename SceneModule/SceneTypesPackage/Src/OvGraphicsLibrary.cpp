#include "SceneTypesPackage/OvGraphicsLibrary.h"

#include "ObjectPackage/OvFieldManager.h"
#include "FontPackage/OvFont.h"
#include "FontPackage/OvFontCodec.h"
#include "FontPackage/OvFontDecoration.h"
#include "FontPackage/OvFontFormat.h"
#include "FontPackage/OvFontManager.h"
#include "FontPackage/OvFontStyle.h"
#include "FontPackage/OvShape2DText.h"
#include "FontPackage/OvShape2DView.h"
#include "FontPackage/OvText.h"
#include "GraphicsPackage/OvAlphaFunction.h"
#include "GraphicsPackage/OvAutoAttribute.h"
#include "GraphicsPackage/OvAutoParameter.h"
#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvCanvasUnitState.h"
#include "GraphicsPackage/OvColorCanvasUnitState.h"
#include "GraphicsPackage/OvColorFunction.h"
#include "GraphicsPackage/OvDepthCanvasUnitState.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsObjectPackage/OvFence.h"
#include "GraphicsPackage/OvFogFunction.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvLabelActivation.h"
#include "GraphicsPackage/OvLight.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvMetaProgram.h"
#include "GraphicsPackage/OvOffsetFunction.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvProgram.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramParameter.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "GraphicsPackage/OvProgramState.h"
#include "GraphicsPackage/OvRenderStateNames.h"
#include "GraphicsPackage/OvScissorFunction.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvState.h"
#include "GraphicsPackage/OvStencilCanvasUnitState.h"
#include "GraphicsPackage/OvStencilFunction.h"
#include "GraphicsPackage/OvStructParameter.h"
#include "GraphicsPackage/OvSunLight.h"
#include "GraphicsPackage/OvTransform.h"
#include "GraphicsPackage/OvWindow.h"
#include "GraphicsPlatformPackage/OvGraphicsDevice_egl.h"
#include "GraphicsPlatformPackage/OvGraphicsDevice_glx.h"
#include "GraphicsPlatformPackage/OvGraphicsPlatform.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvBufferObject.h"
#include "ResourcePackage/OvCacheDataLoaderItem.h"
#include "ResourcePackage/OvCacheLODSet.h"
#include "ResourcePackage/OvCacheLevelDescription.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvGeometryLoaderItem.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageHeader.h"
#include "ResourcePackage/OvImageLoaderItem.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvIntersected.h"
#include "ResourcePackage/OvIntersectedGeometry.h"
#include "ResourcePackage/OvIntersectedPrimitive.h"
#include "ResourcePackage/OvKICodec.h"
#include "ResourcePackage/OvObjectLoaderItem.h"
#include "ResourcePackage/OvObjectResourceCacheData.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvResourceCacheData.h"
#include "ResourcePackage/OvResourceCachePolicy.h"
#include "ResourcePackage/OvResourceLoaderItem.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ResourcePackage/OvResourceManagerPool.h"
#include "ResourcePackage/OvSequentialIndexBuffer.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureCoordinateGenerator.h"
#include "ResourcePackage/OvTextureSemanticManager.h"
#include "ResourcePackage/OvTextureTransformer.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvVertexAttributeSemanticManager.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "SystemPackage/OvModuleManager.h"
#include "SystemPackage/OvStartupTable.h"
#include "ViewPackage/OvBaseGraphicsPass.h"
#include "ViewPackage/OvCanvasEventHandler.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "ViewPackage/OvFrameBufferManager.h"
#include "ViewPackage/OvGraphicsPass.h"
#include "ViewPackage/OvGraphicsPassGroup.h"
#include "ViewPackage/OvGraphicsView.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "ViewPackage/OvPassActivation.h"
#include "ViewPackage/OvPassEventHandler.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"
#include "GraphicsPackage/OvViewport.h"

using namespace OvGraphics;

namespace OvScene {

namespace {
OvGraphicsLibrary::OvClassStepObserver gClassStepObserver = nullptr;
bool gReadsGPUInformationAtStart = false;

// Registers E under the identifier unless the identifier or E has a field type already (a
// registration replaces an older one with a report; the tables stay as the first made them).
template <typename E> void addFieldTypeOnce(const char* identifier, unsigned count, const char* const* names)
{
  OvFoundation::OvFieldManager& fields = OvFoundation::OvFieldManager::get();
  if (fields.getHolderPtrTableFromIdentifier(identifier) != nullptr ||
      fields.getIdentifier(typeid(E)) != OvFoundation::OvFieldManager::cNonSerializableIdentifier)
    return;
  fields.addEnumerationType<E>(identifier, count, const_cast<const char**>(names));
}

// One field type per graphics enumeration, in this order, so that reflected attributes,
// scripts and streams carry their values by name. The identifiers are the stored ones: the
// depth functions' lacks its "t" and the stereo state's has no "Field". The last two take
// the semantic managers' names as they stand now; the managers bring them to the names they
// add later. The types stay registered after the stop: fields made meanwhile keep pointing
// at their tables.
void addGraphicsFieldTypes()
{
  if (OvFoundation::OvFieldManager::msInstance == nullptr)
    return;
  addFieldTypeOnce<OvLight::OvLightType>("OvLightTypeField", OvLight::eNbLightTypes, gLightTypeNames);
  addFieldTypeOnce<OvMaterial::OvColorTrackMode>("OvColorTrackModeField", OvMaterial::eNbColorTrackModes,
                                                 gColorTrackModeNames);
  addFieldTypeOnce<OvTexture::OvWrap>("OvWrapField", OvTexture::eNbWraps, gWrapNames);
  addFieldTypeOnce<OvTexture::OvMinifyFilter>("OvMinifyFilterField", OvTexture::eNbMinifyFilters, gMinifyFilterNames);
  addFieldTypeOnce<OvTexture::OvMagnifyFilter>("OvMagnifyFilterField", OvTexture::eNbMagnifyFilters,
                                               gMagnifyFilterNames);
  addFieldTypeOnce<OvDepthFunction::OvDepthFunc>("OvDephFuncField", OvDepthFunction::eNbDepthFuncs, gDepthFuncNames);
  addFieldTypeOnce<OvBlendFunction::OvBlendOp>("OvBlendOpField", OvBlendFunction::eNbBlendOps, gBlendOpNames);
  addFieldTypeOnce<OvBlendFunction::OvBlendArg>("OvBlendArgField", OvBlendFunction::eNbBlendArgs, gBlendArgNames);
  addFieldTypeOnce<OvAlphaFunction::OvAlphaFunc>("OvAlphaFuncField", OvAlphaFunction::eNbAlphaFuncs, gAlphaFuncNames);
  addFieldTypeOnce<OvOffsetFunction::OvOffsetMode>("OvOffsetModeField", OvOffsetFunction::eNbOffsetModes,
                                                   gOffsetModeNames);
  addFieldTypeOnce<OvPrimitive::OvPolygonMode>("OvPolygonModeField", OvPrimitive::eNbPolygonModes, gPolygonModeNames);
  addFieldTypeOnce<OvPrimitive::OvCullMode>("OvCullModeField", OvPrimitive::eNbCullModes, gCullModeNames);
  addFieldTypeOnce<OvPrimitive::OvFaceMode>("OvFaceModeField", OvPrimitive::eNbFaceModes, gFaceModeNames);
  addFieldTypeOnce<OvPrimitive::OvShadeMode>("OvShadeModeField", OvPrimitive::eNbShadeModes, gShadeModeNames);
  addFieldTypeOnce<OvPrimitive::OvLineDrawingMode>("OvLineDrawingModeField", OvPrimitive::eNbLineDrawingModes,
                                                   gLineDrawingModeNames);
  addFieldTypeOnce<OvTextureBlender::OvBlendArg>("OvTextureBlendArgField", OvTextureBlender::eNbBlendArgs,
                                                 gTexBlendArgNames);
  addFieldTypeOnce<OvTextureBlender::OvBlendOp>("OvTextureBlendOpField", OvTextureBlender::eNbBlendOps,
                                                gTexBlendOpNames);
  addFieldTypeOnce<OvTextureCoordinateGenerator::OvTexGenMode>(
      "OvTexGenModeField", OvTextureCoordinateGenerator::eNbTexGenModes, gTexGenModeNames);
  addFieldTypeOnce<OvFogFunction::OvFogMode>("OvFogModeField", OvFogFunction::eNbFogModes, gFogModeNames);
  addFieldTypeOnce<OvGraphicsViewMultiPass::OvGraphicsViewStereoCameraState>("OvGraphicsViewStereoCameraState", 3,
                                                                             gGraphicsViewStereoCameraStateNames);
  if (OvTextureSemanticManager::isInitialized()) {
    const OvTextureSemanticManager& textures = OvTextureSemanticManager::get();
    addFieldTypeOnce<OvTextureSemanticManager::OvTextureSemanticValue>(
        OvTextureSemanticManager::msTextureSemanticIdentifierName, textures.getNbTextureSemantic(),
        textures.getTextureSemanticNames());
  }
  if (const OvVertexAttributeSemanticManager* attributes = OvVertexAttributeSemanticManager::get())
    addFieldTypeOnce<OvVertexAttributeSemanticManager::OvVertexAttributeSemanticValue>(
        OvVertexAttributeSemanticManager::msSemanticIdentifierName, attributes->getNbSemantic(),
        attributes->getSemanticNames());
}

// Hands the class rows, those the start runs, to the class-step observer.
void tellClassStep(const OvFoundation::OvStartupTable&, const OvFoundation::OvStartupTable::OvStep& step, bool starting)
{
  if (gClassStepObserver != nullptr && step.start != nullptr)
    gClassStepObserver(step.name, starting);
}

} // namespace

void initializeLibrary()
{
  OvGraphicsLibrary::initialize();
}

void finalizeLibrary()
{
  OvGraphicsLibrary::finalize();
}

// The graphics classes in their start order. Every class registers its bases first, so the
// order counts only where a class's own set-up uses another's: the label manager comes before
// the program states, whose defaults look labels up, and the semantic managers before the
// field types, which read their names. The stop takes them by their phase, 1 to 78: the
// program side first, the object and device managers last, after every class whose objects
// they track. The last rows are the classes that callers or the window classes start on
// demand only; the stop ends those that were, before the classes they use.
// A member, for the classes whose start only the library may call.
const OvFoundation::OvStartupTable::OvStep OvGraphicsLibrary::msClassSteps[] = {
    {OV_CLASS_STEP(OvResourceManager), 71},
    {OV_CLASS_STEP(OvResourceManagerPool), 71},
    {OV_CLASS_STEP(OvCacheLevelDescription), 72},
    {OV_CLASS_STEP(OvCacheLODSet), 72},
    {OV_CLASS_STEP(OvResourceCachePolicy), 73},
    {OV_CLASS_STEP(OvResourceLoaderItem), 76},
    {OV_CLASS_STEP(OvObjectLoaderItem), 75},
    {OV_CLASS_STEP(OvCacheDataLoaderItem), 76},
    {OV_CLASS_STEP(OvGeometryLoaderItem), 74},
    {OV_CLASS_STEP(OvImageLoaderItem), 75},
    {OV_CLASS_STEP(OvLabelActivation), 66},
    {OV_CLASS_STEP(OvState), 1},
    {OV_CLASS_STEP(OvAlphaFunction), 5},
    {OV_CLASS_STEP(OvAttributeArray), 6},
    {OV_CLASS_STEP(OvBlendFunction), 7},
    {OV_CLASS_STEP(OvBufferObject), 8},
    {OV_CLASS_STEP(OvCanvas), 9},
    {OV_CLASS_STEP(OvCanvasUnitState), 10},
    {OV_CLASS_STEP(OvColorCanvasUnitState), 11},
    {OV_CLASS_STEP(OvColorFunction), 12},
    {OV_CLASS_STEP(OvCubeTexture), 13},
    {OV_CLASS_STEP(OvDepthCanvasUnitState), 14},
    {OV_CLASS_STEP(OvDepthFunction), 15},
    {OV_CLASS_STEP(OvEnvironment), 16},
    {OV_CLASS_STEP(OvFence), 17},
    {OV_CLASS_STEP(OvFogFunction), 18},
    {OV_CLASS_STEP(OvFont), 19},
    {OV_CLASS_STEP(OvFontDecoration), 20},
    {OV_CLASS_STEP(OvFrameBuffer), 21},
    {OV_CLASS_STEP(OvFontFormat), 22},
    {OV_CLASS_STEP(OvFontStyle), 23},
    {OV_CLASS_STEP(OvFontManager), 24},
    {OV_CLASS_STEP(OvFontCodec), 25},
    {OV_CLASS_STEP(OvGeometry), 26},
    {OV_CLASS_STEP(OvGraphicsError), 27},
    {OV_CLASS_STEP(OvGraphicsObject), 67},
    {OV_CLASS_STEP(OvGraphicsObjectManager), 77},
    {OV_CLASS_STEP(OvResourceCacheData), 49},
    {OV_CLASS_STEP(OvObjectResourceCacheData), 28},
    {OV_CLASS_STEP(OvImage), 49},
    {OV_CLASS_STEP(OvImageHeader), 29},
    {OV_CLASS_STEP(OvImageSet), 49},
    {OV_CLASS_STEP(OvIndexBuffer), 30},
    {OV_CLASS_STEP(OvLight), 31},
    {OV_CLASS_STEP(OvSunLight), 31},
    {OV_CLASS_STEP(OvMaterial), 32},
    {OV_CLASS_STEP(OvOffsetFunction), 33},
    {OV_CLASS_STEP(OvPixelFormat), 74},
    {OV_CLASS_STEP(OvPolygonBuffer), 34},
    {OV_CLASS_STEP(OvPrimitive), 35},
    {OV_CLASS_STEP(OvProgram), 36},
    {OV_CLASS_STEP(OvMetaProgram), 37},
    {OV_CLASS_STEP(OvProgramLabelManager), 38},
    {OV_CLASS_STEP(OvProgramParameter), 39},
    {OV_CLASS_STEP(OvProgramParameterSet), 3},
    {OV_CLASS_STEP(OvProgramSourceManager), 40},
    {OV_CLASS_STEP(OvProjection), 41},
    {OV_CLASS_STEP(OvScissorFunction), 42},
    {OV_CLASS_STEP(OvSequentialIndexBuffer), 43},
    {OV_CLASS_STEP(OvShader), 44},
    {OV_CLASS_STEP(OvStencilCanvasUnitState), 45},
    {OV_CLASS_STEP(OvStencilFunction), 46},
    {OV_CLASS_STEP(OvStructParameter), 47},
    {OV_CLASS_STEP(OvText), 48},
    {OV_CLASS_STEP(OvTexture), 49},
    {OV_CLASS_STEP(OvTextureBlender), 50},
    {OV_CLASS_STEP(OvTextureCoordinateGenerator), 51},
    {OV_CLASS_STEP(OvTextureSemanticManager), 52},
    {OV_CLASS_STEP(OvVertexAttributeSemanticManager), 52},
    {OV_CLASS_STEP(OvTextureTransformer), 53},
    {OV_CLASS_STEP(OvTextureUnitState), 54},
    {OV_CLASS_STEP(OvTransform), 55},
    {OV_CLASS_STEP(OvVertexBuffer), 56},
    {OV_CLASS_STEP(OvVertexFormat), 57},
    {OV_CLASS_STEP(OvKICodec), 58},
    {OV_CLASS_STEP(OvView), 59},
    {OV_CLASS_STEP(OvViewpoint), 60},
    {OV_CLASS_STEP(OvViewport), 61},
    {OV_CLASS_STEP(OvGraphicsView), 62},
    {OV_CLASS_STEP(OvGraphicsViewMultiPass), 63},
    {OV_CLASS_STEP(OvIntersected), 64},
    {OV_CLASS_STEP(OvIntersectedPrimitive), 65},
    {OV_CLASS_STEP(OvIntersectedGeometry), 66},
    {OV_CLASS_STEP(OvAutoParameter), 3},
    {OV_CLASS_STEP(OvAutoParameterSet), 2},
    {OV_CLASS_STEP(OvAutoAttribute), 3},
    {OV_CLASS_STEP(OvProgramState), 4},
    {OV_CLASS_STEP(OvProgramLabelState), 5},
    {OV_CLASS_STEP(OvGraphicsPassGroup), 68},
    {OV_CLASS_STEP(OvPassEventHandler), 69},
    {OV_CLASS_STEP(OvBaseGraphicsPass), 70},
    {OV_CLASS_STEP(OvCanvasEventHandler), 71},
    {OV_CLASS_STEP(OvGraphicsPass), 64},
    {"OvGraphicsDeviceManager", &OvGraphicsDeviceManager::initializeSingleton,
     &OvGraphicsDeviceManager::finalizeSingleton, 78},
    {"OvPassActivation", nullptr, &OvPassActivation::finalizeClass},
    {"OvFrameBufferManager", nullptr, &OvFrameBufferManager::finalizeClass},
    {"OvWindow", nullptr, &OvWindow::finalizeClass},
    {"OvShape2DText", nullptr, &OvShape2DText::finalizeClass},
    {"OvShape2DView", nullptr, &OvShape2DView::finalizeClass},
};

OvFoundation::OvStartupTable& OvGraphicsLibrary::startupTable()
{
  static OvFoundation::OvStartupTable table("OvGraphics", msClassSteps);
  static const bool observed = [] {
    table.setStepObserver(&tellClassStep);
    return true;
  }();
  (void)observed;
  return table;
}

bool OvGraphicsLibrary::isInitialized()
{
  return startupTable().isStarted();
}

void OvGraphicsLibrary::setClassStepObserver(OvClassStepObserver observer)
{
  gClassStepObserver = observer;
}

void OvGraphicsLibrary::setGPUInformationReadAtStart(bool atStart)
{
  gReadsGPUInformationAtStart = atStart;
}

void OvGraphicsLibrary::initialize()
{
  OvFoundation::OvStartupTable& classes = startupTable();
  if (classes.isStarted())
    return;
  // Reading the GPU loads the driver (with Mesa, LLVM: some 55 MB resident) and makes a
  // context. It is put off to its first use (OvGraphicsDevice::deferGPUInformationRead), so
  // that a program that builds scenes without drawing never loads the driver, unless the host
  // asks for it at start. Either read keeps the driver loaded for the life of the process,
  // whose one-time state would otherwise be lost (and, under the leak checker, reported) when
  // another user of the driver lets it go: a host that opens GL contexts of its own before the
  // engine's first use asks for the read at start.
  gsReadGPUInformationFunc =
      gReadsGPUInformationAtStart ? &OvGraphicsDevice::readGPUInformation : &OvGraphicsDevice::deferGPUInformationRead;
  // Devices made from here on take the native layer, chosen when the first one is made (the
  // choice opens the window system's connection).
  OvGraphicsDevicePImp::setNativeMaker(&createNativeGraphicsDevicePImp);
  classes.start();
  addGraphicsFieldTypes();
}

void OvGraphicsLibrary::finalize()
{
  OvFoundation::OvStartupTable& classes = startupTable();
  if (!classes.isStarted())
    return;
  if (gsReadGPUInformationFunc == &OvGraphicsDevice::readGPUInformation ||
      gsReadGPUInformationFunc == &OvGraphicsDevice::deferGPUInformationRead)
    gsReadGPUInformationFunc = nullptr;
  OvGraphics::OpenGL::setDeferredRecordReader(nullptr);
  OvGraphicsDevicePImp::setDefault(nullptr);
  OvGraphicsDevicePImp::setNative(nullptr);
  OvGraphicsDevice_glx::closeDisplay();
  OvGraphicsDevice_egl::closeDisplay();
  classes.stop();
}

} // namespace OvScene
