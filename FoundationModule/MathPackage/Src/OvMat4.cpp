#include "MathPackage/OvMat4.h"

#include "MathPackage/OvQuat.h"
#include "OvMatrixText.h"

namespace OvFoundation {

// The constructors first: instantiating the class defines cIdentity, and g++ then treats the
// constructor as used only in that constant initialisation and would not emit it.
template OvMat4<float>::OvMat4();
template OvMat4<double>::OvMat4();
template OvMat4<int>::OvMat4();
template OvMat4<int64_t>::OvMat4();
template class OvMat4<float>;
template class OvMat4<double>;
template class OvMat4<int>;
template class OvMat4<int64_t>;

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

} // namespace OvFoundation
