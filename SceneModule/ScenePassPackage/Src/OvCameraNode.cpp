/*
 * Keeps a camera's placement, projection, background and stereo values, and copies them into the
 * scene views and scene passes attached to it. Placement setters store a local frame and mark the
 * world frame out of date; getWorldFrame later rebuilds it and hands the matrix to the viewpoint,
 * so code that needs the viewpoint should come through getViewpoint. Projection setters store
 * their values first and then push them to the attachments, provided the depth range can give a
 * matrix. The aspect ratio is not camera state: it is taken from each view's projection or
 * viewport. The rest is the versioned stream record and the class registration, which must run
 * before the type is used by the finder visitor.
 */
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/Src/OvPlacementValues.h"

#include "SceneGraphPackage/OvGraphicsObjectFinderVisitor.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "ScenePassPackage/OvSceneView.h"
#include "ScenePassPackage/OvFxContext.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"
#include "GraphicsPackage/OvViewport.h"

#include "MathPackage/OvBox.h"
#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvException.h"
#include "StreamPackage/OvStream.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace OvScene {

namespace {
// These names are the keys that write emits and read looks up, so their exact spelling and case
// belong to the record format. Changing one can break the match with records already written.
const char* const cCameraFrameField = "frame";
const char* const cCameraProjectionTypeField = "projectionType";
const char* const cCameraApertureField = "verticalAperture";
const char* const cCameraAspectRatioField = "aspectRatio";
const char* const cCameraNearField = "near";
const char* const cCameraFarField = "Far";
const char* const cCameraBackgroundField = "backgroundColor";
const char* const cCameraStereoEnabledField = "isStereoEnabled";
const char* const cCameraParallaxField = "stereoParallax";
const char* const cCameraConvergenceDistanceField = "stereoConvergenceDistance";
const char* const cCameraConvergenceField = "stereoConvergence";
const char* const cCameraActiveCamerasField = "activeCameras";
const char* const cCameraSynchronousField = "isSynchronous";
// The position of a name is the enum value: write casts mProjectionType to an index and read casts
// the index back, so the order must follow OvProjectionType. writeEnum gets no count, only this
// null-ended list, while readEnum is told there are 2 names.
const char* cCameraProjectionNames[] = {"Orthographic", "Perspective", nullptr};

// Replaces an aspect that would spoil a projection by 1.0. A window of zero height gives infinity,
// or NaN if its width is zero too, and both end up as 1.0; a negative aspect passes unchanged.
double saneAspect(double aspect)
{
  return std::isfinite(aspect) && aspect != 0.0 ? aspect : 1.0;
}

// The aspect of a projection from its current window, in single precision.
double projectionWindowAspect(const OvGraphics::OvProjection& projection)
{
  // For a window from -2 to 2 across and -1 to 1 upwards this is 4 / 2 = 2. The division may hit a
  // zero height, which saneAspect catches afterwards.
  const float aspect =
      float((projection.getRight() - projection.getLeft()) / (projection.getTop() - projection.getBottom()));
  return saneAspect(double(aspect));
}

// A depth range that gives a projection matrix: finite, with near and far apart. Equal
// distances divide by zero, and a projection built from them is infinite or NaN.
bool isProjectable(double aperture, double nearDistance, double farDistance)
{
  // Only equal distances are refused, not reversed ones: near 10 with far 1 passes, near 5 with
  // far 5 does not.
  return std::isfinite(aperture) && std::isfinite(nearDistance) && std::isfinite(farDistance) &&
         nearDistance != farDistance;
}

// Warns the caller of a setter that left such a range: the attached views keep their projection.
void reportUnprojectable(const char* operation, double aperture, double nearDistance, double farDistance)
{
  if (isProjectable(aperture, nearDistance, farDistance))
    return;
  OvFoundation::OvError::create(std::string("OvCameraNode::") + operation +
                                    " => The aperture, near or far distance is not finite, or near equals far; "
                                    "attached views keep their projection",
                                OvFoundation::OvError::eWarning);
}

// Leaves the projection untouched when the range is unusable or the type is neither of the two, so
// a view goes on with its last good projection.
void applyCameraProjection(OvGraphics::OvProjection& projection, OvGraphics::OvProjection::OvProjectionType type,
                           double aperture, double aspect, double nearDistance, double farDistance)
{
  if (!isProjectable(aperture, nearDistance, farDistance))
    return;
  if (type == OvGraphics::OvProjection::eOrthographic)
    projection.setOrthographic(aperture, aspect, nearDistance, farDistance);
  else if (type == OvGraphics::OvProjection::ePerspective)
    projection.setPerspective(aperture, aspect, nearDistance, farDistance);
}

// A field that is absent leaves value as it was, which is how a camera keeps its current setting
// for anything a record lacks. endField is called only after a successful readField, so the two
// stay paired.
template <class T> void readCameraField(OvFoundation::OvStream& stream, const char* name, T& value)
{
  if (!stream.readField(name))
    return;
  stream >> value;
  stream.endField();
}

// Reads an outdated field into a temporary so that the stream moves past it. T must be the type
// the field was written with, or the fields after it would be read from the wrong place.
template <class T> void dropCameraField(OvFoundation::OvStream& stream, const char* name)
{
  T value{};
  readCameraField(stream, name, value);
}

} // namespace

