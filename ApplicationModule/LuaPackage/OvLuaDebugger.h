#pragma once

#include "OvApplicationExport.h"

namespace OvApplication {

// What the script engine calls, over and over, while a script is stopped at a break, until
// it is resumed or stepped. Implemented and owned by the hosting program; the engine keeps
// only the pointer.
class OV_APPLICATION_API OvLuaDebugger
{
public:
  OvLuaDebugger() = default;
  OvLuaDebugger(const OvLuaDebugger&) = default;
  OvLuaDebugger& operator=(const OvLuaDebugger&) = default;
  virtual ~OvLuaDebugger();

  virtual void update() = 0;
  // One round of the paused loop: update().
  void processWhilePaused() { update(); }
};

} // namespace OvApplication
