#pragma once

#include "ObjectPackage/OvPipeline.h"

#include <algorithm>
#include <vector>

namespace OvFoundation {

// A stage that keeps what it receives, in arrival order, until it is flushed: the flush hands
// everything on, then flushes the consumer. The list is emptied on every flush and clear, with
// or without a consumer, and keeps its storage from one flush to the next.
template <class T> class OvAccumulatorPipeline : public OvPipeline<T>
{
public:
  void push(T* element) override { mElements.push_back(element); }
  // The elements are taken out before they are handed on: a consumer that pushes into this
  // stage meanwhile adds to the next flush, one that flushes it again hands on only what was
  // pushed since, and one that removes an element or clears the stage keeps what it removed
  // from being handed on in the rest of this flush.
  void flush() override
  {
    std::vector<T*> elements;
    elements.swap(mElements);
    if (this->mConsumer != nullptr) {
      ++mHandingOnDepth;
      for (T* element : elements)
        if (!isDropped(element))
          this->mConsumer->push(element);
      if (--mHandingOnDepth == 0) {
        mRemovedWhileHandingOn.clear();
        mClearedWhileHandingOn = false;
      }
      this->mConsumer->flush();
    }
    // The storage is kept for the next flush unless something was pushed meanwhile.
    elements.clear();
    if (mElements.empty())
      mElements.swap(elements);
  }
  // Every occurrence goes.
  void remove(T* element) override
  {
    if (mHandingOnDepth > 0)
      mRemovedWhileHandingOn.push_back(element);
    mElements.erase(std::remove(mElements.begin(), mElements.end(), element), mElements.end());
    OvPipeline<T>::remove(element);
  }
  void clear() override
  {
    if (mHandingOnDepth > 0)
      mClearedWhileHandingOn = true;
    mElements.clear();
    OvPipeline<T>::clear();
  }

  std::vector<T*> getElements() const { return mElements; }

protected:
  std::vector<T*> mElements;

private:
  bool isDropped(T* element) const
  {
    return mClearedWhileHandingOn ||
           (!mRemovedWhileHandingOn.empty() && std::find(mRemovedWhileHandingOn.begin(), mRemovedWhileHandingOn.end(),
                                                         element) != mRemovedWhileHandingOn.end());
  }

  unsigned mHandingOnDepth = 0;
  bool mClearedWhileHandingOn = false;
  std::vector<T*> mRemovedWhileHandingOn;
};

} // namespace OvFoundation