// initialize runs once the constructor has finished. The registered factory and the "create"
// constructor both come through here, so objects made by type are set up the same way.
OvCameraNode* OvCameraNode::create()
{
  OvCameraNode* camera = new OvCameraNode;
  camera->initialize();
  return camera;
}

OvCameraNode::OvCameraNode()
  : mFxContext(new OvFxContext)
  , mViewpoint(OvGraphics::OvViewpoint::create())
{
  // The camera starts with a fresh box that is marked valid at once; later moves invalidate it
  // through localFrameChanged.
  mBound = new OvFoundation::OvBox<double>();
  validateBound();
}

OvCameraNode::~OvCameraNode()
{
  // The viewpoint is released first, then the attachment lists are emptied without calling the
  // detach methods, so no detach notification is sent from here.
  setViewpoint(nullptr);
  mSceneViews.clear();
  mScenePasses.clear();
  mFxContext = nullptr;
}

// ---- Node.

OvNodeInterface* OvCameraNode::clone(bool recursive) const
{
  // The base class makes the copy, and the cast checks that it really is a camera before camera
  // values are set. Any other result is returned as the base made it.
  OvNodeInterface* copy = OvNode::clone(recursive);
  OvCameraNode* camera = dynamic_cast<OvCameraNode*>(copy);
  if (camera == nullptr)
    return copy;
  // The values go through the public setters, so the copy checks and invalidates just as for a
  // direct call. Attached views and passes are not carried over here.
  camera->setLocalFrame(getLocalFrame());
  if (mProjectionType == OvGraphics::OvProjection::eOrthographic)
    camera->setOrthographic(mVerticalAperture, mNear, mFar);
  else if (mProjectionType == OvGraphics::OvProjection::ePerspective)
    camera->setPerspective(mVerticalAperture, mNear, mFar);
  camera->setBackgroundColor(mBackgroundColor);
  camera->setStereoConvergence(mStereoConvergence);
  camera->setStereoParallax(mStereoParallax);
  camera->setStereoConvergenceDistance(mStereoConvergenceDistance);
  return camera;
}

// Works on demand: a valid cached matrix is returned at once, otherwise it is composed from the
// parent and the local frame. The viewpoint is updated in the same step, which is why a const
// getter has a side effect that getViewpoint relies on.
const OvFoundation::OvMat4<double>& OvCameraNode::getWorldFrame() const
{
  if (isWorldFrameValid())
    return mWorldFrame;
  mWorldFrame = OvLocalFrameCache::worldFrame(getParent(), getLocalFrame());
  if (mViewpoint != nullptr)
    mViewpoint->setMatrix(mWorldFrame);
  validateWorldFrame();
  return mWorldFrame;
}

void OvCameraNode::setScene(OvNodeInterface* scene)
{
  // The old scene must be fetched before the base class replaces it, since sceneChanged passes it
  // on to the listeners.
  OvNodeInterface* previous = editScene();
  OvNode::setScene(scene);
  sceneChanged(previous);
}

