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
  void flush() override
  {
    if (this->mConsumer != nullptr) {
      for (T* element : mElements)
        this->mConsumer->push(element);
      this->mConsumer->flush();
    }
    mElements.clear();
  }
  // Every occurrence goes.
  void remove(T* element) override
  {
    mElements.erase(std::remove(mElements.begin(), mElements.end(), element), mElements.end());
    OvPipeline<T>::remove(element);
  }
  void clear() override
  {
    mElements.clear();
    OvPipeline<T>::clear();
  }

  std::vector<T*> getElements() const { return mElements; }

protected:
  std::vector<T*> mElements;
};

} // namespace OvFoundation
