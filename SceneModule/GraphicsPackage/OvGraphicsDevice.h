#pragma once

#include "GraphicsPackage/OvCanvasSection.h"
#include "GraphicsPackage/OvGraphicsDevicePImp.h"
#include "GraphicsPackage/OvLightSection.h"
#include "GraphicsPackage/OvMaterialSection.h"
#include "GraphicsPackage/OvPrimitiveSection.h"
#include "GraphicsPackage/OvProgramSection.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "GraphicsPackage/OvState.h"
#include "GraphicsPackage/OvTransformSection.h"

#include <cstdint>
#include <string>

namespace OvGraphics {

class OvBufferObject;
class OvCanvas;
class OvFence;
class OvFrameBuffer;
class OvGraphicsBoard;
class OvGraphicsDeviceFormat;
class OvMetaProgram;
class OvProgramLabelState;
class OvAutoParameterSet;
class OvStructParameter;
class OvEnvironment;
class OvLight;
class OvImage;
class OvImageSet;
class OvTexture;
class OvVertexBuffer;
class OvIndexBuffer;
class OvText;
class OvTextSection;

// The twelve device operations of one kind of render-state function held by a canvas unit;
// the activation setter of each kind is written out beside it.
#define OV_DEVICE_FUNCTION_FAMILY(X, editUnit, getUnit, before)                                                        \
  void set##X(const Ov##X& function)                                                                                   \
  {                                                                                                                    \
    before;                                                                                                            \
    editUnit().set##X(function);                                                                                       \
  }                                                                                                                    \
  const Ov##X& get##X() const                                                                                          \
  {                                                                                                                    \
    return getUnit().get##X();                                                                                         \
  }                                                                                                                    \
  void enable##X()                                                                                                     \
  {                                                                                                                    \
    before;                                                                                                            \
    editUnit().enable##X();                                                                                            \
  }                                                                                                                    \
  void disable##X()                                                                                                    \
  {                                                                                                                    \
    before;                                                                                                            \
    editUnit().disable##X();                                                                                           \
  }                                                                                                                    \
  void set##X##Enabled(bool enabled)                                                                                   \
  {                                                                                                                    \
    before;                                                                                                            \
    editUnit().set##X##Enabled(enabled);                                                                               \
  }                                                                                                                    \
  bool is##X##Enabled() const                                                                                          \
  {                                                                                                                    \
    return getUnit().is##X##Enabled();                                                                                 \
  }                                                                                                                    \
  OvFoundation::OvActivationState get##X##Activation() const                                                           \
  {                                                                                                                    \
    return getUnit().is##X##Enabled() ? OvFoundation::eEnabled : OvFoundation::eDisabled;                              \
  }                                                                                                                    \
  void setDefault##X(const Ov##X& function)                                                                            \
  {                                                                                                                    \
    editUnit().setDefault##X(function);                                                                                \
  }                                                                                                                    \
  const Ov##X& getDefault##X() const                                                                                   \
  {                                                                                                                    \
    return getUnit().getDefault##X();                                                                                  \
  }                                                                                                                    \
  void setDefault##X##Activation(OvFoundation::OvActivationState a)                                                    \
  {                                                                                                                    \
    editUnit().setDefault##X##Activation(a);                                                                           \
  }                                                                                                                    \
  OvFoundation::OvActivationState getDefault##X##Activation() const                                                    \
  {                                                                                                                    \
    return getUnit().getDefault##X##Activation();                                                                      \
  }

// The one object through which the engine reaches OpenGL for one canvas. Holds one context
// (its own, or the one current at creation), keeps the drawing state in its sections and
// sends a state only when it changed. Made and deleted by OvGraphicsDeviceManager only; used
// on the thread that owns its context.
class OV_SCENE_API OvGraphicsDevice
{
  friend class OvGraphicsDeviceManager;

public:
  enum OvSectionId : uint32_t
  {
    eCanvasSection = 1,
    eLightSection = 4,
    eMaterialSection = 8,
    ePrimitiveSection = 16,
    eProgramSection = 32,
    eTextSection = 64,
    eTextureSection = 128,
    eTransformSection = 256
  };

  enum OvLODFadeMode : int32_t
  {
    eNoFade = 0,
    eFadeIn = 1,
    eFadeOut = 2
  };

  // Passed as a mask: the device's current default mask of that kind.
  static const uint32_t cDefaultSynchronizationOrder = 0xFFFFFFFEu;
  static const uint32_t cDefaultInitializationOrder = 0xFFFFFFFEu;
  static const uint32_t cDefaultClearOrder = 0xFFFFFFFEu;
  static const uint32_t cNbSections = 8;
  static const OvSectionId msOrderedSectionIdTable[cNbSections];

