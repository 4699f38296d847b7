/*
 * Tracks the projection, transform, viewpoint, viewport and clip planes of a device and sends them
 * to fixed-function OpenGL. A setter compares both address and version of an object with those
 * last sent, and reaches the driver only if one differs. The model-view matrix is the viewpoint's
 * inverse times the transform; its inverse and transpose forms are worked out on demand. Tracked
 * objects are held by plain pointer, so the static removal callbacks must replace them before they
 * die. synchronizeState sends everything again to a context whose content is not known.
 */
#include "GraphicsPackage/OvTransformSection.h"

#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvLightSection.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "GraphicsPackage/Src/OvDeviceCurrentScope.h"
#include "ObjectPackage/OvException.h"

#include "GraphicsPackage/Src/OvGLEntryPoints.h"

#include <algorithm>

using namespace OvGraphics;
using OvFoundation::OvMat4;
using OvFoundation::OvPlane;

namespace {

const OvPlane<double> gDefaultPlane;
// Indexed by OvFrameSpace, so the order must follow that enumeration. Two of the spaces share the
// projection matrix mode.
const GLenum gFrameSpaceModes[4] = {GL_MODELVIEW, GL_PROJECTION, GL_PROJECTION, GL_TEXTURE};

const uint8_t cPlaneDisabled = 0;
const uint8_t cPlaneEnabled = 1;
// Differs from both real states, so the next sendClipPlaneState always reaches the driver.
const uint8_t cPlaneUnknown = 255;

// The objects keep their matrices in double; OpenGL is given float values.
void loadMatrix(const OvMat4<double>& matrix)
{
  const OvMat4<float> values(matrix);
  glLoadMatrixf(values.getValue());
}

const OvTransform* identityTransform()
{
  return OvTransform::findIdentity();
}

} // namespace

OvTransformSection::OvTransformSection()
  : mProjection(nullptr)
  , mProjectionVersion(OvGraphicsObject::cInvalidVersion)
  , mTransform(nullptr)
  , mTransformVersion(OvGraphicsObject::cInvalidVersion)
  , mViewpoint(nullptr)
  , mViewpointVersion(OvGraphicsObject::cInvalidVersion)
  , mViewport(nullptr)
  , mViewportVersion(OvGraphicsObject::cInvalidVersion)
  , mFrameSpace(eUndeterminedSpace)
  , mInverseValid(false)
  , mTransposeValid(false)
  , mInverseTransposeValid(false)
  , mNbLazyEvaluations(0)
  , mAnyClipPlaneGiven(false)
  , mClipPlanesViewpoint(nullptr)
  , mClipPlanesViewpointVersion(OvGraphicsObject::cInvalidVersion)
  , mClipPlanesEnabled(false)
  , mDefaultClipPlanesActivation(OvFoundation::eDisabled)
{
}

OvTransformSection::~OvTransformSection()
{
  // Cleared before the default projection and viewport, which are members, are destroyed: a
  // removal callback for one of them then no longer finds it current.
  mProjection = nullptr;
  mTransform = nullptr;
  mViewpoint = nullptr;
  mViewport = nullptr;
}

void OvTransformSection::initialize()
{
  // The board's count; the context's own when the board has none.
  size_t count = 0;
  const OvGraphicsDevice* device = getGraphicsDevice();
  if (device != nullptr && device->getBoard() != nullptr)
    count = device->getBoard()->getCapabilities().getNbClipPlanes();
  if (count == 0) {
    GLint planes = 0;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &planes);
    // A count outside 1 to 255 is treated as no planes at all, since the plane indices are passed
    // as unsigned char.
    count = planes > 0 && planes < 256 ? static_cast<size_t>(planes) : 0u;
  }
  mClipPlanes.assign(count, OvPlane<double>());
  // One bit per plane, rounded up to whole 32-bit words: 6 planes take (6 + 31) / 32 = 1 word, 33
  // take 2.
  mClipPlaneBits.assign((count + 31) / 32, 0u);
  mClipPlanesGiven.assign(count, false);
  mAnyClipPlaneGiven = false;
  mAPIClipPlaneStates.assign(count, cPlaneUnknown);
  mClipPlanesEnabled = false;
  mProjection = nullptr;
  mTransform = nullptr;
  mViewpoint = nullptr;
  mViewport = nullptr;
  mEarlierViewports.clear();
  mFrameSpace = eUndeterminedSpace;
  OvGraphicsDeviceSection::initialize();
}

