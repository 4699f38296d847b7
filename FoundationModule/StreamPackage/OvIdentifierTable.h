#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace OvFoundation {

class OvObject;

// A table from the identifiers of a file being read to the objects read under them. A writer
// numbers its objects from 1 upwards, so the identifiers of a file are small and dense: those
// below a bound that grows with the entries (twice the entries plus cFlatReserve) live in one
// flat array indexed by identifier, without a node per entry; any other, a file's large or
// sparse numbers, lives in a map, so that an identifier of two thousand million costs one
// entry and no memory in proportion. Every identifier is in exactly one of the two: when the
// array grows, the map's entries it now covers move into it. An identifier linked to null
// reads as absent, as a missing one does; negative identifiers are never held.
class OvIdentifierTable
{
public:
  static const std::size_t cFlatReserve = 4096;

  std::size_t size() const { return mSize; }
  bool empty() const { return mSize == 0; }
  // The slots of the flat array: at most four times the most entries held at once, plus
  // twice cFlatReserve and 2.
  std::size_t getFlatRoom() const { return mFlat.size(); }

  // The object of the identifier; null when there is none.
  OvObject* find(int32_t id) const
  {
    if (id < 0)
      return nullptr;
    const std::size_t index = static_cast<std::size_t>(id);
    if (index < mFlat.size())
      return mFlat[index];
    if (mSparse.empty())
      return nullptr;
    const auto entry = mSparse.find(id);
    return entry != mSparse.end() ? entry->second : nullptr;
  }

  // Links the identifier to the object, replacing an earlier link; null removes the entry.
  void set(int32_t id, OvObject* object)
  {
    if (id < 0)
      return;
    const std::size_t index = static_cast<std::size_t>(id);
    if (index >= mFlat.size() && index <= 2 * mSize + cFlatReserve)
      growTo(index);
    if (index < mFlat.size()) {
      OvObject*& slot = mFlat[index];
      mSize += (object != nullptr) - (slot != nullptr);
      slot = object;
      return;
    }
    if (object == nullptr) {
      mSize -= mSparse.erase(id);
      return;
    }
    const auto inserted = mSparse.emplace(id, object);
    if (inserted.second)
      ++mSize;
    else
      inserted.first->second = object;
  }

  // Unlinks every identifier of the object.
  void forget(const OvObject* object)
  {
    if (object == nullptr)
      return;
    for (OvObject*& slot : mFlat)
      if (slot == object) {
        slot = nullptr;
        --mSize;
      }
    for (auto entry = mSparse.begin(); entry != mSparse.end();)
      if (entry->second == object) {
        entry = mSparse.erase(entry);
        --mSize;
      } else
        ++entry;
  }

  void clear()
  {
    mFlat.clear();
    mSparse.clear();
    mSize = 0;
  }

  // Calls `visit(id, object)` for every entry: the flat ones in increasing order, then the
  // others in no particular order.
  template <class Visit> void forEach(Visit visit) const
  {
    for (std::size_t index = 0; index < mFlat.size(); ++index)
      if (mFlat[index] != nullptr)
        visit(static_cast<int32_t>(index), mFlat[index]);
    for (const auto& entry : mSparse)
      visit(entry.first, entry.second);
  }

private:
  void growTo(std::size_t index)
  {
    mFlat.resize(std::max(index + 1, 2 * mFlat.size()), nullptr);
    for (auto entry = mSparse.begin(); entry != mSparse.end();) {
      const std::size_t moved = static_cast<std::size_t>(entry->first);
      if (moved < mFlat.size()) {
        mFlat[moved] = entry->second;
        entry = mSparse.erase(entry);
      } else
        ++entry;
    }
  }

  // Indexed by identifier; null for an identifier without an object.
  std::vector<OvObject*> mFlat;
  std::unordered_map<int32_t, OvObject*> mSparse;
  std::size_t mSize = 0;
};

} // namespace OvFoundation