  // The window-system handles of the device, written only by the platform layer.
  struct OvPlatformHandles
  {
    void* deviceContext = nullptr;    // the display connection (X11 Display, EGLDisplay)
    void* renderingContext = nullptr; // the OpenGL context
    void* offScreenBuffer = nullptr;  // the off-screen surface of an off-screen device
    uintptr_t drawable = 0;           // what the context draws to (window, P-buffer)
    void* configuration = nullptr;    // the framebuffer configuration chosen
  };

  // Fails (false, nothing changed) with a null canvas or an invalid format; otherwise the
  // device is finalised first, then opens a context on the canvas's window, off screen, or
  // on the current context, and brings every section's defaults to OpenGL.
  bool initialize(OvCanvas* canvas, const OvGraphicsDeviceFormat& format, bool fromCurrentContext);
  // Releases everything; device objects go with the last active device. Nothing when inactive.
  void finalize();

  void swapCanvas();
  void setSwapInterval(int interval);
  // The interval last set on the device's context; 1, the platforms' default (one swap per
  // vertical retrace), on a context that was given none.
  int getSwapInterval() const { return mSwapInterval; }
  void resizeCanvasBuffers();
  void bindCanvasAttachedTexture();
  void releaseCanvasAttachedTexture();

  // Reads the extensions and the boards through a probe context of its own (nothing is read
  // while a context is current). deferGPUInformationRead puts that read off until the record or
  // the boards are first used, or a device starts (OvOpenGL::setDeferredRecordReader).
  static void readGPUInformation();
  static void deferGPUInformationRead();

  void synchronizeState(uint32_t mask = cDefaultSynchronizationOrder);
  void initializeState(uint32_t mask);
  void initializeState();
  void removeState();
  // Null for a section that does not exist.
  OvGraphicsDeviceSection* editSection(OvSectionId id);

  // The stamp of the draw state. Every request through the device that can change what a
  // shader's render or a program's upload leaves (the canvas, light, material, program, text
  // and texture sections, the tracked-state evaluator, the device's own values, the context)
  // takes a new one, so that an unchanged stamp means that nothing was asked in between.
  // The transform section counts its own changes (OvTransformSection::getChangeSerial).
  uint64_t getStateStamp() const { return mStateStamp; }
  void markStateChanged() { ++mStateStamp; }
  // Unique among the devices of the process.
  uint64_t getSerial() const { return mSerial; }
  // The shader (by OvShader::getRenderSerial) whose render left the state: recorded at the
  // end of the render under a new stamp, held while the stamp stays. A program upload that
  // follows the render at once belongs to it: passed the stamp it started from, it carries
  // the record over to the stamp it leaves.
  void recordShaderRender(uint64_t shader)
  {
    markStateChanged();
    mRenderedShader = shader;
    mRenderedShaderStamp = mStateStamp;
  }
  bool holdsShaderRender(uint64_t shader) const
  {
    return shader == mRenderedShader && mRenderedShaderStamp == mStateStamp;
  }
  void extendShaderRender(uint64_t stampBefore)
  {
    if (mRenderedShaderStamp == stampBefore)
      mRenderedShaderStamp = mStateStamp;
  }

  uint32_t getDefaultSynchronizationState() const { return mDefaultSynchronizationState; }
  void setDefaultSynchronizationState(uint32_t mask) { mDefaultSynchronizationState = mask; }
  uint32_t getDefaultInitializationState() const { return mDefaultInitializationState; }
  void setDefaultInitializationState(uint32_t mask) { mDefaultInitializationState = mask; }
  uint32_t getDefaultClearOrder() const { return mDefaultClearOrder; }
  void setDefaultClearOrder(uint32_t mask) { mDefaultClearOrder = mask; }

  void clear(uint32_t mask = cDefaultClearOrder);
  void clearAll();
  void setCanvasSide(OvCanvasSection::OvCanvasSide side);

  // NV fences when the driver has them, else sync objects; without either the fence is
  // reported as not supported. Main thread, with this device's context current.
  void insertFence(OvFence& fence);
  // eDone when passed, ePending when not yet, eNotSet for a fence without device object.
  void testFence(OvFence& fence);
  // By the buffer's lock context: eDeviceWrite copies the canvas region (the canvas's lock
  // context names the rectangle and the buffer read) into the buffer's device memory (created
  // when missing) in the buffer's pixel format; eRead maps that memory for reading, or unmaps
  // it when already reading. False for other modes or without pixel-buffer objects.
  bool copyData(const OvCanvas& source, OvBufferObject& destination);

  OvCanvasSection& editCanvasSection()
  {
    markStateChanged();
    return mCanvasSection;
  }
  // Makes the frame buffer the render target through the canvas section's frame-buffer unit.
  void setFrameBuffer(OvFrameBuffer& frameBuffer)
  {
    editCanvasSection().editFrameBufferUnit().setFrameBuffer(frameBuffer);
  }
  const OvCanvasSection& getCanvasSection() const { return mCanvasSection; }

