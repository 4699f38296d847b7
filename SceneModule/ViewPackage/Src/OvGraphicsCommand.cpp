/*
 * Stores the sort path of a graphics command and saves or restores it by name. A new command takes
 * the sorter's retained path, and copies share the path of the command they were made from. write
 * puts the path's name in a "sortPath" field, and read turns that name back into a path through
 * OvSortPath::getSortPath and setSortPath.
 */
#include "ViewPackage/OvGraphicsCommand.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"
#include "ViewPackage/OvSorter.h"

namespace OvGraphics {

OvGraphicsCommand::OvGraphicsCommand()
  : mSortPath(OvSorter::getSortPath(OvSorter::eRetained))
{
}

OvGraphicsCommand::OvGraphicsCommand(const OvGraphicsCommand& other)
  : OvFoundation::OvObject(other)
  , mSortPath(other.mSortPath)
{
}

OvGraphicsCommand& OvGraphicsCommand::operator=(const OvGraphicsCommand& other)
{
  OvFoundation::OvObject::operator=(other);
  mSortPath = other.mSortPath;
  return *this;
}

OvGraphicsCommand::~OvGraphicsCommand() = default;

void OvGraphicsCommand::setSortPath(const OvFoundation::OvRCPointer<OvSortPath>& sortPath)
{
  mSortPath = sortPath;
}

OvFoundation::OvStream& OvGraphicsCommand::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField("sortPath");
  // A command without a path still writes the field, with an empty string.
  stream.writeQuotedString(mSortPath ? mSortPath->getName() : std::string());
  stream.endField();
  return stream;
}

OvFoundation::OvStream& OvGraphicsCommand::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  // A stream without this field leaves the current path in place.
  if (stream.readField("sortPath")) {
    std::string name;
    if (stream.readQuotedString(name)) {
      // A copy: the registry may drop unused paths while other names are looked up.
      const OvFoundation::OvRCPointer<OvSortPath> path = OvSortPath::getSortPath(name);
      if (path != getSortPath())
        setSortPath(path);
    }
    stream.endField();
  }
  return stream;
}

OV_CLASS_DEFINITION(OvGraphicsCommand, "OvGraphicsCommand", OvFoundation::OvObject, 0)
{
  // Abstract: no factory, no constructor.
}

} // namespace OvGraphics
