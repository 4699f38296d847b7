#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace OvFoundation {

// A table from object addresses to small values, for the streams' bookkeeping of the objects
// they write and read: one flat array probed in line, without a node per entry, so that a
// file of a million objects costs a million slots and no million allocations. Null is no key.
// An erased entry leaves no mark: the entries after it in its run move back into place.
template <class Value> class OvPointerTable
{
public:
  std::size_t size() const { return mSize; }
  bool empty() const { return mSize == 0; }

  // The value of the key; null when the key is absent (and for a null key).
  Value* find(const void* key)
  {
    if (key == nullptr || mSize == 0)
      return nullptr;
    for (std::size_t slot = home(key);; slot = (slot + 1) & mMask) {
      Entry& entry = mEntries[slot];
      if (entry.first == key)
        return &entry.second;
      if (entry.first == nullptr)
        return nullptr;
    }
  }
  const Value* find(const void* key) const { return const_cast<OvPointerTable*>(this)->find(key); }

  // Sets the value of a key, adding the key when it is absent. A null key is ignored.
  void set(const void* key, const Value& value)
  {
    if (key == nullptr)
      return;
    if ((mSize + 1) * 2 > mEntries.size())
      grow();
    for (std::size_t slot = home(key);; slot = (slot + 1) & mMask) {
      Entry& entry = mEntries[slot];
      if (entry.first == key) {
        entry.second = value;
        return;
      }
      if (entry.first == nullptr) {
        entry.first = key;
        entry.second = value;
        ++mSize;
        return;
      }
    }
  }

  // True when the key was there.
  bool erase(const void* key)
  {
    if (key == nullptr || mSize == 0)
      return false;
    std::size_t hole = home(key);
    while (mEntries[hole].first != key) {
      if (mEntries[hole].first == nullptr)
        return false;
      hole = (hole + 1) & mMask;
    }
    // Every entry after the hole whose home lies at or before the hole (along the run) moves
    // into it, so that no lookup stops early at an empty slot.
    for (std::size_t next = (hole + 1) & mMask; mEntries[next].first != nullptr; next = (next + 1) & mMask) {
      const std::size_t wanted = home(mEntries[next].first);
      const bool movable = hole <= next ? (wanted <= hole || wanted > next) : (wanted <= hole && wanted > next);
      if (movable) {
        mEntries[hole] = mEntries[next];
        hole = next;
      }
    }
    mEntries[hole] = Entry(nullptr, Value());
    --mSize;
    return true;
  }

  // Keeps the room.
  void clear()
  {
    if (mSize == 0)
      return;
    for (Entry& entry : mEntries)
      entry = Entry(nullptr, Value());
    mSize = 0;
  }

  // Calls `visit(key, value)` for every entry, in no particular order.
  template <class Visit> void forEach(Visit visit) const
  {
    for (const Entry& entry : mEntries)
      if (entry.first != nullptr)
        visit(entry.first, entry.second);
  }

private:
  typedef std::pair<const void*, Value> Entry;

  std::size_t home(const void* key) const
  {
    // Objects are aligned: the low bits carry nothing, the multiplication spreads the rest.
    const uint64_t bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)) >> 3;
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> mShift) & mMask;
  }

  void grow()
  {
    std::vector<Entry> old;
    old.swap(mEntries);
    const std::size_t capacity = old.empty() ? 64 : old.size() * 2;
    mEntries.assign(capacity, Entry(nullptr, Value()));
    mMask = capacity - 1;
    mShift = 64;
    for (std::size_t bits = capacity; bits > 1; bits >>= 1)
      --mShift;
    mSize = 0;
    for (const Entry& entry : old)
      if (entry.first != nullptr)
        set(entry.first, entry.second);
  }

  std::vector<Entry> mEntries;
  std::size_t mSize = 0;
  std::size_t mMask = 0;
  unsigned mShift = 64;
};

} // namespace OvFoundation
