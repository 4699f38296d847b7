#pragma once

#include "SceneGraphPackage/OvLODSwitcher.h"

namespace OvScene {

// The switcher of tile hierarchies: the levels below the current one stay requested as
// fallbacks, the current level steps down while it is not loaded, and a transition of its own
// is dropped while an enclosing group fades this one.
class OV_SCENE_API OvLODTileSwitcher : public OvLODSwitcher
{
public:
  static OvLODTileSwitcher* create();

  void traverse(OvLODGroupDecorator* group, OvNodeRendererContext& context) override;
  using OvLODSwitcher::traverse;
  int canSwitchAndTraverse(OvLODGroupDecorator* group, OvNodeRendererContext& context, int current,
                           int wanted) override;
  bool switchTransitionAndTraverse(OvLODGroupDecorator* group, OvNodeRendererContext& context, int from, int to,
                                   int next, double startTime) override;

  static OvLODTileSwitcher* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvLODTileSwitcher*>(object); }
  OV_CLASS_REGISTRATION(OvLODTileSwitcher)

protected:
  OvLODTileSwitcher();
  ~OvLODTileSwitcher() override = default;

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  void requestLowerLevels(OvLODGroupDecorator* group, OvNodeRendererContext& context, int current);
};

} // namespace OvScene
