#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvFoundationExport.h"
#include "StreamPackage/OvCodec.h"

#include <vector>

namespace OvFoundation {

// Compressed object files ("koz", "k3z"): an archive that holds, at its root, the object
// file bearing the archive's own name ("pack.koz" holds "pack.koa" or "pack.kob", ...),
// loaded through the archive browser. Saving is not supported.
class OV_FOUNDATION_API OvKOZCodec : public OvCodec
{
  friend class OvFoundationLibrary;

public:
  static OvKOZCodec& get() { return *msInstance; }
  static OvKOZCodec* getInstance() { return msInstance; }

  static OvKOZCodec* cast(OvObject* object);

  OV_CLASS_REGISTRATION(OvKOZCodec)

protected:
  OvKOZCodec();
  ~OvKOZCodec() override;

  bool internalLoad(const OvURL& url, std::vector<OvObject*>& objects, const OvLoadAttribute& attribute) override;
  // Always false.
  bool internalSave(const OvURL& url, const std::vector<const OvObject*>& objects,
                    const OvSaveAttribute& attribute) override;

private:
  static void registerCodec();
  static void unregisterCodec();
  static OvObject* factory();

  static OvKOZCodec* msInstance;
};

} // namespace OvFoundation
