/*
 * Compiles the template's members here for float and double.
 */
#include "MathPackage/OvOBox.h"

namespace OvFoundation {

template class OvOBox<float>;
template class OvOBox<double>;

} // namespace OvFoundation
