#pragma once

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

  static const OvType& getType();
  static OvKOZCodec* cast(OvObject* object);
  const OvType& getObjectType() const override;

  static void initializeClass();
  static void finalizeClass();

  static OvType* msType;

protected:
  OvKOZCodec();
  ~OvKOZCodec() override;

  bool internalLoad(const OvURL& url, std::vector<OvObject*>& objects, const OvLoadAttribute& attribute) override;
  // Always false.
  bool internalSave(const OvURL& url, const std::vector<const OvObject*>& objects,
                    const OvSaveAttribute& attribute) override;

  static void initializeType();
  static void finalizeType();

private:
  static void registerCodec();
  static void unregisterCodec();
  static OvObject* factory();

  static OvKOZCodec* msInstance;
  static bool msIsClassInitialized;
};

} // namespace OvFoundation