// Turns the camera to look along direction by building three perpendicular unit axes and
// converting them to a quaternion. The roll is in radians and turns the camera about the viewing
// direction; the position is not touched.
void OvCameraNode::setDirection(const OvFoundation::OvVec3<double>& direction, float roll)
{
  typedef OvFoundation::OvVec3<double> Vec;
  // A null direction has no front to turn onto, and one that is not finite spreads NaN through
  // the frame: either would leave the viewpoint squashed or undefined.
  const bool finite = std::isfinite(direction.x) && std::isfinite(direction.y) && std::isfinite(direction.z);
  if (!finite || (direction.x == 0.0 && direction.y == 0.0 && direction.z == 0.0)) {
    OvFoundation::OvError::create(
        "OvCameraNode::setDirection => The direction is null or not finite; the orientation is left as it was",
        OvFoundation::OvError::eWarning);
    return;
  }
  // Only the way the direction points matters: a longer or shorter one would give a frame
  // whose axes are not of unit length, and a vertical one of another length no right axis.
  // Scaled by its largest component first, so that neither a huge nor a tiny vector loses
  // its length to overflow or underflow.
  const double largest = std::max(std::fabs(direction.x), std::max(std::fabs(direction.y), std::fabs(direction.z)));
  // For (3e200, 0, -4e200) the squares would overflow a double. Divided by 4e200 it becomes (0.75,
  // 0, -1), of length 1.25, and normalizes to (0.6, 0, -0.8). The null check above guarantees that
  // largest is not zero.
  Vec d(direction.x / largest, direction.y / largest, direction.z / largest);
  d.normalize();
  // The world's y axis serves as the up reference. Looking along (0, 0, -1), the cross product
  // gives right = (1, 0, 0), and the up axis computed below is then (0, 1, 0).
  Vec right = d.cross(Vec(0.0, 1.0, 0.0));
  // Straight up or down, the cross product above is null and cannot be normalized, so a fixed
  // right axis takes its place: +x when looking up, -x when looking down. Both choices give an up
  // axis of (0, 0, 1).
  if (std::fabs(d.y) == 1.0)
    right = Vec(d.y > 0.0 ? 1.0 : (d.y < 0.0 ? -1.0 : 0.0), 0.0, 0.0);
  // A quaternion for a turn about d holds the sine and cosine of half the angle. Only right is
  // rotated; up follows because it is computed from right afterwards.
  if (roll != 0.0f) {
    const double s = double(std::sin(roll * 0.5f));
    const double c = double(std::cos(roll * 0.5f));
    const OvFoundation::OvQuat<double> q(d.x * s, d.y * s, d.z * s, c);
    right = q.rotate(right);
  }
  right.normalize();
  const Vec up = right.cross(d);
  // The third axis is the reverse of the viewing direction, because the camera looks along its own
  // negative z. setOrientation then does the usual check, comparison and invalidation.
  setOrientation(OvFoundation::OvQuat<double>(right, up, Vec(-d.x, -d.y, -d.z)));
}

OvFoundation::OvVec3<double> OvCameraNode::getDirection() const
{
  // Derived from the stored orientation, so the length of the vector once given to setDirection is
  // not kept.
  return getOrientation().getFrontDirection();
}

// ---- Placement.

void OvCameraNode::localFrameChanged()
{
  // Both caches depend on the local frame. Any change to mLocalFrame has to end here, or
  // getWorldFrame would go on returning the old matrix.
  invalidateWorldFrame();
  invalidateBound();
}

const OvFoundation::OvMat4<double>& OvCameraNode::getLocalFrame() const
{
  return mLocalFrame.getFrame();
}

const OvFoundation::OvVec3<double>& OvCameraNode::getPosition() const
{
  return mLocalFrame.getPosition();
}

const OvFoundation::OvQuat<double>& OvCameraNode::getOrientation() const
{
  return mLocalFrame.getOrientation();
}

void OvCameraNode::setPosition(const OvFoundation::OvVec3<double>& position)
{
  if (!Detail::isFinitePlace(position)) {
    Detail::reportUnusablePlacement("OvCameraNode", "setPosition");
    return;
  }
  const OvFoundation::OvVec3<double>& current = getPosition();
  // An unchanged position returns before the invalidation, which spares a rebuild of the world
  // frame. The comparison is exact, so even the smallest move counts.
  if (position.x == current.x && position.y == current.y && position.z == current.z)
    return;
  mLocalFrame.setPosition(position);
  localFrameChanged();
}

void OvCameraNode::setOrientation(const OvFoundation::OvQuat<double>& orientation)
{
  if (!Detail::isUsableRotation(orientation)) {
    Detail::reportUnusablePlacement("OvCameraNode", "setOrientation");
    return;
  }
  // Setting the same rotation again leaves the caches valid.
  if (orientation == getOrientation())
    return;
  mLocalFrame.setOrientation(orientation);
  localFrameChanged();
}

// Unlike setPosition and setOrientation, this does not compare with the current value: every
// finite frame invalidates the caches, even an identical one.
void OvCameraNode::setLocalFrame(const OvFoundation::OvMat4<double>& frame)
{
  if (!Detail::isFiniteFrame(frame)) {
    Detail::reportUnusablePlacement("OvCameraNode", "setLocalFrame");
    return;
  }
  mLocalFrame.setFrame(frame);
  localFrameChanged();
}