void OvTransformSection::finalize()
{
  OvGraphicsDeviceSection::finalize();
}

// Resets only the record, to the defaults and identities, and sends nothing for it. The driver
// gets these values with the next synchronizeState.
void OvTransformSection::removeState()
{
  mProjection = &mDefaultProjection;
  mProjectionVersion = mDefaultProjection.getVersion();
  mTransform = identityTransform();
  mTransformVersion = versionOf(mTransform);
  mViewpoint = OvViewpoint::getIdentity();
  mViewpointVersion = versionOf(mViewpoint);
  mViewport = &mDefaultViewport;
  mViewportVersion = mDefaultViewport.getVersion();
  mEarlierViewports.clear();
  mFrameSpace = eUndeterminedSpace;
  // What a fresh context holds.
  mModelViewMatrix.identity();
  invalidateLazyModelViewMatrix();
}

void OvTransformSection::synchronizeState()
{
  ++mChangeSerial;
  // What the context holds is unknown here, so the plane states and the matrix mode are forgotten
  // before anything is sent.
  mAPIClipPlaneStates.assign(mClipPlanes.size(), cPlaneUnknown);
  mFrameSpace = eUndeterminedSpace;

  // The pointer is set aside and cleared so that the setter does not see the same object and
  // return early. Viewpoint and projection are treated likewise.
  if (const OvTransform* transform = mTransform) {
    mTransform = nullptr;
    setTransform(*transform);
  }
  if (const OvViewpoint* viewpoint = mViewpoint) {
    mViewpoint = nullptr;
    setViewpoint(*viewpoint);
  } else {
    // Without a viewpoint nothing else would load the model-view matrix when the transform is null
    // too.
    loadModelViewMatrix(mTransform, nullptr);
  }
  if (const OvProjection* projection = mProjection) {
    mProjection = nullptr;
    setProjection(*projection);
  }
  // Sent directly, past the comparison in setViewport, which also leaves the earlier viewports as
  // they are.
  sendViewport();

  // Inverted first so that the switch does its work on every plane.
  const bool clipPlanesEnabled = mClipPlanesEnabled;
  mClipPlanesEnabled = !clipPlanesEnabled;
  if (clipPlanesEnabled)
    enableClipPlanes();
  else
    disableClipPlanes();
  // Comes after the viewpoint has been set, because each plane is sent under the viewpoint's
  // inverse. Planes never given are sent as well, with their initial values.
  for (unsigned i = 0; i < mClipPlanes.size(); ++i)
    sendClipPlane(i);
}

void OvTransformSection::registerTypeManager()
{
  OvGraphicsObjectManager* manager = OvGraphicsObjectManager::msInstance;
  if (manager == nullptr)
    return;
  // addTypeManager keeps an entry made before, so each type is registered once per process.
  OvGraphicsObjectManager::OvTypeManager removal;
  // A type that is not initialized is skipped. The one entry is reused, with only its remove
  // callback replaced.
  if (OvTransform::isClassInitialized()) {
    removal.remove = &removeTransformObject;
    manager->addTypeManager(OvTransform::getType(), removal);
  }
  if (OvViewpoint::msType != nullptr) {
    removal.remove = &removeViewpointObject;
    manager->addTypeManager(OvViewpoint::getType(), removal);
  }
  if (OvProjection::msType != nullptr) {
    removal.remove = &removeProjectionObject;
    manager->addTypeManager(OvProjection::getType(), removal);
  }
  if (OvViewport::msType != nullptr) {
    removal.remove = &removeViewportObject;
    manager->addTypeManager(OvViewport::getType(), removal);
  }
}

