#pragma once

#include "ViewPackage/OvGraphicsCommandPipeline.h"

namespace OvGraphics {

class OvGraphicsDevice;

// The end of every pipe: renders each command on its device as it arrives. A clear resets the
// device's cached state; flush and remove have nothing to do.
class OV_SCENE_API OvPainter : public OvGraphicsCommandConsumer
{
public:
  explicit OvPainter(OvGraphicsDevice* device);
  ~OvPainter() override;

  void push(const OvGraphicsCommand* command) override;
  void flush() override {}
  void remove(const OvGraphicsCommand*) override {}
  void clear() override;

  OvGraphicsDevice* getGraphicsDevice() const { return mGraphicsDevice; }

private:
  OvGraphicsDevice* mGraphicsDevice;
};

} // namespace OvGraphics
