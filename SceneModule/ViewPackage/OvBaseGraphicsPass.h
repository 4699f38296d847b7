#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "MathPackage/OvVec2.h"
#include "ObjectPackage/OvRCPointer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OvFoundation {
class OvInputEvent;
}

namespace OvGraphics {

class OvGraphicsViewMultiPass;
class OvPassActivation;
class OvPassEventHandler;
class OvPixelFormat;

// The unit of rendering that a multipass view orders: a name, a priority that places it among
// its parent's sub-passes, an enabled switch, an optional per-view activation, a chain of
// input handlers and the rule that turns a relative size into pixels. Draws nothing itself.
// Holds one reference on each handler and on the activation.
class OV_SCENE_API OvBaseGraphicsPass : public OvGraphicsObject
{
public:
  enum OvResizeMode : int32_t
  {
    eDivisorPowerOfTwo = 0,
    eMultiplicatorOfTwo = 1,
    eFactor = 2,
    eNbResizeMode = 3
  };

  // What a pass factory fills and hands to configurePass. The pixel formats are not owned.
  struct OV_SCENE_API OvPassParameters
  {
    OvPassParameters(const std::string& name, float priority, int32_t width, int32_t height,
                     const std::string& programLabel, bool createFrameBuffer, bool reservedFlag, int32_t nbColorBuffers,
                     OvPixelFormat* colorPixelFormat, OvPixelFormat* zBufferPixelFormat,
                     OvPixelFormat* stencilPixelFormat, uint32_t outputMipmapAttachment, OvResizeMode resizeMode);

    std::string mName;
    float mPriority;
    int32_t mWidth;
    int32_t mHeight;
    std::string mProgramLabel;
    bool mCreateFrameBuffer;
    // Set by some callers, read by nobody.
    bool mReservedFlag;
    int32_t mNbColorBuffers;
    OvPixelFormat* mColorPixelFormat;
    OvPixelFormat* mZBufferPixelFormat;
    OvPixelFormat* mStencilPixelFormat;
    uint32_t mOutputMipmapAttachment;
    OvResizeMode mResizeMode;
  };

  static const char* const mscMainCameraPassName;

  // One component of a pass size in pixels from its parent's: a component above 0 is used as
  // it is; otherwise, with n its magnitude, the parent shifted right (at least 2), shifted
  // left (at least 2) or multiplied by n, by the mode. Computed without overflow: a result
  // beyond the 32-bit range is clamped to it.
  static int32_t computeSizeComponent(int32_t parent, int32_t size, OvResizeMode mode);
  static OvFoundation::OvVec2<int> computeSize(const OvFoundation::OvVec2<int>& parent,
                                               const OvFoundation::OvVec2<int>& size, OvResizeMode mode);

  const std::string& getName() const override { return mName; }
  void setName(const std::string& name) override;
  bool hasNameAttribute() const override { return true; }
  void setPriority(float priority) override { mPriority = priority; }
  float getPriority() const override { return mPriority; }

  virtual OvFoundation::OvVec2<int> mapToPass(const OvGraphicsViewMultiPass* view,
                                              const OvFoundation::OvVec2<int>& point) const;
  // A new vector; empty here.
  virtual std::vector<OvBaseGraphicsPass*> getSubPasses() const;
  // False for a disabled pass; else whether one handler, asked in list order, consumed it.
  virtual bool handleEvent(const OvFoundation::OvInputEvent& event, OvGraphicsViewMultiPass* view);
  // Empties the list, then appends the handler.
  virtual void setEventHandler(OvPassEventHandler* handler);
  // Null for an empty list; an index out of range gives the last handler.
  virtual OvPassEventHandler* editEventHandler(int index) const;
  virtual bool isEnabled() const { return mEnabled; }
  virtual void setEnabled(bool enabled) { mEnabled = enabled; }
  virtual bool renderStereoLeftAndRight() const { return mRenderStereoLeftAndRight; }
  virtual void setRenderStereoLeftAndRight(bool both) { mRenderStereoLeftAndRight = both; }

  void enable() { setEnabled(true); }
  void disable() { setEnabled(false); }
  bool isOutputAsPreviousPass() const { return mOutputAsPreviousPass; }
  void setOutputAsPreviousPass(bool output) { mOutputAsPreviousPass = output; }
  OvResizeMode getResizeMode() const { return mResizeMode; }
  void setResizeMode(OvResizeMode mode) { mResizeMode = mode; }

  OvPassActivation* getPassActivation() const { return mPassActivation.editPointer(); }
  void setPassActivation(OvPassActivation* activation);
  bool isPassActivation(const OvGraphicsViewMultiPass* view) const;

  // Inserted before the element at index when it is valid, else appended.
  void addEventHandler(OvPassEventHandler* handler, int index);
  unsigned getNbEventHandlers() const { return static_cast<unsigned>(mEventHandlers.size()); }
  // An index out of range removes the last handler.
  void removeEventHandler(int index);
  bool removeEventHandler(OvPassEventHandler* handler);
  void removeAllEventHandlers();

  // Registers the field type "ResizeMode" (values by the names "DivisorPowerOfTwo",
  // "MultiplicatorOfTwo", "Factor") once.
  static void staticInitializer();
  static void staticFinalizer() {}

  OV_CLASS_REGISTRATION(OvBaseGraphicsPass)
  // Null for a null object or an object of another class.
  static OvBaseGraphicsPass* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvBaseGraphicsPass*>(object); }

protected:
  OvBaseGraphicsPass();
  ~OvBaseGraphicsPass() override;
  // Copies the name, the priority and the enabled state only.
  OvBaseGraphicsPass& operator=(const OvBaseGraphicsPass& other);

  // The type version, the base object, then "name", "priority", "enabled" and
  // "stereoLeftAndRight". Every field is optional on reading; version 0 has no
  // "stereoLeftAndRight".
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvBaseGraphicsPass(const OvBaseGraphicsPass&) = delete;

  static void registerMembers(OvFoundation::OvClassRegistration<OvBaseGraphicsPass>& block);

  OvResizeMode mResizeMode;
  bool mRenderStereoLeftAndRight;
  // One reference on each handler, in call order.
  std::vector<OvFoundation::OvRCPointer<OvPassEventHandler>> mEventHandlers;
  bool mOutputAsPreviousPass;
  std::string mName;
  float mPriority;
  bool mEnabled;
  OvFoundation::OvRCPointer<OvPassActivation> mPassActivation;
};

} // namespace OvGraphics
