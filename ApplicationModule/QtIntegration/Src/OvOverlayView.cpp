/*
 * Assembles the two-pass view that shows Qt content: the given pass produces the picture and a
 * screen pass copies it into the view. Blending, input forwarding and insertion into a parent are
 * optional steps controlled by the arguments.
 */
#include "OvOverlayView.h"

#include "QtIntegration/OvQtPassEventHandler.h"

#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "GraphicsPackage/OvShader.h"
#include "ViewPackage/OvGraphicsPass.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "ViewPackage/OvScreenPass.h"

using namespace OvGraphics;
using namespace OvApplication;

namespace OvApplication {
namespace Detail {

OvGraphicsViewMultiPass* makeOverlayView(OvGraphicsPass* pass, const char* name, bool verticalFlip,
                                         OvGraphicsViewMultiPass* parentView, bool blendOverParent, bool handleEvents)
{
  // Puts the content ahead of the screen pass at 0, which needs the finished texture to copy.
  pass->setPriority(-1.0f);
  if (handleEvents)
    pass->setEventHandler(new OvQtPassEventHandler);

  OvScreenPass* screenPass = OvScreenPass::create(eOwnPipe);
  screenPass->setPriority(0.0f);
  screenPass->setVerticalFlipEnabled(verticalFlip);
  // With alpha 0 and black, an untouched pixel adds nothing when blended and leaves the parent's
  // colour whole.
  screenPass->setBackgroundColor(OvFoundation::OvColor(0.0f, 0.0f, 0.0f, 0.0f));
  screenPass->setSplitStereoUV(false);
  OvShader* shader = screenPass->editShader();
  const OvProgramSourceManager& sources = OvProgramSourceManager::get();
  shader->addProgramsAsString(sources.getSource("OvPrevious_vp.glsl"), sources.getSource("OvPrevious_fp.glsl"),
                              OvProgramLabelManager::cDefaultLabelName);

  OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
  view->setName(name);
  view->setMainPass(pass, false);
  view->addPass(screenPass);
  if (blendOverParent) {
    view->setClearOrder(0);
    // Qt writes premultiplied colours: the source is added as it is, not scaled by its alpha a
    // second time (which would darken every translucent pixel).
    shader->setBlendFunction(
        OvBlendFunction(OvBlendFunction::eOne, OvBlendFunction::eInvSrcAlpha, OvBlendFunction::eAdd));
    // Half-transparent white is stored as 0.5 with alpha 0.5; over a parent value of 0.2 it gives
    // 0.5 + 0.2 * (1 - 0.5) = 0.6.
    shader->enableBlendFunction();
  }
  if (parentView != nullptr)
    parentView->insertGraphicsViewMultiPass(view, -1);
  return view;
}

} // namespace Detail
} // namespace OvApplication
