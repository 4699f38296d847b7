/*
 * Provides the common ground of effect nodes: the visibility policy and range, the effect context,
 * placement around the viewer and the pushing of the shape command into the graphics pipe. The
 * viewer's position and the clip distances are read from the view of the current scene pass, with
 * fallbacks when there is none. Pushing sets a flag that finalize relies on to withdraw the
 * command from the pipes before the node is torn down.
 */
#include "AtmospherePackage/OvFxNode.h"

#include "ObjectPackage/OvError.h"

#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "ScenePassPackage/OvFxContext.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

#include <cmath>

namespace OvScene {

// The default range is open at both ends, from 0 to 1.5e7, as isInVisibilityRange compares
// strictly.
OvFxNode::OvFxNode()
  : mVisibilityRange(0.0, 1.5e7)
{
}

OvFxNode::~OvFxNode() = default;

void OvFxNode::render(OvNodeRendererContext& context)
{
  OvShapeNode::render(context);
}

void OvFxNode::finalize(bool recursive)
{
  // Pushed by render, the command waits in its pipe until the flush: it leaves every pipe
  // before the shape node ends it, so that no flush reaches it.
  if (mCommandPushed)
    OvGraphics::leaveEveryGraphicsPipe(&editCommand());
  // Cleared so that a repeated finalize does not go through the pipes again for a command already
  // withdrawn.
  mCommandPushed = false;
  OvShapeNode::finalize(recursive);
  removeAllChildren(recursive);
}

void OvFxNode::setEnabled(bool enabled)
{
  // Setting the current state again returns early, so listeners are signalled only on a real
  // change.
  if (enabled == isEnabled())
    return;
  OvShapeNode::setEnabled(enabled);
  modifiedSignal(this, OvFoundation::eAttributeModified, "Enabled", 0);
}

void OvFxNode::setFxContext(OvFxContext* context)
{
  // The context is marked changed even when it is the one already held, which is why this precedes
  // the equality test.
  if (context != nullptr)
    context->setChanged();
  if (context == mFxContext.getPointer())
    return;
  mFxContext = context;
}

void OvFxNode::setVisibilityPolicy(OvVisibilityPolicy policy)
{
  if (policy == mVisibilityPolicy)
    return;
  mVisibilityPolicy = policy;
  modifiedSignal(this, OvFoundation::eAttributeModified, "VisibilityPolicy", 0);
}

void OvFxNode::setVisibilityRange(const OvFoundation::OvVec2<double>& range)
{
  // An infinite bound leaves that side open; NaN would keep the effect from ever drawing and
  // differ from itself at every call.
  if (std::isnan(range.x) || std::isnan(range.y)) {
    OvFoundation::OvError::create(
        "OvFxNode::setVisibilityRange => The range is not a number; the range is left as it was",
        OvFoundation::OvError::eWarning);
    return;
  }
  if (range.x == mVisibilityRange.x && range.y == mVisibilityRange.y)
    return;
  // The new range is stored before the signal goes out, so a listener that reads it back sees the
  // new value.
  mVisibilityRange = range;
  modifiedSignal(this, OvFoundation::eAttributeModified, "VisibilityRange", 0);
}

OvFoundation::OvVec3<double> OvFxNode::getViewerPosition(const OvNodeRendererContext& context)
{
  const OvScenePass* pass = context.getScenePass();
  const OvGraphics::OvView* view = pass != nullptr ? pass->getViewSafe() : nullptr;
  // Without a pass or a view the viewer is put at the origin. Its length is then 0, which the
  // default visibility range excludes.
  if (view == nullptr)
    return OvFoundation::OvVec3<double>(0.0, 0.0, 0.0);
  return view->getViewpoint().getMatrix().getTranslation();
}

bool OvFxNode::isInVisibilityRange(double altitude) const
{
  // Both bounds are exclusive and a disabled node is never in range. With the default range, an
  // altitude of 150 passes while 0 and 1.5e7 do not; a NaN altitude fails both comparisons.
  return isEnabled() && mVisibilityRange.x < altitude && altitude < mVisibilityRange.y;
}

OvFxContext* OvFxNode::findFxContext(const OvNodeRendererContext& context) const
{
  // A context set on the node wins over the one of the scene pass; the result is null when neither
  // exists, so callers must check it.
  if (mFxContext != nullptr)
    return mFxContext.editPointer();
  const OvScenePass* pass = context.getScenePass();
  return pass != nullptr ? pass->getFxContext() : nullptr;
}

bool OvFxNode::evaluateCustomVisibility(const OvFxContext&)
{
  return false;
}

// Replaces the node's whole transform with the context's local frame, scaled uniformly. Anything
// set on the transform earlier is lost.
void OvFxNode::placeAroundViewer(const OvFxContext& fx, const OvNodeRendererContext& context)
{
  OvFoundation::OvMat4<double> frame;
  fx.evaluateLocalFrame(frame, context);
  const OvScenePass* pass = context.getScenePass();
  const OvGraphics::OvView* view = pass != nullptr ? pass->getViewSafe() : nullptr;
  // The scale is midway between the clip planes: near 1 and far 1001 give 501. This keeps the
  // scaled shape's size tied to the depth range of the view; without a view the scale is 1.
  const double radius =
      view != nullptr ? (view->getProjection().getNear() + view->getProjection().getFar()) / 2.0 : 1.0;
  frame.scale(OvFoundation::OvVec3<double>(radius, radius, radius));
  editTransform().setMatrix(frame);
}

void OvFxNode::pushCommand(OvNodeRendererContext& context)
{
  // The environment is set before the modifier evaluates the command. The node's local environment
  // takes precedence over the one carried by the renderer context.
  editCommand().setEnvironment(getLocalEnvironment() != nullptr ? getLocalEnvironment() : context.getEnvironment());
  if (OvGraphics::OvGraphicsPipe* pipe = context.editGraphicsPipe())
    if (const OvGraphics::OvShapeCommand* modified = editShapeModifier().evaluateModified(&context)) {
      pipe->push(modified);
      // Records whether the node's own command has ever entered a pipe. The flag stays set through
      // later pushes of a different command, and only finalize clears it.
      mCommandPushed = mCommandPushed || modified == &editCommand();
    }
}

OV_CLASS_DEFINITION(OvFxNode, "OvFxNode", OvShapeNode, 0)
{
  block.enumeration("OvVisibilityPolicy", {{"eAlwaysVisible", eAlwaysVisible},
                                           {"eBelowCloudLayer", eBelowCloudLayer},
                                           {"eAboveCloudLayer", eAboveCloudLayer},
                                           {"eAltitudeRange", eAltitudeRange},
                                           {"eCustomVisibility", eCustomVisibility}});
  const auto* getPolicy = block.method("getVisibilityPolicy", &OvFxNode::getVisibilityPolicy);
  const auto* setPolicy = block.method("setVisibilityPolicy", &OvFxNode::setVisibilityPolicy);
  const auto* getRange = block.method("getVisibilityRange", &OvFxNode::getVisibilityRange);
  const auto* setRange = block.method("setVisibilityRange", &OvFxNode::setVisibilityRange);
  const auto* getContext = block.method("getFxContext", &OvFxNode::getFxContext);
  block.method("editFxContext", &OvFxNode::editFxContext);
  const auto* setContext = block.method("setFxContext", &OvFxNode::setFxContext);
  // The attributes reuse the descriptors returned by the method registrations above, so those have
  // to come first.
  block.attribute("VisibilityPolicy", getPolicy, setPolicy);
  block.attribute("VisibilityRange", getRange, setRange);
  block.attribute("FxContext", getContext, setContext);
}

} // namespace OvScene
