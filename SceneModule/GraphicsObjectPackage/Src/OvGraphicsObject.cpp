/*
 * Gives graphics objects their common base behaviour: a reference count, an optional record with
 * name and URL, usage policies with a version number, and an end that takes place on the main
 * thread. Name and URL live in a record allocated on first write, so reading them costs no
 * allocation. Usage changes pass through the changeUsage helpers, which mark the usage modified,
 * raise the version and, for the creation policy, let OvGraphicsObjectManager create or destroy
 * the device resource. Cloning and comparison both go through the binary stream, so they see what
 * a class writes there.
 */
#include "GraphicsObjectPackage/OvGraphicsObject.h"

#include "GraphicsObjectPackage/OvDeferredDestroyer.h"
#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "SystemPackage/OvMemoryBuffer.h"
#include "StreamPackage/OvStream.h"
#include "SystemPackage/OvThread.h"

#include <cstring>

using namespace OvGraphics;
using OvFoundation::OvStream;

void OvGraphicsObject::OvDeviceUsage::setPriority(float priority)
{
  // The negated test also catches NaN, for which the comparison is false, so NaN is stored as 0
  // and does not reach the cast below.
  if (!(priority > 0.0f))
    priority = 0.0f;
  else if (priority > 1.0f)
    priority = 1.0f;
  // The cast drops the fraction: 1.0 gives 255 and 0.5 gives 127, from 127.5. The clamp above
  // keeps the product within 8 bits.
  mPriority = static_cast<uint8_t>(priority * 255.0f);
}

void OvGraphicsObject::OvDeviceUsage::write(OvStream& stream) const
{
  // read() takes the three values back in this order with a separator between them, so the two
  // methods must change together.
  stream.writeEnum(static_cast<uint32_t>(getCreationPolicy()), gCreationPolicyNames);
  stream.writeSeparator();
  // The memory policy is not persisted: every stored record says "Local".
  stream.writeEnum(0, gSharingPolicyNames);
  stream.writeSeparator();
  stream << getPriority();
}

void OvGraphicsObject::OvDeviceUsage::read(OvStream& stream)
{
  uint32_t creation = 0;
  // An unknown name or an index past the table leaves the creation policy as it was.
  if (stream.readEnum(gCreationPolicyNames, 5, creation) && creation < 5)
    setCreationPolicy(static_cast<OvCreationPolicy>(creation));
  stream.readSeparator();
  uint32_t ignored = 0;
  // The value is consumed only to bring the stream to the priority; the memory policy of this
  // usage stays untouched.
  stream.readEnum(gSharingPolicyNames, 3, ignored);
  stream.readSeparator();
  float priority = getPriority();
  stream >> priority;
  // Going through setPriority clamps whatever number the stream held.
  setPriority(priority);
  setModified(true);
}

OvGraphicsObject::OvGraphicsObject()
  : mDeviceObject(cInvalidDeviceObject)
  , mObjectInfo(nullptr)
  , mVersion(0)
  , mReferences(0)
  , mHasRecord(false)
{
}

// A copy takes the OvObject part alone. Handle, record, version and count start afresh, so the two
// objects do not free the same record or claim the same device handle, and name and URL do not
// follow.
OvGraphicsObject::OvGraphicsObject(const OvGraphicsObject& other)
  : OvFoundation::OvObject(other)
  , mDeviceObject(cInvalidDeviceObject)
  , mObjectInfo(nullptr)
  , mVersion(0)
  , mReferences(0)
  , mHasRecord(false)
{
}

OvGraphicsObject::~OvGraphicsObject()
{
  delete mObjectInfo;
}

void OvGraphicsObject::setDeviceObject(uint32_t handle) const
{
  mDeviceObject = handle;
  // Storing a valid handle clears the modified mark of the usage; forgetting the handle leaves the
  // mark as it stands.
  if (handle != cInvalidDeviceObject)
    resetIsUsageModified();
}

OvGraphicsObjectManager::OvObjectInfo& OvGraphicsObject::getObjectInfo() const
{
  noteRecord();
  // The record is made on first request and belongs to this object, whose destructor frees it.
  if (mObjectInfo == nullptr)
    mObjectInfo = new OvGraphicsObjectManager::OvObjectInfo;
  return *mObjectInfo;
}

