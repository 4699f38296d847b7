#include "SceneGraphPackage/OvNodeRenderer.h"

#include "ViewPackage/OvGraphicsPipe.h"

using namespace OvScene;

void OvNodeRenderer::push(OvNodeInterface* node)
{
  if (node == nullptr)
    return;
  node->traverse(mContext);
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
