/*
 * Explicitly instantiates quaternion slerp in both precisions, with float times.
 */
#include "AnimationPackage/OvQuaternionSlerpEvaluator.h"

namespace OvFoundation {

template class OvQuaternionSlerpEvaluator<float, float>;
template class OvQuaternionSlerpEvaluator<double, float>;

} // namespace OvFoundation
