#pragma once

#include "GraphicsPackage/OvGraphicsDeviceSection.h"

#include <cstdint>
#include <string>

namespace OvGraphics {

class OvAutoParameterSet;
class OvGraphicsObject;
class OvMetaProgram;
class OvProgram;
class OvProgramLabelState;
class OvProgramUnit;
class OvStructParameter;

// The device's GLSL program state: the requested label state and parameter set, the meta
// program last bound, and the settings shaders read to choose programs. applyProgram
// compiles and links on demand, binds only on change and uploads the parameters; a failure
// is reported once per modification of the meta program. Used on the context's thread.
class OV_SCENE_API OvProgramSection : public OvGraphicsDeviceSection
{
public:
  OvProgramSection();
  ~OvProgramSection() override;

  void initialize() override;
  void finalize() override;
  void removeState() override;
  void synchronizeState() override;
  void registerTypeManager() override;

  // Stores the request; nothing is checked or sent.
  void setProgram(OvProgramLabelState* labelState, OvAutoParameterSet* set);
  void applyProgram();

  void setEnabled(bool enabled);
  bool isEnabled() const { return mEnabled; }
  // -1 for a name the label manager does not hold.
  void setLabel(const std::string& name);
  const std::string& getLabel() const;
  void setLabelId(int id) { mLabel = id; }
  int getLabelId() const { return mLabel; }
  // 0 enabled, 1 disabled; 2 (default activation) is ignored.
  void setDefaultActivation(int activation);
  int getDefaultActivation() const { return mDefaultActivation; }
  // Accepted only while the application setting of that quality exists and is not zero.
  void setDefaultProgramStateQuality(int quality);
  int getDefaultProgramStateQuality() const { return mDefaultQuality; }

  const OvMetaProgram* getMetaProgram() const { return mMetaProgram; }
  const OvAutoParameterSet* getProgramParameters() const { return mParameterSet; }
  const OvProgramLabelState* getProgramLabelState() const { return mLabelState; }
  OvProgramUnit* getProgramUnit() const { return mUnit; }
  // A new structure, owned by the caller, filled from the meta program's linked program.
  OvStructParameter* extractProgramParameters(OvMetaProgram* metaProgram) const;

  static void createProgramDeviceObject(const OvGraphicsObject& program, OvGraphicsDevice* device);
  static void destroyProgramDeviceObject(const OvGraphicsObject& program, OvGraphicsDevice* device);
  static void createMetaProgramDeviceObject(const OvGraphicsObject& metaProgram, OvGraphicsDevice* device);
  static void destroyMetaProgramDeviceObject(const OvGraphicsObject& metaProgram, OvGraphicsDevice* device);
  static void removeMetaProgramObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  // A requested label state that goes takes the request with it.
  static void removeProgramLabelStateObject(const OvGraphicsObject& object, OvGraphicsDevice* device);

  // Deletes the driver objects of a program or meta program that is being destroyed, on
  // the current device, and forgets them in the device-object manager.
  static void releaseDeviceObject(const OvGraphicsObject& object);

private:
  bool compileProgram(OvMetaProgram* metaProgram, int type, bool optional);
  // Disables the unit, drops the request and marks the meta program failed; the message is
  // reported unless it already was.
  void failCompile(OvMetaProgram* metaProgram, const std::string& message);
  void dropRequest();
  // What the last upload sent with, so that the next one can tell whether the device still
  // holds it: the tracked values that follow the device's state are then sent as they were.
  struct OvUploadRecord
  {
    const OvAutoParameterSet* set = nullptr;
    const OvStructParameter* parameters = nullptr;
    int parameterVersion = 0;
    const OvMetaProgram* metaProgram = nullptr;
    uint32_t metaProgramVersion = 0;
    uint64_t stamp = 0;
    uint64_t transformSerial = 0;
    uint64_t nbForgettings = 0;
  };
  OvUploadRecord mUpload;

  OvMetaProgram* mMetaProgram;
  uint32_t mMetaProgramVersion;
  OvProgramLabelState* mLabelState;
  OvAutoParameterSet* mParameterSet;
  OvProgramUnit* mUnit;
  int mDefaultActivation;
  int mLabel;
  int mDefaultQuality;
  bool mEnabled;
};

} // namespace OvGraphics
