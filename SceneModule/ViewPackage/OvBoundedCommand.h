#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvVolume.h"
#include "ViewPackage/OvGraphicsCommand.h"

#include <vector>

namespace OvGraphics {

class OvIntersected;
struct OvIntersectionContext;

// A command with a bound in its own frame, which the depth-sorting units, the limiter and
// picking read.
class OV_SCENE_API OvBoundedCommand : public OvGraphicsCommand
{
public:
  ~OvBoundedCommand() override;

  virtual const OvFoundation::OvVolume<double>& getLocalBound() const = 0;
  virtual bool hasFrame() const = 0;
  // The identity when the command has no frame.
  virtual const OvFoundation::OvMat4<double>& getFrame() const = 0;
  // Appends the hits of the ray (given in the command's frame); returns their number.
  virtual unsigned rayIntersect(const OvFoundation::OvRay<double>& ray, std::vector<OvIntersected*>& hits,
                                const OvIntersectionContext& context) const = 0;

  OV_CLASS_REGISTRATION(OvBoundedCommand)

protected:
  OvBoundedCommand();
  OvBoundedCommand(const OvBoundedCommand& other) = default;
  OvBoundedCommand& operator=(const OvBoundedCommand& other) = default;

  // The type version, then the fields of the graphics command.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;
};

} // namespace OvGraphics
