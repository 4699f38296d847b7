#pragma once

#include "OvFoundationExport.h"

#include <string>

namespace OvFoundation {

class OvPlugin;

// Announces a plug-in linked into the program. The descriptor belongs to the program; it
// owns the plug-in it created until destroyPlugin().
class OV_FOUNDATION_API OvStaticPluginDescriptor
{
public:
  typedef OvPlugin* (*OvCreateFunction)();

  // Registers itself with the plug-in manager.
  OvStaticPluginDescriptor(std::string name, OvCreateFunction createFunction);
  OvStaticPluginDescriptor(const OvStaticPluginDescriptor& other) = default;
  OvStaticPluginDescriptor& operator=(const OvStaticPluginDescriptor& other) = default;

  // Creates the plug-in once; later calls give the same one until destroyPlugin().
  OvPlugin* createPlugin();
  bool destroyPlugin();

  const std::string& getName() const { return mName; }
  OvPlugin* getPlugin() const { return mPlugin; }

protected:
  OvStaticPluginDescriptor();

private:
  std::string mName;
  OvCreateFunction mCreateFunction;
  bool mCreated;
  OvPlugin* mPlugin;
};

} // namespace OvFoundation
