/*
 * Explicitly instantiates the linear evaluator for scalars and vectors; double values still use
 * float key times.
 */
#include "AnimationPackage/OvLinearEvaluator.h"

namespace OvFoundation {

template class OvLinearEvaluator<float, float>;
template class OvLinearEvaluator<double, float>;
template class OvLinearEvaluator<OvVec2<float>, float>;
template class OvLinearEvaluator<OvVec3<float>, float>;
template class OvLinearEvaluator<OvVec3<double>, float>;

} // namespace OvFoundation
