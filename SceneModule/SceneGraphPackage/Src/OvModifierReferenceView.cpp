/*
 * Picks the view a modifier measures against by trying the context's sources in a fixed order,
 * pipe first, and answers null when it has none.
 */
#include "SceneGraphPackage/Src/OvModifierReferenceView.h"

#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsView.h"
#include "ViewPackage/OvView.h"

namespace OvScene {

const OvGraphics::OvView* modifierReferenceView(const OvNodeRendererContext* context)
{
  if (context == nullptr)
    return nullptr;
  // A pipe settles the answer: if its context has no reference view, null is returned and the
  // later sources are not tried.
  if (context->getGraphicsPipe() != nullptr)
    return context->getGraphicsPipe()->getContext().getReferenceView();
  if (const auto* view = dynamic_cast<const OvGraphics::OvGraphicsView*>(context->getSceneViewObject()))
    return view->getViewSafe();
  if (context->getReferenceScenePass() != nullptr)
    return context->getReferenceScenePass()->getViewSafe();
  if (context->getScenePass() != nullptr)
    return context->getScenePass()->getViewSafe();
  return nullptr;
}

} // namespace OvScene
