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
  mIsDestroyed = true;
  OvResourceObjectManager::get().tagDestroyed(*this);
}
