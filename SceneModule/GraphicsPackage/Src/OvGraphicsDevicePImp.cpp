/*
 * Holds the native and the default device implementation in two shared reference-counted pointers,
 * and can put off making the native one until getNative first needs it. setNativeMaker arms that
 * delay and ties the default to the native one; setNative and setDefault each put a ready object
 * in place and end the matching delay or tie.
 */
#include "GraphicsPackage/OvGraphicsDevicePImp.h"

#include <atomic>
#include <mutex>

using namespace OvGraphics;

OvFoundation::OvRCPointer<OvGraphicsDevicePImp> OvGraphicsDevicePImp::msNative;
OvFoundation::OvRCPointer<OvGraphicsDevicePImp> OvGraphicsDevicePImp::msDefault;

namespace {

std::mutex gNativeMutex;
OvGraphicsDevicePImp::OvNativeMaker gNativeMaker = nullptr;
// Set while a maker waits for its first use: the common path reads only this flag.
std::atomic<bool> gNativePending{false};
// The default is the native implementation, made or not yet made.
std::atomic<bool> gDefaultIsNative{false};

} // namespace

OvGraphicsDevicePImp* OvGraphicsDevicePImp::getNative()
{
  if (gNativePending.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(gNativeMutex);
    // Checked again under the lock: of two threads that both saw the flag set, the second finds it
    // cleared and must not call the maker, which is null by then.
    if (gNativePending.load(std::memory_order_relaxed)) {
      msNative = gNativeMaker();
      gNativeMaker = nullptr;
      gNativePending.store(false, std::memory_order_release);
    }
  }
  return msNative.editPointer();
}

void OvGraphicsDevicePImp::setNative(OvGraphicsDevicePImp* implementation)
{
  std::lock_guard<std::mutex> lock(gNativeMutex);
  gNativeMaker = nullptr;
  gNativePending.store(false, std::memory_order_release);
  msNative = implementation;
}

OvGraphicsDevicePImp* OvGraphicsDevicePImp::getDefault()
{
  if (gDefaultIsNative.load(std::memory_order_acquire))
    return getNative();
  return msDefault.editPointer();
}

void OvGraphicsDevicePImp::setDefault(OvGraphicsDevicePImp* implementation)
{
  gDefaultIsNative.store(false, std::memory_order_release);
  msDefault = implementation;
}

// A null maker leaves nothing pending, so both getters then return null.
void OvGraphicsDevicePImp::setNativeMaker(OvNativeMaker maker)
{
  {
    std::lock_guard<std::mutex> lock(gNativeMutex);
    msNative = nullptr;
    gNativeMaker = maker;
    gNativePending.store(maker != nullptr, std::memory_order_release);
  }
  msDefault = nullptr;
  gDefaultIsNative.store(true, std::memory_order_release);
}
