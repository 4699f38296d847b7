#include "GraphicsPackage/OvGraphicsLibrary.h"

#include "GraphicsPackage/OvAlphaFunction.h"
#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvWindow.h"
#include "GraphicsPackage/OvColorCanvasUnitState.h"
#include "GraphicsPackage/OvColorFunction.h"
#include "GraphicsPackage/OvDepthCanvasUnitState.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvFogFunction.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvGraphicsError.h"
#include "GraphicsPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvLabelActivation.h"
#include "GraphicsPackage/OvLight.h"
#include "GraphicsPackage/OvOffsetFunction.h"
#include "GraphicsPackage/OvAutoAttribute.h"
#include "GraphicsPackage/OvAutoParameter.h"
#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvMetaProgram.h"
#include "GraphicsPackage/OvProgram.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramParameter.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "GraphicsPackage/OvProgramState.h"
#include "GraphicsPackage/OvRenderStateNames.h"
#include "GraphicsPackage/OvState.h"
#include "GraphicsPackage/OvScissorFunction.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvStencilCanvasUnitState.h"
#include "GraphicsPackage/OvStencilFunction.h"
#include "GraphicsPackage/OvSunLight.h"
#include "GraphicsPackage/OvTransform.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "ViewPackage/OvViewLibrary.h"
#include "GraphicsPlatformPackage/OvGraphicsDevice_egl.h"
#include "GraphicsPlatformPackage/OvGraphicsDevice_glx.h"
#include "GraphicsPlatformPackage/OvGraphicsPlatform.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvResourceLibrary.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureCoordinateGenerator.h"
#include "ResourcePackage/OvTextureSemanticManager.h"
#include "ResourcePackage/OvVertexAttributeSemanticManager.h"
#include "SystemPackage/OvModuleManager.h"
#include "FieldPackage/OvFieldManager.h"
#include "FontPackage/OvFontLibrary.h"

namespace OvGraphics {

namespace {
bool gIsInitialized = false;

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
// depth functions' lacks its "t" and the stereo state's has no "Field". The semantic
// managers register theirs as they start and bring them to the names they add; they are
// named here for the cases where they did not. The types stay registered after the stop:
// fields made meanwhile keep pointing at their tables.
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

void OvGraphicsLibrary::initialize()
{
  if (gIsInitialized)
    return;
  gIsInitialized = true;
  // Reading the GPU loads the driver and makes a context. It is read at start, not put off to
  // its first use (OvGraphicsDevice::deferGPUInformationRead): the read keeps the driver
  // loaded for the life of the process, whose one-time state would otherwise be lost (and,
  // under the leak checker, reported) when another user of the driver lets it go.
  gsReadGPUInformationFunc = &OvGraphicsDevice::readGPUInformation;
  // Devices made from here on take the native layer.
  OvGraphicsDevicePImp* native = createNativeGraphicsDevicePImp();
  OvGraphicsDevicePImp::setNative(native);
  OvGraphicsDevicePImp::setDefault(native);
  OvGraphicsError::initializeClass();
  OvGraphicsObject::initializeClass();
  OvGraphicsObjectManager::initializeClass();
  initializeResourceClasses();
  OvGraphicsDeviceManager::initializeSingleton();
  OvAlphaFunction::initializeClass();
  OvBlendFunction::initializeClass();
  OvColorFunction::initializeClass();
  OvDepthFunction::initializeClass();
  OvFogFunction::initializeClass();
  // The font classes make no graphics object as they start; their objects use the classes
  // started around them only once made.
  OvFontLibrary::initializeClasses();
  OvOffsetFunction::initializeClass();
  OvScissorFunction::initializeClass();
  OvStencilFunction::initializeClass();
  OvCanvas::initializeClass();
  OvCanvasUnitState::initializeClass();
  OvColorCanvasUnitState::initializeClass();
  OvDepthCanvasUnitState::initializeClass();
  OvStencilCanvasUnitState::initializeClass();
  OvTransform::initializeClass();
  // The camera classes: the devices' transform sections hold their defaults.
  OvViewLibrary::initialize();
  OvLight::initializeClass();
  OvSunLight::initializeClass();
  OvEnvironment::initializeClass();
  OvProgramSourceManager::initializeClass();
  OvMaterial::initializeClass();
  OvState::initializeClass();
  OvProgram::initializeClass();
  OvProgramParameter::initializeClass();
  OvProgramParameterSet::initializeClass();
  OvStructParameter::initializeClass();
  OvAutoParameter::initializeClass();
  OvAutoAttribute::initializeClass();
  OvAutoParameterSet::initializeClass();
  OvMetaProgram::initializeClass();
  OvProgramLabelManager::initializeClass();
  OvProgramLabelState::initializeClass();
  OvLabelActivation::initializeClass();
  OvProgramState::initializeClass();
  OvShader::initializeClass();
  addGraphicsFieldTypes();
}

void OvGraphicsLibrary::finalize()
{
  if (!gIsInitialized)
    return;
  gIsInitialized = false;
  // The font classes stop first, before every graphics class their objects use.
  OvFontLibrary::finalizeClasses();
  if (gsReadGPUInformationFunc == &OvGraphicsDevice::readGPUInformation ||
      gsReadGPUInformationFunc == &OvGraphicsDevice::deferGPUInformationRead)
    gsReadGPUInformationFunc = nullptr;
  OvOpenGL::setDeferredRecordReader(nullptr);
  OvGraphicsDevicePImp::setDefault(nullptr);
  OvGraphicsDevicePImp::setNative(nullptr);
  OvGraphicsDeviceManager::finalizeSingleton();
  // After the devices, which hold camera objects.
  OvViewLibrary::finalize();
  OvShader::finalizeClass();
  OvProgramState::finalizeClass();
  OvLabelActivation::finalizeClass();
  OvProgramLabelState::finalizeClass();
  OvProgramLabelManager::finalizeClass();
  OvMetaProgram::finalizeClass();
  OvAutoParameterSet::finalizeClass();
  OvAutoAttribute::finalizeClass();
  OvAutoParameter::finalizeClass();
  OvStructParameter::finalizeClass();
  OvProgramParameterSet::finalizeClass();
  OvProgramParameter::finalizeClass();
  OvProgram::finalizeClass();
  OvState::finalizeClass();
  OvMaterial::finalizeClass();
  OvProgramSourceManager::finalizeClass();
  OvGraphicsDevice_glx::closeDisplay();
  OvGraphicsDevice_egl::closeDisplay();
  OvStencilCanvasUnitState::finalizeClass();
  OvEnvironment::finalizeClass();
  OvSunLight::finalizeClass();
  OvLight::finalizeClass();
  OvTransform::finalizeClass();
  OvDepthCanvasUnitState::finalizeClass();
  OvColorCanvasUnitState::finalizeClass();
  OvCanvasUnitState::finalizeClass();
  // Registered by the window classes only; released here when one did.
  OvWindow::finalizeClass();
  OvCanvas::finalizeClass();
  OvStencilFunction::finalizeClass();
  OvScissorFunction::finalizeClass();
  OvOffsetFunction::finalizeClass();
  OvFogFunction::finalizeClass();
  OvDepthFunction::finalizeClass();
  OvColorFunction::finalizeClass();
  OvBlendFunction::finalizeClass();
  OvAlphaFunction::finalizeClass();
  finalizeResourceClasses();
  OvGraphicsObjectManager::finalizeClass();
  OvGraphicsObject::finalizeClass();
  OvGraphicsError::finalizeClass();
}

} // namespace OvGraphics
