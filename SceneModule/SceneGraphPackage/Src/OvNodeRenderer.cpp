#include "SceneGraphPackage/OvNodeRenderer.h"

#include "SceneGraphPackage/Src/OvHoldingPipelines.h"
#include "ViewPackage/OvGraphicsPipe.h"

using namespace OvScene;

void OvNodeRenderer::push(OvNodeInterface* node)
{
  if (node == nullptr)
    return;
  // A node that its own traverse ended is not drawn.
  const Detail::OvEndWatch watch(node);
  node->traverse(mContext);
  if (!watch.ended())
    node->render(mContext);
}

void OvNodeRenderer::flush()
{
  if (OvGraphics::OvGraphicsPipe* pipe = mContext.editGraphicsPipe())
    pipe->flush();
}

void OvNodeRenderer::clear()
{
  if (OvGraphics::OvGraphicsPipe* pipe = mContext.editGraphicsPipe())
    pipe->clear();
}
