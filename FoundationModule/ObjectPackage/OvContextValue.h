#pragma once

#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObjectModificationType.h"
#include "OvFoundationExport.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace OvFoundation {

class OvObject;

// A value kept per context object (a scene view or a scene pass, say), with a default for a
// context met for the first time. The holder listens to each context's modification signal and
// drops that context's entry when the context is destroyed, so that no entry outlives its key.
// The keys are compared by address only and never dereferenced except to reach their signal.
//
// Instances: int and double. Not locked: one thread uses a holder and its contexts.
template <class T> class OV_FOUNDATION_API OvContextValue : public OvHasSlots
{
public:
  explicit OvContextValue(const T& defaultValue = T());
  // The copy listens to the contexts it copied, so that it forgets them too.
  OvContextValue(const OvContextValue& other);
  OvContextValue& operator=(const OvContextValue& other);
  ~OvContextValue() override;

  // The entry of the context, made with the default value when there is none; a null context
  // has an entry of its own, dropped only with the holder. The reference holds until the
  // holder's next entry is made or dropped. A context among the entries held in place is found
  // here, without a call: a traversal asks once a node and view.
  T& edit(const OvObject* context)
  {
    if (!mSpilled)
      for (unsigned i = 0; i < mNbValues; ++i)
        if (mInline[i].first == context)
          return mInline[i].second;
    return editEntry(context);
  }
  // The entry's value without making an entry: the default for an unknown context.
  T get(const OvObject* context) const;

  const T& getDefaultValue() const { return mDefaultValue; }
  unsigned getNbValues() const { return mNbValues; }
  // Forgets every context.
  void clear();

private:
  // edit for a context held on the heap or not known yet.
  T& editEntry(const OvObject* context);
  void listen(const OvObject* context);
  void forget(const OvObject* context);
  void contextModified(const OvObject* emitter, OvObjectModificationType type, const std::string& name, unsigned index);

  typedef std::pair<const OvObject*, T> OvEntry;
  static const unsigned cNbInlineEntries = 4;

  // A holder knows a handful of views: their entries live in the holder itself, read where
  // its owner is read, and only a fifth view moves them all to the heap.
  OvEntry* begin() { return mSpilled ? mOverflow.data() : mInline; }
  OvEntry* end() { return begin() + mNbValues; }
  const OvEntry* begin() const { return mSpilled ? mOverflow.data() : mInline; }
  const OvEntry* end() const { return begin() + mNbValues; }
  OvEntry* find(const OvObject* context);
  const OvEntry* find(const OvObject* context) const;
  OvEntry& insert(const OvObject* context);
  void erase(OvEntry* entry);
  void copyValues(const OvContextValue& other);

  // The count and the place of the entries lie beside the inline entries: a look-up reads
  // them together.
  unsigned mNbValues = 0;
  bool mSpilled = false;
  OvEntry mInline[cNbInlineEntries];
  T mDefaultValue;
  std::vector<OvEntry> mOverflow;
  // The contexts whose signal holds this holder's slot: once each, until the holder forgets
  // them or they end.
  std::set<const OvObject*> mConnected;
};

extern template class OvContextValue<int>;
extern template class OvContextValue<double>;

} // namespace OvFoundation
