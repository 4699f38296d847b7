#include "MathPackage/OvMat3.h"

#include "MathPackage/OvQuat.h"
#include "OvMatrixText.h"

namespace OvFoundation {

// The constructors first: instantiating the class defines cIdentity, and g++ then treats the
// constructor as used only in that constant initialisation and would not emit it.
// clang takes the class instantiation below as instantiating them already.
#if defined(__GNUC__) && !defined(__clang__)
template OvMat3<float>::OvMat3();
template OvMat3<double>::OvMat3();
#endif
template class OvMat3<float>;
template class OvMat3<double>;

template <class T> std::ostream& operator<<(std::ostream& stream, const OvMat3<T>& m)
{
  return MathDetail::writeMatrixRows(stream, m, 3);
}

template <class T> std::istream& operator>>(std::istream& stream, OvMat3<T>& m)
{
  return MathDetail::readMatrixRows<T>(stream, m, 3);
}

template std::ostream& operator<<(std::ostream&, const OvMat3<float>&);
template std::ostream& operator<<(std::ostream&, const OvMat3<double>&);
template std::istream& operator>>(std::istream&, OvMat3<float>&);
template std::istream& operator>>(std::istream&, OvMat3<double>&);

} // namespace OvFoundation
