/*
 * Substitutes a shape's command with one of its own whose transform is rescaled, so that the shape
 * keeps its size on screen as the camera moves away or the view widens. evaluateModified picks the
 * perspective or orthographic path by the camera; each takes a measure, which scaleFor turns into
 * a factor and applyScale writes into mScaleTransform, the transform the own command uses. A
 * reference must be set first through setReference. Where no scaling applies, the reference
 * command itself is returned, which is null if none was set.
 */
#include "ScenePassPackage/OvFixedSizeModifier.h"

#include "GraphicsPackage/OvTransform.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ScenePassPackage/OvSceneView.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvView.h"

#include "StreamPackage/OvStream.h"

#include <cmath>

namespace OvScene {

namespace {
// These names are part of the stored form and shared by write and read. After a rename, values
// stored under the old name would no longer be found.
const char* const cDistanceField = "distance";
const char* const cIgnoreViewSizeField = "ignoreViewSize";
const char* const cAdjustScaleField = "adjustScale";
const char* const cNoZoomField = "noZoom";
// The viewport height the view-size compensation measures against.
const double cReferenceViewHeight = 800.0;

const OvGraphics::OvView* referenceView(const OvNodeRendererContext* context)
{
  if (context == nullptr)
    return nullptr;
  // A pipe decides alone: if its context has no reference view the result is null, and the scene
  // view and pass below are not tried.
  if (context->getGraphicsPipe() != nullptr)
    return context->getGraphicsPipe()->getContext().getReferenceView();
  // A pick has no pipe: the view or pass it picks through is the one the shape is drawn in,
  // so that the shape is met where it is drawn.
  if (context->getSceneView() != nullptr)
    return context->getSceneView()->getViewSafe();
  if (context->getScenePass() != nullptr)
    return context->getScenePass()->getViewSafe();
  return nullptr;
}

template <class T> void readIfPresent(OvFoundation::OvStream& stream, const char* field, T& value)
{
  // A missing field leaves the value as it was, and endField is called only for a field that was
  // entered.
  if (stream.readField(field)) {
    stream >> value;
    stream.endField();
  }
}
} // namespace

OvFixedSizeModifier::OvFixedSizeModifier(bool noZoom)
  : mNoZoom(noZoom)
  , mScaleTransform(OvGraphics::OvTransform::create())
{
}

// The copy gets a transform of its own. With a shared one, evaluating either modifier would
// overwrite the matrix the other's command draws with.
OvFixedSizeModifier::OvFixedSizeModifier(const OvFixedSizeModifier& other)
  : OvShapeModifier()
  , mFixedSizeDistance(other.mFixedSizeDistance)
  , mIgnoreViewSize(other.mIgnoreViewSize)
  , mAdjustScale(other.mAdjustScale)
  , mNoZoom(other.mNoZoom)
  , mIgnoreScale(other.mIgnoreScale)
  , mScaleTransform(OvGraphics::OvTransform::create())
{
  mReferenceNode = other.mReferenceNode;
  // The own command is the copy's own, built from the same reference.
  setReference(other.mReference);
}

OvFixedSizeModifier& OvFixedSizeModifier::operator=(const OvFixedSizeModifier& other)
{
  // Going on with itself would delete mOwnCommand and build another, leaving a command returned by
  // an earlier evaluation dangling.
  if (this == &other)
    return *this;
  mFixedSizeDistance = other.mFixedSizeDistance;
  mIgnoreViewSize = other.mIgnoreViewSize;
  mAdjustScale = other.mAdjustScale;
  mNoZoom = other.mNoZoom;
  mIgnoreScale = other.mIgnoreScale;
  mReferenceNode = other.mReferenceNode;
  // A new reference gets a new own command, so it takes the other's geometry.
  destroyOwnCommand();
  setReference(other.mReference);
  return *this;
}

OvFixedSizeModifier::~OvFixedSizeModifier()
{
  destroyOwnCommand();
}

void OvFixedSizeModifier::destroyOwnCommand()
{
  // The first slot holds the same pointer as mOwnCommand, so both are cleared together. Deleting
  // null does nothing, so repeated calls are harmless.
  delete mOwnCommand;
  mOwnCommand = nullptr;
  mModifiedSlots[0].first = nullptr;
}

void OvFixedSizeModifier::setReference(const OvGraphics::OvShapeCommand* command)
{
  mReference = command;
  if (command == nullptr) {
    destroyOwnCommand();
  } else {
    // Geometry and transform are given once, when the own command is made; shader, environment and
    // sort path are taken over at each call. That is why the assignment operator destroys the
    // command before it comes here.
    if (mOwnCommand == nullptr) {
      mOwnCommand = new OvGraphics::OvShapeCommand;
      mOwnCommand->setGeometry(command->getGeometry());
      mOwnCommand->setTransform(mScaleTransform.editPointer());
      mModifiedSlots[0].first = mOwnCommand;
    }
    mOwnCommand->setShader(command->getShader());
    mOwnCommand->setEnvironment(command->getEnvironment());
    mOwnCommand->setSortPath(command->getSortPath());
  }
  // Told of a null reference as well, so that it does not go on using a command this modifier has
  // dropped.
  if (mModifiedSlots[0].second != nullptr)
    mModifiedSlots[0].second->setReference(command);
}

const OvCameraNode* OvFixedSizeModifier::findCamera(const OvNodeRendererContext* context)
{
  // The context is used untested: the callers go through canEvaluate first, which refuses a null
  // one. A scene view decides alone, even when it has no camera.
  if (context->getSceneView() != nullptr)
    return context->getSceneView()->getCameraNode();
  if (const OvCameraPass* pass = dynamic_cast<const OvCameraPass*>(context->getReferenceScenePass()))
    return pass->getCameraNode();
  // A pick through a camera pass, which has no pipe, names that pass alone.
  if (context->getGraphicsPipe() == nullptr)
    if (const OvCameraPass* pass = dynamic_cast<const OvCameraPass*>(context->getScenePass()))
      return pass->getCameraNode();
  return nullptr;
}

bool OvFixedSizeModifier::canEvaluate(const OvNodeRendererContext* context) const
{
  // The other methods lean on these tests: viewHeight uses the view and applyScale the reference
  // transform and own command unchecked, and scaleFor divides by mFixedSizeDistance. A NaN
  // distance fails the comparison too.
  return referenceView(context) != nullptr && mReference != nullptr && mReference->getTransform() != nullptr &&
         mOwnCommand != nullptr && mFixedSizeDistance > 0.0;
}

double OvFixedSizeModifier::viewHeight(const OvNodeRendererContext* context) const
{
  return double(referenceView(context)->getViewport().getHeight());
}

const OvGraphics::OvShapeCommand* OvFixedSizeModifier::evaluateModified(const OvNodeRendererContext* context)
{
  if (!canEvaluate(context))
    return mReference;
  const OvCameraNode* camera = findCamera(context);
  if (camera == nullptr)
    return mReference;
  if (camera->getProjectionType() == OvGraphics::OvProjection::ePerspective)
    return evaluatePerspective(context);
  return evaluateOrthographic(context);
}

const OvGraphics::OvShapeCommand* OvFixedSizeModifier::evaluatePerspective(const OvNodeRendererContext* context)
{
  // Tested again here, so that the method can also be called without going through
  // evaluateModified.
  if (!canEvaluate(context))
    return mReference;
  const OvCameraNode* camera = findCamera(context);
  if (camera == nullptr)
    return mReference;
  const OvFoundation::OvMat4<double>& frame = camera->getWorldFrame();
  // The camera looks down its negative z axis, the negated third column of its frame. Normalizing
  // keeps a scale in that frame from distorting the depth.
  OvFoundation::OvVec3<double> direction(-frame(0, 2), -frame(1, 2), -frame(2, 2));
  direction.normalize();
  const OvFoundation::OvVec3<double> offset =
      mReference->getTransform()->getMatrix().getTranslation() - frame.getTranslation();
  // Depth along the view direction, not straight distance, since that is what perspective shrinks
  // by. A shape 30 ahead and 40 to the side has depth 30, not 50.
  const double depth = offset.x * direction.x + offset.y * direction.y + offset.z * direction.z;
  // mNoZoom scales nearer shapes as well: at depth 50 with a fixed distance of 100 and
  // mAdjustScale 1, the factor is 0.5, where without it the shape would grow as the camera
  // approaches.
  return scaleFor(depth, depth > mFixedSizeDistance || mNoZoom, viewHeight(context));
}

const OvGraphics::OvShapeCommand* OvFixedSizeModifier::evaluateOrthographic(const OvNodeRendererContext* context)
{
  if (!canEvaluate(context))
    return mReference;
  const OvCameraNode* camera = findCamera(context);
  if (camera == nullptr)
    return mReference;
  // In an orthographic view the size on screen follows the aperture and not the depth, so the
  // aperture is the measure. mNoZoom has no part here, and an aperture equal to the fixed distance
  // already counts as beyond, unlike a depth.
  const double aperture = camera->getVerticalAperture();
  return scaleFor(aperture, aperture >= mFixedSizeDistance, viewHeight(context));
}

const OvGraphics::OvShapeCommand* OvFixedSizeModifier::scaleFor(double measure, bool beyond, double height)
{
  if (beyond) {
    // A measure of 200 against a fixed distance of 100 gives 2 when mAdjustScale is 1. With
    // mIgnoreViewSize and a viewport 400 high, this is divided by 400 / 800 = 0.5 and becomes 4,
    // which makes up for the smaller viewport.
    double scale = measure / mFixedSizeDistance * mAdjustScale;
    // A viewport without height has nothing to compensate for.
    if (mIgnoreViewSize && height > 0.0)
      scale /= height / cReferenceViewHeight;
    return applyScale(scale);
  }
  // Within the fixed distance only the viewport height is compensated for: 1600 high with
  // mAdjustScale 1 gives 0.5. Without mIgnoreViewSize the reference is returned and mAdjustScale
  // is not applied.
  if (!mIgnoreViewSize || !(height > 0.0))
    return mReference;
  return applyScale(mAdjustScale / (height / cReferenceViewHeight));
}

const OvGraphics::OvShapeCommand* OvFixedSizeModifier::applyScale(double scale)
{
  const OvFoundation::OvMat4<double>& reference = mReference->getTransform()->getMatrix();
  OvFoundation::OvMat4<double> scaled;
  if (!mIgnoreScale) {
    OvFoundation::OvMat4<double> m;
    m(0, 0) = scale;
    m(1, 1) = scale;
    m(2, 2) = scale;
    // The scale stands on the right, so it acts in the shape's own axes before the reference
    // transform: the shape grows about its own origin and its position does not move.
    scaled.multiply(reference, m);
  } else {
    OvFoundation::OvVec3<double> translation;
    OvFoundation::OvQuat<double> rotation;
    // Only position and rotation are kept, so the factor replaces the reference's scale: a
    // reference scaled by 3 with a factor of 2 ends at 2, not 6.
    reference.getTranslationAndRotation(translation, rotation);
    scaled.setTranslationRotationScale(translation, rotation, OvFoundation::OvVec3<double>(scale, scale, scale));
  }
  // The own command draws with this transform, so setting the matrix is enough to rescale it. Each
  // evaluation rewrites the same command, so a returned result holds only until the next one.
  mScaleTransform->setMatrix(scaled);
  // Taken again at each evaluation, as the reference's sort path may have changed since
  // setReference.
  mOwnCommand->setSortPath(mReference->getSortPath());
  return mOwnCommand;
}

OvFoundation::OvStream& OvFixedSizeModifier::write(OvFoundation::OvStream& stream) const
{
  // Type version, base class part, then own fields: read takes them in this same order.
  stream.writeTypeVersion(*msType);
  OvShapeModifier::write(stream);
  stream.beginField(cDistanceField);
  stream << mFixedSizeDistance;
  stream.endField();
  stream.beginField(cIgnoreViewSizeField);
  stream << mIgnoreViewSize;
  stream.endField();
  stream.beginField(cAdjustScaleField);
  stream << mAdjustScale;
  stream.endField();
  stream.beginField(cNoZoomField);
  stream << mNoZoom;
  stream.endField();
  return stream;
}

OvFoundation::OvStream& OvFixedSizeModifier::read(OvFoundation::OvStream& stream)
{
  const uint8_t version = stream.readTypeVersion(*msType);
  OvShapeModifier::read(stream);
  // A version 0 stream has no fields of this class to look for, so the members keep their present
  // values.
  if (version != 0) {
    readIfPresent(stream, cDistanceField, mFixedSizeDistance);
    readIfPresent(stream, cIgnoreViewSizeField, mIgnoreViewSize);
    readIfPresent(stream, cAdjustScaleField, mAdjustScale);
    readIfPresent(stream, cNoZoomField, mNoZoom);
  }
  return stream;
}

OV_CLASS_DEFINITION(OvFixedSizeModifier, "OvFixedSizeModifier", OvShapeModifier, 1)
{
  block.setFactory();
  block.constructor<bool>();
}

} // namespace OvScene
