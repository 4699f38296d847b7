/*
 * Keeps the texture semantics as an extensible list of names, where a semantic is the number of
 * its name. The single instance is made after the class type is initialized and destroyed before
 * the type is finalized. A name added through that instance is published at once, so the field
 * type filled at start-up follows the list.
 */
#include "ResourcePackage/OvTextureSemanticManager.h"

#include "ObjectPackage/OvType.h"

using namespace OvGraphics;

OvTextureSemanticManager* OvTextureSemanticManager::msSingleton = nullptr;

// The position in the table is the semantic's value, so the order matters: index 3 is "NormalMap".
const char* OvTextureSemanticManager::msTextureSemanticNames[cNbBuiltInSemantics] = {
    "User",          "DiffuseAndOpacityMap0",
    "DiffuseMap0",   "NormalMap",
    "OpacityMap",    "DiffuseMap1",
    "DiffuseMap2",   "SpecularAndShininessMap",
    "SpecularMap",   "ShininessMap",
    "ReflectionMap", "EmissiveMap",
    "CustomMap0",    "CustomMap1",
    "CustomMap2",    "CustomMap3"};

const char* const OvTextureSemanticManager::msTextureSemanticIdentifierName = "OvTextureSemanticField";

OvTextureSemanticManager::OvTextureSemanticManager()
  : mNames(msTextureSemanticNames, cNbBuiltInSemantics, msTextureSemanticIdentifierName, 2 * cNbBuiltInSemantics + 16)
{
}

OvTextureSemanticManager::~OvTextureSemanticManager()
{
  // The field type outlives the manager: it goes back to the static built-in names.
  if (this == msSingleton)
    mNames.publishBuiltInNames();
}

void OvTextureSemanticManager::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  staticInitialize();
}

// No factory: the single instance is made by staticInitialize.
OV_CLASS_TYPE_DEFINITION(OvTextureSemanticManager, "OvTextureSemanticManager", OvFoundation::OvObject, 0) {}

void OvTextureSemanticManager::finalizeClass()
{
  if (!leaveClassState())
    return;
  staticFinalize();
  finalizeType();
}

void OvTextureSemanticManager::staticInitialize()
{
  if (msSingleton != nullptr)
    return;
  msSingleton = new OvTextureSemanticManager;
  msSingleton->mNames.publish();
}

void OvTextureSemanticManager::staticFinalize()
{
  // The pointer must still be set while the destructor runs, because the destructor compares
  // itself with it to decide whether the built-in names go back. Clearing it afterwards lets
  // staticInitialize make a new instance.
  delete msSingleton;
  msSingleton = nullptr;
}

OvTextureSemantic OvTextureSemanticManager::addOrRetrieveSemantic(const std::string& name)
{
  // A grown count tells an added name from a found one, so looking up a known name publishes
  // nothing.
  const unsigned before = mNames.getNbNames();
  const OvTextureSemantic semantic = mNames.addOrRetrieve(name);
  if (this == msSingleton && mNames.getNbNames() != before)
    mNames.publish();
  return semantic;
}

const std::string& OvTextureSemanticManager::getTextureSemanticName(OvTextureSemantic semantic) const
{
  return mNames.getName(semantic);
}