void OvTransformSection::setFrameSpace(OvFrameSpace space)
{
  // Spaces outside this range have no entry among the four matrix modes and leave the mode as it
  // is.
  if (space == mFrameSpace || space < eModelViewSpace || space > eTextureSpace)
    return;
  glMatrixMode(gFrameSpaceModes[space]);
  mFrameSpace = space;
}

void OvTransformSection::setProjection(const OvProjection& projection)
{
  if (&projection == mProjection && projection.getVersion() == mProjectionVersion)
    return;
  ++mChangeSerial;
  setFrameSpace(eProjectionSpace);
  // getMatrix evaluates the values first unless the matrix was set directly.
  loadMatrix(projection.getMatrix());
  mProjection = &projection;
  // Read after getMatrix, so if evaluating the matrix raises the version, the next call still
  // finds it unchanged.
  mProjectionVersion = projection.getVersion();
}

const OvMat4<double>& OvTransformSection::getProjectionMatrix() const
{
  // The caller always gets a valid reference: without a projection the problem is reported and the
  // identity returned.
  if (mProjection == nullptr) {
    OvFoundation::OvException::create("OvTransformSection::getProjectionMatrix() : Getting a matrix on an undefined "
                                      "projection object - Initialize the device first !");
    return OvMat4<double>::cIdentity;
  }
  return mProjection->getMatrix();
}

const OvMat4<double>& OvTransformSection::getViewpointInverseMatrix() const
{
  if (mViewpoint == nullptr)
    return OvMat4<double>::cIdentity;
  return mViewpoint->getInverseMatrix();
}

void OvTransformSection::setTransform(const OvTransform& transform)
{
  // The viewpoint's version is checked too: if it was modified in place, the product is stale even
  // though the transform is the same.
  if (&transform == mTransform && transform.getVersion() == mTransformVersion &&
      versionOf(mViewpoint) == mViewpointVersion)
    return;
  loadModelViewMatrix(&transform, mViewpoint);
}

void OvTransformSection::setViewpoint(const OvViewpoint& viewpoint)
{
  if (&viewpoint == mViewpoint && viewpoint.getVersion() == mViewpointVersion &&
      versionOf(mTransform) == mTransformVersion)
    return;
  loadModelViewMatrix(mTransform, &viewpoint);
}

// Every change of transform or viewpoint ends here: the product is formed and loaded, and both
// objects are recorded with their versions. Either may be null and then counts as the identity.
void OvTransformSection::loadModelViewMatrix(const OvTransform* transform, const OvViewpoint* viewpoint)
{
  const OvMat4<double>& inverse = viewpoint != nullptr ? viewpoint->getInverseMatrix() : OvMat4<double>::cIdentity;
  // Multiplied in double and narrowed afterwards. With the object at x = 100000000.25 and the
  // viewpoint at 100000000, the difference of 0.25 survives; in float the object's position would
  // already have lost it.
  if (transform != nullptr)
    mModelViewMatrix = OvMat4<float>(inverse * transform->getMatrix());
  else
    mModelViewMatrix = OvMat4<float>(inverse);
  invalidateLazyModelViewMatrix();
  setFrameSpace(eModelViewSpace);
  glLoadMatrixf(mModelViewMatrix.getValue());
  mTransform = transform;
  mTransformVersion = versionOf(transform);
  mViewpoint = viewpoint;
  mViewpointVersion = versionOf(viewpoint);
  // The driver keeps clip planes in the frame they were sent in, so a moved or replaced viewpoint
  // requires sending them again. Planes that nobody has set are left out.
  if (mAnyClipPlaneGiven && (mClipPlanesViewpoint != mViewpoint || mClipPlanesViewpointVersion != mViewpointVersion))
    resendGivenClipPlanes();
}

// Loads a matrix that belongs to no transform. The recorded objects stay, and the clip planes are
// not sent again.
void OvTransformSection::setModelViewMatrix(const OvMat4<float>& matrix)
{
  mModelViewMatrix = matrix;
  invalidateLazyModelViewMatrix();
  setFrameSpace(eModelViewSpace);
  glLoadMatrixf(mModelViewMatrix.getValue());
  // The loaded matrix no longer comes from the transform. The invalid version makes a later
  // setTransform with the same object load its matrix again.
  mTransformVersion = OvGraphicsObject::cInvalidVersion;
}

