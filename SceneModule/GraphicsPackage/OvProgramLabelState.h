#pragma once

#include "GraphicsObjectPackage/OvDeviceUsageObject.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvProgram.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace OvFoundation {
class OvURL;
}

namespace OvGraphics {

class OvAutoParameter;
class OvAutoParameterSet;
class OvGraphicsDevice;
class OvMetaProgram;

// The process-wide registry of program label names; identifiers are dense from 0 in
// registration order and never removed. Exists between initializeClass and finalizeClass.
class OV_SCENE_API OvProgramLabelManager
{
public:
  static const int cInvalidLabelId = -1;
  static const char* const cDefaultLabelName;
  static const int cDefaultLabelId = 0;
  static const char* const cShadowLabelName;
  static const int cShadowLabelId = 1;
  static const char* const cParticleLabelName;
  static const int cParticleLabelId = 2;
  static const char* const cLinearDepthLabelName;
  static const int cLinearDepthLabelId = 3;

  static OvProgramLabelManager* get() { return msSingleton; }
  static void staticInitialize();
  static void staticFinalize();
  OV_CLASS_REGISTRATION_WITHOUT_OBJECTS(OvProgramLabelManager)

  int addLabel(const std::string& name);
  int getId(const std::string& name) const;
  // A shared empty string for an identifier not handed out.
  const std::string& getLabel(int id) const;
  // Appends, in no particular order.
  void getAllLabel(std::vector<std::pair<std::string, int>>& labels) const;

private:
  std::unordered_map<std::string, int> mLabels;
  static OvProgramLabelManager* msSingleton;
};

// The GLSL sources of one program label, their define macros and metadata comments, the
// define parameters built from them and, per key of automatic define values, the compiled
// variants (meta programs), which it owns.
class OV_SCENE_API OvProgramLabelState : public OvDeviceUsageObject
{
public:
  typedef std::vector<uint32_t> OvKey;

  static OvProgramLabelState* create();
  static OvProgramLabelState* create(const std::string& vertex, const std::string& fragment, int labelId);
  static OvProgramLabelState* create(const OvFoundation::OvURL& vertex, const OvFoundation::OvURL& fragment,
                                     int labelId);

  // A new text is include-resolved, raises the version and marks the state modified. The
  // directives are replaced when the text is first read, by the registered sources as they
  // stand at the call: the source registry has the states resolve their waiting texts before
  // it changes.
  void setProgramSource(OvProgramType type, const std::string& text);
  void setProgramSource(OvProgramType type, const OvFoundation::OvURL& url);
  // The same as setProgramSource(type, OvProgramSourceManager::get().getSource(name)), without
  // a copy of the registered text until it is read.
  void setProgramSourceFromRegistry(OvProgramType type, const std::string& name);
  const std::string& getProgramSource(OvProgramType type) const
  {
    resolveWaitingSource(type);
    return mSources[type];
  }
  void setProgramTypeState(OvProgramType type, bool state) { mProgramTypeStates[type] = state; }
  bool getProgramTypeState(OvProgramType type) const { return mProgramTypeStates[type]; }
  bool isProgramTypeActive(OvProgramType type) const
  {
    return !getProgramSource(type).empty() && mProgramTypeStates[type];
  }
  void addDefineMacro(const std::string& macro);
  void removeDefineMacro(const std::string& macro);
  const std::string& getDefines() const { return mDefines; }

  void setLabel(const std::string& name);
  const std::string& getLabel() const;
  void setLabelId(int id) { mLabel = id; }
  int getLabelId() const { return mLabel; }

  bool generateMetaData();
  // A shared empty string when the name has no metadata.
  const std::string& getMetaData(const std::string& name) const;
  const std::map<std::string, std::string>& getDefineMetaData() const { return mDefineMetaData; }
  bool generateDefines(const OvGraphicsDevice& device);
  int getDefineVersion() const { return mDefineVersion; }
  unsigned getNbDefineParameters() const { return static_cast<unsigned>(mDefineParameters.size()); }
  const OvAutoParameter* getDefineParameter(unsigned index) const;
  OvAutoParameter* editDefineParameter(unsigned index);
  bool insertDefineParameter(OvAutoParameter* parameter, unsigned index);
  OvAutoParameter* removeDefineParameter(unsigned index, bool destroy);
  void removeAllDefineParameter(bool destroy);

  // The variant stored under the set's key, made on first use.
  OvMetaProgram* getMetaProgram(const OvAutoParameterSet* set);
  unsigned getNbMetaPrograms() const { return static_cast<unsigned>(mMetaPrograms.size()); }
  void removeAllMetaProgram(bool destroy);
  void reset();

  static OvProgramLabelState* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvProgramLabelState*>(object);
  }
  OV_CLASS_REGISTRATION(OvProgramLabelState)

  ~OvProgramLabelState() override;

protected:
  OvProgramLabelState();

  bool extractMetaDataFromSource(const std::string& source);
  bool extractDefineMetaDataFromSource(const std::string& source);

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  friend class OvProgramSourceManager;

  // Resolves the include directives of the stage's text when it was not read yet (a bit to
  // test once done).
  void resolveWaitingSource(OvProgramType type) const
  {
    if ((mWaitingTypes.load(std::memory_order_acquire) & (1u << type)) != 0)
      resolveWaitingSources();
  }
  void resolveWaitingSources() const;
  void resolveWaitingSourcesLocked() const;
  // Before the registry changes or drops the text of `name` (whose stored text `stored` is):
  // the waiting texts that refer to that text or may include it.
  static void resolveWaitingSourcesNaming(const std::string& name, std::string_view stored);
  // Before the registry changes all its texts or ends.
  static void resolveAllWaitingSources();
  void setWaitingSource(OvProgramType type, const std::string& text, std::string_view registered);

  // Until its bit of mWaitingTypes is cleared, a stage's text as given: in mSources, or the
  // registered text mRegisteredSources refers to.
  mutable std::string mSources[eNbProgramTypes];
  mutable std::string_view mRegisteredSources[eNbProgramTypes];
  mutable std::atomic<uint8_t> mWaitingTypes{0};
  bool mProgramTypeStates[eNbProgramTypes];
  int mLabel;
  std::map<OvKey, OvMetaProgram*> mMetaPrograms;
  // The variant handed out last and its key: the draws of a run ask for the same one. Held
  // only while mMetaPrograms holds it; emptied with mMetaPrograms.
  OvKey mLastKey;
  OvMetaProgram* mLastMetaProgram = nullptr;
  std::vector<OvAutoParameter*> mDefineParameters;
  int mDefineVersion;
  std::map<std::string, std::string> mParameterMetaData;
  std::map<std::string, std::string> mDefineMetaData;
  std::string mDefines;
};

} // namespace OvGraphics
