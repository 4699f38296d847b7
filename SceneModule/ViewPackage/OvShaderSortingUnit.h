#pragma once

#include "ViewPackage/OvSortingUnit.h"

#include <map>
#include <vector>

namespace OvGraphics {

class OvShader;

// Groups the commands of a flush by the shader of their shape (ascending shader address; a
// command without shape or shader in the null group) so that each shader is applied once
// per group. Every command renders with its own shader: the followers of a group are not
// stripped of it (that would draw them with the default shader's state and, for a command
// pushed twice, could give up the last reference on its shader); the device's state cache
// keeps a repeated shader cheap. Shaders are only compared, never read, by the unit.
class OV_SCENE_API OvShaderSortingUnit : public OvSortingUnit
{
public:
  static OvSortingUnit* create(OvSorter& sorter, const OvFoundation::OvRCPointer<OvSortPath>& sortPath, float priority);

  void push(const OvGraphicsCommand* command) override;
  void flush() override;
  // Every occurrence goes; the removal is handed on.
  void remove(const OvGraphicsCommand* command) override;
  void clear() override;

  unsigned getNbGroups() const { return unsigned(mCommandsByShader.size()); }

protected:
  using OvSortingUnit::OvSortingUnit;

  static const OvShader* shaderOf(const OvGraphicsCommand* command);

  std::map<const OvShader*, std::vector<const OvGraphicsCommand*>> mCommandsByShader;
};

} // namespace OvGraphics