// Places the camera in world space by letting mLocalFrame work out the local frame that leads
// there under the current parent.
void OvCameraNode::setWorldFrame(const OvFoundation::OvMat4<double>& frame)
{
  if (!Detail::isFiniteFrame(frame)) {
    Detail::reportUnusablePlacement("OvCameraNode", "setWorldFrame");
    return;
  }
  // Under a parent without inverse (scaled to nothing, flattened) no local frame reaches it:
  // the node stays where it is.
  if (!mLocalFrame.setFrameForWorld(getParent(), frame))
    return;
  // The requested matrix is kept as the world frame directly rather than recomposed from parent
  // and local frame, and the viewpoint receives it right away instead of at the next
  // getWorldFrame.
  mWorldFrame = frame;
  if (mViewpoint != nullptr)
    mViewpoint->setMatrix(frame);
  invalidateBound();
}

// ---- Projection.

void OvCameraNode::synchronizeViews()
{
  // Each view keeps its own aspect, read from its projection before that projection is rebuilt. A
  // wide and a square view on one camera therefore share the aperture and depth range but not the
  // shape.
  for (OvSceneView* view : mSceneViews) {
    OvGraphics::OvProjection& projection = view->getViewSafe()->editProjection();
    applyCameraProjection(projection, mProjectionType, mVerticalAperture, projectionWindowAspect(projection), mNear,
                          mFar);
  }
}

void OvCameraNode::synchronizePasses()
{
  for (OvScenePass* pass : mScenePasses) {
    OvGraphics::OvProjection& projection = pass->getViewSafe()->editProjection();
    // The flag is read before the projection is rebuilt and written back after it, so the pass
    // keeps its own choice whatever the rebuild does to the flag.
    const bool aspectDependant = projection.isAspectDependant();
    applyCameraProjection(projection, mProjectionType, mVerticalAperture, projectionWindowAspect(projection), mNear,
                          mFar);
    projection.setAspectDependantEnabled(aspectDependant);
  }
}

void OvCameraNode::setPerspective(double verticalAperture, double nearDistance, double farDistance)
{
  // The values are stored before they are checked. An unusable range therefore stays in the camera
  // and raises a warning, while the attachments keep what they had.
  mVerticalAperture = verticalAperture;
  mNear = nearDistance;
  mFar = farDistance;
  mProjectionType = OvGraphics::OvProjection::ePerspective;
  reportUnprojectable("setPerspective", mVerticalAperture, mNear, mFar);
  synchronizeViews();
  synchronizePasses();
}

// Here the vertical aperture is the height of the view volume, kept in the same member that a
// perspective camera uses. Switching type with setProjectionType reuses the number as it stands.
void OvCameraNode::setOrthographic(double height, double nearDistance, double farDistance)
{
  mVerticalAperture = height;
  mNear = nearDistance;
  mFar = farDistance;
  mProjectionType = OvGraphics::OvProjection::eOrthographic;
  reportUnprojectable("setOrthographic", mVerticalAperture, mNear, mFar);
  synchronizeViews();
  synchronizePasses();
}

void OvCameraNode::setProjectionType(OvGraphics::OvProjection::OvProjectionType type)
{
  // Aperture, near and far stay as they are. No warning is raised here, though attachments are
  // still skipped when the stored range is unusable.
  mProjectionType = type;
  synchronizeViews();
  synchronizePasses();
}

void OvCameraNode::setVerticalAperture(double verticalAperture)
{
  mVerticalAperture = verticalAperture;
  reportUnprojectable("setVerticalAperture", mVerticalAperture, mNear, mFar);
  synchronizeViews();
  synchronizePasses();
}

// Rebuilds the whole projection from the stored values. For example, with near 1, setFar(1) only
// warns; a following setNear(0.5) makes the range usable and the views receive 0.5 to 1.
void OvCameraNode::setNear(double nearDistance)
{
  mNear = nearDistance;
  reportUnprojectable("setNear", mVerticalAperture, mNear, mFar);
  synchronizeViews();
  synchronizePasses();
}

