/*
 * Instantiates the circular evaluator for float and double values over float time.
 */
#include "AnimationPackage/OvCircularEvaluator.h"

namespace OvFoundation {

template class OvCircularEvaluator<float, float>;
template class OvCircularEvaluator<double, float>;

} // namespace OvFoundation
