#pragma once

#include "GraphicsPackage/OvCanvasSection.h"
#include "GraphicsPackage/OvGraphicsDevicePImp.h"
#include "GraphicsPackage/OvMaterialSection.h"
#include "GraphicsPackage/OvProgramSection.h"
#include "GraphicsPackage/OvState.h"

#include <cstdint>
#include <string>

namespace OvGraphics {

class OvBufferObject;
class OvCanvas;
class OvFence;
class OvGraphicsBoard;
class OvGraphicsDeviceFormat;
class OvMetaProgram;
class OvProgramLabelState;
class OvAutoParameterSet;
class OvStructParameter;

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
  void resizeCanvasBuffers();
  void bindCanvasAttachedTexture();
  void releaseCanvasAttachedTexture();

  static void readGPUInformation();

  void synchronizeState(uint32_t mask = cDefaultSynchronizationOrder);
  void initializeState(uint32_t mask);
  void initializeState();
  void removeState();
  // Null for a section that does not exist.
  OvGraphicsDeviceSection* editSection(OvSectionId id);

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
  // By the buffer's lock context: eDeviceWrite copies the canvas's colour pixels into the
  // buffer's device memory (created when missing); eRead maps that memory for reading, or
  // unmaps it when already reading. False for other modes or without pixel-buffer objects.
  bool copyData(const OvCanvas& source, OvBufferObject& destination);

  OvCanvasSection& editCanvasSection() { return mCanvasSection; }
  const OvCanvasSection& getCanvasSection() const { return mCanvasSection; }

  OvMaterialSection& editMaterialSection() { return mMaterialSection; }
  const OvMaterialSection& getMaterialSection() const { return mMaterialSection; }
  void setMaterial(const OvMaterial& material) { mMaterialSection.setMaterial(material); }
  const OvMaterial* getMaterial() const { return mMaterialSection.getMaterial(); }
  void setColorTrackMode(OvMaterial::OvColorTrackMode mode) { mMaterialSection.setColorTrackMode(mode); }
  int getColorTrackMode() const { return mMaterialSection.getColorTrackMode(); }

  OvProgramSection& editProgramSection() { return mProgramSection; }
  const OvProgramSection& getProgramSection() const { return mProgramSection; }
  void setProgram(OvProgramLabelState* labelState, OvAutoParameterSet* set)
  {
    mProgramSection.setProgram(labelState, set);
  }
  void setProgramEnabled(bool enabled) { mProgramSection.setEnabled(enabled); }
  void setProgramLabel(const std::string& name) { mProgramSection.setLabel(name); }
  const std::string& getProgramLabel() const { return mProgramSection.getLabel(); }
  void setDefaultProgramStateQuality(int quality) { mProgramSection.setDefaultProgramStateQuality(quality); }
  // 2 (default activation) is ignored.
  void setDefaultProgramActivation(int activation) { mProgramSection.setDefaultActivation(activation); }
  OvStructParameter* extractProgramParameters(OvMetaProgram* metaProgram) const
  {
    return mProgramSection.extractProgramParameters(metaProgram);
  }

  // The device's tracked-state evaluator.
  const OvState& getState() const { return mState; }
  OvState& editState() { return mState; }

  OvLODFadeMode getLODFadeMode() const { return mLODFadeMode; }
  void setLODFadeMode(OvLODFadeMode mode) { mLODFadeMode = mode; }
  float getLODFadeValue() const { return mLODFadeValue; }
  void setLODFadeValue(float value) { mLODFadeValue = value; }
  double getFrameTime() const { return mFrameTime; }
  void setFrameTime(double time) { mFrameTime = time; }
  double getSceneTime() const { return mSceneTime; }
  void setSceneTime(double time) { mSceneTime = time; }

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
  OvMaterialSection mMaterialSection;
  OvProgramSection mProgramSection;
  OvState mState;
  uint32_t mDefaultSynchronizationState;
  uint32_t mDefaultInitializationState;
  uint32_t mDefaultClearOrder;
  OvFoundation::OvRCPointer<OvGraphicsDevicePImp> mPImp;
  OvPlatformHandles mHandles;
  uint32_t mFlags;
  std::string mName;
};

} // namespace OvGraphics