void OvCameraNode::setFar(double farDistance)
{
  mFar = farDistance;
  reportUnprojectable("setFar", mVerticalAperture, mNear, mFar);
  // Stops before the loops, because they write to the projections directly and do not go through
  // the check in applyCameraProjection.
  if (!isProjectable(mVerticalAperture, mNear, mFar))
    return;
  // The attachments get the distance in single precision while mFar keeps the full double: 1000.1
  // is stored as given but passed on as about 1000.099976. Only the far plane is changed, so the
  // rest of each projection stays as it is.
  const double rounded = double(float(farDistance));
  for (OvSceneView* view : mSceneViews)
    view->getViewSafe()->editProjection().setFar(rounded);
  for (OvScenePass* pass : mScenePasses)
    pass->getViewSafe()->editProjection().setFar(rounded);
}

// ---- Background and stereo.

void OvCameraNode::setBackgroundColor(const OvFoundation::OvColor& color)
{
  // Every view takes the colour, but a pass takes it only if it clears with the camera's colour;
  // other passes keep their own.
  mBackgroundColor = color;
  for (OvSceneView* view : mSceneViews)
    view->setBackgroundColor(color);
  for (OvScenePass* pass : mScenePasses)
    if (pass->isUseCameraBackgroundColorAsClearColor())
      pass->setBackgroundColor(color);
}

// Stereo values reach scene passes only. They are stored as well, so that attachScenePass can give
// them to a pass that joins later.
void OvCameraNode::setStereoParallax(float parallax)
{
  mStereoParallax = parallax;
  for (OvScenePass* pass : mScenePasses)
    pass->setStereoParallax(parallax);
}

void OvCameraNode::setStereoConvergenceDistance(float distance)
{
  mStereoConvergenceDistance = distance;
  for (OvScenePass* pass : mScenePasses)
    pass->setStereoConvergenceDistance(distance);
}

void OvCameraNode::setStereoConvergence(short convergence)
{
  mStereoConvergence = convergence;
  for (OvScenePass* pass : mScenePasses)
    pass->setStereoConvergence(convergence);
}

// ---- Attachments.

void OvCameraNode::attachScenePass(OvScenePass* pass)
{
  if (pass == nullptr) {
    OvFoundation::OvError::create("OvCameraNode::attachScenePass => The pass is null; nothing is attached",
                                  OvFoundation::OvError::eWarning);
    return;
  }
  // There is no test for duplicates: a pass attached twice is listed and updated twice, and needs
  // two calls of detachScenePass to leave the list.
  mScenePasses.push_back(pass);
  OvGraphics::OvView* view = pass->getViewSafe();
  const OvGraphics::OvViewport& viewport = view->getViewport();
  // A pass takes its first aspect from the viewport, so 1920 by 1080 gives about 1.78. The
  // division is done in double, and a height of zero ends as 1.0 through saneAspect.
  const double aspect = saneAspect(double(viewport.getWidth()) / double(viewport.getHeight()));
  if (isProjectable(mVerticalAperture, mNear, mFar)) {
    if (mProjectionType == OvGraphics::OvProjection::ePerspective)
      view->editProjection().setPerspective(mVerticalAperture, aspect, mNear, mFar);
    else
      view->editProjection().setOrthographic(mVerticalAperture, aspect, mNear, mFar);
  }
  // The pass receives the current stereo values and colour before the notification below, so
  // listeners find it already set up.
  pass->setStereoParallax(mStereoParallax);
  pass->setStereoConvergenceDistance(mStereoConvergenceDistance);
  pass->setStereoConvergence(mStereoConvergence);
  if (pass->isUseCameraBackgroundColorAsClearColor())
    pass->setBackgroundColor(mBackgroundColor);
  scenePassAttached(pass);
}

void OvCameraNode::detachScenePass(OvScenePass* pass)
{
  // A pass that is not in the list, null included, is ignored without a notification. Otherwise
  // one entry is removed first, so listeners see the list without it.
  const auto found = std::find(mScenePasses.begin(), mScenePasses.end(), pass);
  if (found == mScenePasses.end())
    return;
  mScenePasses.erase(found);
  scenePassDetached(pass);
}

void OvCameraNode::attachSceneView(OvSceneView* view)
{
  if (view == nullptr) {
    OvFoundation::OvError::create("OvCameraNode::attachSceneView => The view is null; nothing is attached",
                                  OvFoundation::OvError::eWarning);
    return;
  }
  mSceneViews.push_back(view);
  OvGraphics::OvProjection& projection = view->getViewSafe()->editProjection();
  // A view brings the aspect ratio its projection already has, rounded to single precision like
  // the one in projectionWindowAspect. It must be read before the projection is replaced below.
  const double aspect = saneAspect(double(float(projection.getAspectRatio())));
  if (isProjectable(mVerticalAperture, mNear, mFar)) {
    if (mProjectionType == OvGraphics::OvProjection::ePerspective)
      projection.setPerspective(mVerticalAperture, aspect, mNear, mFar);
    else
      projection.setOrthographic(mVerticalAperture, aspect, mNear, mFar);
  }
  view->setBackgroundColor(mBackgroundColor);
  sceneViewAttached(view);
}

