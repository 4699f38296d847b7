/*
 * Keeps a camera as a 4x4 matrix of doubles with an inverse computed on demand. Whatever changes
 * the matrix marks the inverse stale and raises the version; getInverseMatrix computes it again at
 * the next request. setMatrix, lookAt and read check their values first and, on a refusal, report
 * a warning and keep the matrix they had. One shared identity viewpoint lives from
 * initializeStaticMembers to finalizeStaticMembers and ignores destroy in between.
 */
#include "GraphicsPackage/OvViewpoint.h"

#include "FieldPackage/OvFieldStreamForm.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvError.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

#include <cmath>
#include <string>

namespace OvGraphics {

OvViewpoint* OvViewpoint::msIdentity = nullptr;
bool OvViewpoint::msIsFinalizing = false;

namespace {
// The identity's reference, from initializeStaticMembers to finalizeStaticMembers.
OvGraphicsObjectPointer<OvViewpoint> gIdentityViewpointHolder;
} // namespace

namespace {

// Unlike create(), this gives a bare object without asking the manager for its object info.
OvFoundation::OvObject* createViewpointObject()
{
  return new OvViewpoint;
}

bool isFinite(const OvFoundation::OvMat4<double>& matrix)
{
  for (unsigned row = 0; row < 4; ++row)
    for (unsigned column = 0; column < 4; ++column)
      if (!std::isfinite(matrix(row, column)))
        return false;
  return true;
}

// A unit axis: finite and of length one once normalised (a null vector stays null).
bool isUnitAxis(const OvFoundation::OvVec3<double>& axis)
{
  // The squared length is about 1 for a normalised axis and 0 for a null one, so 0.5 tells them
  // apart whatever the rounding.
  return std::isfinite(axis.x) && std::isfinite(axis.y) && std::isfinite(axis.z) && axis.getSqrLength() > 0.5;
}

void reportNoCamera(const char* operation, const char* why)
{
  OvFoundation::OvError::create(std::string("OvViewpoint::") + operation + " => " + why +
                                    "; the viewpoint is left as it was",
                                OvFoundation::OvError::eWarning);
}

const char* const cNotFiniteMatrix = "A matrix with a value that is not finite makes no camera";

} // namespace

OvViewpoint* OvViewpoint::create()
{
  OvViewpoint* viewpoint = new OvViewpoint;
  if (!viewpoint->hasObjectInfo())
    OvGraphicsObjectManager::createObjectInfo(*viewpoint);
  return viewpoint;
}

// The inverse counts as valid before any computation, which relies on the two default matrices
// being inverses of each other, as two identities are.
OvViewpoint::OvViewpoint()
  : mInverseValid(true)
{
}

OvViewpoint::~OvViewpoint()
{
  // A device that still applies this viewpoint forgets it.
  // (After the class stopped, no device is left to hold it.)
  if (msType != nullptr)
    OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

void OvViewpoint::destroy(bool flag)
{
  // The identity is shared, so a destroy from any holder is ignored until finalizeStaticMembers
  // raises the flag.
  if (this == msIdentity && !msIsFinalizing)
    return;
  OvGraphicsObject::destroy(flag);
}

OvFoundation::OvMat4<double>& OvViewpoint::editMatrix()
{
  // Both marks are set when the reference is handed out, not when it is written through. Ask for
  // it again for each edit: a write through a kept reference, after getInverseMatrix has run,
  // leaves the old inverse in use.
  mInverseValid = false;
  incrementVersion();
  return mMatrix;
}

void OvViewpoint::setMatrix(const OvFoundation::OvMat4<double>& matrix)
{
  // Not a number or infinity would spread through the inverse into every frustum.
  if (!isFinite(matrix)) {
    reportNoCamera("setMatrix", cNotFiniteMatrix);
    return;
  }
  mMatrix = matrix;
  mInverseValid = false;
  incrementVersion();
}

const OvFoundation::OvMat4<double>& OvViewpoint::getInverseMatrix() const
{
  if (!mInverseValid) {
    mMatrix.getInverse(mInverseMatrix);
    mInverseValid = true;
  }
  return mInverseMatrix;
}

void OvViewpoint::lookAt(const OvFoundation::OvVec3<double>& eye, const OvFoundation::OvVec3<double>& center,
                         const OvFoundation::OvVec3<double>& up)
{
  // z points from the target back to the eye, so the camera looks along its negative z. With eye
  // (0, 0, 5), center (0, 0, 0) and up (0, 1, 0), z is (0, 0, 1), x is (1, 0, 0) and y is (0, 1,
  // 0).
  OvFoundation::OvVec3<double> z = eye - center;
  z.normalize();
  OvFoundation::OvVec3<double> x = up.cross(z);
  x.normalize();
  OvFoundation::OvVec3<double> y = z.cross(x);
  y.normalize();
  // An eye on the point looked at, or an up direction along the line of sight, leaves an axis
  // null; a value that is not finite leaves one not a number.
  if (!isUnitAxis(z) || !isUnitAxis(x) || !isUnitAxis(y) || !std::isfinite(eye.x) || !std::isfinite(eye.y) ||
      !std::isfinite(eye.z)) {
    reportNoCamera("lookAt", "An eye on the point looked at, an up direction along the line of sight, or a value "
                             "that is not finite, make no camera");
    return;
  }
  OvFoundation::OvMat4<double> m;
  // The axes fill the first three columns and the eye the fourth, which places the camera in the
  // world; the view transform is the inverse. The last row keeps its default.
  for (unsigned row = 0; row < 3; ++row) {
    m(row, 0) = x[row];
    m(row, 1) = y[row];
    m(row, 2) = z[row];
    m(row, 3) = eye[row];
  }
  mMatrix = m;
  mInverseValid = false;
  incrementVersion();
}

OvFoundation::OvStream& OvViewpoint::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField("matrix");
  stream << mMatrix;
  stream.endField();
  return stream;
}

OvFoundation::OvStream& OvViewpoint::read(OvFoundation::OvStream& stream)
{
  const uint8_t version = stream.readTypeVersion(*msType);
  if (stream.readField("matrix")) {
    OvFoundation::OvMat4<double> matrix;
    // Version 0 holds the matrix as floats, which are widened here; write puts doubles. Another
    // layout needs a new version number and a branch here.
    if (version == 0) {
      OvFoundation::OvMat4<float> stored;
      stream >> stored;
      matrix = OvFoundation::OvMat4<double>(stored);
    } else {
      stream >> matrix;
    }
    if (isFinite(matrix))
      mMatrix = matrix;
    else
      reportNoCamera("read", cNotFiniteMatrix);
    stream.endField();
  }
  // Done even when the field is absent or its matrix refused, so a read counts as a change in
  // every case.
  mInverseValid = false;
  incrementVersion();
  return stream;
}

void OvViewpoint::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  initializeStaticMembers();
}

void OvViewpoint::finalizeClass()
{
  if (!leaveClassState())
    return;
  // The identity goes while the type still exists, since its destructor looks at msType before it
  // has the devices forget it.
  finalizeStaticMembers();
  finalizeType();
}

OV_CLASS_TYPE_DEFINITION(OvViewpoint, "OvViewpoint", OvGraphicsObject, 1)
{
  block.setFactory(&createViewpointObject);
  block.constructor("create", &OvViewpoint::create);
}

void OvViewpoint::initializeStaticMembers()
{
  if (msIdentity != nullptr)
    return;
  // create() asks this manager for object info, so the manager has to be started first.
  OvGraphicsObjectManager::initializeClass();
  msIdentity = create();
  msIdentity->setName("IdentityViewpoint");
  gIdentityViewpointHolder.reset(msIdentity);
}

void OvViewpoint::finalizeStaticMembers()
{
  if (msIdentity == nullptr)
    return;
  // msIdentity still points at the object during the reset, so without the flag destroy would turn
  // the request away.
  msIsFinalizing = true;
  gIdentityViewpointHolder.reset();
  msIsFinalizing = false;
  // Cleared so that a later initializeStaticMembers makes a new identity.
  msIdentity = nullptr;
}

} // namespace OvGraphics
