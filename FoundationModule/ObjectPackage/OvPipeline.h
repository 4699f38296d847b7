#pragma once

#include "ObjectPackage/OvConsumer.h"

namespace OvFoundation {

// A stage that hands every operation on to one consumer (not owned). Without a consumer the
// operations do nothing: a pushed element is dropped.
template <class T> class OvPipeline : public OvConsumer<T>
{
public:
  OvPipeline() = default;
  OvPipeline(const OvPipeline& other) = default;
  OvPipeline& operator=(const OvPipeline& other) = default;
  ~OvPipeline() override = default;

  void push(T* element) override
  {
    if (mConsumer != nullptr)
      mConsumer->push(element);
  }
  void flush() override
  {
    if (mConsumer != nullptr)
      mConsumer->flush();
  }
  void remove(T* element) override
  {
    if (mConsumer != nullptr)
      mConsumer->remove(element);
  }
  void clear() override
  {
    if (mConsumer != nullptr)
      mConsumer->clear();
  }

  virtual void attachConsumer(OvConsumer<T>* consumer) { mConsumer = consumer; }
  virtual void detachConsumer() { mConsumer = nullptr; }

  OvConsumer<T>* getConsumer() const { return mConsumer; }
  // The attached consumer, or null.
  OvConsumer<T>* getAttachedConsumer() const { return mConsumer; }

protected:
  OvConsumer<T>* mConsumer = nullptr;
};

} // namespace OvFoundation