void OvCameraNode::detachSceneView(OvSceneView* view)
{
  // Works like detachScenePass: unknown views are ignored, and the notification follows the
  // removal.
  const auto found = std::find(mSceneViews.begin(), mSceneViews.end(), view);
  if (found == mSceneViews.end())
    return;
  mSceneViews.erase(found);
  sceneViewDetached(view);
}

// ---- Viewpoint and effects context.

OvGraphics::OvViewpoint* OvCameraNode::getViewpoint() const
{
  // Called for its side effect: if the world frame is out of date, this rebuilds it and passes the
  // matrix to the viewpoint before the pointer is handed out.
  getWorldFrame();
  return mViewpoint.editPointer();
}

void OvCameraNode::setViewpoint(OvGraphics::OvViewpoint* viewpoint)
{
  if (viewpoint == mViewpoint)
    return;
  mViewpoint.reset(viewpoint);
}

void OvCameraNode::setFxContext(OvFxContext* context)
{
  // Null is ignored, so the context made in the constructor can be replaced but not removed before
  // destruction.
  if (context == nullptr)
    return;
  context->setChanged();
  mFxContext = context;
}

void OvCameraNode::graphicsObjectFinder(OvGraphicsObjectFinderVisitor& visitor, const OvNodeInterface* node)
{
  // The visitor hands over a plain node, so the type is checked here. Nodes that are no camera, or
  // have no viewpoint, add nothing.
  const OvCameraNode* camera = dynamic_cast<const OvCameraNode*>(node);
  if (camera == nullptr || camera->mViewpoint == nullptr)
    return;
  // Going through getViewpoint instead of the member makes sure the collected viewpoint has the
  // camera's current placement.
  visitor.insertGraphicsObjects(camera->getViewpoint());
}

// ---- Stream record.

OvFoundation::OvStream& OvCameraNode::write(OvFoundation::OvStream& stream) const
{
  // The version comes first because read needs it to choose the layout. The fields then follow in
  // the same order in which read asks for them, so a change here needs a matching one there, and a
  // version test if old records are to stay readable.
  stream.writeTypeVersion(*msType);
  OvNode::write(stream);
  stream.beginField(cCameraFrameField);
  stream << getLocalFrame();
  stream.endField();
  stream.beginField(cCameraProjectionTypeField);
  stream.writeEnum(uint32_t(mProjectionType), cCameraProjectionNames);
  stream.endField();
  stream.beginField(cCameraApertureField);
  stream << mVerticalAperture;
  stream.endField();
  stream.beginField(cCameraNearField);
  stream << mNear;
  stream.endField();
  stream.beginField(cCameraFarField);
  stream << mFar;
  stream.endField();
  stream.beginField(cCameraBackgroundField);
  stream << mBackgroundColor;
  stream.endField();
  stream.beginField(cCameraParallaxField);
  stream << mStereoParallax;
  stream.endField();
  stream.beginField(cCameraConvergenceDistanceField);
  stream << mStereoConvergenceDistance;
  stream.endField();
  stream.beginField(cCameraConvergenceField);
  stream << mStereoConvergence;
  stream.endField();
  return stream;
}

namespace {
// The records of the former per-view cameras: every value is read and dropped.
void dropActiveCameras(OvFoundation::OvStream& stream)
{
  if (!stream.readField(cCameraActiveCamerasField))
    return;
  // endArray is called only when readArray succeeded, and the outer endField in both cases.
  if (stream.readArray()) {
    // The first element is read before a separator is looked for. Testing isGood as well ends the
    // loop when the stream fails in the middle of a record.
    do {
      uint32_t kind = 0;
      if (stream.readField(cCameraProjectionTypeField)) {
        stream.readEnum(cCameraProjectionNames, 2, kind);
        stream.endField();
      }
      dropCameraField<float>(stream, cCameraApertureField);
      dropCameraField<float>(stream, cCameraAspectRatioField);
      dropCameraField<float>(stream, cCameraNearField);
      dropCameraField<float>(stream, cCameraFarField);
      dropCameraField<OvFoundation::OvColor>(stream, cCameraBackgroundField);
      dropCameraField<bool>(stream, cCameraStereoEnabledField);
      dropCameraField<float>(stream, cCameraParallaxField);
      dropCameraField<float>(stream, cCameraConvergenceDistanceField);
      dropCameraField<short>(stream, cCameraConvergenceField);
      dropCameraField<bool>(stream, cCameraSynchronousField);
    } while (stream.isGood() && stream.readElementSeparator());
    stream.endArray();
  }
  stream.endField();
}
} // namespace

