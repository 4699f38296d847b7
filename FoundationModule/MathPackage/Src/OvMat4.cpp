#include "MathPackage/OvMat4.h"

#include "MathPackage/OvAffineDecomposition.h"
#include "MathPackage/OvQuat.h"
#include "OvMatrixText.h"

namespace OvFoundation {

template <class T> std::ostream& operator<<(std::ostream& stream, const OvMat4<T>& m)
{
  return MathDetail::writeMatrixRows(stream, m, 4);
}

template <class T> std::istream& operator>>(std::istream& stream, OvMat4<T>& m)
{
  return MathDetail::readMatrixRows<T>(stream, m, 4);
}

template std::ostream& operator<<(std::ostream&, const OvMat4<float>&);
template std::ostream& operator<<(std::ostream&, const OvMat4<double>&);
template std::ostream& operator<<(std::ostream&, const OvMat4<int>&);
template std::ostream& operator<<(std::ostream&, const OvMat4<int64_t>&);
template std::istream& operator>>(std::istream&, OvMat4<float>&);
template std::istream& operator>>(std::istream&, OvMat4<double>&);
template std::istream& operator>>(std::istream&, OvMat4<int>&);
template std::istream& operator>>(std::istream&, OvMat4<int64_t>&);

// ---- Frames from and into their components ----
// The class instances at the end instantiate these too. The integer instances decompose through
// double and truncate the parts back, as they do wherever they divide.

namespace {

template <class T> bool isUnitScale(const OvVec3<T>& s)
{
  return s.x == T(1) && s.y == T(1) && s.z == T(1);
}

template <class T> OvVec3<T> fromDoubles(const OvVec3<double>& v)
{
  return OvVec3<T>(MathDetail::fromDouble<T>(v.x), MathDetail::fromDouble<T>(v.y), MathDetail::fromDouble<T>(v.z));
}

template <class T> OvQuat<T> fromDoubles(const OvQuat<double>& q)
{
  return OvQuat<T>(MathDetail::fromDouble<T>(q.x), MathDetail::fromDouble<T>(q.y), MathDetail::fromDouble<T>(q.z),
                   MathDetail::fromDouble<T>(q.w));
}

} // namespace

template <class T> void OvMat4<T>::setTranslationRotation(const OvVec3<T>& t, const OvQuat<T>& q)
{
  identity();
  if (!q.isNull())
    setRotation(q);
  if (!t.isNull()) {
    setTranslation(t);
    mIsIdentity = false;
    mIsRotation = false;
  }
}

template <class T>
void OvMat4<T>::setTranslationRotationScale(const OvVec3<T>& t, const OvQuat<T>& q, const OvVec3<T>& s)
{
  identity();
  if (!isUnitScale(s)) {
    at(0, 0) = s.x;
    at(1, 1) = s.y;
    at(2, 2) = s.z;
    mIsIdentity = false;
    mIsRotation = false;
  }
  if (!q.isNull())
    preMultiply(q.getMatrix());
  if (!t.isNull()) {
    at(0, 3) = MathDetail::add(at(0, 3), t.x);
    at(1, 3) = MathDetail::add(at(1, 3), t.y);
    at(2, 3) = MathDetail::add(at(2, 3), t.z);
    mIsIdentity = false;
    mIsRotation = false;
  }
}

template <class T>
void OvMat4<T>::setTransform(const OvVec3<T>& translation, const OvVec3<T>& center, const OvQuat<T>& rotation,
                             const OvVec3<T>& scale, const OvQuat<T>& scaleOrientation)
{
  identity();
  // Built right to left: each factor is multiplied onto the left of those before it.
  if (!center.isNull())
    setTranslation(-center);
  if (!scaleOrientation.isNull())
    preMultiply(scaleOrientation.getInverse().getMatrix());
  const bool unitScale = isUnitScale(scale);
  if (!unitScale) {
    OvMat4 scaling;
    scaling(0, 0) = scale.x;
    scaling(1, 1) = scale.y;
    scaling(2, 2) = scale.z;
    preMultiply(scaling);
  }
  if (!scaleOrientation.isNull())
    preMultiply(scaleOrientation.getMatrix());
  if (!rotation.isNull())
    preMultiply(rotation.getMatrix());
  const OvVec3<T> offset = translation + center;
  if (!offset.isNull()) {
    at(0, 3) = MathDetail::add(at(0, 3), offset.x);
    at(1, 3) = MathDetail::add(at(1, 3), offset.y);
    at(2, 3) = MathDetail::add(at(2, 3), offset.z);
  }
  // A frame with a translation or a centre is not marked rigid, so that its inverse is
  // computed in full; a scale already cleared the flag through the product.
  if (!translation.isNull() || !center.isNull() || !unitScale) {
    mIsIdentity = false;
    mIsRotation = false;
  }
}

template <class T> void OvMat4<T>::getTranslationAndRotation(OvVec3<T>& t, OvQuat<T>& q) const
{
  if (mIsIdentity) {
    t = OvVec3<T>();
    q = OvQuat<T>();
    return;
  }
  if (mIsRotation) {
    t = getTranslation();
    typedef typename std::conditional<std::is_integral<T>::value, double, T>::type C;
    OvMat3<C> block;
    for (unsigned r = 0; r < 3; ++r)
      for (unsigned c = 0; c < 3; ++c)
        block(r, c) = C(get(r, c));
    OvQuat<C> rotation;
    rotation.setRotation(block);
    if constexpr (std::is_integral<T>::value)
      q = fromDoubles<T>(rotation);
    else
      q = rotation;
    return;
  }
  OvVec3<T> scale;
  OvQuat<T> scaleOrientation;
  decompose(t, q, scale, scaleOrientation);
}

template <class T>
void OvMat4<T>::decompose(OvVec3<T>& translation, OvQuat<T>& rotation, OvVec3<T>& scale,
                          OvQuat<T>& scaleOrientation) const
{
  bool unitScale = mIsRotation;
  if constexpr (std::is_integral<T>::value) {
    double values[16];
    for (unsigned k = 0; k < 16; ++k)
      values[k] = double(mValues[k]);
    OvVec3<double> t;
    OvQuat<double> q;
    OvVec3<double> s;
    OvQuat<double> so;
    decomposeMatrix(values, mIsIdentity, unitScale, t, q, s, so);
    translation = fromDoubles<T>(t);
    rotation = fromDoubles<T>(q);
    scale = fromDoubles<T>(s);
    scaleOrientation = fromDoubles<T>(so);
  } else {
    decomposeMatrix(mValues, mIsIdentity, unitScale, translation, rotation, scale, scaleOrientation);
  }
  if (mIsIdentity)
    return;
  // A unit scale makes the 3x3 block a rotation; rigid also needs the bottom row of an
  // affine matrix, which the decomposition does not read.
  mIsRotation = unitScale && get(3, 0) == T(0) && get(3, 1) == T(0) && get(3, 2) == T(0) && get(3, 3) == T(1);
}

// At the end, after every member definition: an explicit instantiation instantiates only the
// members defined before it (clang holds to that; g++ waits for the end of the file).
// The constructors first: instantiating the class defines cIdentity, and g++ then treats the
// constructor as used only in that constant initialisation and would not emit it.
// clang takes the class instantiation below as instantiating them already.
#if defined(__GNUC__) && !defined(__clang__)
template OvMat4<float>::OvMat4();
template OvMat4<double>::OvMat4();
template OvMat4<int>::OvMat4();
template OvMat4<int64_t>::OvMat4();
#endif
template class OvMat4<float>;
template class OvMat4<double>;
template class OvMat4<int>;
template class OvMat4<int64_t>;

} // namespace OvFoundation
