#include "ResourcePackage/OvTextureSemanticManager.h"

#include "FieldPackage/OvFieldManager.h"
#include "FieldPackage/OvHolderPtrTable.h"
#include "ObjectPackage/OvEnumerationType.h"
#include "ObjectPackage/OvType.h"

using namespace OvGraphics;

OvTextureSemanticManager* OvTextureSemanticManager::msSingleton = nullptr;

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

namespace {

void publishNames(unsigned count, const char** names)
{
  using OvFoundation::OvFieldManager;
  if (OvFieldManager::msInstance == nullptr)
    return;
  OvFieldManager& fields = OvFieldManager::get();
  const std::string identifier = OvTextureSemanticManager::msTextureSemanticIdentifierName;
  const OvFoundation::OvHolderPtrTable* table = fields.getHolderPtrTableFromIdentifier(identifier);
  // The library start registers the field type once, with the names of that moment; the
  // manager only brings it to the names it adds or drops.
  if (table == nullptr || table->enumerationType == nullptr)
    return;
  // Replaced in place: fields already made keep pointing at the table.
  OvFoundation::OvEnumerationType* enumeration = const_cast<OvFoundation::OvEnumerationType*>(table->enumerationType);
  *enumeration = OvFoundation::OvEnumerationType(enumeration->getName(), count, names);
}

} // namespace

OvTextureSemanticManager::OvTextureSemanticManager()
  : mNamePointers(nullptr)
{
  for (OvTextureSemantic i = 0; i < cNbBuiltInSemantics; ++i) {
    mSemantics.emplace(msTextureSemanticNames[i], i);
    mNamesById.push_back(msTextureSemanticNames[i]);
  }
  updateEnumFieldManager();
}

OvTextureSemanticManager::~OvTextureSemanticManager()
{
  // The field type outlives the manager: it goes back to the static built-in names.
  if (this == msSingleton)
    publishNames(cNbBuiltInSemantics, msTextureSemanticNames);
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
  msSingleton->updateEnumFieldManager();
}

void OvTextureSemanticManager::staticFinalize()
{
  delete msSingleton;
  msSingleton = nullptr;
}

OvTextureSemantic OvTextureSemanticManager::addOrRetrieveSemantic(const std::string& name)
{
  const auto found = mSemantics.find(name);
  if (found != mSemantics.end())
    return found->second;
  const OvTextureSemantic semantic = static_cast<OvTextureSemantic>(mNamesById.size());
  mSemantics.emplace(name, semantic);
  mNamesById.push_back(name);
  updateEnumFieldManager();
  return semantic;
}

const std::string& OvTextureSemanticManager::getTextureSemanticName(OvTextureSemantic semantic) const
{
  if (semantic < mNamesById.size())
    return mNamesById[semantic];
  return mNamesById[0];
}

void OvTextureSemanticManager::updateEnumFieldManager()
{
  // The deque never moves the strings it already holds; a full array is replaced, not grown.
  if (mNamePointers == nullptr || mNamePointers->size() >= mNamePointers->capacity()) {
    mNameArrays.emplace_back();
    mNamePointers = &mNameArrays.back();
    mNamePointers->reserve(mNamesById.size() * 2 + 16);
  }
  for (size_t i = mNamePointers->size(); i < mNamesById.size(); ++i)
    mNamePointers->push_back(mNamesById[i].c_str());
  if (this == msSingleton)
    publishNames(static_cast<unsigned>(mNamePointers->size()), mNamePointers->data());
}