void OvGraphicsObject::addReference() const
{
  noteRecord();
  mReferences.fetch_add(1, std::memory_order_acq_rel);
}

// Reaching zero ends nothing here: the object lives on until destroy() is called.
void OvGraphicsObject::removeReference() const
{
  noteRecord();
  mReferences.fetch_sub(1, std::memory_order_acq_rel);
}

void OvGraphicsObject::holdWhileRead(bool hold) const
{
  // Only the count moves: whoever reads the object takes it, or ends it, afterwards (the
  // base's release never ends an object, where a class's own may).
  if (hold)
    addReference();
  else
    OvGraphicsObject::removeReference();
}

int32_t OvGraphicsObject::getNbReferences() const
{
  // -1 tells an object without a record from one whose count is zero. The acquire load of the flag
  // pairs with the release store in createObjectInfo, so a reader that sees the flag also sees the
  // count reset before it.
  return mHasRecord.load(std::memory_order_acquire) ? mReferences.load(std::memory_order_acquire) : -1;
}

void OvGraphicsObject::destroy(bool flag)
{
  // Both 0 and -1 pass, so an object without a record can be destroyed too. A held object is left
  // alone without any message.
  if (getNbReferences() >= 1)
    return;
  if (!OvFoundation::OvThread::areThreadIDEqual(OvFoundation::OvThread::getCurrentThreadID(),
                                                OvFoundation::OvThread::getMainThreadID())) {
    OvDeferredDestroyer* destroyer = OvDeferredDestroyer::get();
    if (destroyer != nullptr)
      destroyer->deleteLater(this);
    else
      OvGraphicsError::create(OvFoundation::OvError::eNormal,
                              "OvGraphicsObject::destroy() : No resource manager to destroy the object on the main "
                              "thread; it is kept.",
                              OvGraphicsError::eCore, nullptr);
    return;
  }
  // Listeners hear of the end first, while the object is still complete.
  modifiedSignal(this, OvFoundation::eObjectDestroyRequested, std::string(), 0);
  setCreationPolicy(eNever);
  // The manager is looked up by the object's type, so this must run before finalize and the
  // delete.
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
  finalize(flag);
  // Neither this method nor its caller may touch the object after this.
  delete this;
}

void OvGraphicsObject::getSubGraphicsObjects(std::vector<const OvGraphicsObject*>&, bool) const {}

OvGraphicsObject* OvGraphicsObject::clone() const
{
  // The type is the dynamic one, so cloning through a base pointer keeps the class.
  OvFoundation::OvObject* created = OvFoundation::OvObject::create(getObjectType());
  OvGraphicsObject* copy = dynamic_cast<OvGraphicsObject*>(created);
  // A dynamic_cast of null is null, so a failed creation and a type that is no graphics object
  // both end here; in the second case the stray object is destroyed first.
  if (copy == nullptr) {
    if (created != nullptr)
      created->destroy();
    return nullptr;
  }
  OvFoundation::OvMemoryBuffer buffer;
  {
    // The inner scope ends the writing stream before the buffer is rewound for the reading one.
    OvFoundation::OvK3BinaryStream stream(&buffer);
    stream.writeObjectOperator(*this);
  }
  buffer.pubseekpos(0, std::ios_base::in);
  {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    stream.readObjectOperator(*copy);
  }
  return copy;
}

const std::string& OvGraphicsObject::getName() const
{
  // The returned reference must outlive the call, so objects without a record share this static
  // string.
  static const std::string empty;
  return mObjectInfo != nullptr ? mObjectInfo->name : empty;
}

void OvGraphicsObject::setName(const std::string& name)
{
  getObjectInfo().name = name;
}

const OvFoundation::OvURL& OvGraphicsObject::getURL() const
{
  static const OvFoundation::OvURL empty;
  return mObjectInfo != nullptr ? mObjectInfo->url : empty;
}

void OvGraphicsObject::setURL(const OvFoundation::OvURL& url)
{
  getObjectInfo().url = url;
}

OvCreationPolicy OvGraphicsObject::getUsedCreationPolicy() const
{
  const OvCreationPolicy policy = getCreationPolicy();
  // Default is replaced by the manager's own default. Without a manager, Default itself comes
  // back, and callers must be ready for it.
  if (policy == eDefaultCreation && OvGraphicsObjectManager::get() != nullptr)
    return OvGraphicsObjectManager::get()->getDefaultCreationPolicy();
  return policy;
}