  OvTransformSection& editTransformSection() { return mTransformSection; }
  const OvTransformSection& getTransformSection() const { return mTransformSection; }
  OvLightSection& editLightSection()
  {
    markStateChanged();
    return mLightSection;
  }
  const OvLightSection& getLightSection() const { return mLightSection; }

  // Environments. setEnvironment returns at once for the environment and version applied
  // last; otherwise it loads the lights into the light units (surplus lights ignored, the
  // other units disabled) and the fog into the colour unit, by their activations.
  void setEnvironment(const OvEnvironment& environment);
  const OvEnvironment* getEnvironment() const { return mEnvironment; }
  // The next setEnvironment applies its environment in full.
  void forgetEnvironment() { mEnvironment = nullptr; }
  // Applies without the version filter; with disableLightUnits, lighting switched off also
  // disables every light unit.
  void applyEnvironment(const OvEnvironment& environment, bool disableLightUnits);
  static void removeEnvironmentObject(const OvGraphicsObject& object, OvGraphicsDevice* device);

  // Render-state functions of the canvas units.
  OV_DEVICE_FUNCTION_FAMILY(AlphaFunction, colorUnit, getColorUnit, (void)0)
  OV_DEVICE_FUNCTION_FAMILY(BlendFunction, colorUnit, getColorUnit, (void)0)
  OV_DEVICE_FUNCTION_FAMILY(ColorFunction, colorUnit, getColorUnit, (void)0)
  OV_DEVICE_FUNCTION_FAMILY(FogFunction, colorUnit, getColorUnit, forgetEnvironment())
  OV_DEVICE_FUNCTION_FAMILY(ScissorFunction, colorUnit, getColorUnit, (void)0)
  OV_DEVICE_FUNCTION_FAMILY(DepthFunction, depthUnit, getDepthUnit, (void)0)
  OV_DEVICE_FUNCTION_FAMILY(OffsetFunction, depthUnit, getDepthUnit, (void)0)
  // Enabled and Disabled switch the function; DefaultActivation applies the unit's default
  // activation and then its default function; any other value does nothing.
  // Every shader's draw asks for these: a default the unit already holds is answered here,
  // and only a change goes out to the unit.
  void setAlphaFunctionActivation(OvFoundation::OvActivationState activation)
  {
    if (activation != OvFoundation::eDefaultActivation || !getColorUnit().holdsDefaultAlphaFunction())
      applyAlphaFunctionActivation(activation);
  }
  // Handed to the colour unit unchanged.
  void setBlendFunctionActivation(OvFoundation::OvActivationState activation)
  {
    if (activation != OvFoundation::eDefaultActivation || !getColorUnit().holdsDefaultBlendFunction())
      colorUnit().setBlendFunctionActivation(activation);
  }
  void setColorFunctionActivation(OvFoundation::OvActivationState activation)
  {
    if (activation != OvFoundation::eDefaultActivation || !getColorUnit().holdsDefaultColorFunction())
      applyColorFunctionActivation(activation);
  }
  void setFogFunctionActivation(OvFoundation::OvActivationState activation);
  void setScissorFunctionActivation(OvFoundation::OvActivationState activation);
  void setDepthFunctionActivation(OvFoundation::OvActivationState activation)
  {
    if (activation != OvFoundation::eDefaultActivation || !getDepthUnit().holdsDefaultDepthFunction())
      applyDepthFunctionActivation(activation);
  }
  void setOffsetFunctionActivation(OvFoundation::OvActivationState activation)
  {
    if (activation != OvFoundation::eDefaultActivation || !getDepthUnit().holdsDefaultOffsetFunction())
      applyOffsetFunctionActivation(activation);
  }

  // The stencil function, through the stencil unit, which sends only a change. getStencilFunction
  // answers the function the unit applied last (its default before any other).
  void setStencilFunction(const OvStencilFunction& function) { stencilUnit().setStencilFunction(function); }
  const OvStencilFunction* getStencilFunction() const { return getStencilUnit().getStencilFunction(); }
  void enableStencilFunction() { stencilUnit().enableStencilFunction(); }
  void disableStencilFunction() { stencilUnit().disableStencilFunction(); }
  void setStencilFunctionEnabled(bool enabled) { stencilUnit().setStencilFunctionEnabled(enabled); }
  bool isStencilFunctionEnabled() const { return getStencilUnit().isStencilFunctionEnabled(); }
  OvFoundation::OvActivationState getStencilFunctionActivation() const
  {
    return getStencilUnit().isStencilFunctionEnabled() ? OvFoundation::eEnabled : OvFoundation::eDisabled;
  }
  void setStencilFunctionActivation(OvFoundation::OvActivationState activation);
  void setDefaultStencilFunction(const OvStencilFunction& function)
  {
    stencilUnit().setDefaultStencilFunction(function);
  }
  const OvStencilFunction& getDefaultStencilFunction() const { return getStencilUnit().getDefaultStencilFunction(); }
  // DefaultActivation is ignored.
  void setDefaultStencilFunctionActivation(OvFoundation::OvActivationState a)
  {
    stencilUnit().setDefaultStencilFunctionActivation(a);
  }
  OvFoundation::OvActivationState getDefaultStencilFunctionActivation() const
  {
    return getStencilUnit().getDefaultStencilFunctionActivation();
  }

