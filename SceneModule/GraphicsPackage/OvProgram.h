#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvDeviceUsageObject.h"

#include <cstdint>
#include <string>

namespace OvGraphics {

class OvMetaProgram;

enum OvProgramType : int32_t
{
  eVertexProgram = 0,
  eFragmentProgram = 1,
  eGeometryProgram = 2,
  eNbProgramTypes = 3
};
OV_SCENE_API extern const char* gProgramTypeNames[];

// One stage of a meta program. Its device object is the OpenGL shader object of the stage;
// its text is the meta program's label state's source of that stage. The meta program holds
// one reference on it.
class OV_SCENE_API OvProgram : public OvDeviceUsageObject
{
  friend class OvProgramSection;
  friend class OvProgramUnit;

public:
  enum OvSourceType : int32_t
  {
    eCgSource = 0,
    eApiSource = 1,
    eGLSLSource = 2,
    eMixedSource = 3,
    eNbSourceTypes = 4
  };

  // A new stage; no reference is taken.
  static OvProgram* create(OvProgramType type, OvMetaProgram* metaProgram);

  // The program must belong to a meta program that has a label state.
  const std::string& getSource() const;
  const std::string& getDefines() const;
  const std::string& getAutoDefineString() const;

  OvProgramType getProgramType() const { return mProgramType; }
  void setProgramType(OvProgramType type) { mProgramType = type; }
  OvSourceType getSourceType() const { return mSourceType; }
  const OvMetaProgram* getMetaProgram() const { return mMetaProgram; }

  static OvProgram* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvProgram*>(object); }
  OV_CLASS_REGISTRATION(OvProgram)

  ~OvProgram() override;

protected:
  OvProgram();
  OvProgram(OvProgramType type, OvMetaProgram* metaProgram);

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;
  void setUsageModified(bool modified) { mDeviceUsage.setModified(modified); }

private:
  OvProgramType mProgramType;
  OvSourceType mSourceType;
  OvMetaProgram* mMetaProgram;
};
OV_SCENE_API extern const char* gSourceTypeNames[];

} // namespace OvGraphics
