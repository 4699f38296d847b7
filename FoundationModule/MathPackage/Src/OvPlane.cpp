#include "MathPackage/OvPlane.h"

namespace OvFoundation {

// Built from four zero terms, so float and double hold NaN here; set while the library
// loads, read only afterwards.
template <class T> const OvPlane<T> OvPlane<T>::null(T(0), T(0), T(0), T(0));

template class OvPlane<int>;
template class OvPlane<float>;
template class OvPlane<double>;

} // namespace OvFoundation
