#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvSceneExport.h"
#include "ResourcePackage/OvSemanticNames.h"
#include "ObjectPackage/OvObject.h"

#include <cstdint>
#include <string>

namespace OvGraphics {

// The number of a texture semantic: what a texture unit's texture means to a shader.
typedef uint32_t OvTextureSemantic;

// Process-wide numbering of texture semantics: the sixteen built-in names ("User" ...
// "CustomMap3"), then the names added while running. Numbers never change once given and are
// never stored in files (files store the names). Main thread only.
class OV_SCENE_API OvTextureSemanticManager : public OvFoundation::OvObject
{
  OV_CLASS_REGISTRATION(OvTextureSemanticManager)

  // The type of the field values that hold a semantic, written by name under the field
  // identifier msTextureSemanticIdentifierName; its names follow the manager's additions.
  enum OvTextureSemanticValue : int32_t
  {
    eUserSemantic = 0
  };
  static constexpr OvTextureSemantic cNbBuiltInSemantics = 16;

  static OvTextureSemanticManager& get() { return *msSingleton; }
  static bool isInitialized() { return msSingleton != nullptr; }
  static void staticInitialize();
  static void staticFinalize();

  // The number of the name, given the next free one when the name is new.
  OvTextureSemantic addOrRetrieveSemantic(const std::string& name);
  // "User" for a number no name has.
  const std::string& getTextureSemanticName(OvTextureSemantic semantic) const;
  unsigned getNbTextureSemantics() const { return mNames.getNbNames(); }
  unsigned getNbTextureSemantic() const { return getNbTextureSemantics(); }
  // The names by number; valid until the next addition.
  const char* const* getTextureSemanticNames() const { return mNames.getNames(); }

  static const char* msTextureSemanticNames[cNbBuiltInSemantics];
  // "OvTextureSemanticField".
  static const char* const msTextureSemanticIdentifierName;

  // Null for a null object or an object of another class.
  static OvTextureSemanticManager* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvTextureSemanticManager*>(object);
  }

  OvTextureSemanticManager();
  ~OvTextureSemanticManager() override;

private:
  OvTextureSemanticManager(const OvTextureSemanticManager&) = delete;
  OvTextureSemanticManager& operator=(const OvTextureSemanticManager&) = delete;

  OvSemanticNames mNames;

  static OvTextureSemanticManager* msSingleton;
};

} // namespace OvGraphics
