#pragma once

#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvIOManager.h"
#include "ObjectPackage/OvURL.h"

#include <string>
#include <vector>

// What the texture classes' sources share: their error report and their load by URL.
namespace OvGraphics {
namespace OvTextureSupport {

inline void reportTextureError(const std::string& message)
{
  OvGraphicsError::create(OvFoundation::OvError::eNormal, message, OvGraphicsError::eTexture, nullptr);
}

// Loads the URL and keeps the first object when it is of the type; the rest is destroyed.
inline OvFoundation::OvObject* loadFirst(const OvFoundation::OvURL& url, const OvFoundation::OvType& type,
                                         bool& loadedAny)
{
  OvFoundation::OvRCPointer<OvFoundation::OvLoadAttribute> attribute(new OvFoundation::OvLoadAttribute);
  attribute->mRequestedType = &type;
  std::vector<OvFoundation::OvObject*> objects;
  OvFoundation::OvIOManager::get().loadObjects(url, objects, *attribute);
  // A root the file could not make stands as null.
  loadedAny = !objects.empty();
  OvFoundation::OvObject* first =
      !objects.empty() && objects[0] != nullptr && objects[0]->isA(type) ? objects[0] : nullptr;
  for (OvFoundation::OvObject* object : objects)
    if (object != nullptr && object != first)
      object->destroy();
  return first;
}

} // namespace OvTextureSupport
} // namespace OvGraphics
