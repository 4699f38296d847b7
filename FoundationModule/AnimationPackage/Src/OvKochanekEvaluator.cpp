/*
 * Explicitly instantiates the Kochanek evaluator for scalars and vectors; double values still use
 * float key times.
 */
#include "AnimationPackage/OvKochanekEvaluator.h"

namespace OvFoundation {

template class OvKochanekEvaluator<float, float>;
template class OvKochanekEvaluator<double, float>;
template class OvKochanekEvaluator<OvVec2<float>, float>;
template class OvKochanekEvaluator<OvVec3<float>, float>;
template class OvKochanekEvaluator<OvVec3<double>, float>;

} // namespace OvFoundation
