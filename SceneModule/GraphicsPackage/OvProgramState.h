#pragma once

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsObjectPackage/OvDeviceUsageObject.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvProgram.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace OvFoundation {
class OvURL;
}

namespace OvGraphics {

class OvProgramLabelState;

// Which label states draw an object under each program label, with a parent searched for
// the labels this state lacks. Holds one reference on each label state and on the parent.
// The process keeps three default states (one per quality) and a registry of named states.
class OV_SCENE_API OvProgramState : public OvDeviceUsageObject
{
public:
  enum OvDefaultQuality : int32_t
  {
    eFixedQuality = 0,
    eLowQuality = 1,
    eHighQuality = 2,
    eNbDefaultQualities = 3
  };

  static OvProgramState* create();

  unsigned getNbProgramLabelState() const { return static_cast<unsigned>(mLabelStates.size()); }
  const OvProgramLabelState* getProgramLabelStateByIndex(unsigned index) const;
  OvProgramLabelState* editProgramLabelStateByIndex(unsigned index);
  // Null for an identifier below zero; with `inherited`, the parent chain is searched too.
  const OvProgramLabelState* getProgramLabelStateById(int id, bool inherited) const;
  OvProgramLabelState* editProgramLabelStateById(int id, bool inherited);
  bool insertProgramLabelState(OvProgramLabelState* labelState, unsigned index);
  // Replaces the label state of the same identifier, or appends.
  bool setProgramLabelState(OvProgramLabelState* labelState);
  // Always null.
  OvProgramLabelState* setProgramLabelStateByIndex(OvProgramLabelState* labelState, unsigned index);
  bool removeProgramLabelStateById(int id);
  // Without destroy the caller receives this state's reference.
  OvProgramLabelState* removeProgramLabelStateByIndex(unsigned index, bool destroy);
  std::vector<OvProgramLabelState*> removeAllProgramProgramLabelStates(bool destroy);

  bool addProgramsAsString(const std::string& vertex, const std::string& fragment, int labelId);
  bool addProgramsAsURL(const OvFoundation::OvURL& vertex, const OvFoundation::OvURL& fragment, int labelId);
  bool addOrReplaceProgramsAsString(const std::string& vertex, const std::string& fragment, int labelId);
  bool addOrReplaceProgramsAsURL(const OvFoundation::OvURL& vertex, const OvFoundation::OvURL& fragment, int labelId);
  void setProgramAsString(OvProgramType type, const std::string& text, int labelId);
  void setProgramAsURL(OvProgramType type, const OvFoundation::OvURL& url, int labelId);

  const OvProgramState* getParent() const { return mParent.get(); }
  // A parent that would close a cycle is refused silently.
  void setParent(OvProgramState* parent);
  bool inherits(const OvProgramState* state) const;

  // False, nothing changed, for a name already registered or a null state.
  static bool registerProgramState(const std::string& name, OvProgramState* state);
  static OvProgramState* getRegisterProgramState(const std::string& name);
  // Null for a quality outside 0 to 2.
  static OvProgramState* getDefaultProgramState(OvDefaultQuality quality);
  // Installs the default state of a quality, taking a reference; the old one is released.
  static void setDefaultProgramState(OvDefaultQuality quality, OvProgramState* state);

  static OvProgramState* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvProgramState*>(object); }
  OV_CLASS_REGISTRATION(OvProgramState)

  ~OvProgramState() override;

protected:
  OvProgramState();

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  static void createDefaultProgramStates();
  // setProgramAsString with the registered source of that name, which the label state refers
  // to until it reads it.
  void setProgramFromRegistry(OvProgramType type, const char* name, int labelId);
  static OvProgramState* createLitDefault(const char* vertex, const char* fragment, int defaultId, int shadowId,
                                          int linearDepthId);
  static void destroyDefaultProgramStates();
  int findById(int id) const;
  // The label state of that id, made and added when there is none (or the id is negative).
  OvProgramLabelState& labelStateForId(int labelId);

  OvGraphicsObjectPointer<OvProgramState> mParent;
  std::vector<OvGraphicsObjectPointer<OvProgramLabelState>> mLabelStates;

  // Held from their setting to destroyDefaultProgramStates, at the library's stop.
  static OvGraphicsObjectPointer<OvProgramState> msDefaultProgramStates[eNbDefaultQualities];
  static std::map<std::string, OvGraphicsObjectPointer<OvProgramState>> msRegisteredProgramState;
};

} // namespace OvGraphics
