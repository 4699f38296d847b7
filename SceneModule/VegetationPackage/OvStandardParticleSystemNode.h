#pragma once

#include "OvSceneExport.h"
#include "VegetationPackage/OvParticleSystemNode.h"

#include "MathPackage/OvColor.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvURL.h"

namespace OvScene {

// The general-purpose emitter: particles start on a disc around the emitter centre, leave it
// in a cone around the emitter axis, accelerate under the force, run through the colour list
// over their life and grow by the size slope; drawn as textured sprites. create(): centre
// (0, 0, 0), axis (0, 1, 0), radius 1, deviation 0.707 (single precision), life (2, 3), size
// and speed (1, 2), force (0, -5, 0), colours (1, 1, 1, 1) then (1, 1, 1, 0), slope 0, rate 50,
// endless. Stored as the attributes its type registers, the colours through "Colors" only
// ("StartColor" and "EndColor" are transient).
//
// Colour indices: below countColors() an entry, the all-ones index the last entry of a list
// that is not empty; any other index is invalid. The list may shrink below two entries; a
// particle then keeps its colour (no entry) or takes the only one.
//
// A setter given a value that is not a finite number reports it and changes nothing.
//
// Made by create() (or the type's factory), ended by destroy(). Main thread only.
class OV_SCENE_API OvStandardParticleSystemNode : public OvStdParticleSystemNode
{
public:
  static OvStandardParticleSystemNode* create();
  static OvStandardParticleSystemNode* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvStandardParticleSystemNode*>(object);
  }

  const OvFoundation::OvVec3<double>& getEmitterCenter() const { return mInitializer.getPlacer().getCenter(); }
  void setEmitterCenter(const OvFoundation::OvVec3<double>& center);
  // The normalised axis; a null axis gives the front direction (0, 0, -1).
  OvFoundation::OvVec3<double> getEmitterAxis() const { return mInitializer.getCone().getAxis(); }
  // Both the disc's and the cone's orientation.
  void setEmitterAxis(const OvFoundation::OvVec3<double>& axis);
  double getEmitterRadius() const { return mInitializer.getPlacer().getRadius(); }
  void setEmitterRadius(double radius);
  // Stored at single precision.
  double getEmitterDeviationAngle() const { return mInitializer.getCone().getDeviation(); }
  void setEmitterDeviationAngle(double angle);
  // Seconds, (minimum, maximum).
  OvFoundation::OvVec2<float> getLifeRange() const { return mInitializer.mLifeRange; }
  void setLifeRange(const OvFoundation::OvVec2<float>& range);
  OvFoundation::OvVec2<float> getSizeRange() const { return mInitializer.mSizeRange; }
  void setSizeRange(const OvFoundation::OvVec2<float>& range);
  OvFoundation::OvVec2<float> getSpeedRange() const { return mInitializer.mSpeedRange; }
  void setSpeedRange(const OvFoundation::OvVec2<float>& range);
  // Units per second squared.
  OvFoundation::OvVec3<float> getForce() const { return mAction.mForce; }
  void setForce(const OvFoundation::OvVec3<float>& force);
  // Size units per second.
  float getSizeSlope() const { return mAction.mSizeSlope; }
  void setSizeSlope(float slope);
  bool getRestoreOnDeath() const { return isRestoreOnDeath(); }

  unsigned countColors() const { return unsigned(mAction.mColors.size()); }
  // An invalid index answers a default colour (1, 1, 1, 1) shared by every node, never an
  // entry; what a caller writes there through editColor is dropped at the next call.
  const OvFoundation::OvColor& getColor(unsigned index) const;
  OvFoundation::OvColor& editColor(unsigned index);
  // Before the entry at the index; appended for an index past the end. True unless refused.
  bool insertColor(const OvFoundation::OvColor& color, unsigned index);
  // The entry removed, or OvColor::black (nothing changed) for an invalid index. The flag is
  // ignored.
  OvFoundation::OvColor removeColorByIndex(unsigned index, bool flag = false);
  // The previous colour, announced as an element change of "Colors" at the resolved index;
  // a default colour, without announcement or change, for an invalid index.
  OvFoundation::OvColor replaceColor(const OvFoundation::OvColor& color, unsigned index);
  // The first and last entries. On an empty list the getters answer the default colour and
  // the setters add the entry.
  const OvFoundation::OvColor& getStartColor() const;
  void setStartColor(const OvFoundation::OvColor& color);
  const OvFoundation::OvColor& getEndColor() const;
  void setEndColor(const OvFoundation::OvColor& color);
  // True for an index that names an entry (see above).
  bool isColorIndex(unsigned index) const;

  // The first texture's image URL relative to the thread's resource directory, or the null
  // URL without a texture.
  OvFoundation::OvURL getTextureURL() const;
  // A mipmapped (nearest level), linear, edge-clamped texture from the URL (absolute against
  // the thread's resource directory); none when it cannot be made. The URL held already
  // changes nothing.
  void setTextureURL(const OvFoundation::OvURL& url);

  // A living particle that leaves the local bound invalidates it.
  void update(double time) override;
  // Every attribute of the node, its parents' included (the shader with them).
  OvNodeInterface* clone(bool deep) const override;

  OV_CLASS_REGISTRATION(OvStandardParticleSystemNode)

protected:
  OvStandardParticleSystemNode();

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;
  // A box of edge s = max(slope * largest size, 0) / 2 + max(longest life * largest speed, 0)
  // around the emitter centre, with every living particle (position +- size) merged in.
  void evaluateLocalBound() const override;

private:
  // The entry the index names, or the colour count for an invalid index.
  unsigned resolveColorIndex(unsigned index) const;
  void boundChanged()
  {
    if (mAutomaticBound)
      invalidateBound();
  }
};

} // namespace OvScene
