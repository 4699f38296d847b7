#include "MathPackage/OvVolume.h"

namespace OvFoundation {

template class OvVolume<int>;
template class OvVolume<float>;
template class OvVolume<double>;
template class OvVolume<int64_t>;

} // namespace OvFoundation