  void enableAlphaToCoverage() { colorUnit().enableAlphaToCoverage(); }
  void disableAlphaToCoverage() { colorUnit().disableAlphaToCoverage(); }
  void setAlphaToCoverageEnabled(bool enabled) { colorUnit().setAlphaToCoverageEnabled(enabled); }
  bool isAlphaToCoverageEnabled() const { return getColorUnit().isAlphaToCoverageEnabled(); }
  OvFoundation::OvActivationState getAlphaToCoverageActivation() const
  {
    return getColorUnit().isAlphaToCoverageEnabled() ? OvFoundation::eEnabled : OvFoundation::eDisabled;
  }
  void setAlphaToCoverageActivation(OvFoundation::OvActivationState activation)
  {
    // The default already held is answered here, as above.
    if (activation == OvFoundation::eDefaultActivation &&
        getColorUnit().isAlphaToCoverageEnabled() ==
            (getColorUnit().getDefaultAlphaToCoverageActivation() == OvFoundation::eEnabled))
      return;
    applyAlphaToCoverageActivation(activation);
  }
  void setDefaultAlphaToCoverageActivation(OvFoundation::OvActivationState a)
  {
    colorUnit().setDefaultAlphaToCoverageActivation(a);
  }
  OvFoundation::OvActivationState getDefaultAlphaToCoverageActivation() const
  {
    return getColorUnit().getDefaultAlphaToCoverageActivation();
  }

  // Canvas units: the enabled bits send nothing.
  void enableColorUnit() { colorUnit().enable(); }
  void disableColorUnit() { colorUnit().disable(); }
  void setColorUnitEnabled(bool enabled) { colorUnit().setEnabled(enabled); }
  bool isColorUnitEnabled() const { return getColorUnit().isEnabled(); }
  void enableDepthUnit() { depthUnit().enable(); }
  void disableDepthUnit() { depthUnit().disable(); }
  void setDepthUnitEnabled(bool enabled) { depthUnit().setEnabled(enabled); }
  bool isDepthUnitEnabled() const { return getDepthUnit().isEnabled(); }
  void enableStencilUnit() { stencilUnit().enable(); }
  void disableStencilUnit() { stencilUnit().disable(); }
  void setStencilUnitEnabled(bool enabled) { stencilUnit().setEnabled(enabled); }
  bool isStencilUnitEnabled() const { return getStencilUnit().isEnabled(); }
  void setStencilUnitState(const OvStencilCanvasUnitState& state) { stencilUnit().setState(state); }
  // Null only before initialisation or after finalisation.
  const OvStencilCanvasUnitState* getStencilUnitState() const { return getStencilUnit().getState(); }
  void setColorUnitState(const OvColorCanvasUnitState& state) { colorUnit().setState(state); }
  const OvColorCanvasUnitState& getColorUnitState() const { return getColorUnit().getState(); }
  void setDepthUnitState(const OvDepthCanvasUnitState& state) { depthUnit().setState(state); }
  const OvDepthCanvasUnitState& getDepthUnitState() const { return getDepthUnit().getState(); }
  void setForceDepthFunction(const OvDepthFunction& function) { depthUnit().setForceDepthFunction(function); }
  const OvDepthFunction& getForceDepthFunction() const { return getDepthUnit().getForceDepthFunction(); }
  void enableForceDepthFunction() { depthUnit().enableForceDepthFunction(); }
  void disableForceDepthFunction() { depthUnit().disableForceDepthFunction(); }
  bool isForceDepthFunctionEnabled() const { return getDepthUnit().isForceDepthFunctionEnabled(); }
  // The colour writing mask forced over every colour function while on (see OvColorCanvasUnit).
  void enableForceColorWritingMask(unsigned mask) { colorUnit().enableForceWritingMask(mask); }
  void disableForceColorWritingMask() { colorUnit().disableForceWritingMask(); }
  bool isForceColorWritingMaskEnabled() const { return getColorUnit().isForceWritingMaskEnabled(); }

