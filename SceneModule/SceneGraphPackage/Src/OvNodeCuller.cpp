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
  if (state == OvFoundation::eOutside && node.drawsBeyondBound())
    return OvFoundation::eIntersecting;
  return state;
}
