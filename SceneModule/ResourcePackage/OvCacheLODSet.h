#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ResourcePackage/OvCacheLevelDescription.h"

#include "MathPackage/OvBox.h"
#include "ObjectPackage/OvRCPointer.h"

#include <string>
#include <vector>

namespace OvGraphics {

// What an object file stores in place of a heavy resource: its levels of detail (a URL and a
// size each, or an embedded preview), a bound and the loader item type of its pool. Read from
// a stream where another object is expected, a set stands aside for the managed resource of
// its largest level, which the resource manager then loads in the background.
class OV_SCENE_API OvCacheLODSet : public OvFoundation::OvObject, public OvFoundation::OvReferenceCounted
{
public:
  typedef std::vector<OvFoundation::OvRCPointer<OvCacheLevelDescription>> LevelVector;

  static OvCacheLODSet* create();
  static OvCacheLODSet* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvCacheLODSet*>(object); }

  // Clamped to the last level (all bits set while no level was chosen).
  unsigned getReferenceLevelIndex() const;
  void setReferenceLevelIndex(unsigned index) { mReferenceLevelIndex = index; }
  const OvCacheLevelDescription* getReferenceLevel() const { return getLevel(getReferenceLevelIndex()); }
  int getPoolIndex() const { return mPoolIndex; }
  void setPoolIndex(int index) { mPoolIndex = index; }
  const OvFoundation::OvBox<double>& getBound() const { return mBound; }
  void setBound(const OvFoundation::OvBox<double>& bound) { mBound = bound; }

  const LevelVector& getLevelDescriptions() const { return mLevels; }
  LevelVector& editLevelDescriptions() { return mLevels; }
  unsigned getNbLevels() const { return static_cast<unsigned>(mLevels.size()); }
  // Null for an index out of range.
  const OvCacheLevelDescription* getLevel(unsigned index) const;
  OvCacheLevelDescription* editLevel(unsigned index);
  // False for a null level; an index past the end appends.
  bool insertLevel(OvCacheLevelDescription* level, unsigned index);
  void removeLevel(unsigned index);
  void setLevel(OvCacheLevelDescription* level, unsigned index);

  int getCurrentLevelIndex() const { return mCurrentLevelIndex; }
  OvCacheLevelDescription* editCurrentLevel();

  // The creation step of the type in object streams: a set read where something else is
  // expected gives the resource of its largest level instead (see the class comment).
  static OvFoundation::OvObject* createObjectFromLODSet(OvFoundation::OvStream& stream,
                                                        const OvFoundation::OvType* expectedType);

  OV_CLASS_REGISTRATION(OvCacheLODSet)

protected:
  OvCacheLODSet() = default;
  ~OvCacheLODSet() override = default;

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  // The steps of read, in stream order. The reference: version 0 names its level by URL
  // (returned), later versions give the loader item type (null when refused) and an index.
  void readReference(OvFoundation::OvStream& stream, uint8_t version, std::string& referenceURL,
                     const OvFoundation::OvType*& type);
  void readBound(OvFoundation::OvStream& stream);
  // The levels, each followed from version 1 by its embedded resource, made into an item of
  // type when it is one this read alone made.
  void readLevels(OvFoundation::OvStream& stream, uint8_t version, const OvFoundation::OvType* type);
  // The index of the level named by referenceURL (version 0), or the last level when the
  // index read is out of range.
  void resolveReferenceLevel(uint8_t version, const std::string& referenceURL);

  unsigned mReferenceLevelIndex = ~0u;
  int mPoolIndex = -1;
  OvFoundation::OvBox<double> mBound;
  LevelVector mLevels;
  int mCurrentLevelIndex = -1;
};

} // namespace OvGraphics
