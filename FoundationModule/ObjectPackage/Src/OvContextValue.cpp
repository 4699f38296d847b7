/*
 * Instantiates the OvContextValue template here for int and double.
 */
#include "ObjectPackage/OvContextValue.hpp"

namespace OvFoundation {

template class OvContextValue<int>;
template class OvContextValue<double>;

} // namespace OvFoundation
