#pragma once

#include "GraphicsPackage/OvDeviceObjectManager.h"
#include "GraphicsPackage/OvSupportedExtensions.h"

#include <vector>

namespace OvScene {
class OvGraphicsLibrary;
} // namespace OvScene

namespace OvGraphics {

class OvCanvas;
class OvGraphicsBoard;
class OvGraphicsDevice;
class OvGraphicsDeviceFormat;

// Creates and destroys the devices, knows the current one, holds the graphics board and the
// device object manager. One instance between initializeSingleton and finalizeSingleton.
class OV_SCENE_API OvGraphicsDeviceManager
{
  friend class OvScene::OvGraphicsLibrary;

public:
  virtual ~OvGraphicsDeviceManager();

  // Null outside the library's start and stop.
  static OvGraphicsDeviceManager* get() { return msInstance; }

  // The initialised device, owned by the manager; null when it cannot be initialised (the
  // platform layer reports why).
  OvGraphicsDevice* createDevice(OvCanvas* canvas, const OvGraphicsDeviceFormat& format, bool fromCurrentContext);
  // Finalises the device; deletes it when the manager made it. Returns true.
  bool destroyDevice(OvGraphicsDevice& device);

  void setCurrent(OvGraphicsDevice* device, bool force);
  void releaseCurrent();
  const OvGraphicsDevice* getCurrent() const { return mCurrent; }
  OvGraphicsDevice* editCurrent() { return mCurrent; }

  // The first active device other than `excluded` that has a window (any active one when
  // acceptOffScreen is true); null when none.
  OvGraphicsDevice* editActiveGraphicsDevice(const OvGraphicsDevice* excluded, bool acceptOffScreen);
  unsigned getNbActiveGraphicsDevices() const;
  unsigned getNbGraphicsDevices() const { return static_cast<unsigned>(mDevices.size()); }
  OvGraphicsDevice* editGraphicsDevice(unsigned index) { return mDevices[index]; }

  // Creates the one board from the current context when there is none yet.
  void enumerateGraphicsBoard();
  // The boards are enumerated by the start-up read of the extensions, run here if it was put off.
  unsigned getNbGraphicsBoard() const
  {
    OvGraphics::OpenGL::readDeferredRecord();
    return static_cast<unsigned>(mBoards.size());
  }
  OvGraphicsBoard* editGraphicsBoard(unsigned index)
  {
    OvGraphics::OpenGL::readDeferredRecord();
    return mBoards[index];
  }
  void clearGraphicsBoard(); // Runs a start-up read still put off first, so that it cannot bring the boards back.

  OvDeviceObjectManager& editDeviceObjectManager() { return mDeviceObjectManager; }

  static void setApplicationInstance(void* instance) { msApplicationInstance = instance; }
  static void* getApplicationInstance() { return msApplicationInstance; }

private:
  OvGraphicsDeviceManager() = default;

  static void initializeSingleton();
  static void finalizeSingleton();

  OvGraphicsDevice* mCurrent = nullptr;
  OvDeviceObjectManager mDeviceObjectManager;
  std::vector<OvGraphicsDevice*> mDevices;
  std::vector<OvGraphicsBoard*> mBoards;

  static OvGraphicsDeviceManager* msInstance;
  static void* msApplicationInstance;
};

} // namespace OvGraphics
