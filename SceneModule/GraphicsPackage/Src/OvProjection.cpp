#include "GraphicsPackage/OvProjection.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "FieldPackage/OvFieldStreamForm.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "MathPackage/OvPlane.h"
#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

#include <cmath>
#include <string>

namespace OvGraphics {

const char* gProjectionTypeNames[2] = {"Orthographic", "Perspective"};

namespace {

using OvFoundation::OvMat4;
using OvFoundation::OvPlane;

// The single-precision defaults widened to double, as stored projections have always had.
const double cDefaultHalfSize = double(0.04f);
const double cDefaultNear = double(0.1f);
const double cDefaultFar = 1000.0;
const double cHalfTurn = 3.14159265358979323846;

OvMat4<double> makePerspectiveMatrix(double l, double r, double b, double t, double n, double f)
{
  OvMat4<double> m;
  m(0, 0) = 2.0 * n / (r - l);
  m(0, 1) = 0.0;
  m(0, 2) = (r + l) / (r - l);
  m(0, 3) = 0.0;
  m(1, 0) = 0.0;
  m(1, 1) = 2.0 * n / (t - b);
  m(1, 2) = (t + b) / (t - b);
  m(1, 3) = 0.0;
  m(2, 0) = 0.0;
  m(2, 1) = 0.0;
  if (std::isinf(f) && f > 0.0 && std::isfinite(n)) {
    // A far plane at infinity: the depth row is the limit of the finite one, not the
    // not-a-number that infinity over infinity gives, which would draw nothing at all.
    m(2, 2) = -1.0;
    m(2, 3) = -2.0 * n;
  } else {
    m(2, 2) = (n + f) / (n - f);
    m(2, 3) = 2.0 * f * n / (n - f);
  }
  m(3, 0) = 0.0;
  m(3, 1) = 0.0;
  m(3, 2) = -1.0;
  m(3, 3) = 0.0;
  return m;
}

OvMat4<double> makeOrthographicMatrix(double l, double r, double b, double t, double n, double f)
{
  OvMat4<double> m;
  m(0, 0) = 2.0 / (r - l);
  m(0, 1) = 0.0;
  m(0, 2) = 0.0;
  m(0, 3) = -(r + l) / (r - l);
  m(1, 0) = 0.0;
  m(1, 1) = 2.0 / (t - b);
  m(1, 2) = 0.0;
  m(1, 3) = -(t + b) / (t - b);
  m(2, 0) = 0.0;
  m(2, 1) = 0.0;
  m(2, 2) = 2.0 / (n - f);
  m(2, 3) = -(n + f) / (f - n);
  m(3, 0) = 0.0;
  m(3, 1) = 0.0;
  m(3, 2) = 0.0;
  m(3, 3) = 1.0;
  return m;
}

// Equal near and far divide the depth row by zero, and a value that is not finite spreads
// through the matrix: neither gives a projection to draw or cull with. A zero width is not
// among these: it is what a view of no size asks for, and is passed over quietly.
bool hasNoDepthOrIsNotFinite(double a, double b, double c, double nearDistance, double farDistance)
{
  return !std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(nearDistance) ||
         !std::isfinite(farDistance) || nearDistance == farDistance;
}

void reportNoProjection(const char* operation)
{
  OvFoundation::OvError::create(std::string("OvProjection::") + operation +
                                    " => Equal near and far, or a value that is not finite, make no projection; "
                                    "the projection is left as it was",
                                OvFoundation::OvError::eWarning);
}

OvFoundation::OvObject* createProjection()
{
  return new OvProjection;
}

} // namespace

OvProjection::OvProjection()
  : mLeft(-cDefaultHalfSize)
  , mRight(cDefaultHalfSize)
  , mTop(cDefaultHalfSize)
  , mBottom(-cDefaultHalfSize)
  , mNear(cDefaultNear)
  , mFar(cDefaultFar)
  , mProjectionType(ePerspective)
  , mFieldsValid(true)
  , mMatrixValid(false)
  , mAspectDependant(false)
{
}

OvProjection::OvProjection(const OvProjection& other)
  : OvGraphicsObject(other)
  , mMatrix(other.mMatrix)
  , mLeft(other.mLeft)
  , mRight(other.mRight)
  , mTop(other.mTop)
  , mBottom(other.mBottom)
  , mNear(other.mNear)
  , mFar(other.mFar)
  , mProjectionType(other.mProjectionType)
  , mFieldsValid(other.mFieldsValid)
  , mMatrixValid(other.mMatrixValid)
  , mAspectDependant(other.mAspectDependant)
{
  incrementVersion();
}

OvProjection& OvProjection::operator=(const OvProjection& other)
{
  if (this != &other) {
    OvGraphicsObject::operator=(other);
    mMatrix = other.mMatrix;
    mLeft = other.mLeft;
    mRight = other.mRight;
    mTop = other.mTop;
    mBottom = other.mBottom;
    mNear = other.mNear;
    mFar = other.mFar;
    mProjectionType = other.mProjectionType;
    mFieldsValid = other.mFieldsValid;
    mMatrixValid = other.mMatrixValid;
    mAspectDependant = other.mAspectDependant;
  }
  incrementVersion();
  return *this;
}

OvProjection::~OvProjection()
{
  // A device that still applies this projection forgets it.
  // (After the class stopped, no device is left to hold it.)
  if (msType != nullptr)
    OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

void OvProjection::storeFrustum(OvProjectionType type, double left, double right, double bottom, double top,
                                double nearDistance, double farDistance)
{
  mLeft = left;
  mRight = right;
  mBottom = bottom;
  mTop = top;
  mNear = nearDistance;
  mFar = farDistance;
  mProjectionType = type;
  mFieldsValid = true;
  evaluateMatrix();
  incrementVersion();
}

void OvProjection::setPerspectiveFrustum(double left, double right, double bottom, double top, double nearDistance,
                                         double farDistance)
{
  storeFrustum(ePerspective, left, right, bottom, top, nearDistance, farDistance);
}

void OvProjection::setOrthographicFrustum(double left, double right, double bottom, double top, double nearDistance,
                                          double farDistance)
{
  storeFrustum(eOrthographic, left, right, bottom, top, nearDistance, farDistance);
}

void OvProjection::setPerspective(double fovY, double aspectRatio, double nearDistance, double farDistance)
{
  const double h = std::tan(fovY / 2.0) * nearDistance;
  const double w = h * aspectRatio;
  if (hasNoDepthOrIsNotFinite(fovY, aspectRatio, w, nearDistance, farDistance)) {
    reportNoProjection("setPerspective");
    return;
  }
  if (w == 0.0)
    return;
  // Beyond a half turn the picture is turned over, and so it is for a negative angle; a near
  // plane behind the eye has no perspective.
  if (fovY < 0.0 || fovY > cHalfTurn || nearDistance < 0.0) {
    OvFoundation::OvError::create("OvProjection::setPerspective => A field of view below 0 or beyond a half turn, "
                                  "or a near distance below 0, make no perspective; the projection is left as it "
                                  "was",
                                  OvFoundation::OvError::eWarning);
    return;
  }
  mAspectDependant = true;
  setPerspectiveFrustum(-w, w, -h, h, nearDistance, farDistance);
}

void OvProjection::setOrthographic(double height, double aspectRatio, double nearDistance, double farDistance)
{
  const double h = height / 2.0;
  const double w = h * aspectRatio;
  if (hasNoDepthOrIsNotFinite(height, aspectRatio, w, nearDistance, farDistance)) {
    reportNoProjection("setOrthographic");
    return;
  }
  if (w == 0.0)
    return;
  mAspectDependant = true;
  setOrthographicFrustum(-w, w, -h, h, nearDistance, farDistance);
}

void OvProjection::setMatrix(const OvFoundation::OvMat4<double>& matrix)
{
  mMatrix = matrix;
  incrementVersion();
  mMatrixValid = true;
  mFieldsValid = false;
  mAspectDependant = false;
}

const OvFoundation::OvMat4<double>& OvProjection::getMatrix() const
{
  if (!mMatrixValid)
    evaluateMatrix();
  return mMatrix;
}

void OvProjection::valuesChanged()
{
  mFieldsValid = true;
  mMatrixValid = false;
  incrementVersion();
}

void OvProjection::setLeft(const double& left)
{
  deriveFieldsIfNeeded();
  mLeft = left;
  valuesChanged();
}

void OvProjection::setRight(const double& right)
{
  deriveFieldsIfNeeded();
  mRight = right;
  valuesChanged();
}

void OvProjection::setBottom(const double& bottom)
{
  deriveFieldsIfNeeded();
  mBottom = bottom;
  valuesChanged();
}

void OvProjection::setTop(const double& top)
{
  deriveFieldsIfNeeded();
  mTop = top;
  valuesChanged();
}

void OvProjection::setFar(const double& farDistance)
{
  deriveFieldsIfNeeded();
  mFar = farDistance;
  valuesChanged();
}

void OvProjection::setNear(const double& nearDistance, bool keepFieldOfView)
{
  deriveFieldsIfNeeded();
  // Scaling the four side values by the ratio of the distances keeps every angle of the
  // frustum, off-centre ones included.
  if (keepFieldOfView && mProjectionType == ePerspective && nearDistance > 0.0 && mNear > 0.0) {
    const double scale = nearDistance / mNear;
    mLeft *= scale;
    mRight *= scale;
    mBottom *= scale;
    mTop *= scale;
  }
  mNear = nearDistance;
  valuesChanged();
}

void OvProjection::setProjectionType(OvProjectionType type)
{
  deriveFieldsIfNeeded();
  mProjectionType = type;
  valuesChanged();
}

const double& OvProjection::getLeft() const
{
  deriveFieldsIfNeeded();
  return mLeft;
}

const double& OvProjection::getRight() const
{
  deriveFieldsIfNeeded();
  return mRight;
}

const double& OvProjection::getBottom() const
{
  deriveFieldsIfNeeded();
  return mBottom;
}

const double& OvProjection::getTop() const
{
  deriveFieldsIfNeeded();
  return mTop;
}

const double& OvProjection::getNear() const
{
  deriveFieldsIfNeeded();
  return mNear;
}

const double& OvProjection::getFar() const
{
  deriveFieldsIfNeeded();
  return mFar;
}

double OvProjection::getWidth() const
{
  deriveFieldsIfNeeded();
  return mRight - mLeft;
}

double OvProjection::getHeight() const
{
  deriveFieldsIfNeeded();
  return mTop - mBottom;
}

double OvProjection::getAspectRatio() const
{
  deriveFieldsIfNeeded();
  return (mRight - mLeft) / (mTop - mBottom);
}

double OvProjection::getVerticalFov() const
{
  deriveFieldsIfNeeded();
  if (mProjectionType != ePerspective || !(mNear > 0.0))
    return 0.0;
  // 2·atan(top / near) for a centred frustum; the true angle for an off-centre one.
  return std::atan(mTop / mNear) - std::atan(mBottom / mNear);
}

void OvProjection::evaluateMatrix() const
{
  mMatrix = mProjectionType == eOrthographic ? makeOrthographicMatrix(mLeft, mRight, mBottom, mTop, mNear, mFar)
                                             : makePerspectiveMatrix(mLeft, mRight, mBottom, mTop, mNear, mFar);
  mMatrixValid = true;
}

void OvProjection::evaluateFields() const
{
  const OvMat4<double>& m = mMatrix;
  const OvPlane<double> nearPlane(m(2, 0) + m(3, 0), m(2, 1) + m(3, 1), m(2, 2) + m(3, 2), -(m(2, 3) + m(3, 3)));
  const OvPlane<double> farPlane(m(3, 0) - m(2, 0), m(3, 1) - m(2, 1), m(3, 2) - m(2, 2), -(m(3, 3) - m(2, 3)));
  // The planes' normals point into the volume: -z for the near plane and +z for the far one
  // when the far distance lies beyond the near one. The normalisation keeps no sign, so a
  // normal turned the other way (a far plane before the near one) stands for the distance
  // with the other sign; otherwise the values would describe another matrix.
  mNear = nearPlane.getNormal().z > 0.0 ? -nearPlane.getOffset() : nearPlane.getOffset();
  mFar = farPlane.getNormal().z < 0.0 ? farPlane.getOffset() : -farPlane.getOffset();
  // The off-centre terms place the box or the frustum; for a centred matrix they are 0 and
  // the values come out symmetric.
  if (m(3, 3) == 1.0) {
    mProjectionType = eOrthographic;
    mRight = (1.0 - m(0, 3)) / m(0, 0);
    mLeft = (-1.0 - m(0, 3)) / m(0, 0);
    mTop = (1.0 - m(1, 3)) / m(1, 1);
    mBottom = (-1.0 - m(1, 3)) / m(1, 1);
  } else {
    mProjectionType = ePerspective;
    mRight = mNear * (m(0, 2) + 1.0) / m(0, 0);
    mLeft = mNear * (m(0, 2) - 1.0) / m(0, 0);
    mTop = mNear * (m(1, 2) + 1.0) / m(1, 1);
    mBottom = mNear * (m(1, 2) - 1.0) / m(1, 1);
  }
  mFieldsValid = true;
}

void OvProjection::getFrustum(OvFoundation::OvFrustum<double>& frustum) const
{
  deriveFieldsIfNeeded();
  const double n = mNear;
  switch (mProjectionType) {
  case eOrthographic:
    frustum.setPlanes(OvPlane<double>(0.0, 0.0, -1.0, n), OvPlane<double>(0.0, 0.0, 1.0, -mFar),
                      OvPlane<double>(1.0, 0.0, 0.0, mLeft), OvPlane<double>(-1.0, 0.0, 0.0, -mRight),
                      OvPlane<double>(0.0, 1.0, 0.0, mBottom), OvPlane<double>(0.0, -1.0, 0.0, -mTop));
    break;
  case ePerspective:
    frustum.setPlanes(OvPlane<double>(0.0, 0.0, -1.0, n), OvPlane<double>(0.0, 0.0, 1.0, -mFar),
                      OvPlane<double>(n, 0.0, mLeft, 0.0), OvPlane<double>(-n, 0.0, -mRight, 0.0),
                      OvPlane<double>(0.0, n, mBottom, 0.0), OvPlane<double>(0.0, -n, -mTop, 0.0));
    break;
  default:
    return;
  }
  frustum.setFinite();
}

OvFoundation::OvStream& OvProjection::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField("type");
  // A type outside the table is written as the frustum it is drawn as.
  stream.writeEnum(mProjectionType == eOrthographic ? 0u : 1u, gProjectionTypeNames);
  stream.endField();
  stream.beginField("matrix");
  stream << getMatrix();
  stream.endField();
  return stream;
}

OvFoundation::OvStream& OvProjection::read(OvFoundation::OvStream& stream)
{
  const uint8_t version = stream.readTypeVersion(*msType);
  if (stream.readField("type")) {
    uint32_t type = 0;
    if (stream.readEnum(gProjectionTypeNames, 2, type) && type < 2) {
      deriveFieldsIfNeeded();
      mProjectionType = static_cast<OvProjectionType>(type);
      mFieldsValid = true;
      mMatrixValid = false;
    }
    stream.endField();
  }
  if (stream.readField("matrix")) {
    if (version == 0) {
      OvFoundation::OvMat4<float> matrix;
      stream >> matrix;
      mMatrix = OvFoundation::OvMat4<double>(matrix);
    } else {
      stream >> mMatrix;
    }
    stream.endField();
    mMatrixValid = true;
    mFieldsValid = false;
    mAspectDependant = false;
  }
  incrementVersion();
  return stream;
}

OV_CLASS_DEFINITION(OvProjection, "OvProjection", OvGraphicsObject, 1)
{
  block.setFactory(&createProjection);
  block.constructor<>();
}

} // namespace OvGraphics