// Besides sending the viewport, keeps a stack of those set before it, which removeViewportObject
// uses to go back when the current one ends.
void OvTransformSection::setViewport(const OvViewport& viewport)
{
  if (&viewport == mViewport && viewport.getVersion() == mViewportVersion)
    return;
  if (&viewport != mViewport) {
    const auto earlier = std::find(mEarlierViewports.begin(), mEarlierViewports.end(), &viewport);
    // Returning to an earlier viewport drops it and all set after it: with A, B and C set in turn
    // the stack is A, B; setting A again empties it. A new one pushes the current viewport
    // instead, except for the section's default.
    if (earlier != mEarlierViewports.end())
      mEarlierViewports.erase(earlier, mEarlierViewports.end());
    else if (mViewport != nullptr && mViewport != &mDefaultViewport)
      mEarlierViewports.push_back(mViewport);
  }
  mViewport = &viewport;
  mViewportVersion = viewport.getVersion();
  ++mChangeSerial;
  sendViewport();
}

void OvTransformSection::sendViewport() const
{
  if (mViewport != nullptr)
    mViewport->applyToCurrentContext();
}

// Must follow every write to mModelViewMatrix, or the derived matrices would be returned for the
// old one.
void OvTransformSection::invalidateLazyModelViewMatrix()
{
  ++mChangeSerial;
  mInverseValid = false;
  mTransposeValid = false;
  mInverseTransposeValid = false;
}

// Inverts on the first request after a change and returns the kept result until the next one.
const OvMat4<float>& OvTransformSection::getInverseModelViewMatrix() const
{
  if (!mInverseValid) {
    mModelViewMatrix.getInverse(mInverseModelViewMatrix);
    mInverseValid = true;
    ++mNbLazyEvaluations;
  }
  return mInverseModelViewMatrix;
}

const OvMat4<float>& OvTransformSection::getTransposeModelViewMatrix() const
{
  if (!mTransposeValid) {
    mTransposeModelViewMatrix = mModelViewMatrix;
    mTransposeModelViewMatrix.transpose();
    mTransposeValid = true;
    ++mNbLazyEvaluations;
  }
  return mTransposeModelViewMatrix;
}

const OvMat4<float>& OvTransformSection::getInverseTransposeModelViewMatrix() const
{
  if (!mInverseTransposeValid) {
    // Builds on the kept inverse. If that is stale too, it is computed first and the evaluation
    // counter rises by two.
    mInverseTransposeModelViewMatrix = getInverseModelViewMatrix();
    mInverseTransposeModelViewMatrix.transpose();
    mInverseTransposeValid = true;
    ++mNbLazyEvaluations;
  }
  return mInverseTransposeModelViewMatrix;
}

void OvTransformSection::setClipPlane(const OvPlane<double>& plane, unsigned char index)
{
  if (index >= mClipPlanes.size())
    return;
  mClipPlanes[index] = plane;
  // Only the first plane records the viewpoint. For later ones the older record stays, so that
  // loadModelViewMatrix can still notice a changed viewpoint and resend the planes given before.
  if (!mAnyClipPlaneGiven) {
    mClipPlanesViewpoint = mViewpoint;
    mClipPlanesViewpointVersion = versionOf(mViewpoint);
  }
  mClipPlanesGiven[index] = true;
  mAnyClipPlaneGiven = true;
  ++mChangeSerial;
  sendClipPlane(index);
}

void OvTransformSection::resendGivenClipPlanes()
{
  for (unsigned i = 0; i < mClipPlanes.size(); ++i)
    if (mClipPlanesGiven[i])
      sendClipPlane(i);
  // Records the viewpoint the planes now stand under, so the next load with the same one does not
  // send them again.
  mClipPlanesViewpoint = mViewpoint;
  mClipPlanesViewpointVersion = versionOf(mViewpoint);
}

