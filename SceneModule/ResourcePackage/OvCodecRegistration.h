#pragma once

#include "ObjectPackage/OvRegexp.h"
#include "StreamPackage/OvCodec.h"
#include "StreamPackage/OvIOManager.h"
#include "SystemPackage/OvMIMEManager.h"
#include "SystemPackage/OvResourceType.h"

#include <string>
#include <vector>

namespace OvGraphics::Codecs {

// What the scene codecs do to register with the default IO manager's MIME manager and to leave
// it. Called from class start-up and shut-down on the main thread; every function does nothing
// (false, empty) while there is no default IO manager.
namespace OvCodecRegistration {

inline bool hasIOManager()
{
  return OvFoundation::OvIOManager::msDefaultInstance != nullptr;
}

// Registers the codec for one resource type of that MIME type, extensions (comma-separated)
// and URL pattern; the manager owns the type from then on. The manager's answer.
inline bool registerType(OvFoundation::OvCodec& codec, const std::string& mime, const std::string& extensions,
                         const OvFoundation::OvRegexp& pattern)
{
  if (!hasIOManager())
    return false;
  return OvFoundation::OvIOManager::get().editMIMEManager().registerCodec(
      codec, *new OvFoundation::OvResourceType(mime, extensions, std::string(), pattern));
}

// The codecs already registered for an extension.
inline std::vector<OvFoundation::OvCodec*> codecsForExtension(const std::string& extension)
{
  std::vector<OvFoundation::OvCodec*> codecs;
  if (hasIOManager())
    OvFoundation::OvIOManager::get().getMIMEManager().getCompliantCodecsForExtension(extension, codecs);
  return codecs;
}

// Unregisters the instance (the manager deletes its resource types), destroys it and sets the
// pointer to null; nothing for a null instance.
template <class Codec> void release(Codec*& instance)
{
  if (instance == nullptr)
    return;
  if (hasIOManager())
    OvFoundation::OvIOManager::get().editMIMEManager().unregisterCodec(*instance);
  instance->destroy();
  instance = nullptr;
}

} // namespace OvCodecRegistration
} // namespace OvGraphics::Codecs
