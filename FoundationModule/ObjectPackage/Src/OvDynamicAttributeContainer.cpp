/*
 * Stores a list of values for one named attribute and clears the elements whose object is
 * destroyed. The modifying methods resolve the index, change mValues, and then adjust the watches
 * on the referenced objects. One connection serves an object however many elements refer to it, so
 * it is dropped only when the last of them is gone. On a destruction signal objectModifiedSlot
 * sets the matching elements to null and keeps their places, so the indices of the others do not
 * shift.
 */
#include "ObjectPackage/OvDynamicAttributeContainer.h"

#include "ObjectPackage/OvDynamicAttribute.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSlot.h"

#include <algorithm>
#include <utility>

using namespace OvFoundation;

namespace {

typedef OvSlot4<OvDynamicAttributeContainer, const OvObject*, OvObjectModificationType, const std::string&, unsigned>
    OvWatchSlot;

// Stands for the last element when reading, setting or removing; addValue takes it as any index
// past the end and appends.
const unsigned cLastIndex = ~0u;

} // namespace

OvDynamicAttributeContainer::OvDynamicAttributeContainer(const OvObject* object, const std::string& name,
                                                         const OvField& defaultValue, bool readOnly, bool transient)
  : mObject(object)
  , mReadOnly(readOnly)
  , mTransient(transient)
  , mDefaultValue(defaultValue)
  , mName(name)
{
}

// The receiver part takes the slots off the watched objects' signals.
OvDynamicAttributeContainer::~OvDynamicAttributeContainer()
{
  // Tells a running objectModifiedSlot, through a flag on its stack, that its members are gone.
  if (mEnded != nullptr)
    *mEnded = true;
}

const OvType* OvDynamicAttributeContainer::getValueOvType() const
{
  // The type comes from the default value, not from the elements, so it is known for an empty list
  // as well.
  return mDefaultValue.isEmpty() ? nullptr : mDefaultValue.getOvType();
}

const std::type_info& OvDynamicAttributeContainer::getValueRTTIType() const
{
  return mDefaultValue.getRTTIType();
}

bool OvDynamicAttributeContainer::resolveIndex(unsigned index, unsigned& resolved) const
{
  const unsigned count = static_cast<unsigned>(mValues.size());
  // With 3 values, index 2 gives 2, cLastIndex gives 2, and 3 fails. With none, cLastIndex fails
  // too, which avoids count - 1 wrapping round.
  if (index < count) {
    resolved = index;
    return true;
  }
  if (index == cLastIndex && count > 0) {
    resolved = count - 1;
    return true;
  }
  return false;
}

void OvDynamicAttributeContainer::watch(OvObject* referenced) const
{
  if (referenced == nullptr)
    return;
  OvDynamicAttributeContainer* self = const_cast<OvDynamicAttributeContainer*>(this);
  // A second connection for the same object is refused as a duplicate.
  referenced->editModifiedSignal().connect(OvWatchSlot(self, &OvDynamicAttributeContainer::objectModifiedSlot));
}

void OvDynamicAttributeContainer::releaseWatch(OvObject* referenced) const
{
  if (referenced == nullptr)
    return;
  // Call this after mValues has changed: an element that still refers to the object keeps the
  // watch, as it needs the signal too.
  for (const OvField& element : mValues)
    if (OvDynamicAttribute::getReferencedObject(element) == referenced)
      return;
  OvDynamicAttributeContainer* self = const_cast<OvDynamicAttributeContainer*>(this);
  referenced->editModifiedSignal().disconnect(OvWatchSlot(self, &OvDynamicAttributeContainer::objectModifiedSlot));
}

bool OvDynamicAttributeContainer::getValue(const OvObject* /*object*/, OvField& value, unsigned index) const
{
  unsigned resolved = 0;
  if (!resolveIndex(index, resolved))
    return false;
  value = mValues[resolved];
  return true;
}

bool OvDynamicAttributeContainer::setValue(OvObject* /*object*/, const OvField& value, unsigned index) const
{
  unsigned resolved = 0;
  if (!resolveIndex(index, resolved))
    return false;
  // Read before the element is overwritten. If value refers to the same object, releaseWatch finds
  // it in the list and keeps the connection.
  OvObject* previous = OvDynamicAttribute::getReferencedObject(mValues[resolved]);
  mValues[resolved] = OvDynamicAttribute::toStore(value);
  releaseWatch(previous);
  watch(OvDynamicAttribute::getReferencedObject(mValues[resolved]));
  return true;
}

bool OvDynamicAttributeContainer::editValue(OvObject* object, OvField& value, unsigned index) const
{
  return getValue(object, value, index);
}

bool OvDynamicAttributeContainer::getNbValues(const OvObject* /*object*/, unsigned& count) const
{
  count = static_cast<unsigned>(mValues.size());
  return true;
}

bool OvDynamicAttributeContainer::addValue(OvObject* /*object*/, const OvField& value, unsigned index) const
{
  const OvField stored = OvDynamicAttribute::toStore(value);
  // An index equal to the size inserts at the end; a larger one appends. With 3 values, 1 inserts
  // before the second, while 3 and 7 both add a fourth.
  if (index <= mValues.size())
    mValues.insert(mValues.begin() + index, stored);
  else
    mValues.push_back(stored);
  watch(OvDynamicAttribute::getReferencedObject(stored));
  return true;
}

bool OvDynamicAttributeContainer::removeValue(OvObject* /*object*/, OvField& value, unsigned index, bool /*flag*/) const
{
  unsigned resolved = 0;
  if (!resolveIndex(index, resolved))
    return false;
  // The removed element is handed back, as every caller by name expects of the removal.
  OvField removed = std::move(mValues[resolved]);
  OvObject* previous = OvDynamicAttribute::getReferencedObject(removed);
  // Erased before the watch is released, or releaseWatch would still count this place in the list.
  mValues.erase(mValues.begin() + resolved);
  releaseWatch(previous);
  value = std::move(removed);
  return true;
}

void OvDynamicAttributeContainer::objectModifiedSlot(const OvObject* object, OvObjectModificationType type,
                                                     const std::string& /*name*/, unsigned /*index*/)
{
  if (type != eObjectDestroyed && type != eObjectDestroyRequested)
    return;
  const OvField none(static_cast<OvObject*>(nullptr));
  // Listeners of the variant with signal run inside setValue; the count is read afresh, and a
  // listener that removed this container ends the walk.
  bool ended = false;
  // The slot can be entered again from a listener inside setValue. The destructor sets only the
  // innermost flag, so each call keeps the outer one and passes the news on.
  bool* const outer = mEnded;
  mEnded = &ended;
  for (unsigned i = 0; i < mValues.size(); ++i) {
    // The walk goes on after a match, because several elements may refer to the same object.
    if (OvDynamicAttribute::getReferencedObject(mValues[i]) != object)
      continue;
    if (type == eObjectDestroyRequested) {
      setValue(const_cast<OvObject*>(mObject), none, i);
      // After the end no member may be touched, so mEnded is not restored and the watch is not
      // released here.
      if (ended) {
        if (outer != nullptr)
          *outer = true;
        return;
      }
    } else {
      // Written straight into the list, so listeners that setValue would run are not called for an
      // object already destroyed.
      mValues[i] = none;
    }
  }
  mEnded = outer;
  // setValue already released the watch; after a silent clearing it is released here.
  releaseWatch(const_cast<OvObject*>(object));
}
