#pragma once

#include "ObjectPackage/OvPipeline.h"

namespace OvFoundation {

// A pass-through stage that swallows flushes while its filter is on (the initial state).
template <class T> class OvFlushFilterPipeline : public OvPipeline<T>
{
public:
  void flush() override
  {
    if (!mFilterFlush)
      OvPipeline<T>::flush();
  }

  bool isFlushFiltered() const { return mFilterFlush; }
  void setFlushFiltered(bool filter) { mFilterFlush = filter; }

private:
  bool mFilterFlush = true;
};

} // namespace OvFoundation
