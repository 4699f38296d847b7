#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvAutoParameter.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ObjectPackage/OvGuardedObject.h"
#include "ObjectPackage/OvObject.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace OvGraphics {

class OvFrameBuffer;
class OvGraphicsDevice;
class OvTexture;

// The table of the states a program parameter may track, and one device's evaluator of
// them. The table (built-in tracked states 0 to 94, then user states) is process-wide,
// built by initializeClass and used on the rendering thread only.
// A device's state also keeps the frame buffers that the passes of a view publish by name,
// one reference on each; copies take their own references.
class OV_SCENE_API OvState : public OvFoundation::OvObject
{
public:
  static const int cInvalid = -1;
  static const int cNbTrackedStates = 95;
  static const char* const cPreviousPass;

  struct OvStateElement
  {
    std::string name;
    int id;
    OvAutoParameter::OvParameterType type;
    uint32_t size;
    // Owned storage of a user state; null for tracked states.
    unsigned char* data;
    // The textures of a texture user state, one per element: not owned, and read as null once
    // destroyed, so that a state never hands a program a texture that is gone.
    std::vector<OvFoundation::OvGuardedObject> textures;
  };

  // Defined with the source: the held frame buffers' class is complete only there.
  OvState();
  OvState(const OvState& other);
  OvState& operator=(const OvState& other);
  // Releases the pass frame buffers.
  ~OvState() override;

  static int getStateId(const std::string& name);
  // True for a tracked state whose value follows from the device's state alone (its
  // sections, its values and the objects they hold): not the clocks and counters of the
  // task manager, nor a user state.
  static bool followsDeviceState(int id);
  // The id when the state exists and has the parameter's type; cInvalid otherwise.
  static int checkAndGetStateId(const std::string& name, const OvAutoParameter* parameter);
  static const OvStateElement* getStateDescription(const std::string& name);

  // A new user state, or the id of an existing one of the same type and size; cInvalid
  // for a name taken with another type or size, or a zero or too large size.
  static int addUserState(const std::string& name, OvAutoParameter::OvParameterType type, uint32_t size);
  // False for an unknown id, a state without storage, another type or an index at or
  // above the state's size.
  static bool setUserState(int id, int value, uint32_t index);
  static bool setUserState(int id, float value, uint32_t index);
  static bool setUserState(int id, const OvFoundation::OvVec2<int>& value, uint32_t index);
  static bool setUserState(int id, const OvFoundation::OvVec2<float>& value, uint32_t index);
  static bool setUserState(int id, const OvFoundation::OvVec3<int>& value, uint32_t index);
  static bool setUserState(int id, const OvFoundation::OvVec3<float>& value, uint32_t index);
  static bool setUserState(int id, const OvFoundation::OvMat3<float>& value, uint32_t index);
  static bool setUserState(int id, const OvFoundation::OvMat4<float>& value, uint32_t index);
  // The texture is stored, not referenced: the caller keeps it alive while it is set.
  static bool setUserState(int id, const OvTexture* value, uint32_t index);
  // One value of the state's type read from `value`; for a texture state the pointer itself
  // is stored. Null is refused.
  static bool setUserState(int id, const void* value, uint32_t index);

  // Writes the current value of the state into the parameter. A state that cannot be
  // evaluated (no device, a light index past the enabled lights, an id outside the table)
  // leaves the parameter unchanged.
  void getStateById(int id, OvAutoParameter* parameter, uint32_t index) const;

  // Pass frame buffers: false for an empty name or a null frame buffer.
  bool setPassFrameBuffer(const std::string& name, OvFrameBuffer* frameBuffer);
  const OvFrameBuffer* hasPassFrameBuffer(const std::string& name) const;
  OvFrameBuffer* editPassFrameBuffer(const std::string& name);
  bool removePassFrameBuffer(const std::string& name);
  void removeAllPassFrameBuffer();
  void removeAllNonPersistentPassFrameBuffer();
  unsigned getNbPassFrameBuffers() const { return static_cast<unsigned>(mPassFrameBuffers.size()); }

  const OvGraphicsDevice* getGraphicsDevice() const { return mDevice; }
  void setGraphicsDevice(OvGraphicsDevice* device) { mDevice = device; }

  OV_CLASS_REGISTRATION(OvState)
  static void staticInitialize();
  static void staticFinalize();

private:
  static bool setUserStateBytes(int id, OvAutoParameter::OvParameterType type, const void* value, uint32_t bytes,
                                uint32_t index);
  void evaluateTrackedState(int id, OvAutoParameter& parameter, uint32_t index) const;
  void evaluateUserState(const OvStateElement& element, OvAutoParameter& parameter, uint32_t index) const;

  OvGraphicsDevice* mDevice = nullptr;
  std::unordered_map<std::string, OvGraphicsObjectPointer<OvFrameBuffer>> mPassFrameBuffers;

  static std::vector<OvStateElement*> msStateVector;
  static std::map<std::string, int> msNameToIdMap;
  static unsigned msUserStateCount;
};

} // namespace OvGraphics