OvMemoryPolicy OvGraphicsObject::getUsedMemoryPolicy() const
{
  const OvMemoryPolicy policy = getMemoryPolicy();
  if (policy == eDefaultMemory && OvGraphicsObjectManager::get() != nullptr)
    return OvGraphicsObjectManager::get()->getDefaultMemoryPolicy();
  return policy;
}

void OvGraphicsObject::reloadDeviceObject()
{
  const OvCreationPolicy used = getUsedCreationPolicy();
  if (used == eUserManaged)
    return;
  // The step through Never makes the second call a real change, since changeUsageCreationPolicy
  // returns at once when the policy equals the current one.
  setCreationPolicy(eNever);
  setCreationPolicy(used);
}

void OvGraphicsObject::removeFromGraphicsDevices() const
{
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

namespace {

std::string binaryForm(const OvGraphicsObject& object)
{
  OvFoundation::OvMemoryBuffer buffer;
  {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    stream.writeObjectOperator(object);
  }
  // The size is given explicitly because binary data may hold zero bytes, which would cut a plain
  // C string short.
  return std::string(buffer.getBuffer(), static_cast<size_t>(buffer.getSize()));
}

} // namespace

bool OvGraphicsObject::operator==(const OvGraphicsObject& other) const
{
  if (this == &other)
    return true;
  return binaryForm(*this) == binaryForm(other);
}

void OvGraphicsObject::changeUsageCreationPolicy(OvDeviceUsage& usage, OvCreationPolicy policy)
{
  const OvCreationPolicy old = usage.getCreationPolicy();
  if (old == policy)
    return;
  // The usage holds the new policy before the manager acts. The old one is passed along because
  // leaving UserManaged is handled differently there.
  usage.setCreationPolicy(policy);
  usage.setModified(true);
  incrementVersion();
  if (OvGraphicsObjectManager::get() != nullptr)
    OvGraphicsObjectManager::get()->changeCreationPolicy(*this, old, policy);
}

void OvGraphicsObject::changeUsageMemoryPolicy(OvDeviceUsage& usage, OvMemoryPolicy policy)
{
  if (usage.getMemoryPolicy() == policy)
    return;
  usage.setMemoryPolicy(policy);
  usage.setModified(true);
  incrementVersion();
}

void OvGraphicsObject::changeUsagePriority(OvDeviceUsage& usage, float priority)
{
  // The comparison is made on a changed copy, after rounding to 8 bits: going from 0.5 to 0.501
  // stores 127 both times, so neither the version nor the modified mark moves.
  OvDeviceUsage changed = usage;
  changed.setPriority(priority);
  if (changed.getPriority() == usage.getPriority())
    return;
  usage.setPriority(priority);
  usage.setModified(true);
  incrementVersion();
}

void OvGraphicsObject::changeUsageInherited(OvDeviceUsage& usage, bool inherited)
{
  if (usage.isInherited() == inherited)
    return;
  usage.setInherited(inherited);
  usage.setModified(true);
  incrementVersion();
}

OV_CLASS_DEFINITION(OvGraphicsObject, "OvGraphicsObject", OvFoundation::OvObject, 0)
{
  const OvFoundation::OvMethod* getNbReferences = block.method("getNbReferences", &OvGraphicsObject::getNbReferences);
  const OvFoundation::OvMethod* setURL = block.method("setURL", &OvGraphicsObject::setURL);
  const OvFoundation::OvMethod* getURL = block.method("getURL", &OvGraphicsObject::getURL);
  const OvFoundation::OvMethod* setCreationPolicy =
      block.method("setCreationPolicy", &OvGraphicsObject::setCreationPolicy);
  const OvFoundation::OvMethod* getCreationPolicy =
      block.method("getCreationPolicy", &OvGraphicsObject::getCreationPolicy);
  // Without a setter the count can be read through the attribute but not written.
  block.attribute("References", getNbReferences, nullptr);
  block.attribute("URL", getURL, setURL);
  block.attribute("CreationPolicy", getCreationPolicy, setCreationPolicy);
}
