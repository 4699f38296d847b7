#include "GraphicsPackage/OvViewpoint.h"

#include "FieldPackage/OvFieldStreamForm.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

namespace OvGraphics {

OvViewpoint* OvViewpoint::msIdentity = nullptr;
bool OvViewpoint::msIsFinalizing = false;

namespace {
// The identity's reference, from initializeStaticMembers to finalizeStaticMembers.
OvGraphicsObjectPointer<OvViewpoint> gIdentityViewpointHolder;
} // namespace

namespace {

OvFoundation::OvObject* createViewpointObject()
{
  return new OvViewpoint;
}

} // namespace

OvViewpoint* OvViewpoint::create()
{
  OvViewpoint* viewpoint = new OvViewpoint;
  if (!viewpoint->hasObjectInfo())
    OvGraphicsObjectManager::createObjectInfo(*viewpoint);
  return viewpoint;
}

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
  if (this == msIdentity && !msIsFinalizing)
    return;
  OvGraphicsObject::destroy(flag);
}

OvFoundation::OvMat4<double>& OvViewpoint::editMatrix()
{
  mInverseValid = false;
  incrementVersion();
  return mMatrix;
}

void OvViewpoint::setMatrix(const OvFoundation::OvMat4<double>& matrix)
{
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
  OvFoundation::OvVec3<double> z = eye - center;
  z.normalize();
  OvFoundation::OvVec3<double> x = up.cross(z);
  x.normalize();
  OvFoundation::OvVec3<double> y = z.cross(x);
  y.normalize();
  OvFoundation::OvMat4<double> m;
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
    if (version == 0) {
      OvFoundation::OvMat4<float> matrix;
      stream >> matrix;
      mMatrix = OvFoundation::OvMat4<double>(matrix);
    } else {
      stream >> mMatrix;
    }
    stream.endField();
  }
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
  OvGraphicsObjectManager::initializeClass();
  msIdentity = create();
  msIdentity->setName("IdentityViewpoint");
  gIdentityViewpointHolder.reset(msIdentity);
}

void OvViewpoint::finalizeStaticMembers()
{
  if (msIdentity == nullptr)
    return;
  msIsFinalizing = true;
  gIdentityViewpointHolder.reset();
  msIsFinalizing = false;
  msIdentity = nullptr;
}

} // namespace OvGraphics
