#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "ObjectPackage/OvDestroyingPointer.h"
#include "ObjectPackage/OvDynamicObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace OvFoundation {
class OvField;
}

namespace OvGraphics {

class OvAutoParameter;
class OvGraphicsDevice;
class OvMetaProgram;
class OvStructParameter;

// For one shader and one program label: its own copies of the program's uniforms (the user
// parameters) and defines, values given before those copies existed, and the key of raw
// define words that selects the compiled variant. Owns everything it holds; used on the
// rendering thread. Editors see one dynamic attribute per user parameter (read-only when
// tracked; a container for arrays) and, on the define object, one per one-element define;
// they are built on the first listing after the parameters changed.
class OV_SCENE_API OvAutoParameterSet : public OvFoundation::OvDynamicObject
{
public:
  // The parameter-version record of a set given its parameters by setUserParameters.
  static const int cUserParametersVersion = -2;

  OvAutoParameterSet();
  ~OvAutoParameterSet() override;
  // Label id and a clone of the parameters; nothing else.
  OvAutoParameterSet* clone() const;

  int getProgramLabelId() const { return mProgramLabelId; }
  void setProgramLabelId(int id) { mProgramLabelId = id; }
  const OvProgramLabelState::OvKey& getAutoDefineKey() const { return mAutoDefineKey; }
  const OvMetaProgram* getMetaProgramUseForGeneration() const { return mMetaProgramUseForGeneration; }
  const OvProgramLabelState* getProgramLabelStateUseForGeneration() const { return mProgramLabelStateUseForGeneration; }
  const OvStructParameter* getParameters() const { return mParameters.get(); }
  OvStructParameter* editParameters() { return mParameters.get(); }
  int getParameterVersion() const { return mParameterVersion; }
  int getDefineVersion() const { return mDefineVersion; }
  unsigned getNbDefineParameters() const { return static_cast<unsigned>(mDefineParameters.size()); }
  const OvAutoParameter* getDefineParameter(unsigned index) const
  {
    return index < mDefineParameters.size() ? mDefineParameters[index] : nullptr;
  }

  void generateDefines(const OvProgramLabelState* labelState);
  // Refreshes tracked defines from the device and rebuilds the key: one raw word per define.
  void updateAutoDefineAndComputeKey(const OvGraphicsDevice& device);
  // Appends one "#define name value\n" line per define.
  void computeAutoDefineString(std::string& out) const;
  // Rebuilds the parameters on the meta program's structure, carrying values by name. A
  // meta program without a structure keeps the current parameters.
  void generateParameters(const OvMetaProgram* metaProgram);
  // Takes ownership; null is ignored.
  void setUserParameters(OvStructParameter* parameters);

  // The value goes to the parameter of that name when it exists and the index is below its
  // size; otherwise it waits as an init value.
  template <class T> void setParameterValue(const std::string& name, const T& value, uint32_t index);
  void setParameterValue(const std::string& name, const OvFoundation::OvField& value, uint32_t index);
  // The same for a "#define" parameter: written when a define of that name exists and the
  // index is below its size, otherwise kept as an init value that applies once it exists.
  template <class T> void setDefineParameterValue(const std::string& name, const T& value, uint32_t index);

  bool getInitParameterValue(const std::string& name, OvFoundation::OvField& value, uint32_t index) const;

  OvFoundation::OvDynamicObject* getDefineObject() const { return mDefineObject.get(); }
  void getAllAttributes(OvNamedAttributeVector& attributes, bool inherited) const override;

  void onTextureRemoved(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                        const std::string& name, unsigned index);

  // Null for a null object or an object of another class.
  static OvAutoParameterSet* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvAutoParameterSet*>(object); }
  OV_CLASS_REGISTRATION(OvAutoParameterSet)

protected:
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  void setInitParameterValue(const std::string& name, const OvFoundation::OvField& value, uint32_t index);
  OvAutoParameter* getDefineParameter(const std::string& name) const;
  void removeAllDefineParameters(bool destroy);
  void initializeAutoParameter(const OvAutoParameter* oldParameter, OvAutoParameter* newParameter) const;
  // Each new define, or parameter of the new structure, takes the values of its old namesake
  // (the first of that name; none without an old structure) through initializeAutoParameter.
  void initializeDefines(const std::vector<OvAutoParameter*>& oldDefines,
                         const std::vector<OvAutoParameter*>& newDefines) const;
  void initializeParameters(OvStructParameter* oldParameters, OvStructParameter* newParameters) const;
  void generateDynamicAttributes();

private:
  OvFoundation::OvDestroyingPointer<OvFoundation::OvDynamicObject> mDefineObject;
  int mProgramLabelId;
  OvProgramLabelState::OvKey mAutoDefineKey;
  const OvMetaProgram* mMetaProgramUseForGeneration;
  const OvProgramLabelState* mProgramLabelStateUseForGeneration;
  OvFoundation::OvDestroyingPointer<OvStructParameter> mParameters;
  std::vector<OvAutoParameter*> mDefineParameters;
  int mParameterVersion;
  int mDefineVersion;
  std::unique_ptr<std::map<std::pair<std::string, uint32_t>, OvFoundation::OvField>> mInitParameterValues;
  bool mDynamicAttributesGenerated;
};

} // namespace OvGraphics

#include "FieldPackage/OvField.h"
#include "GraphicsPackage/OvAutoParameter.h"

template <class T>
void OvGraphics::OvAutoParameterSet::setDefineParameterValue(const std::string& name, const T& value, uint32_t index)
{
  if (OvAutoParameter* parameter = getDefineParameter(name))
    if (index < parameter->getSize()) {
      parameter->setValue(value, index);
      return;
    }
  setInitParameterValue(name, OvFoundation::OvField(value), index);
}
