#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvSceneExport.h"
#include "ScenePassPackage/OvDecalManager.h"

#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvObject.h"

#include <cstdint>

namespace OvScene {

class OvDecal;

// The stream names of the positionings and of the memory policies, in value order.
OV_SCENE_API extern const char* gPositioningNames[5];
OV_SCENE_API extern const char* gMemoryPolicyNames[2];

// Everything that defines a decal: its anchor, size, normal and "up" direction, where the
// anchor sits on its rectangle, how its texture is laid, how long it lives and which manager
// recycles it. Setters keep the normal a unit vector and the direction a unit vector
// perpendicular to it (reading does not), and invalidate the decal that owns the set.
//
// The default set is made on first use (getDefault), together with the default manager it
// names; both live until the manager class is finalised. Rendering thread only.
class OV_SCENE_API OvDecalParameters : public OvFoundation::OvObject
{
  friend class OvDecal;
  friend class OvDecalManager;
  friend class OvFlatDecalTracer;
  friend class OvVolumeDecal;

public:
  enum OvPositioning : int32_t
  {
    eCenter = 0,
    eBottomLeft = 1,
    eBottomRight = 2,
    eTopLeft = 3,
    eTopRight = 4,
    eNbPositionings = 5
  };

  // A new copy of the default set (the class factory).
  static OvDecalParameters* create();
  // A new copy of `source`; without one, of the default set.
  static OvDecalParameters* create(const OvDecalParameters* source);
  // The library's default set, made on first call with the default manager.
  static const OvDecalParameters& getDefault();

  OvDecalParameters(const OvFoundation::OvVec3<double>& position, const OvFoundation::OvVec3<double>& size,
                    const OvFoundation::OvVec3<double>& normal, const OvFoundation::OvVec3<double>& direction,
                    OvPositioning positioning, const OvFoundation::OvVec2<double>& scale,
                    const OvFoundation::OvVec2<double>& sLimit, const OvFoundation::OvVec2<double>& tLimit,
                    bool managed, OvDecalManager::OvMemoryPolicy memoryPolicy, int timeLeft, bool fadeOutEnable,
                    unsigned int fadeOutDuration, OvDecalManager* decalManager);
  // A fresh object with the source's values; it belongs to no decal.
  OvDecalParameters(const OvDecalParameters& other);
  // Copies every value but the owning decal and the valid flag, then invalidates.
  OvDecalParameters& operator=(const OvDecalParameters& other);
  ~OvDecalParameters() override;

  const OvFoundation::OvVec3<double>& getPosition() const { return mPosition; }
  void setPosition(const OvFoundation::OvVec3<double>& position);
  const OvFoundation::OvVec3<double>& getSize() const { return mSize; }
  void setSize(const OvFoundation::OvVec3<double>& size);
  const OvFoundation::OvVec3<double>& getNormal() const { return mNormal; }
  // Normalised, then the direction is made perpendicular to it.
  void setNormal(const OvFoundation::OvVec3<double>& normal);
  const OvFoundation::OvVec3<double>& getDirection() const { return mDirection; }
  // Made perpendicular to the normal and of unit length; (0, 0, 0) when parallel to it.
  void setDirection(const OvFoundation::OvVec3<double>& direction);
  OvPositioning getPositioning() { return mPositioning; }
  OvPositioning getPositioning() const { return mPositioning; }
  void setPositioning(OvPositioning positioning);
  const OvFoundation::OvVec2<double>& getScale() const { return mScale; }
  void setScale(const OvFoundation::OvVec2<double>& scale);
  const OvFoundation::OvVec2<double>& getSLimit() const { return mSLimit; }
  void setSLimit(const OvFoundation::OvVec2<double>& limit);
  const OvFoundation::OvVec2<double>& getTLimit() const { return mTLimit; }
  void setTLimit(const OvFoundation::OvVec2<double>& limit);
  OvDecalManager::OvMemoryPolicy getMemoryPolicy() const { return mMemoryPolicy; }
  void setMemoryPolicy(OvDecalManager::OvMemoryPolicy policy) { mMemoryPolicy = policy; }
  int getTimeLeft() const { return mTimeLeft; }
  // Ignored while the set belongs to a managed decal (the manager counts the life down);
  // otherwise at least -1 (unlimited) is stored.
  void setTimeLeft(int timeLeft);
  bool isFadeOutEnable() const { return mFadeOutEnable; }
  void setFadeOutEnable(bool enable) { mFadeOutEnable = enable; }
  unsigned int getFadeOutDuration() const { return mFadeOutDuration; }
  void setFadeOutDuration(unsigned int duration) { mFadeOutDuration = duration; }
  bool isManaged() const { return mManaged; }
  bool isValid() const { return mValid; }
  const OvDecal* getAttached() const { return mAttachedDecal; }

  static OvDecalParameters* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvDecalParameters*>(object); }
  static const OvDecalParameters* cast(const OvFoundation::OvObject* object)
  {
    return dynamic_cast<const OvDecalParameters*>(object);
  }
  OV_CLASS_REGISTRATION(OvDecalParameters)

protected:
  // A copy of the default set.
  OvDecalParameters();

  void protectedSetTimeLeft(int timeLeft) { mTimeLeft = timeLeft; }
  void setManaged(bool managed) { mManaged = managed; }
  const OvDecalManager* getDecalManager() const { return mDecalManager; }
  OvDecalManager* editDecalManager() const { return mDecalManager; }
  void setDecalManager(OvDecalManager* manager) { mDecalManager = manager; }
  void validate() { mValid = true; }
  // Clears the valid flag, and the owning decal's with its bound.
  void invalidate();
  void setAttached(OvDecal* decal) { mAttachedDecal = decal; }
  // The direction becomes the unit component of itself perpendicular to the normal.
  void doOrthogonalBase();

  // Type version 0 and the fields "positionField" to "validField"; the managed flag and the
  // manager are not stored. Reading leaves the set unmanaged and keeps absent fields.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  // The default set is made with the values of the table itself, not copied from itself.
  struct OvDefaultTag
  {
  };
  explicit OvDecalParameters(OvDefaultTag);
  // Ends the default set; the next getDefault makes a new one (after the default manager
  // was destroyed).
  static void releaseDefault();
  void copyValues(const OvDecalParameters& other);

  static OvDecalParameters* msDefault;

  OvDecal* mAttachedDecal = nullptr;
  OvFoundation::OvVec3<double> mPosition{0.0, 0.0, 0.0};
  OvFoundation::OvVec3<double> mSize{1.0, 1.0, 1.0};
  OvFoundation::OvVec3<double> mNormal{0.0, 1.0, 0.0};
  OvFoundation::OvVec3<double> mDirection{0.0, 0.0, 1.0};
  OvPositioning mPositioning = eCenter;
  OvFoundation::OvVec2<double> mScale{1.0, 1.0};
  OvFoundation::OvVec2<double> mSLimit{0.0, 1.0};
  OvFoundation::OvVec2<double> mTLimit{0.0, 1.0};
  bool mManaged = true;
  OvDecalManager::OvMemoryPolicy mMemoryPolicy = OvDecalManager::eDelete;
  int32_t mTimeLeft = -1;
  bool mFadeOutEnable = true;
  uint32_t mFadeOutDuration = 1000;
  OvDecalManager* mDecalManager = nullptr;
  bool mValid = false;
};

} // namespace OvScene