// Restores the record and skips what older versions held. Version 0 goes through all the old
// branches: single precision frame, aspect ratio, stereo flag and active cameras. Version 2 has
// only the single precision frame and the stereo flag left, version 3 only the flag, and version 4
// none.
OvFoundation::OvStream& OvCameraNode::read(OvFoundation::OvStream& stream)
{
  const uint8_t version = stream.readTypeVersion(*msType);
  OvNode::read(stream);
  if (stream.readField(cCameraFrameField)) {
    if (version < 3) {
      // Before version 3 the frame was stored in single precision, so it must be read with that
      // type and then widened.
      OvFoundation::OvMat4<float> frame;
      stream >> frame;
      mLocalFrame.editStoredFrame() = OvFoundation::OvMat4<double>(frame);
    } else {
      stream >> mLocalFrame.editStoredFrame();
    }
    stream.endField();
    // The matrix was written straight into the storage, past setFrame. mLocalFrame has to be told
    // so, and the cached world frame and bound have to be dropped.
    mLocalFrame.markFrameSet();
    localFrameChanged();
  }
  if (stream.readField(cCameraProjectionTypeField)) {
    // The binary form stores a number, which a damaged file may hold for no projection: the
    // camera keeps its own then, and is never written with a name it has not.
    uint32_t kind = uint32_t(mProjectionType);
    if (stream.readEnum(cCameraProjectionNames, 2, kind)) {
      if (kind < 2)
        mProjectionType = OvGraphics::OvProjection::OvProjectionType(kind);
      else
        OvFoundation::OvException::create("OvCameraNode::read() : the projection type " + std::to_string(kind) +
                                          " is none of the two; the camera keeps its own.");
    }
    stream.endField();
  }
  readCameraField(stream, cCameraApertureField, mVerticalAperture);
  if (version < 2)
    dropCameraField<double>(stream, cCameraAspectRatioField);
  readCameraField(stream, cCameraNearField, mNear);
  readCameraField(stream, cCameraFarField, mFar);
  readCameraField(stream, cCameraBackgroundField, mBackgroundColor);
  if (version < 4)
    dropCameraField<bool>(stream, cCameraStereoEnabledField);
  readCameraField(stream, cCameraParallaxField, mStereoParallax);
  readCameraField(stream, cCameraConvergenceDistanceField, mStereoConvergenceDistance);
  readCameraField(stream, cCameraConvergenceField, mStereoConvergence);
  if (version == 0)
    dropActiveCameras(stream);
  return stream;
}

// ---- Registration.

void OvCameraNode::registerCallbacks()
{
  // The visitor class is initialized before a method is inserted into it. The entry is keyed by
  // msType, which is also what unregisterCallbacks uses to remove it.
  OvGraphicsObjectFinderVisitor::initializeClass();
  OvGraphicsObjectFinderVisitor::insertMethod(&OvCameraNode::graphicsObjectFinder, *msType);
}

void OvCameraNode::unregisterCallbacks()
{
  OvGraphicsObjectFinderVisitor::removeMethod(*msType);
}

