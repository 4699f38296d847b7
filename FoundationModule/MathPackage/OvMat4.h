#pragma once

#include "MathPackage/OvMat3.h"
#include "MathPackage/OvMathUtils.h"
#include "MathPackage/OvVec3.h"
#include "OvFoundationExport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iosfwd>
#include <type_traits>

namespace OvFoundation {

template <class T> class OvQuat;

// A 4x4 transform acting on column vectors, stored column by column (element (r, c) at
// r + 4c): the translation is elements 12 to 14, the bottom row elements 3, 7, 11 and 15.
// Two cached facts follow the elements: the identity flag, and the rotation flag, which
// promises a rigid matrix (a rotation block, a translation, the bottom row (0, 0, 0, 1)).
// A set flag is always true of the elements; a clear flag only means "not known".
// Instances: float and double, and int and int64_t for the integer volumes, which run the
// same algorithms wrapping on overflow and going through double where they divide.
template <class T> class OvMat4
{
public:
  // The identity, both flags set.
  static const OvMat4 cIdentity;

  constexpr OvMat4()
    : mValues{T(1), T(0), T(0), T(0), T(0), T(1), T(0), T(0), T(0), T(0), T(1), T(0), T(0), T(0), T(0), T(1)}
    , mIsIdentity(true)
    , mIsRotation(true)
  {
  }

  // float and double matrices convert into each other element by element; the flags are
  // kept, since rounding neither makes nor breaks an identity or a rotation.
  template <class U, typename std::enable_if<std::is_floating_point<T>::value && std::is_floating_point<U>::value &&
                                                 !std::is_same<T, U>::value,
                                             int>::type = 0>
  explicit OvMat4(const OvMat4<U>& other)
    : mIsIdentity(other.isIdentity())
    , mIsRotation(other.isRotation())
  {
    for (unsigned k = 0; k < 16; ++k)
      mValues[k] = T(other.getValue()[k]);
  }

  void identity() { *this = OvMat4(); }

  // Any writable access clears both flags, whatever the caller then writes.
  T& operator()(unsigned int row, unsigned int col)
  {
    mIsIdentity = false;
    mIsRotation = false;
    return mValues[row + 4 * col];
  }
  const T& operator()(unsigned int row, unsigned int col) const { return mValues[row + 4 * col]; }

  // The elements in storage order, column-major, as the graphics device loads them.
  const T* getValue() const { return mValues; }

  bool isIdentity() const { return mIsIdentity; }
  bool isRotation() const { return mIsRotation; }

  // Cofactor expansion along the first row, summed left to right; the flags are not
  // trusted here, so a flagged identity is computed like any other matrix.
  T getDeterminant() const
  {
    using namespace MathDetail;
    T result = mul(get(0, 0), minor(0, 0));
    result = sub(result, mul(get(0, 1), minor(0, 1)));
    result = add(result, mul(get(0, 2), minor(0, 2)));
    return sub(result, mul(get(0, 3), minor(0, 3)));
  }

  // The classical adjugate, the transposed matrix of cofactors.
  void getAdjoint(OvMat4& out) const
  {
    if (mIsIdentity) {
      out.identity();
      return;
    }
    OvMat4 a;
    for (unsigned r = 0; r < 4; ++r)
      for (unsigned c = 0; c < 4; ++c) {
        const T cofactor = minor(c, r);
        a.at(r, c) = ((r + c) & 1u) ? MathDetail::neg(cofactor) : cofactor;
      }
    a.mIsIdentity = false;
    a.mIsRotation = false;
    out = a;
  }
  void getAdjugate(OvMat4& out) const { getAdjoint(out); }

  // A singular matrix gives infinite or NaN elements (integer instances: saturated or zero
  // elements); callers that must know test getDeterminant() first.
  void getInverse(OvMat4& out) const
  {
    using namespace MathDetail;
    if (mIsIdentity) {
      out.identity();
      return;
    }
    if (mIsRotation) {
      // Rigid: the rotation block transposed and the translation carried back, -Rᵀ·t.
      OvMat4 t;
      for (unsigned r = 0; r < 3; ++r)
        for (unsigned c = 0; c < 3; ++c)
          t.at(r, c) = get(c, r);
      for (unsigned r = 0; r < 3; ++r)
        t.at(r, 3) =
            neg(add(add(mul(t.get(r, 0), get(0, 3)), mul(t.get(r, 1), get(1, 3))), mul(t.get(r, 2), get(2, 3))));
      t.mIsIdentity = false;
      t.mIsRotation = true;
      out = t;
      return;
    }
    const T determinant = getDeterminant();
    if constexpr (std::is_floating_point<T>::value) {
      if (!std::isnormal(determinant) && getRescaledInverse(out))
        return;
    }
    const double r = 1.0 / double(determinant);
    OvMat4 a;
    getAdjoint(a);
    for (T& value : a.mValues)
      value = fromDouble<T>(double(value) * r);
    if (is3D()) {
      // The inverse of an affine matrix is affine: its bottom row is exact, not rounded.
      a.at(3, 0) = T(0);
      a.at(3, 1) = T(0);
      a.at(3, 2) = T(0);
      a.at(3, 3) = T(1);
    }
    a.mIsIdentity = false;
    a.mIsRotation = false;
    out = a;
  }

  void invert()
  {
    if (mIsIdentity)
      return;
    OvMat4 inverse;
    getInverse(inverse);
    *this = inverse;
  }

  void transpose()
  {
    if (mIsIdentity)
      return;
    for (unsigned r = 0; r < 4; ++r)
      for (unsigned c = r + 1; c < 4; ++c) {
        const T value = at(r, c);
        at(r, c) = at(c, r);
        at(c, r) = value;
      }
    mIsRotation = false;
  }

  void swapRows(int i, int j)
  {
    for (unsigned c = 0; c < 4; ++c) {
      const T value = at(unsigned(i), c);
      at(unsigned(i), c) = at(unsigned(j), c);
      at(unsigned(j), c) = value;
    }
    keepFlagsOnlyIf(i == j);
  }

  void swapColumns(int i, int j)
  {
    for (unsigned r = 0; r < 4; ++r) {
      const T value = at(r, unsigned(i));
      at(r, unsigned(i)) = at(r, unsigned(j));
      at(r, unsigned(j)) = value;
    }
    keepFlagsOnlyIf(i == j);
  }

  // (α, β, γ) with the upper-left 3x3 block = Ry(α)·Rx(β)·Rz(γ), in radians.
  OvVec3<T> getEulerAngles() const
  {
    return MathDetail::eulerAngles(get(0, 0), get(0, 1), get(0, 2), get(1, 0), get(1, 1), get(1, 2), get(2, 2));
  }

  OvVec3<T> getTranslation() const { return OvVec3<T>(get(0, 3), get(1, 3), get(2, 3)); }

  // The identity flag survives a zero translation only; rigidity does not depend on it.
  void setTranslation(const OvVec3<T>& t)
  {
    at(0, 3) = t.x;
    at(1, 3) = t.y;
    at(2, 3) = t.z;
    mIsIdentity = mIsIdentity && t.isNull();
  }

  // A scale applied after the matrix: rows 0, 1 and 2 of the 3x3 block times s.x, s.y and
  // s.z; the translation is not scaled.
  void scale(const OvVec3<T>& s)
  {
    for (unsigned c = 0; c < 3; ++c) {
      at(0, c) = MathDetail::mul(at(0, c), s.x);
      at(1, c) = MathDetail::mul(at(1, c), s.y);
      at(2, c) = MathDetail::mul(at(2, c), s.z);
    }
    mIsIdentity = false;
    mIsRotation = false;
  }

  // An affine matrix: the bottom row is (0, 0, 0, 1) within 4 units in the last place
  // (exactly, for the integer instances).
  bool is3D() const
  {
    if constexpr (std::is_same<T, float>::value) {
      return isFloatAlmostEqual(get(3, 0), 0.0f, 4) && isFloatAlmostEqual(get(3, 1), 0.0f, 4) &&
             isFloatAlmostEqual(get(3, 2), 0.0f, 4) && isFloatAlmostEqual(get(3, 3), 1.0f, 4);
    } else if constexpr (std::is_same<T, double>::value) {
      return isDoubleAlmostEqual(get(3, 0), 0.0, 4) && isDoubleAlmostEqual(get(3, 1), 0.0, 4) &&
             isDoubleAlmostEqual(get(3, 2), 0.0, 4) && isDoubleAlmostEqual(get(3, 3), 1.0, 4);
    } else {
      return get(3, 0) == T(0) && get(3, 1) == T(0) && get(3, 2) == T(0) && get(3, 3) == T(1);
    }
  }

  // The 3x3 block becomes the rotation of q, normalised by its squared length (no test for
  // a zero quaternion); translation and bottom row are kept. Needs MathPackage/OvQuat.h.
  void setRotation(const OvQuat<T>& q)
  {
    // Integer instances compute through double, where a zero quaternion gives NaN (then 0)
    // instead of a division by zero.
    typedef typename std::conditional<std::is_integral<T>::value, double, T>::type C;
    const C x = C(q.x);
    const C y = C(q.y);
    const C z = C(q.z);
    const C w = C(q.w);
    const C s = C(2) / (x * x + y * y + z * z + w * w);
    auto clamped = [](C value) {
      return MathDetail::fromDouble<T>(double(value < C(-1) ? C(-1) : (value > C(1) ? C(1) : value)));
    };
    const bool wasIdentity = mIsIdentity;
    at(0, 0) = clamped(C(1) - s * (y * y + z * z));
    at(0, 1) = clamped(s * (x * y - z * w));
    at(0, 2) = clamped(s * (x * z + y * w));
    at(1, 0) = clamped(s * (x * y + z * w));
    at(1, 1) = clamped(C(1) - s * (x * x + z * z));
    at(1, 2) = clamped(s * (y * z - x * w));
    at(2, 0) = clamped(s * (x * z - y * w));
    at(2, 1) = clamped(s * (y * z + x * w));
    at(2, 2) = clamped(C(1) - s * (x * x + y * y));
    mIsIdentity = wasIdentity && q.isNull();
    // Rigid only when the bottom row is that of an affine matrix; a projective matrix
    // given a rotation block must not take the rigid short cuts.
    mIsRotation = get(3, 0) == T(0) && get(3, 1) == T(0) && get(3, 2) == T(0) && get(3, 3) == T(1);
  }

  // This matrix becomes the affine product a·b (b applied first): the bottom rows of the
  // operands are taken as (0, 0, 0, 1) and that of the result is set so. Either operand may
  // be this matrix.
  void multiply(const OvMat4& a, const OvMat4& b)
  {
    using namespace MathDetail;
    if (a.mIsIdentity) {
      *this = b;
      return;
    }
    if (b.mIsIdentity) {
      *this = a;
      return;
    }
    OvMat4 result;
    for (unsigned r = 0; r < 3; ++r) {
      for (unsigned c = 0; c < 3; ++c)
        result.at(r, c) =
            add(add(mul(a.get(r, 0), b.get(0, c)), mul(a.get(r, 1), b.get(1, c))), mul(a.get(r, 2), b.get(2, c)));
      result.at(r, 3) =
          add(add(add(mul(a.get(r, 0), b.get(0, 3)), mul(a.get(r, 1), b.get(1, 3))), mul(a.get(r, 2), b.get(2, 3))),
              a.get(r, 3));
    }
    result.mIsIdentity = false;
    result.mIsRotation = a.mIsRotation && b.mIsRotation;
    *this = result;
  }

  // this = this·m.
  OvMat4& operator*=(const OvMat4& m)
  {
    multiply(*this, m);
    return *this;
  }
  // this = m·this.
  void preMultiply(const OvMat4& m) { multiply(m, *this); }
  OvMat4 operator*(const OvMat4& m) const
  {
    OvMat4 result;
    result.multiply(*this, m);
    return result;
  }

  // M·p for a point: the 3x3 block and the translation; the bottom row is ignored (no
  // projective division). out may be p.
  void transformPoint(const OvVec3<T>& p, OvVec3<T>& out) const
  {
    using namespace MathDetail;
    if (mIsIdentity) {
      out = p;
      return;
    }
    const T x = add(add(add(mul(get(0, 0), p.x), mul(get(0, 1), p.y)), mul(get(0, 2), p.z)), get(0, 3));
    const T y = add(add(add(mul(get(1, 0), p.x), mul(get(1, 1), p.y)), mul(get(1, 2), p.z)), get(1, 3));
    const T z = add(add(add(mul(get(2, 0), p.x), mul(get(2, 1), p.y)), mul(get(2, 2), p.z)), get(2, 3));
    out = OvVec3<T>(x, y, z);
  }
  OvVec3<T> operator*(const OvVec3<T>& p) const
  {
    OvVec3<T> out;
    transformPoint(p, out);
    return out;
  }

  // M·v for a direction: the 3x3 block alone. out may be v.
  void transformVector(const OvVec3<T>& v, OvVec3<T>& out) const
  {
    using namespace MathDetail;
    if (mIsIdentity) {
      out = v;
      return;
    }
    const T x = add(add(mul(get(0, 0), v.x), mul(get(0, 1), v.y)), mul(get(0, 2), v.z));
    const T y = add(add(mul(get(1, 0), v.x), mul(get(1, 1), v.y)), mul(get(1, 2), v.z));
    const T z = add(add(mul(get(2, 0), v.x), mul(get(2, 1), v.y)), mul(get(2, 2), v.z));
    out = OvVec3<T>(x, y, z);
  }

  // Saved matrices carry the rotation flag in the lowest bit of m(3,3), which may so move
  // by one unit in the last place. Called just before the elements are written; the bit
  // stays set in memory afterwards.
  void storeFlagsBeforeSaving()
  {
    if (!mIsRotation)
      return;
    Bits bits;
    std::memcpy(&bits, &mValues[15], sizeof bits);
    bits |= Bits(1);
    std::memcpy(&mValues[15], &bits, sizeof bits);
  }

  // Called after the elements are read: drops the stored bit, leaves the rotation flag
  // clear (a loaded matrix is not trusted to be rigid) and recomputes the identity flag.
  void checkFlagsAfterLoading()
  {
    Bits bits;
    std::memcpy(&bits, &mValues[15], sizeof bits);
    bits &= ~Bits(1);
    std::memcpy(&mValues[15], &bits, sizeof bits);
    mIsRotation = false;
    mIsIdentity = true;
    const OvMat4 unit;
    for (unsigned k = 0; k < 16 && mIsIdentity; ++k)
      mIsIdentity = mValues[k] == unit.mValues[k];
  }

  // Two identities are equal whatever their elements; otherwise the sixteen elements decide.
  bool operator==(const OvMat4& other) const
  {
    if (mIsIdentity && other.mIsIdentity)
      return true;
    for (unsigned k = 0; k < 16; ++k)
      if (!(mValues[k] == other.mValues[k]))
        return false;
    return true;
  }
  bool operator!=(const OvMat4& other) const { return !(*this == other); }

  // ---- Frames from and into their components ----
  // Defined in the library (they rest on the affine decomposition; the integer instances
  // decompose through double and truncate the parts). Quaternions that are exactly the
  // identity, vectors exactly zero and a scale exactly (1, 1, 1) count as absent factors.

  // The rotation of q, then the translation t. A translation clears both flags, so that a
  // frame built with one is inverted by the general path.
  void setTranslationRotation(const OvVec3<T>& t, const OvQuat<T>& q);

  // Translate(t)·Rotate(q)·Scale(s). A scale or a translation clears both flags.
  void setTranslationRotationScale(const OvVec3<T>& t, const OvQuat<T>& q, const OvVec3<T>& s);

  // Translate(translation + center)·Rotate(rotation)·Rotate(so)·Scale(scale)·Rotate(so⁻¹)·
  // Translate(−center), so = scaleOrientation: a point is taken about the centre, scaled
  // along the axes of the scale orientation, turned, and moved. Marked identity only when
  // all five are absent, rigid only when the translation and the centre are zero and the
  // scale is (1, 1, 1).
  void setTransform(const OvVec3<T>& translation, const OvVec3<T>& center, const OvQuat<T>& rotation,
                    const OvVec3<T>& scale, const OvQuat<T>& scaleOrientation);

  // The translation and the rotation. A rigid matrix gives them directly; any other is
  // decomposed, after which the rotation flag tells whether the scale came out exactly
  // (1, 1, 1) (and the bottom row is that of an affine matrix).
  void getTranslationAndRotation(OvVec3<T>& t, OvQuat<T>& q) const;

  // The affine decomposition: translation, rotation, scale (negative when the matrix
  // mirrors) and the orientation of the scale axes; the rotation flag is then set as by
  // getTranslationAndRotation.
  void decompose(OvVec3<T>& translation, OvQuat<T>& rotation, OvVec3<T>& scale, OvQuat<T>& scaleOrientation) const;

private:
  // The unsigned integer of T's width, for the bit of the saved rotation flag.
  typedef typename std::conditional<sizeof(T) == 8, uint64_t, uint32_t>::type Bits;
  static_assert(sizeof(T) == sizeof(Bits), "matrix elements are 32 or 64 bits wide");

  // A matrix of finite elements whose determinant overflows or underflows (a scale of 1e110
  // has the determinant 1e330, or inf - inf) is inverted at a power-of-two scale, which changes no digit, and
  // scaled back: the scale of the 3x3 block and the translation for an affine matrix (the
  // inverse's translation then needs no scaling back), of all elements otherwise. False when
  // no scale helps; the determinant then decides as for any other matrix.
  bool getRescaledInverse(OvMat4& out) const
  {
    if constexpr (!std::is_floating_point<T>::value) {
      (void)out;
      return false;
    } else {
      const bool isAffine = is3D();
      const unsigned rows = isAffine ? 3 : 4;
      const unsigned columns = isAffine ? 3 : 4;
      T largest = T(0);
      for (unsigned r = 0; r < rows; ++r)
        for (unsigned c = 0; c < columns; ++c)
          largest = std::max(largest, T(std::fabs(get(r, c))));
      if (!(largest > T(0)) || !std::isfinite(largest))
        return false;
      const int exponent = std::ilogb(largest);
      if (exponent == 0)
        return false;
      OvMat4 scaled(*this);
      for (unsigned r = 0; r < rows; ++r)
        for (unsigned c = 0; c < 4; ++c)
          scaled.at(r, c) = std::ldexp(get(r, c), -exponent);
      scaled.mIsIdentity = false;
      scaled.mIsRotation = false;
      if (!std::isnormal(scaled.getDeterminant()))
        return false;
      scaled.getInverse(out);
      for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < (isAffine ? 3u : 4u); ++c)
          if (!isAffine || r < 3)
            out.at(r, c) = std::ldexp(out.get(r, c), -exponent);
      return true;
    }
  }

