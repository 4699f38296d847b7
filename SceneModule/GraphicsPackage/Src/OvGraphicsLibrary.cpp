/*
 * Starts and stops the whole graphics library. The start chooses how the GPU is read, installs the
 * native device layer, registers every class in a fixed sequence, creates the device manager and
 * then publishes the enumerations as field types. The stop undoes the hooks and the device layer
 * first, then ends the classes in an order of its own, which is not the start's order reversed,
 * with the object and device managers last. A single flag makes repeated starts or stops do
 * nothing, and an optional observer hears the name of each class step.
 */
#include "GraphicsPackage/OvGraphicsLibrary.h"

#include "FieldPackage/OvFieldManager.h"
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
#include "GraphicsPackage/OvFence.h"
#include "GraphicsPackage/OvFogFunction.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvGraphicsError.h"
#include "GraphicsPackage/OvGraphicsObject.h"
#include "GraphicsPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvLabelActivation.h"
#include "GraphicsPackage/OvLight.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvMetaProgram.h"
#include "GraphicsPackage/OvOffsetFunction.h"
#include "GraphicsPackage/OvPixelFormat.h"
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
#include "ViewPackage/OvBaseGraphicsPass.h"
#include "ViewPackage/OvCanvasEventHandler.h"
#include "ViewPackage/OvFrameBuffer.h"
#include "ViewPackage/OvFrameBufferManager.h"
#include "ViewPackage/OvGraphicsPass.h"
#include "ViewPackage/OvGraphicsPassGroup.h"
#include "ViewPackage/OvGraphicsView.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "ViewPackage/OvPassActivation.h"
#include "ViewPackage/OvPassEventHandler.h"
#include "ViewPackage/OvProjection.h"
#include "ViewPackage/OvView.h"
#include "ViewPackage/OvViewpoint.h"
#include "ViewPackage/OvViewport.h"

