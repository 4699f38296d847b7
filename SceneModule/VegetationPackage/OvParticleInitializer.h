#pragma once

// Where and how particles start: the placers, the direction cone and the initializers of
// the particle systems, one header each (OvParticleRange.h tells how their values are drawn).

#include "VegetationPackage/OvCloudParticleInitializer.h"
#include "VegetationPackage/OvCloudPlacer.h"
#include "VegetationPackage/OvDirectionCone.h"
#include "VegetationPackage/OvDiscPlacer.h"
#include "VegetationPackage/OvFireParticleInitializer.h"
#include "VegetationPackage/OvFireZoneParticleInitializer.h"
#include "VegetationPackage/OvParticleRange.h"
#include "VegetationPackage/OvSmokeParticleInitializer.h"
#include "VegetationPackage/OvSmokeZoneParticleInitializer.h"
#include "VegetationPackage/OvSpherePlacer.h"
#include "VegetationPackage/OvStdParticleInitializer.h"
