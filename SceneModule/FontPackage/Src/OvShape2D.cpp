/*
 * Keeps a 2D shape's color, position, rotation and z order, and offers the last three as a
 * transform. Their setters only store the value and clear mTransformValid; getTransform rebuilds
 * the matrix on the next request. transformRect works from position and rotation directly and
 * leaves the cached transform alone.
 */
#include "FontPackage/OvShape2D.h"

#include "GraphicsPackage/OvTransform.h"

#include <algorithm>
#include <cmath>

namespace OvGraphics {

OvShape2D::OvShape2D()
  : mColor(1.0f, 1.0f, 1.0f, 1.0f)
  , mPosition(0.0f, 0.0f)
  , mRotation(0.0f)
  , mZOrder(0)
  , mEnabled(true)
  , mTransform(OvTransform::create())
  , mTransformValid(true)
{
}

OvShape2D::OvShape2D(const OvShape2D& other)
  : OvFoundation::OvObject(other)
  , mColor(other.mColor)
  , mPosition(other.mPosition)
  , mRotation(other.mRotation)
  , mZOrder(other.mZOrder)
  , mEnabled(other.mEnabled)
  , mTransform(other.mTransform)
  , mTransformValid(other.mTransformValid)
{
}

OvShape2D& OvShape2D::operator=(const OvShape2D& other)
{
  if (this == &other)
    return *this;
  OvFoundation::OvObject::operator=(other);
  mColor = other.mColor;
  mPosition = other.mPosition;
  mRotation = other.mRotation;
  mZOrder = other.mZOrder;
  mEnabled = other.mEnabled;
  mTransform = other.mTransform;
  mTransformValid = other.mTransformValid;
  return *this;
}

OvShape2D::~OvShape2D() = default;

void OvShape2D::setPosition(const OvFoundation::OvVec2<float>& position)
{
  mPosition = position;
  mTransformValid = false;
}

void OvShape2D::setRotation(float rotation)
{
  mRotation = rotation;
  mTransformValid = false;
}

void OvShape2D::setZOrder(int32_t order)
{
  mZOrder = order;
  mTransformValid = false;
}

// Though const, the first call after a change writes the cached matrix and the flag. The rotation
// is in radians, and the z order becomes the z translation.
const OvTransform& OvShape2D::getTransform() const
{
  if (!mTransformValid) {
    const double c = std::cos(double(mRotation));
    const double s = std::sin(double(mRotation));
    OvFoundation::OvMat4<double> matrix;
    matrix(0, 0) = c;
    matrix(0, 1) = -s;
    matrix(1, 0) = s;
    matrix(1, 1) = c;
    matrix(0, 3) = mPosition[0];
    matrix(1, 3) = mPosition[1];
    matrix(2, 3) = double(mZOrder);
    mTransform->setMatrix(matrix);
    mTransformValid = true;
  }
  return *mTransform;
}

// Gives the axis-aligned box around the turned rectangle. A rectangle of 4 by 2 at (0, 0), turned
// by a quarter with the position (10, 10), has its corners at (10, 10), (10, 14), (8, 14) and (8,
// 10), so the box starts at (8, 10), 2 wide and 4 high.
OvFoundation::OvRect<float> OvShape2D::transformRect(float x, float y, float width, float height) const
{
  if (mRotation == 0.0f)
    return OvFoundation::OvRect<float>(mPosition[0] + x, mPosition[1] + y, width, height);
  const float c = std::cos(mRotation);
  const float s = std::sin(mRotation);
  const float corners[4][2] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
  float low[2] = {0.0f, 0.0f};
  float high[2] = {0.0f, 0.0f};
  for (unsigned i = 0; i < 4; ++i) {
    const float px = corners[i][0] * c - corners[i][1] * s + mPosition[0];
    const float py = corners[i][0] * s + corners[i][1] * c + mPosition[1];
    // Starting from the first corner keeps the zeros above from pulling the origin into the box.
    if (i == 0) {
      low[0] = high[0] = px;
      low[1] = high[1] = py;
    } else {
      low[0] = std::min(low[0], px);
      high[0] = std::max(high[0], px);
      low[1] = std::min(low[1], py);
      high[1] = std::max(high[1], py);
    }
  }
  return OvFoundation::OvRect<float>(low[0], low[1], high[0] - low[0], high[1] - low[1]);
}

} // namespace OvGraphics
