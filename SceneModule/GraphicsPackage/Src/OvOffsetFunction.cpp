/*
 * Holds a polygon offset setting made of a mode, an offset and a bias, and copies, saves and loads
 * it. Assignment and loading write the fields directly and then raise the version, by which a
 * change can be noticed.
 */
#include "GraphicsPackage/OvOffsetFunction.h"

#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvRenderStateNames.h"
#include "GraphicsObjectPackage/OvRenderStateType.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

OV_CLASS_DEFINITION(OvOffsetFunction, "OvOffsetFunction", OvGraphicsObject, 0)
{
  block.setFactory();
  block.constructor<>();
  block.constructor<OvOffsetMode, float, float>();
  block.constructor<const OvOffsetFunction&>();
  block.enumeration("OvOffsetMode", {{"ePolygonFill", ePolygonFill},
                                     {"ePolygonLine", ePolygonLine},
                                     {"ePolygonPoint", ePolygonPoint},
                                     {"eNbOffsetModes", eNbOffsetModes}});
  const OvFoundation::OvMethod* setOffset = block.method("setOffset", &OvOffsetFunction::setOffset);
  const OvFoundation::OvMethod* getOffset = block.method("getOffset", &OvOffsetFunction::getOffset);
  const OvFoundation::OvMethod* setBias = block.method("setBias", &OvOffsetFunction::setBias);
  const OvFoundation::OvMethod* getBias = block.method("getBias", &OvOffsetFunction::getBias);
  const OvFoundation::OvMethod* setMode = block.method("setMode", &OvOffsetFunction::setMode);
  const OvFoundation::OvMethod* getMode = block.method("getMode", &OvOffsetFunction::getMode);
  block.attribute("Offset", getOffset, setOffset);
  block.attribute("Bias", getBias, setBias);
  block.attribute("Mode", getMode, setMode);
}

// Lets the graphics devices drop the object before its memory goes.
OvOffsetFunction::~OvOffsetFunction()
{
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

OvOffsetFunction& OvOffsetFunction::operator=(const OvOffsetFunction& other)
{
  mBias = other.mBias;
  mOffset = other.mOffset;
  mMode = other.mMode;
  // The version is raised, not copied: if both objects stood at 3, a copied version would hide the
  // change from whoever remembers 3. Self-assignment raises it too.
  incrementVersion();
  return *this;
}

OvStream& OvOffsetFunction::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvObject::write(stream);
  // The mode is stored through the name table that read() also uses, so renaming an entry there
  // affects data already saved.
  Detail::writeEnumField(stream, "mode", mMode, gOffsetModeNames);
  Detail::writeValueField(stream, "offset", mOffset);
  Detail::writeValueField(stream, "bias", mBias);
  return stream;
}

OvStream& OvOffsetFunction::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvObject::read(stream);
  Detail::readEnumField(stream, "mode", gOffsetModeNames, eNbOffsetModes, mMode);
  Detail::readValueField(stream, "offset", mOffset);
  Detail::readValueField(stream, "bias", mBias);
  // The fields were filled without their setters, so the change is recorded once here.
  incrementVersion();
  return stream;
}
