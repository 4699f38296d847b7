#pragma once

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ViewPackage/OvBaseGraphicsPass.h"

#include <vector>

namespace OvGraphics {

class OvGraphicsPass;

// A pass that presents an ordered list of graphics passes as its sub-passes and draws
// nothing itself. Holds one reference on each pass. The get, edit and set accessors take a
// valid index.
class OV_SCENE_API OvGraphicsPassGroup : public OvBaseGraphicsPass
{
public:
  static OvGraphicsPassGroup* create();
  // A new empty group with this one's name, priority and enabled state.
  OvGraphicsObject* clone() const override;
  // With force, releases the passes first; a group still counted by a holder is left whole.
  void destroy(bool force) override;
  std::vector<OvBaseGraphicsPass*> getSubPasses() const override;
  // Applied to every pass of the group, then to the group.
  void setRenderStereoLeftAndRight(bool both) override;
  // Called by the multipass view in place of rendering; does nothing here.
  virtual void update() {}

  unsigned getNbGraphicsPasses() const { return static_cast<unsigned>(mGraphicsPasses.size()); }
  // Null for an index not below the count (scripts reach these by name).
  const OvGraphicsPass* getGraphicsPass(unsigned index) const;
  OvGraphicsPass* editGraphicsPass(unsigned index) const;
  // Releases the pass it replaces; an index not below the count changes nothing.
  void setGraphicsPass(OvGraphicsPass* pass, unsigned index);
  // A null pass is ignored; an index at or beyond the count appends.
  void insertGraphicsPass(OvGraphicsPass* pass, unsigned index);
  void insertGraphicsPasses(const std::vector<OvGraphicsPass*>& passes, unsigned index);
  // Null for an invalid index; otherwise the pass taken out (released with release).
  OvGraphicsPass* removeGraphicsPass(int index, bool release);
  void removeAllGraphicsPasses();

  OV_CLASS_REGISTRATION(OvGraphicsPassGroup)

protected:
  OvGraphicsPassGroup() = default;
  ~OvGraphicsPassGroup() override;

private:
  std::vector<OvGraphicsObjectPointer<OvGraphicsPass>> mGraphicsPasses;
};

} // namespace OvGraphics