namespace OvGraphics {

namespace {
// True from the first moment of a start until the first moment of a stop, so it also reads true
// while classes are still being registered. It is a plain flag without a lock: starts and stops
// must not run on several threads at once.
bool gIsInitialized = false;
// May be null. It gets the class name and true for a step of the start, false for a step of the
// stop. A stop does not clear it, so it also hears the next start.
OvGraphicsLibrary::OvClassStepObserver gClassStepObserver = nullptr;
// Looked at only by initialize; a change made while the library runs counts from the next start
// on.
bool gReadsGPUInformationAtStart = true;

// Registers E under the identifier unless the identifier or E has a field type already (a
// registration replaces an older one with a report; the tables stay as the first made them).
template <typename E> void addFieldTypeOnce(const char* identifier, unsigned count, const char* const* names)
{
  OvFoundation::OvFieldManager& fields = OvFoundation::OvFieldManager::get();
  // Either match is enough to skip. The first test catches an identifier already taken by some
  // other type, the second an enumeration already registered under some other identifier. After a
  // stop and a second start both hold for the types added before, so the first tables stay in use.
  if (fields.getHolderPtrTableFromIdentifier(identifier) != nullptr ||
      fields.getIdentifier(typeid(E)) != OvFoundation::OvFieldManager::cNonSerializableIdentifier)
    return;
  // The cast only fits the parameter type of the field manager, which takes the name table without
  // the inner const.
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
  // Without a field manager there is nowhere to register, so the library starts without these
  // field types.
  if (OvFoundation::OvFieldManager::msInstance == nullptr)
    return;
  // In this call and those that follow, the count comes from the enumeration and the names from a
  // table indexed by its values. A value added to an enumeration therefore needs its name at the
  // same position in the table, or the names shift or run out.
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
  // These two enumerations share their short names with those of the blend function above but are
  // distinct C++ types. Their identifiers differ as well, so neither test in addFieldTypeOnce
  // takes one for the other.
  addFieldTypeOnce<OvTextureBlender::OvBlendArg>("OvTextureBlendArgField", OvTextureBlender::eNbBlendArgs,
                                                 gTexBlendArgNames);
  addFieldTypeOnce<OvTextureBlender::OvBlendOp>("OvTextureBlendOpField", OvTextureBlender::eNbBlendOps,
                                                gTexBlendOpNames);
  addFieldTypeOnce<OvTextureCoordinateGenerator::OvTexGenMode>(
      "OvTexGenModeField", OvTextureCoordinateGenerator::eNbTexGenModes, gTexGenModeNames);
  addFieldTypeOnce<OvFogFunction::OvFogMode>("OvFogModeField", OvFogFunction::eNbFogModes, gFogModeNames);
  // The count is written out as 3 here, not taken from the enumeration, so a state added to it
  // means changing this number together with the name table.
  addFieldTypeOnce<OvGraphicsViewMultiPass::OvGraphicsViewStereoCameraState>("OvGraphicsViewStereoCameraState", 3,
                                                                             gGraphicsViewStereoCameraStateNames);
  // The count and names come from the live manager, so they hold the semantics known at this
  // moment. If the manager has not been started, its field type is left out and the rest go on.
  if (OvTextureSemanticManager::isInitialized()) {
    const OvTextureSemanticManager& textures = OvTextureSemanticManager::get();
    addFieldTypeOnce<OvTextureSemanticManager::OvTextureSemanticValue>(
        OvTextureSemanticManager::msTextureSemanticIdentifierName, textures.getNbTextureSemantic(),
        textures.getTextureSemanticNames());
  }
  // This manager is tested through the pointer that get returns; null leaves the field type out.
  if (const OvVertexAttributeSemanticManager* attributes = OvVertexAttributeSemanticManager::get())
    addFieldTypeOnce<OvVertexAttributeSemanticManager::OvVertexAttributeSemanticValue>(
        OvVertexAttributeSemanticManager::msSemanticIdentifierName, attributes->getNbSemantic(),
        attributes->getSemanticNames());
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

bool OvGraphicsLibrary::isInitialized()
{
  return gIsInitialized;
}

// To hear the steps of the start, the observer has to be set before initialize is called. Null
// turns the reports off.
void OvGraphicsLibrary::setClassStepObserver(OvClassStepObserver observer)
{
  gClassStepObserver = observer;
}

// Has to be called before initialize, which picks one of the two read functions from it. True
// reads the GPU at start, false puts the read off to its first use.
void OvGraphicsLibrary::setGPUInformationReadAtStart(bool atStart)
{
  gReadsGPUInformationAtStart = atStart;
}

void OvGraphicsLibrary::initialize()
{
  if (gIsInitialized)
    return;
  // Set before any work, so a call to initialize made from within one of the steps returns at once
  // instead of starting everything a second time.
  gIsInitialized = true;
  // Reading the GPU loads the driver and makes a context. It is read at start, not put off to
  // its first use (OvGraphicsDevice::deferGPUInformationRead), unless the host says so: the
  // read keeps the driver loaded for the life of the process, whose one-time state would
  // otherwise be lost (and, under the leak checker, reported) when another user of the driver
  // lets it go.
  gsReadGPUInformationFunc =
      gReadsGPUInformationAtStart ? &OvGraphicsDevice::readGPUInformation : &OvGraphicsDevice::deferGPUInformationRead;
  // Devices made from here on take the native layer.
  OvGraphicsDevicePImp* native = createNativeGraphicsDevicePImp();
  // The same object serves as native and as default implementation. setNative also drops a maker
  // still waiting for its first use, which would otherwise replace this object on the next
  // getNative; setDefault makes the default point to the object itself and no longer follow the
  // native one.
  OvGraphicsDevicePImp::setNative(native);
  OvGraphicsDevicePImp::setDefault(native);
  // Every class registers its bases first, so the order counts only where a class's own set-up
  // uses another's: the label manager comes before the program states, whose defaults look
  // labels up, and the semantic managers before the field types, which read their names.
  const auto step = [](const char* name, void (*start)()) {
    // The report comes before the step runs, so when a step hangs or crashes, the last name heard
    // is the class at fault. The helper captures nothing and takes a plain function pointer, which
    // is why each entry must be a static function without arguments.
    if (gClassStepObserver != nullptr)
      gClassStepObserver(name, true);
    start();
  };
  // Resource management comes first: the managers, the cache levels and policy, then the loader
  // items. The stop leaves this group until near its end, so these classes outlast the textures,
  // buffers and geometry registered further down.
  step("OvResourceManager", &OvResourceManager::initializeClass);
  step("OvResourceManagerPool", &OvResourceManagerPool::initializeClass);
  step("OvCacheLevelDescription", &OvCacheLevelDescription::initializeClass);
  step("OvCacheLODSet", &OvCacheLODSet::initializeClass);
  step("OvResourceCachePolicy", &OvResourceCachePolicy::initializeClass);
  step("OvResourceLoaderItem", &OvResourceLoaderItem::initializeClass);
  step("OvObjectLoaderItem", &OvObjectLoaderItem::initializeClass);
  step("OvCacheDataLoaderItem", &OvCacheDataLoaderItem::initializeClass);
  step("OvGeometryLoaderItem", &OvGeometryLoaderItem::initializeClass);
  step("OvImageLoaderItem", &OvImageLoaderItem::initializeClass);
  step("OvLabelActivation", &OvLabelActivation::initializeClass);
  // From here the states, functions, buffers, canvases and fonts follow, roughly by name. The
  // place of a new class in this stretch is free as long as its own initializeClass brings up its
  // bases and it uses nothing else from this list.
  step("OvState", &OvState::initializeClass);
  step("OvAlphaFunction", &OvAlphaFunction::initializeClass);
  step("OvAttributeArray", &OvAttributeArray::initializeClass);
  step("OvBlendFunction", &OvBlendFunction::initializeClass);
  step("OvBufferObject", &OvBufferObject::initializeClass);
  step("OvCanvas", &OvCanvas::initializeClass);
  step("OvCanvasUnitState", &OvCanvasUnitState::initializeClass);
  step("OvColorCanvasUnitState", &OvColorCanvasUnitState::initializeClass);
  step("OvColorFunction", &OvColorFunction::initializeClass);
  step("OvCubeTexture", &OvCubeTexture::initializeClass);
  step("OvDepthCanvasUnitState", &OvDepthCanvasUnitState::initializeClass);
  step("OvDepthFunction", &OvDepthFunction::initializeClass);
  step("OvEnvironment", &OvEnvironment::initializeClass);
  step("OvFence", &OvFence::initializeClass);
  step("OvFogFunction", &OvFogFunction::initializeClass);
  step("OvFont", &OvFont::initializeClass);
  step("OvFontDecoration", &OvFontDecoration::initializeClass);
  step("OvFrameBuffer", &OvFrameBuffer::initializeClass);
  step("OvFontFormat", &OvFontFormat::initializeClass);
  step("OvFontStyle", &OvFontStyle::initializeClass);
  step("OvFontManager", &OvFontManager::initializeClass);
  step("OvFontCodec", &OvFontCodec::initializeClass);
  step("OvGeometry", &OvGeometry::initializeClass);
  // A typical step: it returns at once if its type exists and otherwise registers OvError before
  // itself. Because of that first test, a class reached early as the base of another one is not
  // registered twice when its own turn comes.
  step("OvGraphicsError", &OvGraphicsError::initializeClass);
  step("OvGraphicsObject", &OvGraphicsObject::initializeClass);
  step("OvGraphicsObjectManager", &OvGraphicsObjectManager::initializeClass);
  step("OvResourceCacheData", &OvResourceCacheData::initializeClass);
  step("OvObjectResourceCacheData", &OvObjectResourceCacheData::initializeClass);
  step("OvImage", &OvImage::initializeClass);
  step("OvImageHeader", &OvImageHeader::initializeClass);
  step("OvImageSet", &OvImageSet::initializeClass);
  step("OvIndexBuffer", &OvIndexBuffer::initializeClass);
  step("OvLight", &OvLight::initializeClass);
  step("OvSunLight", &OvSunLight::initializeClass);
  step("OvMaterial", &OvMaterial::initializeClass);
  step("OvOffsetFunction", &OvOffsetFunction::initializeClass);
  step("OvPixelFormat", &OvPixelFormat::initializeClass);
  step("OvPolygonBuffer", &OvPolygonBuffer::initializeClass);
  step("OvPrimitive", &OvPrimitive::initializeClass);
  step("OvProgram", &OvProgram::initializeClass);
  step("OvMetaProgram", &OvMetaProgram::initializeClass);
  // Must stay above OvProgramState and OvProgramLabelState near the end of the list, whose default
  // values ask it for labels. Moving it below them would have them look labels up in a manager not
  // yet started.
  step("OvProgramLabelManager", &OvProgramLabelManager::initializeClass);
  step("OvProgramParameter", &OvProgramParameter::initializeClass);
  step("OvProgramParameterSet", &OvProgramParameterSet::initializeClass);
  step("OvProgramSourceManager", &OvProgramSourceManager::initializeClass);
  step("OvProjection", &OvProjection::initializeClass);
  step("OvScissorFunction", &OvScissorFunction::initializeClass);
  step("OvSequentialIndexBuffer", &OvSequentialIndexBuffer::initializeClass);
  step("OvShader", &OvShader::initializeClass);
  step("OvStencilCanvasUnitState", &OvStencilCanvasUnitState::initializeClass);
  step("OvStencilFunction", &OvStencilFunction::initializeClass);
  step("OvStructParameter", &OvStructParameter::initializeClass);
  step("OvText", &OvText::initializeClass);
  step("OvTexture", &OvTexture::initializeClass);
  step("OvTextureBlender", &OvTextureBlender::initializeClass);
  step("OvTextureCoordinateGenerator", &OvTextureCoordinateGenerator::initializeClass);
  // Both semantic managers have to be up before addGraphicsFieldTypes runs after the last step. If
  // either came later, its field type would be left out without any report, since that function
  // skips a manager that is missing.
  step("OvTextureSemanticManager", &OvTextureSemanticManager::initializeClass);
  step("OvVertexAttributeSemanticManager", &OvVertexAttributeSemanticManager::initializeClass);
  step("OvTextureTransformer", &OvTextureTransformer::initializeClass);
  step("OvTextureUnitState", &OvTextureUnitState::initializeClass);
  step("OvTransform", &OvTransform::initializeClass);
  step("OvVertexBuffer", &OvVertexBuffer::initializeClass);
  step("OvVertexFormat", &OvVertexFormat::initializeClass);
  step("OvKICodec", &OvKICodec::initializeClass);
  // The views, picking results, automatic parameters, program states and passes close the list of
  // classes. The program states are placed here, well after the label manager they depend on.
  step("OvView", &OvView::initializeClass);
  step("OvViewpoint", &OvViewpoint::initializeClass);
  step("OvViewport", &OvViewport::initializeClass);
  step("OvGraphicsView", &OvGraphicsView::initializeClass);
  step("OvGraphicsViewMultiPass", &OvGraphicsViewMultiPass::initializeClass);
  step("OvIntersected", &OvIntersected::initializeClass);
  step("OvIntersectedPrimitive", &OvIntersectedPrimitive::initializeClass);
  step("OvIntersectedGeometry", &OvIntersectedGeometry::initializeClass);
  step("OvAutoParameter", &OvAutoParameter::initializeClass);
  step("OvAutoParameterSet", &OvAutoParameterSet::initializeClass);
  step("OvAutoAttribute", &OvAutoAttribute::initializeClass);
  step("OvProgramState", &OvProgramState::initializeClass);
  step("OvProgramLabelState", &OvProgramLabelState::initializeClass);
  step("OvGraphicsPassGroup", &OvGraphicsPassGroup::initializeClass);
  step("OvPassEventHandler", &OvPassEventHandler::initializeClass);
  step("OvBaseGraphicsPass", &OvBaseGraphicsPass::initializeClass);
  step("OvCanvasEventHandler", &OvCanvasEventHandler::initializeClass);
  step("OvGraphicsPass", &OvGraphicsPass::initializeClass);
  // The one step that creates an object through initializeSingleton and not a class type. It also
  // installs the device services, so until this point graphics objects cannot reach devices
  // through the manager, and no step above may count on that.
  step("OvGraphicsDeviceManager", &OvGraphicsDeviceManager::initializeSingleton);
  // Called directly and not as a step, so the observer is not told of it. It comes last because it
  // reads the names held by the semantic managers.
  addGraphicsFieldTypes();
}

// Does nothing unless a start came before. Afterwards initialize may run again: the flag is down
// and the device layer is empty, while the observer, the choice of GPU read and the field types
// are kept.
void OvGraphicsLibrary::finalize()
{
  if (!gIsInitialized)
    return;
  gIsInitialized = false;
  // The hook is cleared only if it still holds one of the two functions that initialize can
  // install. A function the host put there itself is left alone.
  if (gsReadGPUInformationFunc == &OvGraphicsDevice::readGPUInformation ||
      gsReadGPUInformationFunc == &OvGraphicsDevice::deferGPUInformationRead)
    gsReadGPUInformationFunc = nullptr;
  // Drops a GPU read that is still put off. Otherwise a later step could set it off, for example
  // by clearing the boards, and load the driver in the middle of the stop.
  OvOpenGL::setDeferredRecordReader(nullptr);
  // Both references have to go, since each of the two pointers keeps the implementation alive.
  // Clearing the default also cuts its tie to the native one, and clearing the native one discards
  // a maker that was never used.
  OvGraphicsDevicePImp::setDefault(nullptr);
  OvGraphicsDevicePImp::setNative(nullptr);
  OvGraphicsDevice_glx::closeDisplay();
  OvGraphicsDevice_egl::closeDisplay();
  // Started on demand only, by a caller or the window classes; ended here when one was,
  // before the classes they use.
  OvShape2DView::finalizeClass();
  OvShape2DText::finalizeClass();
  OvWindow::finalizeClass();
  OvFrameBufferManager::finalizeClass();
  OvPassActivation::finalizeClass();
  // The program side first, the object and device managers last, after every class whose
  // objects they track.
  const auto step = [](const char* name, void (*finalize)()) {
    // As at the start, the observer is told before the step runs, now with false. The calls made
    // directly above do not pass through here, so the classes started on demand end without a
    // report.
    if (gClassStepObserver != nullptr)
      gClassStepObserver(name, false);
    finalize();
  };
  // Ends first although it was registered only after the resource and loader classes, which shows
  // that the two lists are ordered separately. A class added to the library needs a place chosen
  // in each of them.
  step("OvState", &OvState::finalizeClass);
  step("OvAutoParameterSet", &OvAutoParameterSet::finalizeClass);
  step("OvAutoAttribute", &OvAutoAttribute::finalizeClass);
  step("OvAutoParameter", &OvAutoParameter::finalizeClass);
  step("OvProgramParameterSet", &OvProgramParameterSet::finalizeClass);
  // The program states go while the label manager is still there; it ends further down, after the
  // programs. This mirrors the start, where the manager had to come before them.
  step("OvProgramState", &OvProgramState::finalizeClass);
  step("OvProgramLabelState", &OvProgramLabelState::finalizeClass);
  step("OvAlphaFunction", &OvAlphaFunction::finalizeClass);
  step("OvAttributeArray", &OvAttributeArray::finalizeClass);
  step("OvBlendFunction", &OvBlendFunction::finalizeClass);
  step("OvBufferObject", &OvBufferObject::finalizeClass);
  step("OvCanvas", &OvCanvas::finalizeClass);
  step("OvCanvasUnitState", &OvCanvasUnitState::finalizeClass);
  step("OvColorCanvasUnitState", &OvColorCanvasUnitState::finalizeClass);
  step("OvColorFunction", &OvColorFunction::finalizeClass);
  step("OvCubeTexture", &OvCubeTexture::finalizeClass);
  step("OvDepthCanvasUnitState", &OvDepthCanvasUnitState::finalizeClass);
  step("OvDepthFunction", &OvDepthFunction::finalizeClass);
  step("OvEnvironment", &OvEnvironment::finalizeClass);
  step("OvFence", &OvFence::finalizeClass);
  step("OvFogFunction", &OvFogFunction::finalizeClass);
  step("OvFont", &OvFont::finalizeClass);
  step("OvFontDecoration", &OvFontDecoration::finalizeClass);
  step("OvFrameBuffer", &OvFrameBuffer::finalizeClass);
  step("OvFontFormat", &OvFontFormat::finalizeClass);
  step("OvFontStyle", &OvFontStyle::finalizeClass);
  step("OvFontManager", &OvFontManager::finalizeClass);
  step("OvFontCodec", &OvFontCodec::finalizeClass);
  step("OvGeometry", &OvGeometry::finalizeClass);
  step("OvGraphicsError", &OvGraphicsError::finalizeClass);
  // Ends long before OvResourceCacheData, which waits until the textures and images are gone. At
  // the start the two stood side by side in the opposite order.
  step("OvObjectResourceCacheData", &OvObjectResourceCacheData::finalizeClass);
  step("OvImageHeader", &OvImageHeader::finalizeClass);
  step("OvIndexBuffer", &OvIndexBuffer::finalizeClass);
  step("OvSunLight", &OvSunLight::finalizeClass);
  step("OvLight", &OvLight::finalizeClass);
  step("OvMaterial", &OvMaterial::finalizeClass);
  step("OvOffsetFunction", &OvOffsetFunction::finalizeClass);
  step("OvPolygonBuffer", &OvPolygonBuffer::finalizeClass);
  step("OvPrimitive", &OvPrimitive::finalizeClass);
  step("OvProgram", &OvProgram::finalizeClass);
  step("OvMetaProgram", &OvMetaProgram::finalizeClass);
  step("OvProgramLabelManager", &OvProgramLabelManager::finalizeClass);
  step("OvProgramParameter", &OvProgramParameter::finalizeClass);
  step("OvProgramSourceManager", &OvProgramSourceManager::finalizeClass);
  step("OvProjection", &OvProjection::finalizeClass);
  step("OvScissorFunction", &OvScissorFunction::finalizeClass);
  step("OvSequentialIndexBuffer", &OvSequentialIndexBuffer::finalizeClass);
  step("OvShader", &OvShader::finalizeClass);
  step("OvStencilCanvasUnitState", &OvStencilCanvasUnitState::finalizeClass);
  step("OvStencilFunction", &OvStencilFunction::finalizeClass);
  step("OvStructParameter", &OvStructParameter::finalizeClass);
  step("OvText", &OvText::finalizeClass);
  step("OvTexture", &OvTexture::finalizeClass);
  // The image classes were registered before OvTexture and end after it, so image types are still
  // registered while the texture class is taken down.
  step("OvImageSet", &OvImageSet::finalizeClass);
  step("OvImage", &OvImage::finalizeClass);
  step("OvResourceCacheData", &OvResourceCacheData::finalizeClass);
  step("OvTextureBlender", &OvTextureBlender::finalizeClass);
  step("OvTextureCoordinateGenerator", &OvTextureCoordinateGenerator::finalizeClass);
  // The semantic managers end in the reverse of their starting order. The field types made from
  // their names are not removed with them.
  step("OvVertexAttributeSemanticManager", &OvVertexAttributeSemanticManager::finalizeClass);
  step("OvTextureSemanticManager", &OvTextureSemanticManager::finalizeClass);
  step("OvTextureTransformer", &OvTextureTransformer::finalizeClass);
  step("OvTextureUnitState", &OvTextureUnitState::finalizeClass);
  step("OvTransform", &OvTransform::finalizeClass);
  step("OvVertexBuffer", &OvVertexBuffer::finalizeClass);
  step("OvVertexFormat", &OvVertexFormat::finalizeClass);
  step("OvKICodec", &OvKICodec::finalizeClass);
  step("OvView", &OvView::finalizeClass);
  step("OvViewpoint", &OvViewpoint::finalizeClass);
  step("OvViewport", &OvViewport::finalizeClass);
  step("OvGraphicsView", &OvGraphicsView::finalizeClass);
  step("OvGraphicsViewMultiPass", &OvGraphicsViewMultiPass::finalizeClass);
  step("OvGraphicsPass", &OvGraphicsPass::finalizeClass);
  step("OvIntersected", &OvIntersected::finalizeClass);
  step("OvIntersectedPrimitive", &OvIntersectedPrimitive::finalizeClass);
  step("OvIntersectedGeometry", &OvIntersectedGeometry::finalizeClass);
  step("OvLabelActivation", &OvLabelActivation::finalizeClass);
  // Kept until the states, textures, buffers and programs above have ended, and placed well ahead
  // of the object manager, which is one of the last two steps.
  step("OvGraphicsObject", &OvGraphicsObject::finalizeClass);
  step("OvGraphicsPassGroup", &OvGraphicsPassGroup::finalizeClass);
  step("OvPassEventHandler", &OvPassEventHandler::finalizeClass);
  // Follows OvGraphicsPass, which ended above; at the start the base pass was registered first.
  step("OvBaseGraphicsPass", &OvBaseGraphicsPass::finalizeClass);
  step("OvCanvasEventHandler", &OvCanvasEventHandler::finalizeClass);
  // The resource classes end in the reverse of the order they started in here: the pool before the
  // manager, and the sets of levels before the level descriptions.
  step("OvResourceManagerPool", &OvResourceManagerPool::finalizeClass);
  step("OvResourceManager", &OvResourceManager::finalizeClass);
  step("OvCacheLODSet", &OvCacheLODSet::finalizeClass);
  step("OvCacheLevelDescription", &OvCacheLevelDescription::finalizeClass);
  step("OvResourceCachePolicy", &OvResourceCachePolicy::finalizeClass);
  step("OvPixelFormat", &OvPixelFormat::finalizeClass);
  step("OvGeometryLoaderItem", &OvGeometryLoaderItem::finalizeClass);
  step("OvImageLoaderItem", &OvImageLoaderItem::finalizeClass);
  step("OvObjectLoaderItem", &OvObjectLoaderItem::finalizeClass);
  step("OvCacheDataLoaderItem", &OvCacheDataLoaderItem::finalizeClass);
  // The last of the five loader item classes to end, and the first of them to be registered.
  step("OvResourceLoaderItem", &OvResourceLoaderItem::finalizeClass);
  step("OvGraphicsObjectManager", &OvGraphicsObjectManager::finalizeClass);
  // Has to be the last step. It deletes the device manager and then removes the device services,
  // and the graphics objects released by the steps above may still need both to give up what they
  // hold on a device.
  step("OvGraphicsDeviceManager", &OvGraphicsDeviceManager::finalizeSingleton);
}

} // namespace OvGraphics