  // Transform section.
  void setProjection(const OvProjection& projection) { mTransformSection.setProjection(projection); }
  const OvProjection* getProjection() const { return mTransformSection.getProjection(); }
  void setViewpoint(const OvViewpoint& viewpoint) { mTransformSection.setViewpoint(viewpoint); }
  const OvViewpoint* getViewpoint() const { return mTransformSection.getViewpoint(); }
  void setViewport(const OvViewport& viewport) { mTransformSection.setViewport(viewport); }
  const OvViewport* getViewport() const { return mTransformSection.getViewport(); }
  void setTransform(const OvTransform& transform) { mTransformSection.setTransform(transform); }
  const OvTransform* getTransform() const { return mTransformSection.getTransform(); }
  void setClipPlane(const OvFoundation::OvPlane<double>& plane, unsigned char index)
  {
    mTransformSection.setClipPlane(plane, index);
  }
  const OvFoundation::OvPlane<double>& getClipPlane(unsigned char index) const
  {
    return mTransformSection.getClipPlane(index);
  }
  void enableClipPlane(unsigned char index) { mTransformSection.enableClipPlane(index); }
  void disableClipPlane(unsigned char index) { mTransformSection.disableClipPlane(index); }
  bool isClipPlaneEnabled(unsigned char index) const { return mTransformSection.isClipPlaneEnabled(index); }
  void enableClipPlanes() { mTransformSection.enableClipPlanes(); }
  void disableClipPlanes() { mTransformSection.disableClipPlanes(); }
  bool isClipPlanesEnabled() const { return mTransformSection.isClipPlanesEnabled(); }
  void setDefaultClipPlanesActivation(OvFoundation::OvActivationState a)
  {
    mTransformSection.setDefaultClipPlanesActivation(a);
  }
  OvFoundation::OvActivationState getDefaultClipPlanesActivation() const
  {
    return mTransformSection.getDefaultClipPlanesActivation();
  }
  unsigned char getNbAPIClipPlanes() const { return mTransformSection.getNbAPIClipPlanes(); }

  // Light section. The switches and setLight forget the environment applied last. Unit
  // indices stay below getNbLightUnits(); larger ones are ignored (getLight answers null,
  // isLightUnitEnabled false).
  void enableLighting();
  void disableLighting();
  void setLightingEnabled(bool enabled) { enabled ? enableLighting() : disableLighting(); }
  bool isLightingEnabled() const { return mLightSection.isEnabled(); }
  void setDefaultLightingActivation(OvFoundation::OvActivationState a) { editLightSection().setDefaultActivation(a); }
  OvFoundation::OvActivationState getDefaultLightingActivation() const { return mLightSection.getDefaultActivation(); }
  void setLightMode(OvLightSection::OvLightMode mode) { editLightSection().setLightMode(mode); }
  OvLightSection::OvLightMode getLightMode() const { return mLightSection.getLightMode(); }
  void setModelTwoSideActivation(OvFoundation::OvActivationState a) { editLightSection().setModelTwoSideActivation(a); }
  void setDefaultModelTwoSideActivation(OvFoundation::OvActivationState a)
  {
    editLightSection().setDefaultModelTwoSideActivation(a);
  }
  OvFoundation::OvActivationState getDefaultModelTwoSideActivation() const
  {
    return mLightSection.getDefaultModelTwoSideActivation();
  }
  void setLight(unsigned int unit, const OvLight& light);
  const OvLight* getLight(unsigned int unit) const;
  void enableLightUnit(unsigned int unit);
  void disableLightUnit(unsigned int unit);
  void setLightUnitEnabled(unsigned int unit, bool enabled)
  {
    enabled ? enableLightUnit(unit) : disableLightUnit(unit);
  }
  bool isLightUnitEnabled(unsigned int unit) const;
  unsigned getNbLightUnits() const { return mLightSection.getNbLightUnits(); }
  unsigned getNbEnabledLightUnits() const { return mLightSection.getNbEnabledLightUnits(); }

  // Material section.
  void enableMaterial() { editMaterialSection().enable(); }
  void disableMaterial() { editMaterialSection().disable(); }
  void setMaterialEnabled(bool enabled) { editMaterialSection().setEnabled(enabled); }
  bool isMaterialEnabled() const { return mMaterialSection.isEnabled(); }
  void setDefaultMaterialActivation(int activation) { editMaterialSection().setDefaultActivation(activation); }
  int getDefaultMaterialActivation() const { return mMaterialSection.getDefaultActivation(); }
  void setDefaultColorTrackMode(OvMaterial::OvColorTrackMode mode)
  {
    editMaterialSection().setDefaultColorTrackMode(mode);
  }
  OvMaterial::OvColorTrackMode getDefaultColorTrackMode() const { return mMaterialSection.getDefaultColorTrackMode(); }

