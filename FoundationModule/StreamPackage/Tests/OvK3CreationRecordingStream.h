#pragma once

// The K3 binary stream of the binary stream tests and the binary fuzz entry point: it keeps
// every object it creates so that the caller can end them all, whatever the file made of
// them.

#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSlot.h"
#include "StreamPackage/OvK3BinaryStream.h"

#include <algorithm>
#include <streambuf>
#include <string>
#include <vector>

namespace OvK3Testing {

using namespace OvFoundation;

// Records every object it creates, nested ones before the objects that hold them, so that
// destroying them in that order takes components away before their owners. An object that
// ends earlier (with its holder, or a component nobody takes) leaves the record.
class OvCreationRecordingStream : public OvK3BinaryStream
{
public:
  typedef OvSlot4<OvCreationRecordingStream, const OvObject*, OvObjectModificationType, const std::string&, unsigned>
      OvDestroyedSlot;

  explicit OvCreationRecordingStream(std::streambuf* buffer)
    : OvK3BinaryStream(buffer)
  {
  }

  OvObject* createObject(const OvType* expectedType) override
  {
    OvObject* object = OvK3BinaryStream::createObject(expectedType);
    if (object && std::find(mCreated.begin(), mCreated.end(), object) == mCreated.end()) {
      mCreated.push_back(object);
      object->editModifiedSignal().connect(OvDestroyedSlot(this, &OvCreationRecordingStream::objectModified));
    }
    return object;
  }

  // Destroys the recorded objects, first created first.
  void destroyCreated()
  {
    while (!mCreated.empty()) {
      OvObject* object = mCreated.front();
      object->destroy();
      if (!mCreated.empty() && mCreated.front() == object)
        mCreated.erase(mCreated.begin());
    }
  }

private:
  void objectModified(const OvObject* object, OvObjectModificationType type, const std::string&, unsigned)
  {
    if (type == eObjectDestroyed)
      mCreated.erase(std::remove(mCreated.begin(), mCreated.end(), object), mCreated.end());
  }

  std::vector<OvObject*> mCreated;
};

} // namespace OvK3Testing
