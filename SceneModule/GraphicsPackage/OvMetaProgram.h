#pragma once

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsObjectPackage/OvDeviceUsageObject.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvDestroyingPointer.h"
#include "GraphicsPackage/OvProgram.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OvGraphics {

class OvAutoAttribute;
class OvGraphicsDevice;
class OvProgramLabelState;
class OvStructParameter;

// One compiled variant of a label state under one set of automatic define values. Its
// device object is the OpenGL program object; it holds one reference on each stage and
// owns its parameter structure and attributes. It needs compiling exactly while its
// usage-modified flag is set.
class OV_SCENE_API OvMetaProgram : public OvDeviceUsageObject
{
  friend class OvProgramSection;
  friend class OvProgramUnit;

public:
  enum OvProgramCompilationStatus : int32_t
  {
    eNotCompiled = 0,
    eCompiled = 1,
    eCompilationFailed = 2
  };

  static OvMetaProgram* create();
  static OvMetaProgram* create(OvProgramLabelState* labelState);

  void setProgramLabelState(OvProgramLabelState* labelState);
  const OvProgramLabelState* getProgramLabelState() const { return mLabelState; }
  const std::string& getLabel() const;
  int getLabelId() const;

  // Ignores null, a program of another stage and the program already stored.
  void setProgram(OvProgramType type, OvProgram* program);
  void setVertexProgram(OvProgram* program) { setProgram(eVertexProgram, program); }
  void setFragmentProgram(OvProgram* program) { setProgram(eFragmentProgram, program); }
  void setGeometryProgram(OvProgram* program) { setProgram(eGeometryProgram, program); }
  const OvProgram* getProgram(OvProgramType type) const { return mPrograms[type].get(); }
  OvProgram* editProgram(OvProgramType type) { return mPrograms[type].get(); }
  const OvProgram* getVertexProgram() const { return mPrograms[eVertexProgram].get(); }
  const OvProgram* getFragmentProgram() const { return mPrograms[eFragmentProgram].get(); }
  const OvProgram* getGeometryProgram() const { return mPrograms[eGeometryProgram].get(); }
  OvProgram* editVertexProgram() { return mPrograms[eVertexProgram].get(); }
  OvProgram* editFragmentProgram() { return mPrograms[eFragmentProgram].get(); }
  OvProgram* editGeometryProgram() { return mPrograms[eGeometryProgram].get(); }
  bool getProgramTypeState(OvProgramType type) const { return mProgramTypeStates[type]; }
  void setProgramTypeState(OvProgramType type, bool state) { mProgramTypeStates[type] = state; }
  bool isProgramTypeActive(OvProgramType type) const { return mPrograms[type] != nullptr && mProgramTypeStates[type]; }

  void setAutoDefineString(const std::string& text);
  const std::string& getAutoDefineString() const { return mAutoDefineString; }

  void setCompilationStatus(OvProgramCompilationStatus status) { mCompilationStatus = status; }
  OvProgramCompilationStatus getCompilationStatus() const { return mCompilationStatus; }

  // Rediscovers the parameters of the linked program through the device.
  bool generateParameters(const OvGraphicsDevice& device);
  const OvStructParameter* getParameter() const { return mParameter.get(); }
  OvStructParameter* editParameter() { return mParameter.get(); }
  // Stores the pointer; the previous structure is not destroyed.
  void setParameter(OvStructParameter* parameter);
  int getParameterVersion() const { return mParameterVersion; }

  unsigned getNbAttributeParameters() const { return static_cast<unsigned>(mAttributes.size()); }
  const OvAutoAttribute* getAttributeParameter(unsigned index) const;
  OvAutoAttribute* editAttributeParameter(unsigned index);
  bool insertAttributeParameter(OvAutoAttribute* attribute, unsigned index);
  OvAutoAttribute* removeAttributeParameter(unsigned index, bool destroy);
  void removeAllAttributeParameter(bool destroy);

  // The OpenGL program object; recording a valid one clears the usage-modified flag.
  uint32_t getHandle() const { return getDeviceObject(); }
  void setHandle(unsigned int handle) { setDeviceObject(handle); }

  bool getAreProgramsLinked() const { return mLinked; }

  static OvMetaProgram* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvMetaProgram*>(object); }
  OV_CLASS_REGISTRATION(OvMetaProgram)

  ~OvMetaProgram() override;

protected:
  OvMetaProgram();

  void removeAllProgram();
  void setUsageModified(bool modified);
  void setProgramsAreLinked(bool linked) { mLinked = linked; }

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvProgramLabelState* mLabelState;
  std::string mAutoDefineString;
  OvGraphicsObjectPointer<OvProgram> mPrograms[eNbProgramTypes];
  bool mProgramTypeStates[eNbProgramTypes];
  OvFoundation::OvDestroyingPointer<OvStructParameter> mParameter;
  int mParameterVersion;
  std::vector<OvAutoAttribute*> mAttributes;
  bool mLinked;
  OvProgramCompilationStatus mCompilationStatus;
};

} // namespace OvGraphics