  T& at(unsigned row, unsigned col) { return mValues[row + 4 * col]; }
  const T& get(unsigned row, unsigned col) const { return mValues[row + 4 * col]; }

  // The determinant of the 3x3 matrix left without the given row and column, expanded
  // along its first row.
  T minor(unsigned skipRow, unsigned skipCol) const
  {
    using namespace MathDetail;
    unsigned rows[3];
    unsigned cols[3];
    for (unsigned k = 0, r = 0; k < 4; ++k)
      if (k != skipRow)
        rows[r++] = k;
    for (unsigned k = 0, c = 0; k < 4; ++k)
      if (k != skipCol)
        cols[c++] = k;
    auto m = [&](unsigned r, unsigned c) { return get(rows[r], cols[c]); };
    const T a = mul(m(0, 0), sub(mul(m(1, 1), m(2, 2)), mul(m(1, 2), m(2, 1))));
    const T b = mul(m(0, 1), sub(mul(m(1, 0), m(2, 2)), mul(m(1, 2), m(2, 0))));
    const T c = mul(m(0, 2), sub(mul(m(1, 0), m(2, 1)), mul(m(1, 1), m(2, 0))));
    return add(sub(a, b), c);
  }

  void keepFlagsOnlyIf(bool condition)
  {
    mIsIdentity = mIsIdentity && condition;
    mIsRotation = mIsRotation && condition;
  }

