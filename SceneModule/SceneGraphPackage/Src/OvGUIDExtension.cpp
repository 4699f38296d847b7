/*
 * Node extension that keeps a GUID string, signals its changes, registers it as an attribute and
 * streams the type version, base data and attributes in that order.
 */
#include "SceneGraphPackage/OvGUIDExtension.h"

#include "StreamPackage/OvStream.h"

namespace OvScene {

namespace {
const char* const cGUIDAttribute = "GUID";
}

void OvGUIDExtension::setGUID(const std::string& guid)
{
  // An equal value returns before the signal, so listeners hear only of real changes. The string's
  // format is not checked.
  if (guid == mGUID)
    return;
  mGUID = guid;
  modifiedSignal(this, OvFoundation::eAttributeModified, cGUIDAttribute, 0);
}

OvNodeExtension* OvGUIDExtension::clone() const
{
  OvGUIDExtension* copy = new OvGUIDExtension;
  copy->setGUID(mGUID);
  return copy;
}

OvFoundation::OvStream& OvGUIDExtension::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvObject::write(stream);
  stream.writeAttributes(*msType, this);
  return stream;
}

// The steps mirror those of write one for one; a change of order must be made in both.
OvFoundation::OvStream& OvGUIDExtension::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvObject::read(stream);
  stream.readAttributes(*msType, this);
  return stream;
}

OV_CLASS_DEFINITION(OvGUIDExtension, "OvGUIDExtension", OvNodeExtension, 0)
{
  block.setFactory();
  const auto* getGUID = block.method("getGUID", &OvGUIDExtension::getGUID);
  const auto* setGUID = block.method("setGUID", &OvGUIDExtension::setGUID);
  block.attribute(cGUIDAttribute, getGUID, setGUID);
}

} // namespace OvScene
