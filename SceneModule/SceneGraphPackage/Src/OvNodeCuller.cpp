#include "SceneGraphPackage/OvNodeCuller.h"

#include "SceneGraphPackage/OvNodeInterface.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvPainter.h"
#include "ViewPackage/OvView.h"

using namespace OvScene;

void OvNodeCuller::setNodeRendererContext(OvNodeRendererContext& context)
{
  mContext = &context;
  if (const OvGraphics::OvGraphicsPipe* pipe = context.getGraphicsPipe()) {
    if (const OvGraphics::OvView* view = pipe->getContext().getView())
      mFrustum = view->getWorldFrustum();
    if (const OvGraphics::OvPainter* painter = pipe->getContext().getPainter())
      if (painter->getGraphicsDevice() != nullptr)
        mProgramLabelId = painter->getGraphicsDevice()->getProgramLabelId();
  }
  mVisibleBound.setNull();
}

OvFoundation::OvVolumeIntersectionState OvNodeCuller::cull(const OvNodeInterface& node) const
{
  const OvFoundation::OvVolumeIntersectionState state = cull(node.getBound());
  if (state == OvFoundation::eOutside && mayDrawBeyondBound(node))
    return OvFoundation::eIntersecting;
  return state;
}

bool OvNodeCuller::mayDrawBeyondBound(const OvNodeInterface& node)
{
  // A void bound meets every frustum: a node found outside draws beyond its bound only through
  // what it holds, which only groups and decorators ask of their nodes. Read from the flags,
  // the usual culled leaf costs no call.
  return (node.isGroupLayer() || node.isDecoratorLayer()) && node.drawsBeyondBound();
}