void OvTransformSection::sendClipPlane(unsigned index)
{
  GLdouble equation[4];
  mClipPlanes[index].getTerms(equation);
  // OpenGL keeps points where ax + by + cz + d is not negative, while the plane's last term has
  // the opposite sign. Terms (0, 1, 0, 2) are sent as (0, 1, 0, -2): y = 3 gives 1 and is kept, y
  // = 1 gives -1 and is cut.
  equation[3] = -equation[3];
  // OpenGL takes the plane in the frame of the model-view matrix at this call: the
  // viewpoint's inverse, so that the plane is given in world space.
  setFrameSpace(eModelViewSpace);
  // The push and pop bring the loaded model-view matrix back, so mModelViewMatrix still describes
  // what the driver holds.
  glPushMatrix();
  loadMatrix(getViewpointInverseMatrix());
  glClipPlane(GL_CLIP_PLANE0 + index, equation);
  glPopMatrix();
}

const OvPlane<double>& OvTransformSection::getClipPlane(unsigned char index) const
{
  // An index out of range yields a shared default plane, so the returned reference is always
  // valid.
  return index < mClipPlanes.size() ? mClipPlanes[index] : gDefaultPlane;
}

bool OvTransformSection::isClipPlaneEnabled(unsigned char index) const
{
  if (index >= mClipPlanes.size())
    return false;
  // Plane 37, for example, is bit 5 of word 1. The shift binds tighter than the mask.
  return (mClipPlaneBits[index / 32u] >> (index % 32u) & 1u) != 0;
}

void OvTransformSection::sendClipPlaneState(unsigned index, bool enabled)
{
  const uint8_t state = enabled ? cPlaneEnabled : cPlaneDisabled;
  // Compares with what was last sent to the driver, not with the plane's own bit, which may be set
  // while the overall switch is off.
  if (mAPIClipPlaneStates[index] == state)
    return;
  if (enabled)
    glEnable(GL_CLIP_PLANE0 + index);
  else
    glDisable(GL_CLIP_PLANE0 + index);
  mAPIClipPlaneStates[index] = state;
}

// The plane's bit is recorded in any case, but the driver is told only while the overall switch is
// on; otherwise enableClipPlanes passes it on later.
void OvTransformSection::enableClipPlane(unsigned char index)
{
  if (index >= mClipPlanes.size() || isClipPlaneEnabled(index))
    return;
  mClipPlaneBits[index / 32u] |= 1u << (index % 32u);
  ++mChangeSerial;
  if (mClipPlanesEnabled)
    sendClipPlaneState(index, true);
}

void OvTransformSection::disableClipPlane(unsigned char index)
{
  if (index >= mClipPlanes.size() || !isClipPlaneEnabled(index))
    return;
  mClipPlaneBits[index / 32u] &= ~(1u << (index % 32u));
  ++mChangeSerial;
  if (mClipPlanesEnabled)
    sendClipPlaneState(index, false);
}

void OvTransformSection::enableClipPlanes()
{
  if (mClipPlanesEnabled)
    return;
  mClipPlanesEnabled = true;
  ++mChangeSerial;
  // Visits every plane, so those whose bit is clear are disabled in the driver as well.
  for (unsigned i = 0; i < mClipPlanes.size(); ++i)
    sendClipPlaneState(i, isClipPlaneEnabled(static_cast<unsigned char>(i)));
}

void OvTransformSection::disableClipPlanes()
{
  if (!mClipPlanesEnabled)
    return;
  mClipPlanesEnabled = false;
  ++mChangeSerial;
  // The bits themselves are kept, so enableClipPlanes brings back the same selection.
  for (unsigned i = 0; i < mClipPlanes.size(); ++i)
    sendClipPlaneState(i, false);
}

