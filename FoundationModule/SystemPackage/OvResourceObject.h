#pragma once

#include "OvFoundationExport.h"

#include <atomic>
#include <iosfwd>
#include <string>

namespace OvFoundation {

class OvResourceObjectManager;

// A named in-memory stream published for "resource" URLs. The object owns its buffer;
// only the manager deletes it, once it is destroyed and no accessor holds it any more.
class OV_FOUNDATION_API OvResourceObject
{
public:
  // Null when buffer is null or the name is already registered.
  static OvResourceObject* create(const std::string& name, std::streambuf* buffer);

  const std::string& getName() const { return mName; }
  std::streambuf* getStreamBuffer() const { return mStreamBuffer; }
  bool isDestroyed() const { return mIsDestroyed.load(); }

  // Withdraws the name. The object may be deleted before this returns (when it was opened
  // before and nobody holds it now): do not touch it afterwards.
  void destroy();

private:
  friend class OvResourceObjectManager;

  OvResourceObject(const std::string& name, std::streambuf* buffer);
  ~OvResourceObject();
  OvResourceObject(const OvResourceObject&) = delete;
  OvResourceObject& operator=(const OvResourceObject&) = delete;

  std::string mName;
  std::streambuf* mStreamBuffer;
  // Set under the manager's lock; read by holders on any thread.
  std::atomic<bool> mIsDestroyed;
};

} // namespace OvFoundation
