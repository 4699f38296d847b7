/*
 * Plugs OvGeometry into the resource cache: createData gives the item a new geometry that knows
 * its URL, replaceWith later puts the loaded content into that same object, and unloadData empties
 * it of its primitives before the base class does its own unloading.
 */
#include "ResourcePackage/OvGeometryLoaderItem.h"

#include "ResourcePackage/OvGeometry.h"

using namespace OvGraphics;

OvGeometryLoaderItem::OvGeometryLoaderItem()
{
  setPriority(OvGeometry::getDefaultLoadingPriority());
}

OvGeometryLoaderItem* OvGeometryLoaderItem::cast(OvFoundation::OvObject* object)
{
  return object != nullptr && msType != nullptr && object->isA(*msType) ? static_cast<OvGeometryLoaderItem*>(object)
                                                                        : nullptr;
}

void OvGeometryLoaderItem::createData(const OvFoundation::OvURL& url)
{
  OvGeometry* geometry = OvGeometry::create();
  geometry->setURL(url);
  setData(geometry);
}

bool OvGeometryLoaderItem::replaceWith(OvResourceCacheData& loaded)
{
  OvGeometry* live = OvGeometry::cast(editData());
  OvGeometry* geometry = OvGeometry::cast(&loaded);
  if (live == nullptr || geometry == nullptr)
    return false;
  // Swapping keeps the live object at its address, so pointers taken before the load still lead to
  // the geometry; the loaded object leaves with the former content.
  live->swap(*geometry);
  return true;
}

void OvGeometryLoaderItem::unloadData()
{
  if (OvGeometry* live = OvGeometry::cast(editData()))
    live->removeAllPrimitives(true);
  OvCacheDataLoaderItem::unloadData();
}

const OvFoundation::OvType& OvGeometryLoaderItem::getExpectedType() const
{
  return OvGeometry::getType();
}

OV_CLASS_DEFINITION(OvGeometryLoaderItem, "OvGeometryLoaderItem", OvCacheDataLoaderItem, 0)
{
  block.setFactory();
  block.constructor<>();
}
