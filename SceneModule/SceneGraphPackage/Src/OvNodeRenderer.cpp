#include "SceneGraphPackage/OvNodeRenderer.h"

#include "SceneGraphPackage/Src/OvHoldingPipelines.h"
#include "ViewPackage/OvGraphicsPipe.h"

using namespace OvScene;

void OvNodeRenderer::push(OvNodeInterface* node)
{
  if (node == nullptr)
    return;
  // A node that its own traverse ended is not drawn, nor one whose traverse ended the
  // renderer (with the pipeline that holds it) and the context.
  const Detail::OvEndWatch self(this);
  const Detail::OvEndWatch watch(node);
  node->traverse(mContext);
  if (!watch.ended() && !self.ended())
    node->render(mContext);
}

OvNodeRenderer::~OvNodeRenderer()
{
  if (Detail::tEndWatches != nullptr)
    Detail::forgetWatchedNode(this);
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
