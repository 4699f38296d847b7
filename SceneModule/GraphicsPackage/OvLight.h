#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"

#include <cstdint>

namespace OvGraphics {

class OvFrameBuffer;

// One light source of the fixed-function lighting model. Every setter, and
// editShadowParameter, raises the version: the light units send a light again only when its
// version changed. Positions and directions are in the space that the current viewpoint's
// inverse matrix carries into eye coordinates.
class OV_SCENE_API OvLight : public OvGraphicsObject
{
public:
  enum OvLightType : int32_t
  {
    eSpot = 0,
    eDirectional = 1,
    ePoint = 2,
    eAmbient = 3,
    eNbLightTypes = 4
  };

  // The number of shadow splits a shadow parameter holds.
  static const uint32_t cMaxSplit = 8;
  // The largest cut-off: the single-precision value one unit in the last place below pi/2.
  static constexpr float cMaxCutOff = 1.5707963f;
  static constexpr float cMaxBeamWidth = 180.0f;

  class OV_SCENE_API OvShadowSplitParameter
  {
  public:
    const OvFoundation::OvMat4<double>& getShadowBiasMatrix() const { return mShadowBiasMatrix; }
    void setShadowBiasMatrix(const OvFoundation::OvMat4<double>& matrix) { mShadowBiasMatrix = matrix; }

  private:
    OvFoundation::OvMat4<double> mShadowBiasMatrix;
  };

  // How frame buffers are reached from here: the frame-buffer class installs these once it
  // is registered. Without them a shadow parameter keeps its pointer without a reference and
  // never finds a depth texture, so no light is then a shadow caster through its frame buffer.
  struct OvFrameBufferAccess
  {
    void (*addReference)(OvFrameBuffer&) = nullptr;
    // Drops one reference and destroys the frame buffer when none is left.
    void (*release)(OvFrameBuffer&) = nullptr;
    bool (*hasDepthTexture)(const OvFrameBuffer&) = nullptr;
    OvFoundation::OvVec2<int> (*getSize)(const OvFrameBuffer&) = nullptr;
  };
  static OvFrameBufferAccess msFrameBufferAccess;

  // What shadow passes need of a light. Holds one reference on its frame buffer; copies take
  // their own.
  class OV_SCENE_API OvShadowParameter
  {
  public:
    OvShadowParameter() = default;
    OvShadowParameter(const OvShadowParameter& other);
    OvShadowParameter& operator=(const OvShadowParameter& other);
    ~OvShadowParameter();

    void setEnabled(bool enabled) { mEnabled = enabled; }
    bool getEnabledFlag() const { return mEnabled; }
    // The flag set, a frame buffer attached and that frame buffer holding a depth texture.
    bool isEnabled() const;
    void setFrameBuffer(OvFrameBuffer* frameBuffer);
    OvFrameBuffer* getFrameBuffer() const { return mFrameBuffer; }
    // The frame buffer's size when it holds a depth texture, otherwise (1, 1).
    const OvFoundation::OvVec2<int>& getPixelSize() const;
    // The caller keeps the count at most cMaxSplit.
    void setNbSplits(uint32_t count) { mNbSplits = count; }
    uint32_t getNbSplits() const { return mNbSplits; }
    // split below cMaxSplit; larger indices are ignored (the getter then answers the identity).
    void setShadowBiasMatrix(const OvFoundation::OvMat4<double>& matrix, uint32_t split);
    const OvFoundation::OvMat4<double>& getShadowBiasMatrix(uint32_t split) const;

  private:
    bool hasDepthTexture() const;

    bool mEnabled = false;
    uint32_t mNbSplits = 0;
    OvFrameBuffer* mFrameBuffer = nullptr;
    OvShadowSplitParameter mSplits[cMaxSplit];
    mutable OvFoundation::OvVec2<int> mPixelSize{1, 1};
  };

  static OvLight* create();

  // The setters below refuse, with a warning and nothing changed, a value that is not a
  // number; all but the clamped cut-off and beam width refuse infinities too.
  OvLightType getLightType() const { return mLightType; }
  // A value that is not one of the four types is ignored: the type indexes the name table.
  void setLightType(OvLightType type);
  float getIntensity() const { return mIntensity; }
  void setIntensity(float intensity);
  const OvFoundation::OvColor& getAmbient() const { return mAmbient; }
  void setAmbient(const OvFoundation::OvColor& color);
  const OvFoundation::OvColor& getDiffuse() const { return mDiffuse; }
  void setDiffuse(const OvFoundation::OvColor& color);
  const OvFoundation::OvColor& getSpecular() const { return mSpecular; }
  void setSpecular(const OvFoundation::OvColor& color);
  const OvFoundation::OvVec3<double>& getPosition() const { return mPosition; }
  void setPosition(const OvFoundation::OvVec3<double>& position);
  // Not normalised.
  OvFoundation::OvVec3<double> getDirection() const { return mDirection; }
  void setDirection(const OvFoundation::OvVec3<double>& direction);
  float getCutOff() const { return mCutOff; }
  // Radians, clamped to [0, cMaxCutOff].
  void setCutOff(float cutOff);
  float getBeamWidth() const { return mBeamWidth; }
  // Clamped to [0, 180]; OpenGL receives at most 128 as the spot exponent.
  void setBeamWidth(float beamWidth);
  const OvFoundation::OvVec3<float>& getAttenuation() const { return mAttenuation; }
  // Constant, linear, quadratic; a constant factor below 1 is raised to 1.
  void setAttenuation(const OvFoundation::OvVec3<float>& attenuation);

  void setShadowCaster(bool caster);
  const OvShadowParameter& getShadowParameter() const { return mShadowParameter; }
  OvShadowParameter& editShadowParameter();
  virtual bool isShadowCaster() const { return mShadowParameter.isEnabled(); }

  // Copies every field, the shadow parameter included, and raises the target's version.
  OvLight& operator=(const OvLight& other);

  using OvGraphicsObject::destroy;
  void destroy(bool flag) override { OvGraphicsObject::destroy(flag); }

  static OvLight* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvLight*>(object); }
  OV_CLASS_REGISTRATION(OvLight)
  static bool isClassInitialized() { return msType != nullptr; }

  ~OvLight() override;

protected:
  OvLight();
  OvLight(const OvLight& other);

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvLightType mLightType;
  float mIntensity;
  OvFoundation::OvColor mAmbient;
  OvFoundation::OvColor mDiffuse;
  OvFoundation::OvColor mSpecular;
  OvFoundation::OvVec3<double> mPosition;
  OvFoundation::OvVec3<double> mDirection;
  float mCutOff;
  float mBeamWidth;
  OvFoundation::OvVec3<float> mAttenuation;
  OvShadowParameter mShadowParameter;
};

OV_SCENE_API extern const char* gLightTypeNames[];

} // namespace OvGraphics
