#pragma once

#include "OvSceneExport.h"

#include <cstdint>

namespace OvGraphics {

class OvCanvasSection;

// What a canvas unit remembers of one render state: the object it applied last and that
// object's version then. The unit compares both before it calls OpenGL.
template <class T> struct OvTrackedBinding
{
  const T* object = nullptr;
  uint32_t version = 0;

  // The same object with the same version: OpenGL already holds it.
  bool isApplied(const T& candidate) const { return object == &candidate && candidate.getVersion() == version; }
  // The tracked object has not changed since it was applied: OpenGL holds its parameters.
  bool isIntact() const { return object != nullptr && object->getVersion() == version; }
  void record(const T& applied)
  {
    object = &applied;
    version = applied.getVersion();
  }
  void clear() { object = nullptr; }
};

// Base of the units of the canvas section. Each unit caches its part of the OpenGL state of
// the render target and sends a call only when the state changes.
class OV_SCENE_API OvCanvasUnit
{
public:
  explicit OvCanvasUnit(OvCanvasSection& section)
    : mSection(section)
  {
  }
  virtual ~OvCanvasUnit() = default;

  OvCanvasSection& getCanvasSection() const { return mSection; }

  void enable() { mEnabled = true; }
  void disable() { mEnabled = false; }
  void setEnabled(bool enabled) { mEnabled = enabled; }
  bool isEnabled() const { return mEnabled; }

  virtual void initialize() { mEnabled = false; }
  virtual void finalize() {}
  void initializeState()
  {
    removeState();
    synchronizeState();
  }
  // Assumes OpenGL holds the unit's defaults; sends nothing.
  virtual void removeState() = 0;
  // Sends every tracked state and capability again.
  virtual void synchronizeState() = 0;

protected:
  OvCanvasUnit(const OvCanvasUnit&) = default;

private:
  OvCanvasUnit& operator=(const OvCanvasUnit&) = delete;

  OvCanvasSection& mSection;
  bool mEnabled = false;
};

} // namespace OvGraphics
