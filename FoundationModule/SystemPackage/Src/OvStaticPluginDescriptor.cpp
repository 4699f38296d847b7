/*
 * Describes a plugin built into the program and creates it on demand through a function pointer.
 * The constructor with a name registers the descriptor with the plugin manager; the default one
 * does not.
 */
#include "SystemPackage/OvStaticPluginDescriptor.h"

#include "SystemPackage/OvPlugin.h"
#include "SystemPackage/OvPluginManager.h"

#include <utility>

namespace OvFoundation {

OvStaticPluginDescriptor::OvStaticPluginDescriptor(std::string name, OvCreateFunction createFunction)
  : mName(std::move(name))
  , mCreateFunction(createFunction)
  , mCreated(false)
  , mPlugin(nullptr)
{
  OvPluginManager::addStaticPluginDescriptor(this);
}

OvStaticPluginDescriptor::OvStaticPluginDescriptor()
  : mCreateFunction(nullptr)
  , mCreated(false)
  , mPlugin(nullptr)
{
}

OvPlugin* OvStaticPluginDescriptor::createPlugin()
{
  // The flag, not the pointer, records the attempt: a creation that gave null is not tried again
  // until destroyPlugin() resets it.
  if (mCreated)
    return mPlugin;
  mPlugin = mCreateFunction != nullptr ? mCreateFunction() : nullptr;
  mCreated = true;
  return mPlugin;
}

bool OvStaticPluginDescriptor::destroyPlugin()
{
  if (!mCreated)
    return false;
  if (mPlugin != nullptr)
    mPlugin->destroy();
  mCreated = false;
  mPlugin = nullptr;
  return true;
}

} // namespace OvFoundation
