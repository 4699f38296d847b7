/*
 * Instantiates the frustum template for int, float and double components.
 */
#include "MathPackage/OvFrustum.h"

namespace OvFoundation {

template class OvFrustum<int>;
template class OvFrustum<float>;
template class OvFrustum<double>;

} // namespace OvFoundation