void OvTransformSection::removeProjectionObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  if (device == nullptr)
    return;
  OvTransformSection& section = device->editTransformSection();
  if (section.mProjection != &object)
    return;
  // The section's own default leaves with the section.
  if (&object == &section.mDefaultProjection) {
    section.mProjection = nullptr;
    return;
  }
  // Cleared before the default is set, so the section holds no pointer to the object that is going
  // away.
  section.mProjection = nullptr;
  // Replacing the projection sends a matrix, which needs this device's context to be usable.
  Detail::OvDeviceCurrentScope scope(device);
  if (scope.isUsable()) {
    section.setProjection(section.mDefaultProjection);
  } else {
    section.mProjection = &section.mDefaultProjection;
    // The default is recorded but was not sent; the invalid version keeps setProjection from
    // taking it as already loaded.
    section.mProjectionVersion = OvGraphicsObject::cInvalidVersion;
  }
}

void OvTransformSection::removeTransformObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  if (device == nullptr)
    return;
  OvTransformSection& section = device->editTransformSection();
  if (section.mTransform != &object)
    return;
  section.mTransform = nullptr;
  const OvTransform* identity = identityTransform();
  // With no identity, or with the identity itself leaving, the section stays without a transform
  // and loadModelViewMatrix uses the viewpoint alone.
  if (identity == nullptr || identity == &object)
    return;
  Detail::OvDeviceCurrentScope scope(device);
  if (scope.isUsable()) {
    section.setTransform(*identity);
  } else {
    section.mTransform = identity;
    section.mTransformVersion = OvGraphicsObject::cInvalidVersion;
  }
}

void OvTransformSection::removeViewpointObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  if (device == nullptr)
    return;
  OvTransformSection& section = device->editTransformSection();
  // A viewpoint that is not current still goes on to the steps below, since the clip planes or
  // other sections may refer to it.
  if (section.mViewpoint == &object) {
    section.mViewpoint = nullptr;
    const OvViewpoint* identity = OvViewpoint::getIdentity();
    Detail::OvDeviceCurrentScope scope(device);
    if (identity == &object) {
      // The identity itself leaves (class finalisation): no viewpoint stands for it.
      section.mViewpointVersion = 0;
    } else if (identity != nullptr && scope.isUsable()) {
      // Loads the model-view matrix anew, which also resends the given clip planes if they stood
      // under another viewpoint.
      section.setViewpoint(*identity);
    } else {
      section.mViewpoint = identity;
      section.mViewpointVersion = OvGraphicsObject::cInvalidVersion;
    }
  }
  // A later viewpoint at the same address is another one: the planes are sent again under it.
  if (section.mClipPlanesViewpoint == &object)
    section.mClipPlanesViewpointVersion = OvGraphicsObject::cInvalidVersion;
  // One removal per type: the other sections that follow the viewpoint forget it from here.
  OvLightSection::removeViewpointObject(object, device);
  OvTextureSection::removeViewpointObject(object, device);
}

void OvTransformSection::removeViewportObject(const OvGraphicsObject& object, OvGraphicsDevice* device)
{
  if (device == nullptr)
    return;
  OvTransformSection& section = device->editTransformSection();
  std::vector<const OvViewport*>& earlier = section.mEarlierViewports;
  if (section.mViewport != &object) {
    // Not the current one, but it may wait on the stack; left there, it could later be brought
    // back after its end.
    earlier.erase(std::remove(earlier.begin(), earlier.end(), &object), earlier.end());
    return;
  }
  // Cleared first, or setViewport would push the ending viewport onto the stack.
  section.mViewport = nullptr;
  if (&object == &section.mDefaultViewport)
    return;
  // The viewport set before the one ending comes back, as the caller that set it left it.
  const OvViewport* previous = &section.mDefaultViewport;
  if (!earlier.empty()) {
    previous = earlier.back();
    // Taken off the stack before it becomes current. With A and then B set, the end of B finds A
    // on the stack, makes it current and leaves the stack empty.
    earlier.pop_back();
  }
  Detail::OvDeviceCurrentScope scope(device);
  if (scope.isUsable()) {
    section.setViewport(*previous);
  } else {
    section.mViewport = previous;
    // Nothing was sent, so the version is marked invalid and a later setViewport with this
    // viewport is not skipped.
    section.mViewportVersion = OvGraphicsObject::cInvalidVersion;
  }
}
