/*
 * Gives the stages of a command pipe short names in OvGraphics, all of them working on constant
 * commands. A stage can therefore call render on what passes through it, but not setSortPath.
 * OvGraphicsPipe builds on the composite alias.
 */
#pragma once

#include "ObjectPackage/OvAccumulatorPipeline.h"
#include "ObjectPackage/OvCompositePipeline.h"
#include "ObjectPackage/OvConsumer.h"
#include "ObjectPackage/OvDebugPipeline.h"
#include "ObjectPackage/OvFlushFilterPipeline.h"
#include "ObjectPackage/OvPipeline.h"
#include "OvSceneExport.h"

namespace OvGraphics {
// The namespace closes after this declaration because an explicit instantiation of an OvFoundation
// template must stand in a namespace that encloses OvFoundation, which OvGraphics does not.
class OvGraphicsCommand;
}

// The pipeline stages of the command pipe: the foundation's templates on constant graphics
// commands, instantiated once in the graphics library.
OV_SCENE_EXTERN_TEMPLATE OvFoundation::OvPipeline<const OvGraphics::OvGraphicsCommand>;
OV_SCENE_EXTERN_TEMPLATE OvFoundation::OvCompositePipeline<const OvGraphics::OvGraphicsCommand>;
OV_SCENE_EXTERN_TEMPLATE OvFoundation::OvAccumulatorPipeline<const OvGraphics::OvGraphicsCommand>;
OV_SCENE_EXTERN_TEMPLATE OvFoundation::OvFlushFilterPipeline<const OvGraphics::OvGraphicsCommand>;
OV_SCENE_EXTERN_TEMPLATE OvFoundation::OvDebugPipeline<const OvGraphics::OvGraphicsCommand>;

namespace OvGraphics {

// Only an alias: unlike the stages below, the consumer has no instantiation declared above.
typedef OvFoundation::OvConsumer<const OvGraphicsCommand> OvGraphicsCommandConsumer;
typedef OvFoundation::OvPipeline<const OvGraphicsCommand> OvGraphicsCommandPipeline;
typedef OvFoundation::OvCompositePipeline<const OvGraphicsCommand> OvCompositeGraphicsCommandPipeline;
typedef OvFoundation::OvAccumulatorPipeline<const OvGraphicsCommand> OvAccumulatorGraphicsCommandPipeline;
typedef OvFoundation::OvFlushFilterPipeline<const OvGraphicsCommand> OvFlushFilterGraphicsCommandPipeline;
typedef OvFoundation::OvDebugPipeline<const OvGraphicsCommand> OvDebugGraphicsCommandPipeline;

} // namespace OvGraphics
