/*
 * Instantiates the base evaluator for a fixed list of value and key types, with float time
 * throughout, and defines the table of spline type names. An explicit instantiation compiles the
 * class's member functions even if nothing calls them, so they must be valid for each listed
 * combination.
 */
#include "AnimationPackage/OvBaseEvaluator.h"

namespace OvFoundation {

// Looked up by position: 0 gives "ConstantVelocity" and 4, the last valid index, gives "Cubic".
// Reordering the entries changes the name that an existing number yields.
const char* const gSplineTypeNames[5] = {"ConstantVelocity", "Smoothed", "Timed", "VaryingVelocity", "Cubic"};

template class OvBaseEvaluator<bool, float, OvBaseKeyFrame<bool, float>>;
template class OvBaseEvaluator<int, float, OvBaseKeyFrame<int, float>>;
template class OvBaseEvaluator<float, float, OvBaseKeyFrame<float, float>>;
template class OvBaseEvaluator<float, float, OvCubicKey<float, float>>;
template class OvBaseEvaluator<float, float, OvKochanekKey<float, float>>;
template class OvBaseEvaluator<double, float, OvBaseKeyFrame<double, float>>;
template class OvBaseEvaluator<double, float, OvCubicKey<double, float>>;
template class OvBaseEvaluator<double, float, OvKochanekKey<double, float>>;
template class OvBaseEvaluator<OvVec2<float>, float, OvBaseKeyFrame<OvVec2<float>, float>>;
template class OvBaseEvaluator<OvVec2<float>, float, OvCubicKey<OvVec2<float>, float>>;
template class OvBaseEvaluator<OvVec2<float>, float, OvKochanekKey<OvVec2<float>, float>>;
template class OvBaseEvaluator<OvVec3<float>, float, OvBaseKeyFrame<OvVec3<float>, float>>;
template class OvBaseEvaluator<OvVec3<float>, float, OvCubicKey<OvVec3<float>, float>>;
template class OvBaseEvaluator<OvVec3<float>, float, OvKochanekKey<OvVec3<float>, float>>;
template class OvBaseEvaluator<OvVec3<double>, float, OvBaseKeyFrame<OvVec3<double>, float>>;
template class OvBaseEvaluator<OvVec3<double>, float, OvKochanekKey<OvVec3<double>, float>>;
template class OvBaseEvaluator<OvQuat<float>, float, OvBaseKeyFrame<OvQuat<float>, float>>;
template class OvBaseEvaluator<OvQuat<double>, float, OvBaseKeyFrame<OvQuat<double>, float>>;
// Here the value is a whole vector of points, while the key type is parameterised on the single
// point.
template class OvBaseEvaluator<std::vector<OvVec3<float>>, float, OvMultiLinearKey<OvVec3<float>, float>>;

} // namespace OvFoundation
