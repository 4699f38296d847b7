#include "ResourcePackage/OvVertexAttributeSemanticManager.h"

#include "ResourcePackage/OvAttributeFormat.h"

using namespace OvGraphics;

OvVertexAttributeSemanticManager* OvVertexAttributeSemanticManager::msSingleton = nullptr;

const char* OvVertexAttributeSemanticManager::msSemanticNames[34] = {
    "Position",      "Normal",        "Color",         "EdgeFlag",      "TextureCoord0", "TextureCoord1",
    "TextureCoord2", "TextureCoord3", "TextureCoord4", "TextureCoord5", "TextureCoord6", "TextureCoord7",
    "Weight",        "MatrixIndex",   "User0",         "User1",         "User2",         "User3",
    "User4",         "User5",         "User6",         "User7",         "User8",         "User9",
    "User10",        "User11",        "User12",        "User13",        "User14",        "User15",
    "Spare",         "Tangent",       "Binormal",      "SkinningWeight"};

OvVertexAttributeSemanticManager::OvVertexAttributeSemanticManager()
{
  for (int32_t i = 0; i < 34; ++i) {
    mSemantics.emplace(msSemanticNames[i], i);
    mNamesById.push_back(msSemanticNames[i]);
  }
  updateEnumFieldManager();
}

OvVertexAttributeSemanticManager::OvVertexAttributeSemanticManager(const OvVertexAttributeSemanticManager& other)
  : OvFoundation::OvObject(other)
{
  std::lock_guard<std::mutex> lock(other.mMutex);
  mSemantics = other.mSemantics;
  mNamesById = other.mNamesById;
  updateEnumFieldManager();
}

OvVertexAttributeSemanticManager::~OvVertexAttributeSemanticManager() = default;

void OvVertexAttributeSemanticManager::staticInitialize()
{
  if (msSingleton == nullptr)
    msSingleton = new OvVertexAttributeSemanticManager;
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

void OvVertexAttributeSemanticManager::updateEnumFieldManager()
{
  // Names are only appended to a deque: the strings already listed do not move.
  mSemanticNamePointers.clear();
  for (const std::string& name : mNamesById)
    mSemanticNamePointers.push_back(name.c_str());
}
