#pragma once

#include "ObjectPackage/OvObject.h"

#include <vector>

namespace OvFoundation {

class OvStream;

// An object that records the post-read calls it receives, in a list shared by all probes.
class OvProbeObject : public OvObject
{
public:
  explicit OvProbeObject(std::vector<const OvProbeObject*>* calls = nullptr)
    : mCalls(calls)
  {
  }
  ~OvProbeObject() override {}

  void postRead(OvStream&) override
  {
    if (mCalls)
      mCalls->push_back(this);
  }

private:
  std::vector<const OvProbeObject*>* mCalls;
};

} // namespace OvFoundation