  // Tracked states: user states are class-wide, shared by every device.
  static int addUserState(const std::string& name, OvAutoParameter::OvParameterType type, unsigned int count)
  {
    return OvState::addUserState(name, type, count);
  }
  static int getStateId(const std::string& name) { return OvState::getStateId(name); }
  template <class T> static bool setUserState(int id, const T& value, unsigned int index)
  {
    return OvState::setUserState(id, value, index);
  }
  static int checkAndGetStateId(const std::string& name, const OvAutoParameter* parameter)
  {
    return OvState::checkAndGetStateId(name, parameter);
  }
  static const OvState::OvStateElement* getStateDescription(const std::string& name)
  {
    return OvState::getStateDescription(name);
  }
  void getStateById(int id, OvAutoParameter* parameter, unsigned int index) const
  {
    mState.getStateById(id, parameter, index);
  }

  // Transfers between canvases, images and textures, through the texture section; each
  // returns false after its report when nothing was moved.
  // The canvas into an image: into its texture's level when it belongs to one, else only an
  // image with its own device object.
  bool copyData(const OvCanvas& source, OvImage& destination);
  // The canvas into the texture's level, region and memory space from the texture's lock
  // context; with resize the level's image is first made large enough.
  bool copyData(const OvCanvas& source, OvTexture& destination, unsigned int face, unsigned int level, bool resize);
  bool copyData(const OvImage& source, OvCanvas& destination);
  bool copyData(const OvTexture& source, OvCanvas& destination, unsigned int face, unsigned int level);
  // Device copies of texture levels; refused when the source's lock context reads in
  // application memory (bit 0) or the destination's asks for device memory (bit 3).
  bool copyData(const OvTexture& source, OvTexture& destination);
  bool copyData(const OvTexture& source, OvTexture& destination, unsigned int face, unsigned int level);
  // Images and image sets of textures; a destination outside any texture goes through a
  // temporary one. False when the copy or read-back had to replace the destination image.
  bool copyData(const OvImage& source, OvImage& destination);
  bool copyData(const OvImageSet& source, OvImageSet& destination);
  bool downloadData(const OvImage& image);
  bool downloadData(const OvImageSet& imageSet);
  bool uploadData(const OvTexture& texture) { return editTextureSection().uploadData(texture); }
  bool downloadData(const OvTexture& texture)
  {
    return editTextureSection().downloadData(texture, 0xFFFFFFFFu, 0xFFFFFFFFu);
  }
  bool downloadData(const OvTexture& texture, unsigned int face, unsigned int level)
  {
    return editTextureSection().downloadData(texture, face, level);
  }
  bool generateMipmap(const OvTexture& texture, unsigned int face)
  {
    return editTextureSection().generateMipmap(texture, face);
  }
  // The canvas pixels (its viewport rectangle, else all) into a vertex buffer of one 3- or
  // 4-value attribute of bytes or floats, through a pixel-pack buffer.
  bool copyData(const OvCanvas& source, OvVertexBuffer& destination);
  // Not implemented: each writes its "Not yet implemented." line to the standard output and
  // returns false.
  bool uploadData(const OvVertexBuffer& buffer);
  bool uploadData(const OvIndexBuffer& buffer);
  bool downloadData(const OvVertexBuffer& buffer);
  bool downloadData(const OvIndexBuffer& buffer);

  // Texture section. Unit indices are not checked: callers keep them below getNbTextureUnits().
  OvTextureSection& editTextureSection()
  {
    markStateChanged();
    return mTextureSection;
  }
  const OvTextureSection& getTextureSection() const { return mTextureSection; }
  void setTextureUnitState(unsigned int unit, const OvTextureUnitState& state);
  const OvTextureUnitState* getTextureUnitState(unsigned int unit) const;
  void setTextureUnitEnabled(unsigned int unit, bool enabled);
  bool isTextureUnitEnabled(unsigned int unit) const;
  void enableTextureUnit(unsigned int unit) { setTextureUnitEnabled(unit, true); }
  void disableTextureUnit(unsigned int unit) { setTextureUnitEnabled(unit, false); }
  unsigned getNbTextureUnits() const { return mTextureSection.getNbTextureUnits(); }
  unsigned getNbEnabledTextureUnits() const { return mTextureSection.getNbEnabledTextureUnits(); }
  void enableTexturing() { editTextureSection().enable(); }
  void disableTexturing() { editTextureSection().disable(); }
  void setTexturingEnabled(bool enabled) { editTextureSection().setEnabled(enabled); }
  bool isTexturingEnabled() const { return mTextureSection.isEnabled(); }
  // "DefaultActivation" is ignored.
  void setDefaultTexturingActivation(OvFoundation::OvActivationState a)
  {
    editTextureSection().setDefaultActivation(a);
  }
  OvFoundation::OvActivationState getDefaultTexturingActivation() const
  {
    return mTextureSection.getDefaultActivation();
  }
  void enableTextureCheck() { editTextureSection().enableCheck(); }
  void disableTextureCheck() { editTextureSection().disableCheck(); }
  bool isTextureCheckEnabled() const { return mTextureSection.isCheckEnabled(); }
  uint32_t getTextureMemoryBound() const { return mTextureSection.getTextureMemoryBound(); }
  uint32_t getTextureMemoryUsed() const { return mTextureSection.getTextureMemoryUsed(); }

