/*
 * Explicitly instantiates the step evaluator for eight value types, with float as the second
 * argument throughout, so their code is generated in this translation unit.
 */
#include "AnimationPackage/OvStepEvaluator.h"

namespace OvFoundation {

template class OvStepEvaluator<bool, float>;
template class OvStepEvaluator<int, float>;
template class OvStepEvaluator<float, float>;
template class OvStepEvaluator<double, float>;
template class OvStepEvaluator<OvVec2<float>, float>;
template class OvStepEvaluator<OvVec3<float>, float>;
template class OvStepEvaluator<OvQuat<float>, float>;
template class OvStepEvaluator<OvQuat<double>, float>;

} // namespace OvFoundation
