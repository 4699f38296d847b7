#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ViewPackage/OvSortPath.h"

namespace OvGraphics {

class OvGraphicsDevice;

// The unit of drawing: an object that renders itself on a graphics device, carrying the sort
// path that chooses its sorting unit in a pipe. Whoever creates a command owns it; pipes and
// units hold bare pointers, so the owner removes a command from the pipes that hold it before
// ending it. Commands start with the "Retained" path.
class OV_SCENE_API OvGraphicsCommand : public OvFoundation::OvObject
{
public:
  OvGraphicsCommand(const OvGraphicsCommand& other);
  OvGraphicsCommand& operator=(const OvGraphicsCommand& other);
  ~OvGraphicsCommand() override;

  // The downcast by run-time type: null for null or an object of another class.
  static OvGraphicsCommand* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvGraphicsCommand*>(object); }
  static const OvGraphicsCommand* cast(const OvFoundation::OvObject* object)
  {
    return dynamic_cast<const OvGraphicsCommand*>(object);
  }

  virtual void render(OvGraphicsDevice& device) const = 0;
  virtual const OvFoundation::OvRCPointer<OvSortPath>& getSortPath() const { return mSortPath; }
  // Nothing happens when the path is the one held.
  virtual void setSortPath(const OvFoundation::OvRCPointer<OvSortPath>& sortPath);

  OV_CLASS_REGISTRATION(OvGraphicsCommand)

protected:
  OvGraphicsCommand();

  // The type version, then "sortPath": the path's name as a quoted string. Reading a name
  // looks the path up by name; an empty name gives the null path, a missing field keeps the
  // path held.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvFoundation::OvRCPointer<OvSortPath> mSortPath;
};

} // namespace OvGraphics