  // Primitive section. drawPrimitive applies the program section when programs are active,
  // then the primitive section, then draws the primitive set last (nothing without one).
  OvPrimitiveSection& editPrimitiveSection() { return mPrimitiveSection; }
  const OvPrimitiveSection& getPrimitiveSection() const { return mPrimitiveSection; }
  void setPrimitive(const OvPrimitive& primitive) { mPrimitiveSection.setPrimitive(&primitive); }
  const OvPrimitive* getPrimitive() const { return mPrimitiveSection.getPrimitive(); }
  void drawPrimitive();
  // Nothing is drawn for a count of 0.
  void drawPrimitiveInstanced(uint32_t count);

  // Text section: draws a text in 3D with the current transform.
  void drawText(const OvText& text);
  OvTextSection& editTextSection()
  {
    markStateChanged();
    return *mTextSection;
  }
  const OvTextSection& getTextSection() const { return *mTextSection; }

  OvMaterialSection& editMaterialSection()
  {
    markStateChanged();
    return mMaterialSection;
  }
  const OvMaterialSection& getMaterialSection() const { return mMaterialSection; }
  void setMaterial(const OvMaterial& material) { editMaterialSection().setMaterial(material); }
  const OvMaterial* getMaterial() const { return mMaterialSection.getMaterial(); }
  void setColorTrackMode(OvMaterial::OvColorTrackMode mode) { editMaterialSection().setColorTrackMode(mode); }
  int getColorTrackMode() const { return mMaterialSection.getColorTrackMode(); }

  OvProgramSection& editProgramSection()
  {
    markStateChanged();
    return mProgramSection;
  }
  const OvProgramSection& getProgramSection() const { return mProgramSection; }
  void setProgram(OvProgramLabelState* labelState, OvAutoParameterSet* set)
  {
    editProgramSection().setProgram(labelState, set);
  }
  void setProgramEnabled(bool enabled) { editProgramSection().setEnabled(enabled); }
  bool isProgramEnabled() const { return mProgramSection.isEnabled(); }
  void setProgramLabel(const std::string& name) { editProgramSection().setLabel(name); }
  void setProgramLabelId(int id) { editProgramSection().setLabelId(id); }
  int getProgramLabelId() const { return mProgramSection.getLabelId(); }
  const OvAutoParameterSet* getProgramParameters() const { return mProgramSection.getProgramParameters(); }
  const OvMetaProgram* getMetaProgram() const { return mProgramSection.getMetaProgram(); }
  int getDefaultProgramActivation() const { return mProgramSection.getDefaultActivation(); }
  int getDefaultProgramStateQuality() const { return mProgramSection.getDefaultProgramStateQuality(); }
  const std::string& getProgramLabel() const { return mProgramSection.getLabel(); }
  void setDefaultProgramStateQuality(int quality) { editProgramSection().setDefaultProgramStateQuality(quality); }
  // 2 (default activation) is ignored.
  void setDefaultProgramActivation(int activation) { editProgramSection().setDefaultActivation(activation); }
  OvStructParameter* extractProgramParameters(OvMetaProgram* metaProgram) const
  {
    return mProgramSection.extractProgramParameters(metaProgram);
  }

  // The device's tracked-state evaluator.
  const OvState& getState() const { return mState; }
  OvState& editState()
  {
    markStateChanged();
    return mState;
  }

  OvLODFadeMode getLODFadeMode() const { return mLODFadeMode; }
  void setLODFadeMode(OvLODFadeMode mode)
  {
    if (mode != mLODFadeMode)
      markStateChanged();
    mLODFadeMode = mode;
  }
  float getLODFadeValue() const { return mLODFadeValue; }
  void setLODFadeValue(float value)
  {
    if (!(value == mLODFadeValue))
      markStateChanged();
    mLODFadeValue = value;
  }
  double getFrameTime() const { return mFrameTime; }
  void setFrameTime(double time)
  {
    if (!(time == mFrameTime))
      markStateChanged();
    mFrameTime = time;
  }
  double getSceneTime() const { return mSceneTime; }
  void setSceneTime(double time)
  {
    if (!(time == mSceneTime))
      markStateChanged();
    mSceneTime = time;
  }

