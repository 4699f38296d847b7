#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvFoundationExport.h"
#include "StreamPackage/OvCodec.h"

#include <string>
#include <vector>

namespace OvFoundation {

class OvObject;
class OvType;
class OvURL;

// Turns a plug-in library file into a live plug-in: opens the library, calls its exported
// "getPlugin" and gives the plug-in its library handle and URL. When a library it needs
// directly is absent, the missing names are reported. Registered under "orvelin/plugin".
class OV_FOUNDATION_API OvPluginCodec : public OvCodec
{
  // The library start-up and shut-down call the protected type set-up.
  friend class OvFoundationLibrary;

public:
  OvPluginCodec();
  ~OvPluginCodec() override;

  static OvPluginCodec* get() { return msInstance; }
  static void registerCodec();
  static void unregisterCodec();

  static const char* const cMIMEType;
  OV_CLASS_REGISTRATION(OvPluginCodec)

protected:
  // True with the plug-in appended to objects, false with objects unchanged. The attribute
  // is not read.
  bool internalLoad(const OvURL& url, std::vector<OvObject*>& objects, const OvLoadAttribute& attribute) override;
  bool internalSave(const OvURL& url, const std::vector<const OvObject*>& objects,
                    const OvSaveAttribute& attribute) override;

  // The libraries that path needs directly and that no library of the process provides,
  // compared by file name; reported as one text.
  static void reportMissingLibraries(const std::string& path);

private:
  static OvObject* factory();

  static OvPluginCodec* msInstance;
};

} // namespace OvFoundation
