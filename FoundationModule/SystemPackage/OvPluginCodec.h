#pragma once

#include "OvFoundationExport.h"

#include <string>
#include <vector>

namespace OvFoundation {

class OvObject;
class OvType;
class OvURL;

// Turns a plug-in library file into a live plug-in: opens the library, calls its exported
// "getPlugin" and gives the plug-in its library handle and URL. When a library it needs
// directly is absent, the missing names are reported.
class OV_FOUNDATION_API OvPluginCodec
{
public:
  OvPluginCodec();
  virtual ~OvPluginCodec();

  // True with the plug-in appended to objects, false with objects unchanged.
  bool load(const OvURL& url, std::vector<OvObject*>& objects) const;

  static OvPluginCodec* get() { return msInstance; }
  static void registerCodec();
  static void unregisterCodec();
  static void initializeClass();
  static void finalizeClass();

  static const char* const cMIMEType;

protected:
  virtual bool internalLoad(const OvURL& url, std::vector<OvObject*>& objects) const;
  virtual bool internalSave(const OvURL& url, const std::vector<const OvObject*>& objects) const;

  // The libraries that path needs directly and that no library of the process provides,
  // compared by file name; reported as one text.
  static void reportMissingLibraries(const std::string& path);

private:
  static OvPluginCodec* msInstance;
  static bool msIsClassInitialized;
};

} // namespace OvFoundation
