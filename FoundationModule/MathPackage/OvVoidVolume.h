#pragma once

#include "MathPackage/OvVolume.h"
#include "OvFoundationExport.h"

namespace OvFoundation {

// A volume that meets everything and takes part in no merge and no assignment: its kind
// alone makes the volume operations treat it apart. It reports itself null and is never a
// point.
class OV_FOUNDATION_API OvVoidVolume : public OvVolume<double>
{
public:
  OvVoidVolume() {}
  OvVoidVolume(const OvVoidVolume& other)
    : OvVolume<double>(other)
  {
  }
  OvVoidVolume& operator=(const OvVoidVolume& other)
  {
    OvVolume<double>::operator=(other);
    return *this;
  }
  using OvVolume<double>::operator=;
  ~OvVoidVolume() override;

  OvVolumeType getType() const override { return eVoidVolume; }
  OvVolumeState getState() const override { return eNull; }
  bool isPoint() const override { return false; }
};

} // namespace OvFoundation
