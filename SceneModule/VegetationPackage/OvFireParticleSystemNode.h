#pragma once

#include "OvSceneExport.h"
#include "VegetationPackage/OvParticleSystemNode.h"

#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvURL.h"

#include <vector>

namespace OvScene {

// The parameters both fire nodes share, over the template instance B (fire or fire zone):
// the emission settings, the cone's axis and deviation, the size and speed ranges, the smoke
// ratio, the texture by URL, the effects context's wind taken at every render, and a local
// bound that holds the emitter's reach and every living particle. Drawn by the fire command
// from a 3D texture (the soft-particle program's "USE_TEXTURE3D"). A setter of this class or
// of the two nodes given a value that is not a finite number reports it and changes nothing.
template <class B> class OvFireNodeBase : public B
{
public:
  // The normalised axis; a null axis gives the front direction (0, 0, -1).
  OvFoundation::OvVec3<double> getEmitterAxis() const { return this->mInitializer.getCone().getAxis(); }
  // Stored at single precision.
  double getEmitterDeviationAngle() const { return this->mInitializer.getCone().getDeviation(); }
  void setEmitterDeviationAngle(double angle);
  OvFoundation::OvVec2<float> getSizeRange() const { return this->mInitializer.mSizeRange; }
  void setSizeRange(const OvFoundation::OvVec2<float>& range);
  OvFoundation::OvVec2<float> getSpeedRange() const { return this->mInitializer.mSpeedRange; }
  void setSpeedRange(const OvFoundation::OvVec2<float>& range);
  float getSmokeRatio() const { return this->mInitializer.mSmokeRatio; }
  void setSmokeRatio(float ratio);
  bool getRestoreOnDeath() const { return this->isRestoreOnDeath(); }

  // The first texture's image URL relative to the thread's resource directory, or the null
  // URL without a texture.
  OvFoundation::OvURL getTextureURL() const;
  // A linear, edge-clamped texture from the URL (absolute against the thread's resource
  // directory); none when it cannot be made. The URL held already changes nothing.
  void setTextureURL(const OvFoundation::OvURL& url);

  // A living particle that leaves the local bound invalidates it.
  void update(double time) override;
  // The wind of the pass's effects context, then the template's render.
  void render(OvNodeRendererContext& context) override;

protected:
  OvFireNodeBase();

  // The bound step of the setters: only while the bound follows the particles.
  void boundChanged()
  {
    if (this->mAutomaticBound)
      this->invalidateBound();
  }
  // Every living particle, position +- size, merged into the local bound.
  void mergeParticles() const;
  // The reach of a particle from its start: half the largest size plus the largest speed.
  float getReach() const { return this->mInitializer.mSizeRange.y * 0.5f + this->mInitializer.mSpeedRange.y; }
  // The registered attributes of the node's own type, value by value, into `copy`.
  void copyOwnAttributes(OvFoundation::OvObject& copy) const;
};

OV_SCENE_EXTERN_TEMPLATE OvFireNodeBase<OvBaseFireParticleSystemNode>;
OV_SCENE_EXTERN_TEMPLATE OvFireNodeBase<OvBaseFireZoneParticleSystemNode>;

// Fire and smoke from a disc around the emitter centre. create(): rate 10, endless, radius 1,
// axis (0, 1, 0), deviation 0.707 (single precision), smoke ratio 0.5. Stored as the
// attributes its type registers.
//
// Made by create() (or the type's factory), ended by destroy(). Main thread only.
class OV_SCENE_API OvFireParticleSystemNode : public OvFireNodeBase<OvBaseFireParticleSystemNode>
{
public:
  static OvFireParticleSystemNode* create();
  static OvFireParticleSystemNode* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvFireParticleSystemNode*>(object);
  }

  const OvFoundation::OvVec3<double>& getEmitterCenter() const { return mInitializer.getPlacer().getCenter(); }
  void setEmitterCenter(const OvFoundation::OvVec3<double>& center);
  // Both the disc's and the cone's orientation.
  void setEmitterAxis(const OvFoundation::OvVec3<double>& axis);
  double getEmitterRadius() const { return mInitializer.getPlacer().getRadius(); }
  void setEmitterRadius(double radius);

  OvNodeInterface* clone(bool deep) const override;

  OV_CLASS_REGISTRATION(OvFireParticleSystemNode)

protected:
  OvFireParticleSystemNode() = default;

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;
  // A box of edge s = half the largest size + the largest speed around the emitter centre,
  // with every living particle merged in.
  void evaluateLocalBound() const override;
};

// Fire and smoke from zone positions (a burning area) plus an offset. create() as the fire
// node's, without centre and radius; the smoke size factor starts at 1. Stored as a
// "positionsField" array of the zone positions, then the attributes its type registers.
//
// Made by create() (or the type's factory), ended by destroy(). Main thread only.
class OV_SCENE_API OvFireZoneParticleSystemNode : public OvFireNodeBase<OvBaseFireZoneParticleSystemNode>
{
public:
  static OvFireZoneParticleSystemNode* create();
  static OvFireZoneParticleSystemNode* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvFireZoneParticleSystemNode*>(object);
  }

  const std::vector<OvFoundation::OvVec3<double>>& getZonePositions() const { return mZonePositions; }
  void setZonePositions(const std::vector<OvFoundation::OvVec3<double>>& positions);
  OvFoundation::OvVec3<double> getEmitterOffset() const { return mInitializer.getOffset(); }
  void setEmitterOffset(const OvFoundation::OvVec3<double>& offset);
  // The cone's orientation.
  void setEmitterAxis(const OvFoundation::OvVec3<double>& axis);
  double getOffsetFireSmoke() const { return mInitializer.mFireSmokeOffset; }
  void setOffsetFireSmoke(double offset);
  double getSmokeSizeFactor() const { return mInitializer.mSmokeSizeFactor; }
  void setSmokeSizeFactor(double factor);

  // The clone takes the registered attributes, the texture and the zone positions.
  OvNodeInterface* clone(bool deep) const override;

  OV_CLASS_REGISTRATION(OvFireZoneParticleSystemNode)

protected:
  OvFireZoneParticleSystemNode() = default;

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;
  // Null without zone positions; else their extent grown by s on each side and moved by the
  // offset, with every living particle merged in.
  void evaluateLocalBound() const override;

private:
  std::vector<OvFoundation::OvVec3<double>> mZonePositions;
};

} // namespace OvScene
