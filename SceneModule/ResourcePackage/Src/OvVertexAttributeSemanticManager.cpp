/*
 * Maintains one shared table that turns vertex attribute semantic names into integer values and
 * back, starting from the built-in names and growing when a new name is requested. Class
 * initialization creates the shared instance and class finalization deletes it. Lookups and
 * additions lock the mutex of the instance they use. A name added to the shared instance causes
 * the names to be published again, so the published field type keeps up with the table.
 */
#include "ResourcePackage/OvVertexAttributeSemanticManager.h"

#include "ResourcePackage/OvAttributeFormat.h"

using namespace OvGraphics;

OvVertexAttributeSemanticManager* OvVertexAttributeSemanticManager::msSingleton = nullptr;

// The size is repeated as a literal in the constructor, so both numbers must change together when
// a built-in name is added or removed.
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
  : mNames(msSemanticNames, 34, msSemanticIdentifierName, cNameArrayCapacity)
{
}

OvSemanticNames OvVertexAttributeSemanticManager::copyNames(const OvVertexAttributeSemanticManager& other)
{
  std::lock_guard<std::mutex> lock(other.mMutex);
  // The returned copy is built before the lock is released, so a concurrent
  // addOrRetrieveSemantic() cannot change the names halfway through. The copy constructor needs
  // this helper because its initializer list has no place to hold a lock.
  return other.mNames;
}

OvVertexAttributeSemanticManager::OvVertexAttributeSemanticManager(const OvVertexAttributeSemanticManager& other)
  : OvFoundation::OvObject(other)
  , mNames(copyNames(other))
{
}

OvVertexAttributeSemanticManager::~OvVertexAttributeSemanticManager()
{
  // The field type outlives the manager: it must not keep names that go with it.
  if (this == msSingleton)
    mNames.publishBuiltInNames();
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
  // Reverses the order of initializeClass(): the instance goes first, because its destructor still
  // publishes names.
  staticFinalize();
  finalizeType();
}

void OvVertexAttributeSemanticManager::staticInitialize()
{
  if (msSingleton != nullptr)
    return;
  msSingleton = new OvVertexAttributeSemanticManager;
  // The instance is already reachable through msSingleton here, so publishing takes its mutex just
  // as a later addition does.
  std::lock_guard<std::mutex> lock(msSingleton->mMutex);
  msSingleton->mNames.publish();
}

void OvVertexAttributeSemanticManager::staticFinalize()
{
  // The delete must come before the pointer is cleared, because the destructor compares itself
  // with msSingleton to decide whether to publish the built-in names again.
  delete msSingleton;
  msSingleton = nullptr;
}

OvVertexAttributeSemanticManager::OvVertexAttributeSemantic
OvVertexAttributeSemanticManager::addOrRetrieveSemantic(const std::string& name)
{
  std::lock_guard<std::mutex> lock(mMutex);
  // The count taken before and after shows whether the name was new. Going from 34 to 35 triggers
  // a publish, while a known name leaves 34 and costs only the lookup.
  const unsigned before = mNames.getNbNames();
  const OvVertexAttributeSemantic semantic = static_cast<OvVertexAttributeSemantic>(mNames.addOrRetrieve(name));
  if (this == msSingleton && mNames.getNbNames() != before)
    mNames.publish();
  return semantic;
}

const std::string& OvVertexAttributeSemanticManager::getSemanticName(OvVertexAttributeSemantic semantic) const
{
  std::lock_guard<std::mutex> lock(mMutex);
  // A negative semantic is looked up as 0, since a plain cast would turn -1 into 4294967295.
  return mNames.getName(semantic >= 0 ? static_cast<uint32_t>(semantic) : 0u);
}

unsigned OvVertexAttributeSemanticManager::getNbSemantic() const
{
  std::lock_guard<std::mutex> lock(mMutex);
  return mNames.getNbNames();
}
