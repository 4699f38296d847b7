#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "SceneGraphPackage/OvNodeDecorator.h"

#include <boost/dynamic_bitset.hpp>

#include <deque>

namespace OvScene {

// Turns the group it decorates into a switch. A child is selected exactly when its ignored
// flag is clear, so traversal, culling, actions and picking skip the others without knowing
// of the switch; the decorator keeps no selection of its own, and whatever sets a child's
// ignored flag changes the selection.
//
// The decorator also keeps an ordered list of presets, bit sets whose bit i selects child i,
// and the index of the preset last asked for (which may name no preset). Child indices at or
// past the number of children are ignored everywhere. Rendering and update thread only.
class OV_SCENE_API OvSwitchDecorator : public OvNodeDecorator
{
public:
  typedef boost::dynamic_bitset<unsigned long> OvPreset;
  typedef std::deque<OvPreset> OvPresets;

  OvSwitchDecorator() = default;

  // False for an index past the children.
  bool isSelected(unsigned index) const;
  void select(unsigned index) { setSelected(index, true); }
  void unselect(unsigned index) { setSelected(index, false); }
  void setSelected(unsigned index, bool selected);
  // Every child unselected, in index order, then the given one selected; an index past the
  // children leaves none selected.
  void selectExclusive(unsigned index);

  // Child i is bit (i mod 32) of word (i div 32). getSelectionMask sets the bits of the
  // selected children and clears none: pass getMaskArraySize() words set to 0.
  // setSelectionMask reads a bit for every child.
  void getSelectionMask(unsigned int* mask) const;
  void setSelectionMask(const unsigned int* mask);
  // (children - 1) div 32 + 1 words; 0 without children.
  unsigned getMaskArraySize() const;

  const OvPresets& getPresets() const { return mPresets; }
  // Replaces the list; the preset the current index names, if any, is applied. The index
  // stays.
  void setPresets(const OvPresets& presets);
  // Applies the preset of that index when there is one; the index is stored in every case.
  void usePreset(unsigned index);
  // Applies the bits: child i takes bit i, children past the last bit are unselected, bits
  // past the last child are not used. The list and the index stay.
  void usePreset(const OvPreset& bits);
  // The current index while it names a preset, else 0.
  unsigned getPreset() const;

  static OvSwitchDecorator* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvSwitchDecorator*>(object); }
  OV_CLASS_REGISTRATION(OvSwitchDecorator)

protected:
  ~OvSwitchDecorator() override = default;

  // The type version, "presets" (one quoted string of '0' and '1' per preset, the highest
  // child first), "current", then the decorator's record: the switch's own fields come
  // first.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  // The presets read replace those held; a record without presets (a version-0 one) leaves
  // none. A string that is no run of '0' and '1' reads as an empty preset. Once the group is
  // read, the current preset, when it names one, is applied.
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  static void registerDecorator();
  static void unregisterDecorator();

  OvPresets mPresets;
  unsigned mCurrentPreset = 0;
};

} // namespace OvScene