  const OvCanvas* getCanvas() const { return mCanvas; }
  OvCanvas* editCanvas() { return mCanvas; }
  const OvGraphicsDeviceFormat* getGraphicsDeviceFormat() const { return mFormat; }
  const OvGraphicsBoard* getBoard() const { return mBoard; }
  void* getDeviceRenderingContext() const { return mHandles.renderingContext; }
  OvGraphicsDevicePImp* getPlatformImplementation() const { return mPImp.editPointer(); }
  OvPlatformHandles& editPlatformHandles() { return mHandles; }
  const OvPlatformHandles& getPlatformHandles() const { return mHandles; }

  bool isActive() const { return (mFlags & eActive) != 0; }
  bool isRenderingContextOwned() const { return (mFlags & eContextOwned) != 0; }
  // For the platform layer only: a device borrowed to read the GPU information.
  void setActiveFlag(bool active) { mFlags = active ? (mFlags | eActive) : (mFlags & ~eActive); }

  const std::string& getName() const { return mName; }
  void setName(const std::string& name) { mName = name; }

  // Drawing has one mode: setting another changes nothing.
  enum OvDeviceDrawMode : int32_t
  {
    eDefaultDrawMode = 0
  };
  void setDrawMode(OvDeviceDrawMode) {}
  int getDrawMode() const { return 0; }
  void checkAPIError() {}

  virtual ~OvGraphicsDevice();
  OvGraphicsDevice(const OvGraphicsDevice&) = delete;
  OvGraphicsDevice& operator=(const OvGraphicsDevice&) = delete;

  // Builds a device that is never initialised, for the platform layer's own use.
  static OvGraphicsDevice* createTemporaryDevice() { return new OvGraphicsDevice; }

  void makeCurrent();
  void releaseCurrent();

protected:
  OvGraphicsDevice();

private:
  OvColorCanvasUnit& colorUnit() { return editCanvasSection().editColorUnit(); }
  const OvColorCanvasUnit& getColorUnit() const { return mCanvasSection.getColorUnit(); }
  OvDepthCanvasUnit& depthUnit() { return editCanvasSection().editDepthUnit(); }
  const OvDepthCanvasUnit& getDepthUnit() const { return mCanvasSection.getDepthUnit(); }
  OvStencilCanvasUnit& stencilUnit() { return editCanvasSection().editStencilUnit(); }
  const OvStencilCanvasUnit& getStencilUnit() const { return mCanvasSection.getStencilUnit(); }
  // The activations' work past the already-held defaults answered inline.
  void applyAlphaFunctionActivation(OvFoundation::OvActivationState activation);
  void applyColorFunctionActivation(OvFoundation::OvActivationState activation);
  void applyDepthFunctionActivation(OvFoundation::OvActivationState activation);
  void applyOffsetFunctionActivation(OvFoundation::OvActivationState activation);
  void applyAlphaToCoverageActivation(OvFoundation::OvActivationState activation);
  // The text section's making (into its slot among the sections) and its end, beside the text
  // classes (FontPackage/Src/OvGraphicsDeviceText.cpp), as drawText is.
  void createTextSection();
  void destroyTextSection();

  enum : uint32_t
  {
    eActive = 1,
    eContextOwned = 2
  };

  OvLODFadeMode mLODFadeMode;
  float mLODFadeValue;
  double mFrameTime;
  double mSceneTime;
  OvCanvas* mCanvas;
  OvGraphicsDeviceFormat* mFormat;
  OvGraphicsBoard* mBoard;
  OvGraphicsDeviceSection* mSections[cNbSections];
  OvCanvasSection mCanvasSection;
  OvTransformSection mTransformSection;
  OvLightSection mLightSection;
  OvMaterialSection mMaterialSection;
  OvTextureSection mTextureSection;
  OvPrimitiveSection mPrimitiveSection;
  OvProgramSection mProgramSection;
  // Owned; a pointer so that the device's header needs none of the text classes.
  OvTextSection* mTextSection;
  OvState mState;
  uint32_t mDefaultSynchronizationState;
  uint32_t mDefaultInitializationState;
  uint32_t mDefaultClearOrder;
  OvFoundation::OvRCPointer<OvGraphicsDevicePImp> mPImp;
  OvPlatformHandles mHandles;
  uint32_t mFlags;
  // The draw-state stamp and the device's serial (see getStateStamp).
  uint64_t mStateStamp = 1;
  const uint64_t mSerial;
  uint64_t mRenderedShader = 0;
  uint64_t mRenderedShaderStamp = 0;
  std::string mName;
  const OvEnvironment* mEnvironment;
  uint32_t mEnvironmentVersion;
  int mSwapInterval = 1;
};

#undef OV_DEVICE_FUNCTION_FAMILY

} // namespace OvGraphics
