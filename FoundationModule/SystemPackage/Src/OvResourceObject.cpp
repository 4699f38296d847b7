#include "SystemPackage/OvResourceObject.h"

#include "SystemPackage/OvResourceObjectManager.h"

#include <streambuf>

using namespace OvFoundation;

OvResourceObject* OvResourceObject::create(const std::string& name, std::streambuf* buffer)
{
  if (buffer == nullptr)
    return nullptr;
  OvResourceObjectManager& manager = OvResourceObjectManager::get();
  if (manager.isNameUsed(name))
    return nullptr;
  OvResourceObject* object = new OvResourceObject(name, buffer);
  manager.addResourceObject(*object);
  return object;
}

OvResourceObject::OvResourceObject(const std::string& name, std::streambuf* buffer)
  : mName(name)
  , mStreamBuffer(buffer)
  , mIsDestroyed(false)
{
}

OvResourceObject::~OvResourceObject()
{
  delete mStreamBuffer;
}

void OvResourceObject::destroy()
{
  // The mark is set under the manager's lock: an open on another thread that saw it first
  // could delete the object before the manager is told.
  OvResourceObjectManager::get().tagDestroyed(*this);
}
