#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvSceneExport.h"
#include "ResourcePackage/OvSemanticNames.h"
#include "ObjectPackage/OvObject.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace OvGraphics {

// Process-wide numbering of vertex attribute semantics ("Position" ... "Spare", "Tangent",
// "Binormal", "SkinningWeight", then the names applications add). Identifiers never change
// once given. Safe from any thread (loader threads read attribute arrays).
class OV_SCENE_API OvVertexAttributeSemanticManager : public OvFoundation::OvObject
{
  OV_CLASS_REGISTRATION(OvVertexAttributeSemanticManager)

  // Null for a null object or an object of another class.
  static OvVertexAttributeSemanticManager* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvVertexAttributeSemanticManager*>(object);
  }
  typedef int32_t OvVertexAttributeSemantic;
  // The type of the field values that hold a semantic, written by name under the field
  // identifier msSemanticIdentifierName; its names follow the manager's additions.
  enum OvVertexAttributeSemanticValue : int32_t
  {
    ePositionSemantic = 0
  };

  static OvVertexAttributeSemanticManager* get() { return msSingleton; }
  static void staticInitialize();
  static void staticFinalize();

  // The identifier of the name, given the next free one when the name is new.
  OvVertexAttributeSemantic addOrRetrieveSemantic(const std::string& name);
  // "Position" for an identifier no name has.
  const std::string& getSemanticName(OvVertexAttributeSemantic semantic) const;
  // The names by identifier; valid until the next addition.
  const char* const* getSemanticNames() const { return mNames.getNames(); }
  unsigned getNbSemantic() const;

  static const char* msSemanticNames[34];
  // "OvVertexAttributeSemanticField".
  static const char* const msSemanticIdentifierName;

  OvVertexAttributeSemanticManager();
  OvVertexAttributeSemanticManager(const OvVertexAttributeSemanticManager& other);
  ~OvVertexAttributeSemanticManager() override;

private:
  // A copy of other's names, taken under its lock.
  static OvSemanticNames copyNames(const OvVertexAttributeSemanticManager& other);

  mutable std::mutex mMutex;
  // A reader on another thread may still hold a replaced names array: the numbering keeps them.
  OvSemanticNames mNames;

  static OvVertexAttributeSemanticManager* msSingleton;
};

} // namespace OvGraphics
