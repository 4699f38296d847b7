#pragma once

#include "SceneGraphPackage/OvNodeInterface.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"

#include "ObjectPackage/OvConsumer.h"
#include "OvSceneExport.h"

namespace OvScene {

// The last stage of a node pipeline: each node pushed queues its children (traverse) and
// then emits its commands (render), both with the renderer's own context.
class OV_SCENE_API OvNodeRenderer : public OvFoundation::OvConsumer<OvNodeInterface>
{
public:
  OvNodeRenderer() = default;
  OvNodeRenderer(const OvNodeRenderer&) = default;
  OvNodeRenderer& operator=(const OvNodeRenderer&) = default;
  // Ended while it pushes a node, it stops there.
  ~OvNodeRenderer() override;

  void push(OvNodeInterface* node) override;
  // Both pass on to the context's graphics pipe; nothing without one.
  void flush() override;
  void clear() override;
  void remove(OvNodeInterface*) override {}

  // Copies the context.
  virtual void setNodeRendererContext(const OvNodeRendererContext& context) { mContext = context; }
  const OvNodeRendererContext& getNodeRendererContext() const { return mContext; }
  OvNodeRendererContext& editNodeRendererContext() { return mContext; }

private:
  OvNodeRendererContext mContext;
};

} // namespace OvScene
