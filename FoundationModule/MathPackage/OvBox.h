#pragma once

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvMathUtils.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvRect.h"
#include "MathPackage/OvVec3.h"
#include "MathPackage/OvVolume.h"
#include "OvFoundationExport.h"

#include <cmath>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <type_traits>

namespace OvFoundation {

enum OvAxis : int32_t
{
  eAxisX = 0,
  eAxisY = 1,
  eAxisZ = 2
};

// The axis-aligned box volume, the kind that bounds every other: a centre and the full
// extents (x the width, y the height, z the length), the corners derived on demand. A null
// box has extents (0, 0, 0), an infinite one (-1, -1, -1); a finite one has non-negative
// extents unless `scale` was given a negative factor. The centre keeps its value in every
// state. The integer instances halve extents with truncation toward zero, so an odd extent
// loses one unit at its corners, and wrap on overflow. Instances: int, float, double and
// int64_t.
template <class T> class OvBox : public OvVolume<T>
{
public:
  OvBox()
    : mState(eNull)
  {
  }
  OvBox(const OvBox& other)
    : OvVolume<T>(other)
    , mCenter(other.mCenter)
    , mSize(other.mSize)
    , mState(other.mState)
  {
  }
  // A negative extent asks for an infinite box; a NaN one counts as not negative.
  OvBox(const OvVec3<T>& center, const OvVec3<T>& size)
    : mCenter(center)
    , mState(eNull)
  {
    setSize(size);
  }
  ~OvBox() override {}

  OvBox& operator=(const OvBox& other)
  {
    mCenter = other.mCenter;
    mSize = other.mSize;
    mState = other.mState;
    return *this;
  }
  // This box becomes null, infinite or its bound of a finite volume of any kind.
  OvBox& operator=(const OvVolume<T>& other)
  {
    OvVolume<T>::operator=(other);
    return *this;
  }

  // Exact: a NaN component makes two boxes unequal; states must agree too.
  bool operator==(const OvBox& other) const
  {
    return mState == other.mState && mCenter == other.mCenter && mSize == other.mSize;
  }
  bool operator!=(const OvBox& other) const { return !(*this == other); }

  // Merges the other box into this one, which is returned.
  OvBox& operator+(OvBox& other)
  {
    this->merge(other);
    return *this;
  }

  template <class U = T, typename std::enable_if<std::is_same<U, int>::value, int>::type = 0> bool isValid() const
  {
    return true;
  }

  OvVolumeType getType() const override { return eBox; }
  void setNull() override
  {
    mSize = OvVec3<T>();
    mState = eNull;
  }
  void setFinite() override
  {
    mState = eFinite;
    mSize = OvVec3<T>(absolute(mSize.x), absolute(mSize.y), absolute(mSize.z));
  }
  void setInfinite() override
  {
    mState = eInfinite;
    mSize = OvVec3<T>(T(-1), T(-1), T(-1));
  }
  void setPoint() override
  {
    mState = eFinite;
    mSize = OvVec3<T>();
  }
  OvVolumeState getState() const override { return mState; }
  // What merge does with a finite box `other` of this very class, without its calls through
  // the volume (a pass's visible bound grows by the box of every leaf it draws).
  void mergeFiniteBox(const OvBox& other)
  {
    if (mState == eInfinite)
      return;
    if (mState == eNull) {
      OvBox::setFinite();
      mCenter = other.mCenter;
      mSize = other.mSize;
      return;
    }
    const OvVec3<T> low = OvVec3<T>::getMinimum(OvBox::getMinimum(), other.OvBox::getMinimum());
    const OvVec3<T> high = OvVec3<T>::getMaximum(OvBox::getMaximum(), other.OvBox::getMaximum());
    mSize = high - low;
    mCenter = OvVec3<T>(getMidpoint(low.x, high.x), getMidpoint(low.y, high.y), getMidpoint(low.z, high.z));
  }
  bool isPoint() const override { return mState == eFinite && mSize.x == T(0) && mSize.y == T(0) && mSize.z == T(0); }
  const OvVec3<T>& getCenter() const override { return mCenter; }
  void getMaximum(OvVec3<T>& out) const override { out = getMaximum(); }
  OvVec3<T> getMaximum() const override { return mState == eFinite ? mCenter + getHalfSize() : mCenter; }
  void getMinimum(OvVec3<T>& out) const override { out = getMinimum(); }
  OvVec3<T> getMinimum() const override { return mState == eFinite ? mCenter - getHalfSize() : mCenter; }
  T getWidth() const override { return mState == eInfinite ? T(-1) : mSize.x; }
  T getHeight() const override { return mState == eInfinite ? T(-1) : mSize.y; }
  T getLength() const override { return mState == eInfinite ? T(-1) : mSize.z; }
  // Half the diagonal. Integers: the square root of the (wrapping) integer sum, truncated,
  // then halved and truncated again.
  T getRadius() const override
  {
    if (mState == eInfinite)
      return T(-1);
    if constexpr (std::is_floating_point<T>::value)
      return mSize.getLength() * T(0.5);
    else
      return MathDetail::fromDouble<T>(double(mSize.getLength()) * 0.5);
  }
  T getArea() const override
  {
    using namespace MathDetail;
    if (mState == eInfinite)
      return T(-1);
    return mul(T(2), add(mul(add(mSize.y, mSize.z), mSize.x), mul(mSize.y, mSize.z)));
  }
  T getVolume() const override
  {
    using namespace MathDetail;
    if (mState == eInfinite)
      return T(-1);
    return mul(mul(mSize.y, mSize.x), mSize.z);
  }
  void worldToLocal(const OvVolume<T>& source, const OvMat4<T>& matrix) override
  {
    OvMat4<T> inverse;
    matrix.getInverse(inverse);
    carry(source, inverse);
  }
  void localToWorld(const OvVolume<T>& source, const OvMat4<T>& matrix) override { carry(source, matrix); }
  void frameToFrame(const OvVolume<T>& source, const OvMat4<T>& from, const OvMat4<T>& to) override
  {
    OvMat4<T> inverse;
    to.getInverse(inverse);
    OvMat4<T> matrix;
    matrix.multiply(inverse, from);
    carry(source, matrix);
  }
  // Faces included. The bounds are computed in double with exact halves for every
  // instance, so an integer box contains points that its truncated corners leave out. A
  // NaN centre or extent bounds nothing on its axis: no point lies between NaN faces.
  bool contains(const OvVec3<T>& point) const override
  {
    if (mState == eInfinite)
      return true;
    if (mState == eNull)
      return false;
    for (unsigned axis = 0; axis < 3; ++axis) {
      const double center = double(mCenter[axis]);
      const double half = double(mSize[axis]) * 0.5;
      const double p = double(point[axis]);
      if (!(center - half <= p && p <= center + half))
        return false;
    }
    return true;
  }
  // Spheres and frusta answer about this box; their "inside" (this box inside them) is no
  // inside here. An oriented box's answer is passed on as it is: there "inside" tells that
  // this box lies within the oriented box.
  OvVolumeIntersectionState intersectsCaseFinite(const OvVolume<T>& other) const override
  {
    switch (other.getType()) {
    case eSphere:
    case eFrustum:
    case eOBox: {
      // The other volume answers where this box lies; this box lying inside it means the two
      // overlap, not that the other lies inside this box.
      const OvVolumeIntersectionState answer = other.intersectsCaseFinite(*this);
      return answer == eInside ? eIntersecting : answer;
    }
    case eBox: {
      // The corners from the fields, whatever the states; boxes that touch meet.
      const OvBox& box = static_cast<const OvBox&>(other);
      OvVec3<T> minimum;
      OvVec3<T> maximum;
      OvVec3<T> otherMinimum;
      OvVec3<T> otherMaximum;
      getMinMax(minimum, maximum);
      box.getMinMax(otherMinimum, otherMaximum);
      for (unsigned axis = 0; axis < 3; ++axis)
        if (otherMaximum[axis] < minimum[axis])
          return eOutside;
      for (unsigned axis = 0; axis < 3; ++axis)
        if (maximum[axis] < otherMinimum[axis])
          return eOutside;
      if (otherMinimum >= minimum && otherMaximum <= maximum)
        return eInside;
      return eIntersecting;
    }
    default:
      return eUndetermined;
    }
  }

  virtual const OvVec3<T>& getSize() const { return mSize; }

  // The volume test stays visible beside the ray test.
  using OvVolume<T>::intersects;
  // The entry distance along the ray, 0 when the ray starts inside, -1 for a miss and for a
  // null box. An infinite box holds every origin: 0.
  virtual T intersects(const OvRay<T>& ray) const
  {
    if (mState == eNull)
      return T(-1);
    if (mState == eInfinite)
      return T(0);
    OvVec3<T> minimum;
    OvVec3<T> maximum;
    getMinMax(minimum, maximum);
    OvVec3<T> point;
    T exit;
    return ray.intersectWithBox(minimum, maximum, point, exit, false);
  }

  // Both corners whatever the state: an infinite box yields a minimum above its maximum.
  void getMinMax(OvVec3<T>& minimum, OvVec3<T>& maximum) const
  {
    const OvVec3<T> half = getHalfSize();
    const OvVec3<T> center = mCenter;
    maximum = center + half;
    minimum = center - half;
  }
  // Corners in either order on an axis give the same finite box.
  void setMinMax(const OvVec3<T>& minimum, const OvVec3<T>& maximum)
  {
    const OvVec3<T> size = maximum - minimum;
    const OvVec3<T> center(getMidpoint(minimum.x, maximum.x), getMidpoint(minimum.y, maximum.y),
                           getMidpoint(minimum.z, maximum.z));
    mSize = size;
    mCenter = center;
    setFinite();
  }
  // A null box becomes a point there.
  void setCenter(const OvVec3<T>& center)
  {
    mCenter = center;
    if (mState == eNull)
      setPoint();
  }
  // No negative component: these extents, finite; otherwise infinite.
  void setSize(const OvVec3<T>& size)
  {
    if (size.x < T(0) || size.y < T(0) || size.z < T(0)) {
      setInfinite();
      return;
    }
    mSize = size;
    setFinite();
  }
  // A null box becomes finite with its other extents 0.
  void setWidth(T width) { setExtent(mSize.x, width); }
  void setHeight(T height) { setExtent(mSize.y, height); }
  void setLength(T length) { setExtent(mSize.z, length); }
  void translate(const OvVec3<T>& t) { mCenter += t; }
  // About the origin; a finite box scales its extents too, keeping the sign of the factor.
  void scale(const OvVec3<T>& s)
  {
    mCenter.scale(s);
    if (mState == eFinite)
      mSize.scale(s);
  }

  // The box seen along an axis: the minimum corner and the extents on the two axes kept,
  // (y, z) along x, (z, x) along y, (x, y) along z. Any other axis gives the default
  // rectangle.
  OvRect<T> getRect(OvAxis axis) const
  {
    OvRect<T> rect;
    unsigned first;
    unsigned second;
    switch (axis) {
    case eAxisX:
      first = 1;
      second = 2;
      break;
    case eAxisY:
      first = 2;
      second = 0;
      break;
    case eAxisZ:
      first = 0;
      second = 1;
      break;
    default:
      return rect;
    }
    const OvVec3<T> minimum = this->getMinimum();
    const OvVec3<T>& size = getSize();
    rect.setValue(minimum[first], minimum[second], size[first], size[second]);
    return rect;
  }

private:
  // Grows to the union of both bounds; a null box takes the other volume's centre and
  // extents as they are.
  void mergeCaseFinite(const OvVolume<T>& other) override
  {
    if (mState == eNull && other.getType() != eFrustum && other.getType() != eOBox) {
      setFinite();
      const OvVec3<T> center = other.getCenter();
      mCenter = center;
      mSize = OvVec3<T>(other.getWidth(), other.getHeight(), other.getLength());
      return;
    }
    if (mState == eNull) {
      // A frustum's centre is the origin and its measures are 0, and an oriented box's
      // measures run along its own axes: only their corners bound them.
      setFinite();
      const OvVec3<T> low = other.getMinimum();
      const OvVec3<T> high = other.getMaximum();
      mSize = high - low;
      mCenter = OvVec3<T>(getMidpoint(low.x, high.x), getMidpoint(low.y, high.y), getMidpoint(low.z, high.z));
      return;
    }
    const OvVec3<T> low = OvVec3<T>::getMinimum(this->getMinimum(), other.getMinimum());
    const OvVec3<T> high = OvVec3<T>::getMaximum(this->getMaximum(), other.getMaximum());
    mSize = high - low;
    mCenter = OvVec3<T>(getMidpoint(low.x, high.x), getMidpoint(low.y, high.y), getMidpoint(low.z, high.z));
  }

  // The bound of the source box carried by the matrix: the centre transformed as a point,
  // the extents those of the eight carried corners. The source may be this box.
  //
  // For the floating-point instances the corners are not walked: the corner farthest along
  // an axis adds the absolute values of the half axes' components, in column order, which is
  // the largest of the eight sums the walk would form (rounded addition is monotonic), and the
  // nearest one is its negation; so the extent is twice that sum, to the last bit, as the walk
  // gives it. A NaN component makes every corner NaN, which the walk answers with the extent
  // -largest - largest: so does this.
  void carry(const OvVolume<T>& source, const OvMat4<T>& matrix)
  {
    if constexpr (std::is_floating_point<T>::value)
      carryByAbsoluteValues(source, matrix);
    else
      carryByCorners(source, matrix);
  }

  void carryByAbsoluteValues(const OvVolume<T>& source, const OvMat4<T>& matrix)
  {
    if constexpr (std::is_floating_point<T>::value) {
      // A box source, the usual one, is read from its fields: what its accessors answer in
      // the finite state, without a call each.
      const bool box = source.getType() == eBox;
      const OvBox* sourceBox = box ? static_cast<const OvBox*>(&source) : nullptr;
      const OvVolumeState state = box ? sourceBox->mState : source.getState();
      if (state != eFinite) {
        if (state == eNull)
          setNull();
        else if (state == eInfinite)
          setInfinite();
        return;
      }
      const OvVec3<T> sourceCenter = box ? sourceBox->mCenter : source.getCenter();
      // An oriented box's measures run along its own axes: its axis-aligned bound is carried.
      const OvVec3<T> sourceSize = box ? sourceBox->mSize
                                   : source.getType() == eOBox
                                       ? source.getMaximum() - source.getMinimum()
                                       : OvVec3<T>(source.getWidth(), source.getHeight(), source.getLength());
      const T halfWidth = sourceSize.x * T(0.5);
      const T halfHeight = sourceSize.y * T(0.5);
      const T halfLength = sourceSize.z * T(0.5);
      mState = eFinite;
      const T* m = matrix.getValue();
      // The centre as transformPoint carries it, written out so that the halves stay in
      // registers; the rows one by one, each sum in the walk's order.
      if (matrix.isIdentity()) {
        mCenter = sourceCenter;
      } else {
        using namespace MathDetail;
        const T x = sourceCenter.x;
        const T y = sourceCenter.y;
        const T z = sourceCenter.z;
        mCenter = OvVec3<T>(add(add(add(mul(m[0], x), mul(m[4], y)), mul(m[8], z)), m[12]),
                            add(add(add(mul(m[1], x), mul(m[5], y)), mul(m[9], z)), m[13]),
                            add(add(add(mul(m[2], x), mul(m[6], y)), mul(m[10], z)), m[14]));
      }
      const T largest = std::numeric_limits<T>::max();
      const T reachX = std::fabs(m[0] * halfWidth) + std::fabs(m[4] * halfHeight) + std::fabs(m[8] * halfLength);
      const T reachY = std::fabs(m[1] * halfWidth) + std::fabs(m[5] * halfHeight) + std::fabs(m[9] * halfLength);
      const T reachZ = std::fabs(m[2] * halfWidth) + std::fabs(m[6] * halfHeight) + std::fabs(m[10] * halfLength);
      mSize = OvVec3<T>(reachX == reachX ? reachX + reachX : -largest - largest,
                        reachY == reachY ? reachY + reachY : -largest - largest,
                        reachZ == reachZ ? reachZ + reachZ : -largest - largest);
    }
  }

  void carryByCorners(const OvVolume<T>& source, const OvMat4<T>& matrix)
  {
    using namespace MathDetail;
    const OvVolumeState state = source.getState();
    if (state != eFinite) {
      if (state == eNull)
        setNull();
      else if (state == eInfinite)
        setInfinite();
      return;
    }
    const OvVec3<T> sourceCenter = source.getCenter();
    const T width = source.getWidth();
    const T height = source.getHeight();
    const T length = source.getLength();
    mState = eFinite;
    matrix.transformPoint(sourceCenter, mCenter);

    // The half axes: the columns of the 3x3 block scaled by the half extents, read
    // whatever the identity flag says.
    const T* m = matrix.getValue();
    OvVec3<T> axes[3];
    const T extents[3] = {width, height, length};
    for (unsigned column = 0; column < 3; ++column)
      for (unsigned row = 0; row < 3; ++row)
        axes[column][row] = scaleByHalf(m[row + 4 * column], extents[column]);

    const T largest = std::numeric_limits<T>::max();
    OvVec3<T> high(neg(largest), neg(largest), neg(largest));
    OvVec3<T> low(largest, largest, largest);
    for (unsigned corner = 0; corner < 8; ++corner) {
      for (unsigned axis = 0; axis < 3; ++axis) {
        T offset = T(0);
        for (unsigned column = 0; column < 3; ++column) {
          const T component = axes[column][axis];
          offset = ((corner >> column) & 1u) != 0 ? sub(offset, component) : add(offset, component);
        }
        if (offset > high[axis])
          high[axis] = offset;
        if (offset < low[axis])
          low[axis] = offset;
      }
    }
    mSize = high - low;
  }

  // Negative values (NaN is not negative) ask for an infinite box.
  void setExtent(T& extent, T value)
  {
    if (value < T(0)) {
      setInfinite();
      return;
    }
    extent = value;
    setFinite();
  }

  OvVec3<T> getHalfSize() const
  {
    if constexpr (std::is_floating_point<T>::value)
      return mSize * T(0.5);
    else
      return OvVec3<T>(MathDetail::div(mSize.x, T(2)), MathDetail::div(mSize.y, T(2)), MathDetail::div(mSize.z, T(2)));
  }

  // Integers through double, saturating: the absolute value of the most negative integer
  // does not exist.
  static T absolute(T value)
  {
    if constexpr (std::is_floating_point<T>::value)
      return std::fabs(value);
    else
      return MathDetail::fromDouble<T>(std::fabs(double(value)));
  }

  // (a + b) / 2. Integers compute the sum exactly, without overflow, and truncate the half
  // toward zero.
  static T getMidpoint(T a, T b)
  {
    if constexpr (std::is_floating_point<T>::value) {
      return (a + b) * T(0.5);
    } else if constexpr (sizeof(T) < sizeof(int64_t)) {
      return T((int64_t(a) + int64_t(b)) / 2);
    } else {
      __extension__ typedef __int128 Wide;
      return T((Wide(a) + Wide(b)) / 2);
    }
  }

  // A matrix element times half an extent; integers multiply in double and truncate.
  static T scaleByHalf(T element, T extent)
  {
    if constexpr (std::is_floating_point<T>::value)
      return element * (extent * T(0.5));
    else
      return MathDetail::fromDouble<T>(double(element) * (double(extent) * 0.5));
  }

  OvVec3<T> mCenter;
  OvVec3<T> mSize;
  OvVolumeState mState;
};

typedef OvBox<int> OvBoxi;
typedef OvBox<float> OvBoxf;
typedef OvBox<double> OvBoxd;
typedef OvBox<int64_t> OvBoxi64;

// "null" for a null box; otherwise the centre, then the extents, six numbers separated by
// one blank. Reading "null" gives the default box; any other text is read as six numbers,
// the centre set first, then the extents, a negative one making the box infinite. When the
// six numbers cannot be read the stream fails and the box is left as it was.
template <class T> OV_FOUNDATION_API std::ostream& operator<<(std::ostream& stream, const OvBox<T>& box);
template <class T> OV_FOUNDATION_API std::istream& operator>>(std::istream& stream, OvBox<T>& box);

OV_FOUNDATION_EXTERN_TEMPLATE OvBox<int>;
OV_FOUNDATION_EXTERN_TEMPLATE OvBox<float>;
OV_FOUNDATION_EXTERN_TEMPLATE OvBox<double>;
OV_FOUNDATION_EXTERN_TEMPLATE OvBox<int64_t>;

} // namespace OvFoundation
