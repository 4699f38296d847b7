#include "ResourcePackage/OvVertexAttributeSemanticManager.h"

#include "ResourcePackage/OvAttributeFormat.h"

#include "FieldPackage/OvFieldManager.h"
#include "FieldPackage/OvHolderPtrTable.h"
#include "ObjectPackage/OvEnumerationType.h"

#include <algorithm>

using namespace OvGraphics;

OvVertexAttributeSemanticManager* OvVertexAttributeSemanticManager::msSingleton = nullptr;

const char* OvVertexAttributeSemanticManager::msSemanticNames[34] = {
    "Position",      "Normal",        "Color",         "EdgeFlag",      "TextureCoord0", "TextureCoord1",
    "TextureCoord2", "TextureCoord3", "TextureCoord4", "TextureCoord5", "TextureCoord6", "TextureCoord7",
    "Weight",        "MatrixIndex",   "User0",         "User1",         "User2",         "User3",
    "User4",         "User5",         "User6",         "User7",         "User8",         "User9",
    "User10",        "User11",        "User12",        "User13",        "User14",        "User15",
    "Spare",         "Tangent",       "Binormal",      "SkinningWeight"};

const char* const OvVertexAttributeSemanticManager::msSemanticIdentifierName = "OvVertexAttributeSemanticField";

namespace {

// Room for this many names before an array is replaced.
const size_t cNameArrayCapacity = 1024;

} // namespace

OvVertexAttributeSemanticManager::OvVertexAttributeSemanticManager()
  : mSemanticNamePointers(nullptr)
{
  for (int32_t i = 0; i < 34; ++i) {
    mSemantics.emplace(msSemanticNames[i], i);
    mNamesById.push_back(msSemanticNames[i]);
  }
  updateEnumFieldManager();
}

OvVertexAttributeSemanticManager::OvVertexAttributeSemanticManager(const OvVertexAttributeSemanticManager& other)
  : OvFoundation::OvObject(other)
  , mSemanticNamePointers(nullptr)
{
  std::lock_guard<std::mutex> lock(other.mMutex);
  mSemantics = other.mSemantics;
  mNamesById = other.mNamesById;
  updateEnumFieldManager();
}

OvVertexAttributeSemanticManager::~OvVertexAttributeSemanticManager()
{
  // The field type outlives the manager: it must not keep names that go with it.
  if (this == msSingleton)
    publishBuiltInNames();
}

void OvVertexAttributeSemanticManager::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  staticInitialize();
}

// No factory: the single instance is made by staticInitialize.
OV_CLASS_TYPE_DEFINITION(OvVertexAttributeSemanticManager, "OvVertexAttributeSemanticManager", OvFoundation::OvObject,
                         0)
{
}

void OvVertexAttributeSemanticManager::finalizeClass()
{
  if (!leaveClassState())
    return;
  staticFinalize();
  finalizeType();
}

void OvVertexAttributeSemanticManager::staticInitialize()
{
  if (msSingleton != nullptr)
    return;
  msSingleton = new OvVertexAttributeSemanticManager;
  std::lock_guard<std::mutex> lock(msSingleton->mMutex);
  msSingleton->updateEnumFieldManager();
}

void OvVertexAttributeSemanticManager::staticFinalize()
{
  delete msSingleton;
  msSingleton = nullptr;
}

OvVertexAttributeSemanticManager::OvVertexAttributeSemantic
OvVertexAttributeSemanticManager::addOrRetrieveSemantic(const std::string& name)
{
  std::lock_guard<std::mutex> lock(mMutex);
  const auto found = mSemantics.find(name);
  if (found != mSemantics.end())
    return found->second;
  const OvVertexAttributeSemantic semantic = static_cast<OvVertexAttributeSemantic>(mSemantics.size());
  mSemantics.emplace(name, semantic);
  mNamesById.push_back(name);
  updateEnumFieldManager();
  return semantic;
}

const std::string& OvVertexAttributeSemanticManager::getSemanticName(OvVertexAttributeSemantic semantic) const
{
  std::lock_guard<std::mutex> lock(mMutex);
  if (semantic >= 0 && static_cast<size_t>(semantic) < mNamesById.size())
    return mNamesById[static_cast<size_t>(semantic)];
  return mNamesById[0];
}

unsigned OvVertexAttributeSemanticManager::getNbSemantic() const
{
  std::lock_guard<std::mutex> lock(mMutex);
  return static_cast<unsigned>(mSemantics.size());
}

namespace {

void publishNames(unsigned count, const char** names)
{
  using OvFoundation::OvFieldManager;
  if (OvFieldManager::msInstance == nullptr)
    return;
  OvFieldManager& fields = OvFieldManager::get();
  const std::string identifier = OvVertexAttributeSemanticManager::msSemanticIdentifierName;
  const OvFoundation::OvHolderPtrTable* table = fields.getHolderPtrTableFromIdentifier(identifier);
  // The library start registers the field type once, with the names of that moment; the
  // manager only brings it to the names it adds or drops.
  if (table == nullptr || table->enumerationType == nullptr)
    return;
  // Replacing the enumeration type in place keeps the table that existing fields point to,
  // and replaces it without a report of a second registration.
  OvFoundation::OvEnumerationType* enumeration = const_cast<OvFoundation::OvEnumerationType*>(table->enumerationType);
  *enumeration = OvFoundation::OvEnumerationType(enumeration->getName(), count, names);
}

} // namespace

void OvVertexAttributeSemanticManager::publishBuiltInNames()
{
  publishNames(34, msSemanticNames);
}

void OvVertexAttributeSemanticManager::updateEnumFieldManager()
{
  // Names are only appended to a deque: the strings already listed do not move. Entries of
  // an array are written before the count that shows them is published.
  if (mSemanticNamePointers == nullptr || mSemanticNamePointers->size() >= mSemanticNamePointers->capacity() ||
      mSemanticNamePointers->size() > mNamesById.size()) {
    mNameArrays.emplace_back();
    mSemanticNamePointers = &mNameArrays.back();
    mSemanticNamePointers->reserve(std::max(cNameArrayCapacity, mNamesById.size() * 2));
  }
  for (size_t i = mSemanticNamePointers->size(); i < mNamesById.size(); ++i)
    mSemanticNamePointers->push_back(mNamesById[i].c_str());
  if (this == msSingleton)
    publishNames(static_cast<unsigned>(mSemanticNamePointers->size()), mSemanticNamePointers->data());
}
