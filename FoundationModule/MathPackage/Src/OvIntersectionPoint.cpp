/*
 * Defines the static null intersection point and instantiates the float and double versions.
 */
#include "MathPackage/OvIntersectionPoint.h"

namespace OvFoundation {

template <class T> const OvIntersectionPoint<T> OvIntersectionPoint<T>::null;

template class OvIntersectionPoint<float>;
template class OvIntersectionPoint<double>;

} // namespace OvFoundation
