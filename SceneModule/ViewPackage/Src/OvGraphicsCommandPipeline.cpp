/*
 * Instantiates the pipeline templates explicitly for const OvGraphicsCommand, so that their member
 * code is generated in this unit for others to link to.
 */
#include "ViewPackage/OvGraphicsCommandPipeline.h"

template class OvFoundation::OvPipeline<const OvGraphics::OvGraphicsCommand>;
template class OvFoundation::OvCompositePipeline<const OvGraphics::OvGraphicsCommand>;
template class OvFoundation::OvAccumulatorPipeline<const OvGraphics::OvGraphicsCommand>;
template class OvFoundation::OvFlushFilterPipeline<const OvGraphics::OvGraphicsCommand>;
template class OvFoundation::OvDebugPipeline<const OvGraphics::OvGraphicsCommand>;
