/*
 * Holds what each program parameter has in common: a name, a device handle and a link to the set
 * that holds it. Full names are built by climbing that link, and change notices climb it too, so
 * the version of a holder also moves when something nested inside it changes.
 */
#include "GraphicsPackage/OvProgramParameter.h"
#include "ResourcePackage/Src/OvReadObject.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

#include <algorithm>

using namespace OvGraphics;
using OvFoundation::OvObject;
using OvFoundation::OvStream;

// ---- OvProgramParameter

OvProgramParameter::OvProgramParameter()
  : mParent(nullptr)
{
}

// The copy starts outside of any set, whatever holds the source, so insertParameter can take it.
OvProgramParameter::OvProgramParameter(const OvProgramParameter& other)
  : OvGraphicsObject(other)
  , mParent(nullptr)
  , mName(other.mName)
{
}

OvProgramParameter::~OvProgramParameter() = default;

std::string OvProgramParameter::getFullName() const
{
  // Only a struct parent lends its name, recursively: "color" inside a struct "light" gives
  // "light.color". Under a plain set, or a struct whose full name is empty, the bare name is
  // returned.
  if (mParent != nullptr && mParent->isA(OvStructParameter::getType())) {
    const std::string parentName = mParent->getFullName();
    if (!parentName.empty())
      return parentName + "." + mName;
  }
  return mName;
}

void OvProgramParameter::setHandle(uint32_t handle) const
{
  OvProgramParameter* self = const_cast<OvProgramParameter*>(this);
  self->setDeviceObject(handle);
  notifyValueModification();
}

void OvProgramParameter::setParameterOnUnit(OvProgramUnit&, const OvMetaProgram&, const OvProgramParameter*) const {}

void OvProgramParameter::notifyValueModification() const
{
  for (const OvProgramParameter* p = this; p != nullptr; p = p->mParent)
    const_cast<OvProgramParameter*>(p)->incrementVersion();
}

void OvProgramParameter::notifyStructureModification() const
{
  notifyValueModification();
}

OvStream& OvProgramParameter::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField("name");
  stream.writeQuotedString(mName);
  stream.endField();
  return stream;
}

OvStream& OvProgramParameter::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  // When the field is absent the present name stays.
  if (stream.readField("name")) {
    stream.readQuotedString(mName);
    stream.endField();
  }
  return stream;
}

OV_CLASS_DEFINITION(OvProgramParameter, "OvProgramParameter", OvGraphicsObject, 0)
{
  const OvFoundation::OvMethod* setParameterName =
      block.method("setParameterName", &OvProgramParameter::setParameterName);
  const OvFoundation::OvMethod* getParameterName =
      block.method("getParameterName", &OvProgramParameter::getParameterName);
  block.attribute("Name", getParameterName, setParameterName);
}
