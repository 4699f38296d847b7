#pragma once

namespace OvFoundation {

// The receiving end of a pipeline: takes elements by pointer, never owning them. An element
// pushed must stay alive until the consumer has been flushed or cleared, or the element
// removed from it.
template <class T> class OvConsumer
{
public:
  virtual ~OvConsumer() = default;

  virtual void push(T* element) = 0;
  virtual void flush() = 0;
  virtual void remove(T* element) = 0;
  virtual void clear() = 0;
};

} // namespace OvFoundation
