/*
 * Owns the single sound device, created and deleted by the class's initialize and finalize calls,
 * and gives it an OpenAL back end.
 */
#include "SceneGraphPackage/OvSoundDevice.h"

#include "SceneGraphPackage/Ov3DSoundListener.h"
#include "SceneGraphPackage/OvSoundDevice_openal.h"

#include <cmath>

namespace OvScene {

OvSoundDevice* OvSoundDevice::msInstance = nullptr;
bool OvSoundDevice::msIsClassInitialized = false;

OvSoundDevice::OvSoundDevice()
  : mBackEnd(new OvSoundDeviceOpenAL)
{
}

OvSoundDevice::~OvSoundDevice() = default;

void OvSoundDevice::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  if (msInstance == nullptr)
    msInstance = new OvSoundDevice;
}

void OvSoundDevice::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  delete msInstance;
  msInstance = nullptr;
}

float OvSoundDevice::getGain(int volume)
{
  // Decibels to linear amplitude: 0 gives 1, -20 gives 0.1 and -100 gives 0.00001.
  return float(std::pow(10.0, double(volume) / 20.0));
}

} // namespace OvScene
