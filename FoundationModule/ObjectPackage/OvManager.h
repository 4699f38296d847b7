#pragma once

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvSignal1.h"

#include <string>
#include <vector>

namespace OvFoundation {

// How a manager that owns its elements gets rid of one.
template <class T> struct OvDeleteManageable
{
  static void destroy(T* element) { delete element; }
};

// An ordered list of registered elements, announcing each registration and removal. Elements
// are found by pointer or by getName() (byte-for-byte). The manager owns its elements only
// when built with deleteElements true; otherwise elements still registered at its
// destruction are reported and left alone. No lock: one thread at a time.
template <class T, class Deleter = OvDeleteManageable<T>> class OvManager
{
public:
  explicit OvManager(bool deleteElements = false)
    : mDeleteElements(deleteElements)
  {
  }

  virtual ~OvManager()
  {
    if (mDeleteElements)
      deleteElements();
    else if (!mElements.empty())
      OvException::create("All elements registered within the manager were not correctly destroyed before its own "
                          "destruction.");
  }

  // Appends the element (a second registration of one element appends it again).
  void registerElement(T* element)
  {
    mElements.push_back(element);
    elementAdded(element);
  }

  // Removes the first occurrence, when there is one; the removal is announced in every case.
  void unregisterElement(T* element)
  {
    for (auto it = mElements.begin(); it != mElements.end(); ++it) {
      if (*it == element) {
        mElements.erase(it);
        break;
      }
    }
    elementRemoved(element);
  }

  // The index of the first element of that name or that address, −1 when there is none.
  int findElement(const std::string& name) const
  {
    for (size_t i = 0; i < mElements.size(); ++i) {
      if (mElements[i]->getName() == name)
        return static_cast<int>(i);
    }
    return -1;
  }
  int findElement(const T* element) const
  {
    for (size_t i = 0; i < mElements.size(); ++i) {
      if (mElements[i] == element)
        return static_cast<int>(i);
    }
    return -1;
  }

  // By name: null when absent. By index: the index must be below getNbElements().
  T* editElement(const std::string& name)
  {
    const int index = findElement(name);
    return index < 0 ? nullptr : mElements[static_cast<size_t>(index)];
  }
  const T* getElement(const std::string& name) const
  {
    const int index = findElement(name);
    return index < 0 ? nullptr : mElements[static_cast<size_t>(index)];
  }
  T* editElement(unsigned index) { return mElements[index]; }
  const T* getElement(unsigned index) const { return mElements[index]; }

  unsigned getNbElements() const { return static_cast<unsigned>(mElements.size()); }
  bool isEmpty() const { return mElements.empty(); }

  // Destroys every element, the last first, and empties the list. Nothing is announced.
  void deleteElements()
  {
    while (!mElements.empty()) {
      T* element = mElements.back();
      mElements.pop_back();
      Deleter::destroy(element);
    }
  }

  OvSignal1<T*> elementAdded;
  OvSignal1<T*> elementRemoved;

private:
  OvManager(const OvManager&) = delete;
  OvManager& operator=(const OvManager&) = delete;

  bool mDeleteElements;
  std::vector<T*> mElements;
};

} // namespace OvFoundation