  T mValues[16];
  bool mIsIdentity;
  // A cache like the identity flag; decomposing a matrix may learn that it is rigid.
  mutable bool mIsRotation;
};

template <class T> const OvMat4<T> OvMat4<T>::cIdentity{};

// The full product a·b, every element of both operands read, the bottom row included: the
// product for projections and other matrices that are not affine, where operator* and
// multiply read both bottom rows as (0, 0, 0, 1). The result claims neither flag. Integer
// instances wrap on overflow like the other products.
template <class T> OvMat4<T> fullProduct(const OvMat4<T>& a, const OvMat4<T>& b)
{
  using namespace MathDetail;
  OvMat4<T> result;
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c) {
      T sum = T(0);
      for (unsigned k = 0; k < 4; ++k)
        sum = add(sum, mul(a(r, k), b(k, c)));
      result(r, c) = sum;
    }
  return result;
}

typedef OvMat4<float> OvMat4f;
typedef OvMat4<double> OvMat4d;
typedef OvMat4<int> OvMat4i;
typedef OvMat4<int64_t> OvMat4i64;

// One line per row: "[", then a blank and the element for each column, then "]" and an end
// of line. Reading takes the sixteen numbers row by row (brackets, when present, are passed
// over) and clears both flags; a failed read fails the stream and leaves the matrix as it
// was.
template <class T> OV_FOUNDATION_API std::ostream& operator<<(std::ostream& stream, const OvMat4<T>& m);
template <class T> OV_FOUNDATION_API std::istream& operator>>(std::istream& stream, OvMat4<T>& m);

OV_FOUNDATION_EXTERN_TEMPLATE OvMat4<float>;
OV_FOUNDATION_EXTERN_TEMPLATE OvMat4<double>;
OV_FOUNDATION_EXTERN_TEMPLATE OvMat4<int>;
OV_FOUNDATION_EXTERN_TEMPLATE OvMat4<int64_t>;

} // namespace OvFoundation
