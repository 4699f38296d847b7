#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "MathPackage/OvBox.h"
#include "ViewPackage/OvBoundedCommand.h"
#include "ObjectPackage/OvAssert.h"

#include <vector>

namespace OvGraphics {

// A list of commands rendered as one, in list order. Its bound gathers the local bounds of
// the children that are bounded commands. As owner it destroys its children when it ends;
// a copy shares the children, so at most one of the two may own them.
class OV_SCENE_API OvCompositeCommand : public OvBoundedCommand
{
  OV_CLASS_REGISTRATION(OvCompositeCommand)

  OvCompositeCommand() = default;
  OvCompositeCommand(const OvCompositeCommand& other);
  OvCompositeCommand& operator=(const OvCompositeCommand& other);
  ~OvCompositeCommand() override;

  void render(OvGraphicsDevice& device) const override;
  const OvFoundation::OvVolume<double>& getLocalBound() const override;
  bool hasFrame() const override { return false; }
  const OvFoundation::OvMat4<double>& getFrame() const override { return OvFoundation::OvMat4<double>::cIdentity; }
  unsigned rayIntersect(const OvFoundation::OvRay<double>&, std::vector<OvIntersected*>&,
                        const OvIntersectionContext&) const override
  {
    return 0;
  }

  unsigned getNbCommands() const { return static_cast<unsigned>(mCommands.size()); }
  // The index must be below the count (asserted).
  OvGraphicsCommand* editCommand(unsigned index) const
  {
    OV_ASSERT(index < mCommands.size(), "OvCompositeCommand::editCommand: the index must be below the count");
    return mCommands[index];
  }
  // An index at or beyond the count appends.
  void insertCommand(OvGraphicsCommand* command, unsigned index);
  // Nothing for an index at or beyond the count, or a command not held.
  void removeCommand(unsigned index, bool destroy);
  void removeCommand(const OvGraphicsCommand* command, bool destroy);
  void removeAllCommand(bool destroy);
  void setIsOwner(bool owner) { mIsOwner = owner; }
  bool isOwner() const { return mIsOwner; }

private:
  std::vector<OvGraphicsCommand*> mCommands;
  mutable OvFoundation::OvBox<double> mBound;
  mutable bool mBoundValid = false;
  bool mIsOwner = false;
};

} // namespace OvGraphics
