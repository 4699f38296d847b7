/*
 * Explicitly instantiates the cubic evaluator for scalar and float vector values, with float key
 * times.
 */
#include "AnimationPackage/OvCubicEvaluator.h"

namespace OvFoundation {

template class OvCubicEvaluator<float, float>;
template class OvCubicEvaluator<double, float>;
template class OvCubicEvaluator<OvVec2<float>, float>;
template class OvCubicEvaluator<OvVec3<float>, float>;

} // namespace OvFoundation
