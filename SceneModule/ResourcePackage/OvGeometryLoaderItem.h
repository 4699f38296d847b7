#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ResourcePackage/OvCacheDataLoaderItem.h"

namespace OvGraphics {

// The loader of one geometry of the resource manager's geometry pool: the live geometry is
// empty until its file is read; the primitives read are swapped into it.
class OV_SCENE_API OvGeometryLoaderItem : public OvCacheDataLoaderItem
{
public:
  void createData(const OvFoundation::OvURL& url) override;
  // Removes the live geometry's primitives.
  void unloadData() override;

  static OvGeometryLoaderItem* cast(OvFoundation::OvObject* object);
  OV_CLASS_REGISTRATION(OvGeometryLoaderItem)

protected:
  OvGeometryLoaderItem();

  bool replaceWith(OvResourceCacheData& loaded) override;
  const OvFoundation::OvType& getExpectedType() const override;
};

} // namespace OvGraphics