OV_CLASS_TYPE_DEFINITION(OvCameraNode, "OvCameraNode", OvNode, 4)
{
  // OvFxContext is initialized before the methods that name it are registered.
  OvFxContext::initializeClass();
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &OvCameraNode::create);
  typedef OvCameraNode C;
  typedef OvFoundation::OvVec3<double> Vec;
  typedef OvFoundation::OvQuat<double> Quat;
  typedef OvFoundation::OvMat4<double> Mat;
  // The returned descriptors are kept because the attributes further down are built from getter
  // and setter pairs, so each method has to be registered before its attribute. The casts pick one
  // overload where a name has several.
  const auto* getFx = block.method("getFxContext", static_cast<const OvFxContext* (C::*)() const>(&C::getFxContext));
  block.method("editFxContext", &C::editFxContext);
  const auto* setFx = block.method("setFxContext", &C::setFxContext);
  const auto* isOrtho = block.method("isOrthographic", &C::isOrthographic);
  // This picks the overload taking a bool, which pairs with isOrthographic for the "Orthographic"
  // attribute, not the one taking height, near and far.
  const auto* setOrtho = block.method("setOrthographic", static_cast<void (C::*)(bool)>(&C::setOrthographic));
  const auto* setAperture = block.method("setVerticalAperture", &C::setVerticalAperture);
  const auto* setNearM = block.method("setNear", &C::setNear);
  const auto* setFarM = block.method("setFar", &C::setFar);
  const auto* setPos = block.method("setPosition", static_cast<void (C::*)(const Vec&)>(&C::setPosition));
  const auto* setOri = block.method("setOrientation", static_cast<void (C::*)(const Quat&)>(&C::setOrientation));
  const auto* setBack = block.method("setBackgroundColor", &C::setBackgroundColor);
  const auto* getAperture = block.method("getVerticalAperture", &C::getVerticalAperture);
  const auto* getNearM = block.method("getNear", &C::getNear);
  const auto* getFarM = block.method("getFar", &C::getFar);
  const auto* getPos = block.method("getPosition", static_cast<const Vec& (C::*)() const>(&C::getPosition));
  const auto* getOri = block.method("getOrientation", static_cast<const Quat& (C::*)() const>(&C::getOrientation));
  const auto* getBack = block.method("getBackgroundColor", &C::getBackgroundColor);
  const auto* setWorld = block.method("setWorldFrame", static_cast<void (C::*)(const Mat&)>(&C::setWorldFrame));
  const auto* getWorld = block.method("getWorldFrame", static_cast<const Mat& (C::*)() const>(&C::getWorldFrame));
  const auto* setLocal = block.method("setLocalFrame", static_cast<void (C::*)(const Mat&)>(&C::setLocalFrame));
  const auto* getLocal = block.method("getLocalFrame", static_cast<const Mat& (C::*)() const>(&C::getLocalFrame));
  const auto* setParallax = block.method("setStereoParallax", &C::setStereoParallax);
  const auto* getParallax = block.method("getStereoParallax", &C::getStereoParallax);
  const auto* setConv = block.method("setStereoConvergence", &C::setStereoConvergence);
  const auto* getConv = block.method("getStereoConvergence", &C::getStereoConvergence);
  const auto* setConvDist = block.method("setStereoConvergenceDistance", &C::setStereoConvergenceDistance);
  const auto* getConvDist = block.method("getStereoConvergenceDistance", &C::getStereoConvergenceDistance);
  block.attribute("Position", getPos, setPos);
  block.attribute("Orientation", getOri, setOri);
  block.attribute("VerticalAperture", getAperture, setAperture);
  block.attribute("Near", getNearM, setNearM);
  block.attribute("Far", getFarM, setFarM);
  block.attribute("BackgroundColor", getBack, setBack);
  block.attribute("WorldFrame", getWorld, setWorld);
  block.attribute("LocalFrame", getLocal, setLocal);
  block.attribute("FxContext", getFx, setFx);
  block.attribute("Orthographic", isOrtho, setOrtho);
  block.attribute("StereoParallax", getParallax, setParallax);
  block.attribute("StereoConvergence", getConv, setConv);
  block.attribute("StereoConvergenceDistance", getConvDist, setConvDist);
  block.signal("sceneViewAttached", &OvCameraNode::mSceneViewAttached, OvFoundation::eAccessReadWrite);
  block.signal("sceneViewDetached", &OvCameraNode::mSceneViewDetached, OvFoundation::eAccessReadWrite);
  block.signal("scenePassAttached", &OvCameraNode::mScenePassAttached, OvFoundation::eAccessReadWrite);
  block.signal("scenePassDetached", &OvCameraNode::mScenePassDetached, OvFoundation::eAccessReadWrite);
  block.signal("sceneChanged", &OvCameraNode::mSceneChanged, OvFoundation::eAccessReadWrite);
}

void OvCameraNode::initializeClass()
{
  // The guard lets the call return without registering anything when enterClassState refuses. The
  // type must be initialized before the callbacks, which dereference msType.
  if (!enterClassState())
    return;
  initializeType();
  registerCallbacks();
}

void OvCameraNode::finalizeClass()
{
  if (!leaveClassState())
    return;
  // Undoes initializeClass in reverse order: the callback is removed while msType still exists,
  // and only then is the type finalized.
  unregisterCallbacks();
  finalizeType();
}

} // namespace OvScene
