/*
 * Explicitly instantiates the multi-linear evaluator for float vectors with float times.
 */
#include "AnimationPackage/OvMultiLinearEvaluator.h"

namespace OvFoundation {

template class OvMultiLinearEvaluator<OvVec3<float>, float>;

} // namespace OvFoundation
