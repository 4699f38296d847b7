/*
 * Holds an enabled flag and an enabled-once flag, and tells the setEnabledVirtual() hook of each
 * enable, disable or enableOnce call, even a repeated one. The flags are set before the hook runs,
 * so an override reads the new state. Construction and assignment set the flags without calling
 * the hook.
 */
#include "SystemPackage/OvUpdatable.h"

namespace OvFoundation {

OvUpdatable::OvUpdatable()
  : mIsEnabled(true)
  , mIsEnabledOnce(false)
{
}

OvUpdatable::OvUpdatable(bool enabled)
  : mIsEnabled(enabled)
  , mIsEnabledOnce(false)
{
}

OvUpdatable::OvUpdatable(const OvUpdatable& other)
  : mIsEnabled(other.mIsEnabled)
  , mIsEnabledOnce(other.mIsEnabledOnce)
{
}

OvUpdatable& OvUpdatable::operator=(const OvUpdatable& other)
{
  mIsEnabled = other.mIsEnabled;
  mIsEnabledOnce = other.mIsEnabledOnce;
  return *this;
}

bool OvUpdatable::isEnabled() const
{
  return mIsEnabled;
}

bool OvUpdatable::isEnabledOnce() const
{
  return mIsEnabledOnce;
}

void OvUpdatable::enable()
{
  // mIsEnabledOnce keeps its value here; disable() is what clears it.
  mIsEnabled = true;
  setEnabledVirtual(true);
}

void OvUpdatable::disable()
{
  mIsEnabled = false;
  mIsEnabledOnce = false;
  setEnabledVirtual(false);
}

void OvUpdatable::enableOnce()
{
  mIsEnabled = true;
  mIsEnabledOnce = true;
  setEnabledVirtual(true);
}

void OvUpdatable::setEnabled(bool enabled)
{
  if (enabled)
    enable();
  else
    disable();
}

void OvUpdatable::setEnabledVirtual(bool) {}

} // namespace OvFoundation
