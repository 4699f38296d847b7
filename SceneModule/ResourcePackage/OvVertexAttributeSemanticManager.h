#pragma once

#include "OvSceneExport.h"
#include "ObjectPackage/OvObject.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace OvGraphics {

// Process-wide numbering of vertex attribute semantics ("Position" ... "Spare", "Tangent",
// "Binormal", "SkinningWeight", then the names applications add). Identifiers never change
// once given. Safe from any thread (loader threads read attribute arrays).
class OV_SCENE_API OvVertexAttributeSemanticManager : public OvFoundation::OvObject
{
public:
  typedef int32_t OvVertexAttributeSemantic;

  static OvVertexAttributeSemanticManager* get() { return msSingleton; }
  static void staticInitialize();
  static void staticFinalize();

  // The identifier of the name, given the next free one when the name is new.
  OvVertexAttributeSemantic addOrRetrieveSemantic(const std::string& name);
  // "Position" for an identifier no name has.
  const std::string& getSemanticName(OvVertexAttributeSemantic semantic) const;
  // The names by identifier; valid until the next addition.
  const char* const* getSemanticNames() const { return mSemanticNamePointers.data(); }
  unsigned getNbSemantic() const;

  static const char* msSemanticNames[34];

  OvVertexAttributeSemanticManager();
  OvVertexAttributeSemanticManager(const OvVertexAttributeSemanticManager& other);
  ~OvVertexAttributeSemanticManager() override;

protected:
  void updateEnumFieldManager();

private:
  mutable std::mutex mMutex;
  std::deque<std::string> mNamesById;
  std::vector<const char*> mSemanticNamePointers;
  std::unordered_map<std::string, OvVertexAttributeSemantic> mSemantics;

  static OvVertexAttributeSemanticManager* msSingleton;
};

} // namespace OvGraphics
