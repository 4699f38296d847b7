#pragma once

#include "AnimationPackage/OvActivationState.h"
#include "OvSceneExport.h"

#include <cstdint>
#include <functional>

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
  // Whether the object applied last is this graphics object.
  template <class O> bool isTracking(const O& candidate) const
  {
    return object != nullptr && static_cast<const O*>(object) == &candidate;
  }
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

  static OvFoundation::OvActivationState activationOf(bool flag)
  {
    return flag ? OvFoundation::eEnabled : OvFoundation::eDisabled;
  }
  // Only eEnabled and eDisabled are defaults; other values leave the target.
  static void setDefaultActivation(OvFoundation::OvActivationState& target, OvFoundation::OvActivationState value)
  {
    if (value == OvFoundation::eEnabled || value == OvFoundation::eDisabled)
      target = value;
  }
  // The activation rule of a unit's switchable functions: eEnabled and eDisabled switch
  // (setEnabled(true or false)); eDefaultActivation runs applyDefault (the default activation,
  // then the default function); any other value changes nothing.
  template <class Switch, class ApplyDefault>
  static void applyActivation(OvFoundation::OvActivationState activation, Switch setEnabled, ApplyDefault applyDefault)
  {
    if (activation == OvFoundation::eEnabled)
      setEnabled(true);
    else if (activation == OvFoundation::eDisabled)
      setEnabled(false);
    else if (activation == OvFoundation::eDefaultActivation)
      applyDefault();
  }
  // Sends every parameter of a tracked function again, and its switch: the binding tracks the
  // invalid object (which differs from any other in every parameter), the flag is inverted,
  // the remembered object is applied (when there is one) and then the flag's earlier value.
  template <class T, class Apply, class Switch>
  static void resend(OvTrackedBinding<T>& binding, const T& invalid, bool& flag, Apply apply, Switch setEnabled)
  {
    const bool enabled = flag;
    flag = !enabled;
    if (const T* remembered = binding.object) {
      binding.record(invalid);
      apply(*remembered);
    }
    flag = !enabled;
    setEnabled(enabled);
  }
  // The clean-up hook of a destroyed object: false when the binding does not track it;
  // otherwise the binding tracks the invalid object and send runs with the unit's device
  // current (not at all when that device has no context).
  template <class T, class O>
  bool releaseTracked(OvTrackedBinding<T>& binding, const O& object, const T& invalid,
                      const std::function<void()>& send)
  {
    if (!binding.isTracking(object))
      return false;
    binding.record(invalid);
    sendOnDevice(send);
    return true;
  }
  void sendOnDevice(const std::function<void()>& send) const;

private:
  OvCanvasUnit& operator=(const OvCanvasUnit&) = delete;

  OvCanvasSection& mSection;
  bool mEnabled = false;
};

} // namespace OvGraphics
