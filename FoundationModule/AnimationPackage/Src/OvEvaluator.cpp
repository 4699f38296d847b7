/*
 * Explicitly instantiates the evaluator base for each value type listed, with float as the time
 * type throughout.
 */
#include "AnimationPackage/OvEvaluator.h"

namespace OvFoundation {

template class OvEvaluator<bool, float>;
template class OvEvaluator<int, float>;
template class OvEvaluator<float, float>;
template class OvEvaluator<double, float>;
template class OvEvaluator<OvVec2<float>, float>;
template class OvEvaluator<OvVec3<float>, float>;
template class OvEvaluator<OvVec3<double>, float>;
template class OvEvaluator<OvQuat<float>, float>;
template class OvEvaluator<OvQuat<double>, float>;
// One value here is a whole list of vectors, not a single vector.
template class OvEvaluator<std::vector<OvVec3<float>>, float>;

} // namespace OvFoundation
