#pragma once

#include "GraphicsPackage/OvAutoParameter.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace OvGraphics {

class OvFrameBuffer;
class OvGraphicsDevice;

// The table of the states a program parameter may track, and one device's evaluator of
// them. The table (built-in tracked states 0 to 94, then user states) is process-wide,
// built by initializeClass and used on the rendering thread only.
class OV_SCENE_API OvState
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
  };

  static int getStateId(const std::string& name);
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
  static bool setUserState(int id, const OvFoundation::OvVec2<float>& value, uint32_t index);
  static bool setUserState(int id, const OvFoundation::OvVec3<float>& value, uint32_t index);
  static bool setUserState(int id, const OvFoundation::OvMat4<float>& value, uint32_t index);

  // Writes the current value of the state into the parameter. States this build cannot
  // evaluate yet (transforms, lights, materials, fog, textures, pass buffers) leave the
  // parameter unchanged.
  void getStateById(int id, OvAutoParameter* parameter, uint32_t index) const;

  void setGraphicsDevice(OvGraphicsDevice* device) { mDevice = device; }

  // Frame buffers published by the passes of a frame under their names, each holding one
  // reference. False for an empty name or a null frame buffer; a different frame buffer
  // replaces (and releases) the one stored under the name.
  bool setPassFrameBuffer(const std::string& name, OvFrameBuffer* frameBuffer);
  const OvFrameBuffer* hasPassFrameBuffer(const std::string& name) const;
  OvFrameBuffer* editPassFrameBuffer(const std::string& name);
  bool removePassFrameBuffer(const std::string& name);
  void removeAllPassFrameBuffer();
  // Keeps only the persistent ones.
  void removeAllNonPersistentPassFrameBuffer();
  ~OvState();

  static void initializeClass();
  static void finalizeClass();

private:
  static bool setUserStateBytes(int id, OvAutoParameter::OvParameterType type, const void* value, uint32_t bytes,
                                uint32_t index);

  OvGraphicsDevice* mDevice = nullptr;
  std::map<std::string, OvFrameBuffer*> mPassFrameBuffers;

  static std::vector<OvStateElement*> msStateVector;
  static std::map<std::string, int> msNameToIdMap;
  static unsigned msUserStateCount;
};

} // namespace OvGraphics
