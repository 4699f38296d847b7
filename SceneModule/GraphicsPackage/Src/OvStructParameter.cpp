#include "GraphicsPackage/OvStructParameter.h"
#include "ResourcePackage/Src/OvReadObject.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

#include <vector>

using namespace OvGraphics;
using OvFoundation::OvObject;
using OvFoundation::OvStream;

namespace {

void reportDropped(const std::string& explanation)
{
  OvGraphicsError::create(OvFoundation::OvError::eWarning, "OvStructParameter::read() : " + explanation,
                          OvGraphicsError::eProgram, nullptr);
}

} // namespace

OvStructParameter::~OvStructParameter()
{
  removeAllParameters();
}

void OvStructParameter::merge(const OvStructParameter& other, bool copy)
{
  if (&other == this)
    return;
  // Taken first: handing a member over does not change the other structure's list, but the
  // walk must not depend on that.
  std::vector<OvProgramParameter*> members;
  members.reserve(other.getNbParameters());
  for (unsigned i = 0; i < other.getNbParameters(); ++i)
    members.push_back(const_cast<OvProgramParameter*>(other.getParameter(i)));

  for (OvProgramParameter* member : members) {
    const unsigned index = getParameterIndexByName(member->getParameterName());
    if (index == cInvalidIndex) {
      if (copy)
        insertParameter(member->clone(), cInvalidIndex);
      else
        insertSharedParameter(member);
      continue;
    }
    if (copy || editParameter(index) == member)
      continue;
    // The member pushed out was this structure's: it goes, rather than live on unowned.
    removeParameter(index, true);
    insertSharedParameter(member);
  }
}

OvStream& OvStructParameter::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvProgramParameter::write(stream);
  stream.beginField("parameters");
  stream.beginArray();
  for (unsigned i = 0; i < getNbParameters(); ++i) {
    stream.writeObject(getParameter(i));
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  return stream;
}

OvStream& OvStructParameter::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  removeAllParameters();
  OvProgramParameter::read(stream);
  if (stream.readField("parameters")) {
    readMembers(stream);
    stream.endField();
  }
  return stream;
}

void OvStructParameter::readMembers(OvStream& stream)
{
  if (!stream.readArray())
    return;
  do {
    std::streampos before;
    const bool hasPosition = stream.getPosition(before);
    // Only what this read made is ended: an object found by its identifier may be this
    // structure or a holder of it.
    const Detail::OvReadObject read = Detail::readFieldObject(stream, nullptr);
    OvProgramParameter* parameter = OvProgramParameter::cast(read.object);
    if (read.object != nullptr && parameter == nullptr) {
      reportDropped("An element of \"parameters\" is not a program parameter; it is dropped.");
      Detail::disposeReadObject(stream, read);
    } else if (parameter != nullptr && !insertParameter(parameter, cInvalidIndex)) {
      // A parameter that another set holds, or this structure or a holder of it, stays with
      // its owner; only a second member of a name is dropped and destroyed.
      if (canTake(parameter)) {
        reportDropped("The parameter \"" + parameter->getParameterName() +
                      "\" is already a member; the second one is dropped.");
        Detail::disposeReadObject(stream, read);
      } else {
        reportDropped("The parameter \"" + parameter->getParameterName() +
                      "\" belongs to another structure or holds this one; it is not taken.");
        // One this read made that holds this structure (through a member naming it by its
        // identifier) and belongs to no structure is held by nobody: it ends here, letting this
        // structure go.
        if (parameter->getParent() == nullptr)
          Detail::disposeReadObject(stream, read);
      }
    }
    // An element that consumes nothing would be read again and again.
    std::streampos after;
    if (hasPosition && stream.getPosition(after) && after == before)
      break;
  } while (stream.readElementSeparator());
  stream.endArray();
}

OV_CLASS_DEFINITION(OvStructParameter, "OvStructParameter", OvProgramParameterSet, 0)
{
  block.setFactory();
  block.constructor<>();
  block.constructor<const OvStructParameter&>();
}
