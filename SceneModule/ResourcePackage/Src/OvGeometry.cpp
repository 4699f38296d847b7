/*
 * Keeps an ordered list of primitives, each with a visibility flag, and a bounding box computed
 * from them on demand. Adding a primitive connects its bound signal to the geometry and taking it
 * out disconnects it, so a change in a primitive reaches invalidateBound(), which marks the box
 * stale and emits the geometry's own signal. getBound() evaluates the box again when the geometry
 * or one of its primitives is found stale. An entry can be null after setPrimitive(), so code that
 * walks the list has to test for it. The last part registers the class for scripts and creates the
 * resource manager's geometry pool.
 */
#include "ResourcePackage/OvGeometry.h"
#include "ObjectPackage/OvAssert.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvGeometryLoaderItem.h"
#include "ResourcePackage/OvIntersectedGeometry.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "ResourcePackage/Src/OvReadObject.h"
#include "MathPackage/OvRay.h"
#include "StreamPackage/OvStream.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace OvGraphics;
using OvFoundation::OvStream;

int OvGeometry::msDefaultLoadingPriority = 0;
// A negative index means that there is no pool yet; staticInitialize() fills it in and
// staticFinalize() resets it.
int OvGeometry::msGeometryPoolIndex = -1;

namespace {

typedef OvFoundation::OvSlot0<OvGeometry> OvGeometrySlot;

bool isOutOfRange(double value)
{
  // The largest double counts as out of range because evaluateBound() starts from it: finding it
  // afterwards means that no usable coordinate replaced it. A NaN coordinate ends this way, since
  // std::min and std::max keep the starting value.
  return std::isinf(value) || std::isnan(value) || std::fabs(value) == std::numeric_limits<double>::max();
}

// Scripts and editors reach the primitives by index: an index not below the count fails the
// call instead of reaching the members, which take only indices below it.
bool isPrimitiveIndex(const OvGeometry& geometry, unsigned index)
{
  return index < geometry.getNbPrimitives();
}

} // namespace

OvGeometry::OvGeometry()
  : mBound(new OvFoundation::OvBox<double>)
{
}

OvGeometry::~OvGeometry() = default;

OvGeometry* OvGeometry::create()
{
  OvGeometry* geometry = new OvGeometry;
  if (geometry->getNbReferences() < 0)
    OvGraphicsObjectManager::createObjectInfo(*geometry);
  return geometry;
}

OvGeometry* OvGeometry::cast(OvFoundation::OvObject* object)
{
  // The static cast is reached only after isA() has confirmed the type. A null object or a class
  // type not yet created gives null.
  return object != nullptr && msType != nullptr && object->isA(*msType) ? static_cast<OvGeometry*>(object) : nullptr;
}

const OvGeometry* OvGeometry::cast(const OvFoundation::OvObject* object)
{
  return cast(const_cast<OvFoundation::OvObject*>(object));
}

// ---------------------------------------------------------------------------------------
// Primitives

void OvGeometry::connect(OvPrimitive& primitive)
{
  primitive.editBoundInvalidSignal().connect(OvGeometrySlot(this, &OvGeometry::onPrimitiveBoundInvalid));
}

void OvGeometry::disconnect(OvPrimitive& primitive)
{
  primitive.editBoundInvalidSignal().disconnect(OvGeometrySlot(this, &OvGeometry::onPrimitiveBoundInvalid));
}

void OvGeometry::end(Entry& entry)
{
  if (entry.primitive == nullptr)
    return;
  // Disconnects while the primitive is surely alive, as dropping the reference may destroy it.
  disconnect(*entry.primitive);
  entry.primitive.reset();
}

OvPrimitive* OvGeometry::handBack(Entry& entry)
{
  if (entry.primitive == nullptr)
    return nullptr;
  // The primitive lives on with the caller, so a slot left connected would keep calling this
  // geometry.
  disconnect(*entry.primitive);
  // The caller takes the primitive over unreferenced.
  return entry.primitive.handOver();
}

void OvGeometry::onPrimitiveBoundInvalid()
{
  invalidateBound();
}

// Null is accepted and ignored, so the result is true although nothing was added.
bool OvGeometry::insertPrimitive(OvPrimitive* primitive, unsigned index)
{
  if (primitive == nullptr)
    return true;
  forgetPrimitivesValid();
  mPrimitives.push_back(Entry{primitive, true});
  // The new entry is at the end and is rotated into place: A, B, C plus D at index 1 becomes A, D,
  // B, C. An index at or past the old count leaves it last.
  if (index < mPrimitives.size() - 1)
    std::rotate(mPrimitives.begin() + index, mPrimitives.end() - 1, mPrimitives.end());
  connect(*primitive);
  invalidateBound();
  return true;
}

// Returns the given primitive only when it already sits at that index. An index out of range and a
// completed replacement both return null. A null primitive empties the entry but keeps its place,
// so the other indices do not move.
OvPrimitive* OvGeometry::setPrimitive(OvPrimitive* primitive, unsigned index)
{
  if (index >= mPrimitives.size())
    return nullptr;
  invalidateBound();
  Entry& entry = mPrimitives[index];
  if (entry.primitive == primitive)
    return primitive;
  forgetPrimitivesValid();
  // The old primitive is set aside and released only after the new one is stored and connected.
  Entry old{std::move(entry.primitive), entry.visible};
  // The newcomer starts visible, whatever the flag of the one it replaces.
  entry = Entry{primitive, true};
  if (primitive != nullptr)
    connect(*primitive);
  end(old);
  // Announced a second time because a listener of the first signal may have asked for the bound,
  // which would have validated it with the old primitive.
  invalidateBound();
  return nullptr;
}

OvPrimitive* OvGeometry::removePrimitive(unsigned index, bool destroy)
{
  if (index >= mPrimitives.size())
    return nullptr;
  // Must come before the erase: invalidateBound() does nothing on an empty list, so removing the
  // last primitive would otherwise go unannounced.
  invalidateBound();
  forgetPrimitivesValid();
  Entry removed = std::move(mPrimitives[index]);
  mPrimitives.erase(mPrimitives.begin() + index);
  if (destroy) {
    end(removed);
    invalidateBound();
    return nullptr;
  }
  // The caller becomes responsible for the returned primitive.
  OvPrimitive* primitive = handBack(removed);
  invalidateBound();
  return primitive;
}

OvPrimitive* OvGeometry::removePrimitive(OvPrimitive* primitive, bool destroy)
{
  if (primitive == nullptr)
    return nullptr;
  const int index = getPrimitiveIndex(*primitive);
  return index < 0 ? nullptr : removePrimitive(static_cast<unsigned>(index), destroy);
}

std::vector<OvPrimitive*> OvGeometry::removeAllPrimitives(bool destroy)
{
  // Announced while the list is still filled, as an empty geometry sends no signal.
  invalidateBound();
  std::vector<OvPrimitive*> removed;
  forgetPrimitivesValid();
  std::vector<Entry> entries;
  // The list is emptied first, so code reached while the primitives are released sees a geometry
  // without primitives.
  entries.swap(mPrimitives);
  for (Entry& entry : entries) {
    if (entry.primitive == nullptr)
      continue;
    // Destroyed primitives are not returned, so the result is empty in that case.
    if (destroy)
      end(entry);
    else
      removed.push_back(handBack(entry));
  }
  return removed;
}

// Leaves out invalidateBound(), so a box that was valid stays valid and getBound() goes on
// returning it for the empty geometry.
void OvGeometry::removeAllPrimitivesKeepBound()
{
  forgetPrimitivesValid();
  std::vector<Entry> entries;
  entries.swap(mPrimitives);
  for (Entry& entry : entries)
    end(entry);
}

void OvGeometry::finalize(bool flag)
{
  forgetPrimitivesValid();
  std::vector<Entry> entries;
  entries.swap(mPrimitives);
  // Without the flag the primitives are let go of uncounted, not ended.
  for (Entry& entry : entries)
    if (flag)
      end(entry);
    else
      handBack(entry);
}

OvPrimitive* OvGeometry::editPrimitive(unsigned index)
{
  OV_ASSERT(index < mPrimitives.size(), "OvGeometry::editPrimitive: the index must be below the count");
  // The caller may change the primitive through the returned pointer, so the box is given up in
  // advance.
  invalidateBound();
  return mPrimitives[index].primitive.get();
}

// A linear search by address; a primitive listed twice is reported at its first place, and one not
// listed gives -1.
int OvGeometry::getPrimitiveIndex(const OvPrimitive& primitive) const
{
  for (size_t i = 0; i < mPrimitives.size(); ++i)
    if (mPrimitives[i].primitive == &primitive)
      return static_cast<int>(i);
  return -1;
}

bool OvGeometry::isPrimitiveVisible(const OvPrimitive& primitive) const
{
  const int index = getPrimitiveIndex(primitive);
  // A primitive that is not in the list counts as not visible.
  return index >= 0 && mPrimitives[static_cast<size_t>(index)].visible;
}

// The flag does not touch the bound: evaluateBound(), the ray queries and the triangle count all
// include hidden primitives.
void OvGeometry::setPrimitiveVisible(const OvPrimitive& primitive, bool visible)
{
  const int index = getPrimitiveIndex(primitive);
  if (index >= 0)
    mPrimitives[static_cast<size_t>(index)].visible = visible;
}

bool OvGeometry::isPrimitiveVisible(unsigned index) const
{
  return index < mPrimitives.size() && mPrimitives[index].visible;
}

void OvGeometry::setPrimitiveVisible(unsigned index, bool visible)
{
  if (index < mPrimitives.size())
    mPrimitives[index].visible = visible;
}

unsigned OvGeometry::getNbTriangles() const
{
  unsigned count = 0;
  for (const Entry& entry : mPrimitives)
    if (entry.primitive != nullptr && entry.primitive->getPolygonBuffer() != nullptr)
      count += entry.primitive->getPolygonBuffer()->getNbTriangles();
  return count;
}

unsigned OvGeometry::getSize() const
{
  // Holds the 64-bit size at the largest unsigned value instead of letting it wrap: with 32 bits,
  // 5000000000 bytes are reported as 4294967295.
  return static_cast<unsigned>(std::min<uint64_t>(getResourceSize(), std::numeric_limits<unsigned>::max()));
}

uint64_t OvGeometry::getResourceSize() const
{
  uint64_t size = 0;
  for (const Entry& entry : mPrimitives)
    if (entry.primitive != nullptr)
      size += entry.primitive->getSize();
  return size;
}

void OvGeometry::getSubGraphicsObjects(std::vector<const OvGraphicsObject*>& objects, bool recursive) const
{
  for (const Entry& entry : mPrimitives) {
    if (entry.primitive == nullptr)
      continue;
    // A primitive is listed before its own sub-objects.
    objects.push_back(entry.primitive.get());
    if (recursive)
      entry.primitive->getSubGraphicsObjects(objects, true);
  }
}

// ---------------------------------------------------------------------------------------
// Bound

unsigned OvGeometry::rayIntersect(const OvFoundation::OvRay<double>& ray, std::vector<OvIntersected*>& hits,
                                  const OvIntersectionContext& context) const
{
  // Works on a copy, so the default hit factory does not leak into the caller's context.
  OvIntersectionContext query = context;
  if (query.createIntersected == nullptr)
    query.createIntersected = &OvIntersectedGeometry::create;
  // Hits already in the vector belong to earlier queries; only those from this position on are
  // sorted, trimmed or tagged.
  const std::size_t first = hits.size();
  unsigned total = 0;
  // An entry emptied by a null replacement has nothing to hit.
  for (const Entry& entry : mPrimitives)
    if (entry.primitive != nullptr)
      total += entry.primitive->rayIntersect(ray, hits, query);
  if (total == 0)
    return 0;
  // Several primitives may each have added a hit, so just the one sorted first is kept and the
  // others are deleted. The returned total is not lowered by this.
  if (context.isNearestOnly() && hits.size() > first + 1) {
    std::sort(hits.begin() + static_cast<std::ptrdiff_t>(first), hits.end(), OvIntersectionSorter());
    for (std::size_t i = first + 1; i < hits.size(); ++i)
      delete hits[i];
    hits.resize(first + 1);
  }
  // A factory supplied by the caller may create hits of another type; those are left without a
  // geometry.
  for (std::size_t i = first; i < hits.size(); ++i)
    if (OvIntersectedGeometry* hit = OvIntersectedGeometry::cast(hits[i]))
      hit->setGeometry(this);
  return total;
}

double OvGeometry::rayIntersect(const OvFoundation::OvRay<double>& ray, bool backFaceCulled) const
{
  const OvIntersectionContext context(backFaceCulled, true, nullptr, false, false);
  std::vector<OvIntersected*> hits;
  rayIntersect(ray, hits, context);
  // -1 stands for no hit.
  if (hits.empty())
    return -1.0;
  // The hits were allocated for this call, so the distance is read before they are all deleted.
  const double distance = hits.front()->getDistance();
  for (OvIntersected* hit : hits)
    delete hit;
  return distance;
}

void OvGeometry::invalidateBound()
{
  // An empty geometry keeps its box and stays silent, so methods that empty the list call this
  // beforehand.
  if (mPrimitives.empty())
    return;
  mBoundValid = false;
  mBoundInvalidSignal();
}

bool OvGeometry::isBoundValid() const
{
  if (!mBoundValid)
    return false;
  // Read before the primitives are asked: a box going stale meanwhile leaves an older count.
  const uint64_t staleCount = OvPrimitive::getMinMaxStaleCount();
  // The count is shared by all primitives. If it was 12 when these were last found valid and is
  // still 12, none can have gone stale and the walk is skipped; at 13 each one is asked again.
  if (mPrimitivesValidAt == staleCount)
    return true;
  for (const Entry& entry : mPrimitives)
    if (entry.primitive != nullptr && !entry.primitive->isMinMaxVertexPositionValid())
      return false;
  // Stored only after the whole list passed; an early return above leaves the old mark, so the
  // next call checks again.
  mPrimitivesValidAt = staleCount;
  return true;
}

const OvFoundation::OvVolume<double>& OvGeometry::getBound() const
{
  // isBoundValid's first answer, read here without the call: the box is kept and no primitive
  // went stale since the primitives were last found valid.
  const bool knownValid = mBoundValid && mPrimitivesValidAt == OvPrimitive::getMinMaxStaleCount();
  if (!knownValid && !isBoundValid()) {
    evaluateBound();
    validateBound();
  }
  // Refers to the one box the geometry owns, so its content changes with the next evaluation.
  return *mBound;
}

void OvGeometry::evaluateBound() const
{
  // Starts from an inverted box, so the first finite corner replaces it: a primitive from 1 to 4
  // on x turns the pair (largest, -largest) into (1, 4).
  const double largest = std::numeric_limits<double>::max();
  OvFoundation::OvVec3<double> minimum(largest, largest, largest);
  OvFoundation::OvVec3<double> maximum(-largest, -largest, -largest);
  bool found = false;
  for (const Entry& entry : mPrimitives) {
    const OvPrimitive* primitive = entry.primitive.get();
    // Primitives that are null, invalid or without a position attribute add nothing to the box.
    if (primitive == nullptr || !primitive->isValid())
      continue;
    const OvVertexBuffer* buffer = primitive->getVertexBuffer(0);
    const OvVertexFormat* format = buffer != nullptr ? buffer->getVertexFormat() : nullptr;
    if (format == nullptr || format->getPositionAttributeId() == -1)
      continue;
    const OvFoundation::OvVec3<double>& low = primitive->getMinVertexPosition();
    const OvFoundation::OvVec3<double>& high = primitive->getMaxVertexPosition();
    minimum = OvFoundation::OvVec3<double>(std::min(minimum.x, low.x), std::min(minimum.y, low.y),
                                           std::min(minimum.z, low.z));
    maximum = OvFoundation::OvVec3<double>(std::max(maximum.x, high.x), std::max(maximum.y, high.y),
                                           std::max(maximum.z, high.z));
    found = true;
  }
  // A box with both corners at the origin is treated like no box at all, so a geometry whose only
  // point is the origin has a null bound.
  const bool allZero = minimum.x == 0.0 && minimum.y == 0.0 && minimum.z == 0.0 && maximum.x == 0.0 &&
                       maximum.y == 0.0 && maximum.z == 0.0;
  if (!found || allZero) {
    mBound->setNull();
    return;
  }
  // One unusable coordinate makes the whole box infinite, not just its axis.
  if (isOutOfRange(minimum.x) || isOutOfRange(minimum.y) || isOutOfRange(minimum.z) || isOutOfRange(maximum.x) ||
      isOutOfRange(maximum.y) || isOutOfRange(maximum.z)) {
    mBound->setInfinite();
    return;
  }
  mBound->setMinMax(minimum, maximum);
}

// ---------------------------------------------------------------------------------------
// Swap

void OvGeometry::swap(OvGeometry& other)
{
  if (&other == this)
    return;
  // A list that the exchange leaves empty is invalidated while it still holds its
  // primitives, as a removal does: once empty, the geometry would keep its old box and its
  // shapes would not hear of the change.
  if (other.mPrimitives.empty())
    invalidateBound();
  if (mPrimitives.empty())
    other.invalidateBound();
  // The entries move as a whole, so the visibility flags go with their primitives.
  mPrimitives.swap(other.mPrimitives);
  // The remembered stale counts describe the lists held before the exchange.
  forgetPrimitivesValid();
  other.forgetPrimitivesValid();
  // The slots are bound to a geometry, not to the list, so each primitive has to be moved over to
  // its new holder's slot.
  for (const Entry& entry : mPrimitives)
    if (entry.primitive != nullptr) {
      other.disconnect(*entry.primitive);
      connect(*entry.primitive);
    }
  for (const Entry& entry : other.mPrimitives)
    if (entry.primitive != nullptr) {
      disconnect(*entry.primitive);
      other.connect(*entry.primitive);
    }
  invalidateBound();
  other.invalidateBound();
}

// ---------------------------------------------------------------------------------------
// Stream

OvStream& OvGeometry::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField("primitives");
  stream.beginArray();
  for (const Entry& entry : mPrimitives) {
    // The visibility flag is not written, so primitives read back start visible.
    stream.writeObject(entry.primitive.get());
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  return stream;
}

OvStream& OvGeometry::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  // The present primitives go before the field is looked for, so a stream without it leaves the
  // geometry empty.
  removeAllPrimitives(true);
  if (!stream.readField("primitives"))
    return stream;
  if (stream.readArray()) {
    do {
      std::streampos before;
      const bool hasPosition = stream.getPosition(before);
      const Detail::OvReadObject read = Detail::readFieldObject(stream, &OvPrimitive::getType());
      // The largest index appends, which keeps the stored order.
      if (OvPrimitive* primitive = OvPrimitive::cast(read.object))
        insertPrimitive(primitive, std::numeric_limits<unsigned>::max());
      else
        Detail::disposeReadObject(stream, read);
      std::streampos after;
      // A reader that consumed nothing would loop for ever.
      if (!stream.isGood() || (hasPosition && stream.getPosition(after) && after == before))
        break;
    } while (stream.readElementSeparator());
    stream.endArray();
  }
  stream.endField();
  return stream;
}

// ---------------------------------------------------------------------------------------
// Class

OvFoundation::OvObject* OvGeometry::loadGeometryInCache(const OvFoundation::OvURL& url)
{
  OvResourceManager* manager = OvResourceManager::get();
  // Without a manager or a pool there is no cache to load into, and null is returned.
  if (manager == nullptr || msGeometryPoolIndex < 0)
    return nullptr;
  return manager->insert(url, static_cast<unsigned>(msGeometryPoolIndex));
}

void OvGeometry::staticInitialize()
{
  OvResourceManager* manager = OvResourceManager::get();
  // A pool already created is kept, so running this again does not add another.
  if (manager != nullptr && msGeometryPoolIndex < 0)
    msGeometryPoolIndex = manager->createNewPool(OvGeometryLoaderItem::getType());
  // Lets a load by URL for this type go through the geometry pool.
  msType->setLoadObjectFromURLMethod(&OvGeometry::loadGeometryInCache);
}

void OvGeometry::staticFinalize()
{
  // With the index reset, loadGeometryInCache() returns null until a new pool is created.
  msGeometryPoolIndex = -1;
}

OV_CLASS_TYPE_DEFINITION(OvGeometry, "OvGeometry", OvResourceCacheData, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", static_cast<OvGeometry* (*)()>(&OvGeometry::create));
  block.staticMethod("getGeometryPoolIndex", &OvGeometry::getGeometryPoolIndex);
  block.staticMethod("getDefaultLoadingPriority", &OvGeometry::getDefaultLoadingPriority);
  block.staticMethod("setDefaultLoadingPriority", &OvGeometry::setDefaultLoadingPriority);
  const OvFoundation::OvMethod* getNbPrimitives = block.method("getNbPrimitives", &OvGeometry::getNbPrimitives);
  const OvFoundation::OvMethod* setPrimitive = block.method("setPrimitive", &OvGeometry::setPrimitive);
  // This accessor and the edit one take only indices below the count, hence the guard;
  // setPrimitive() and removePrimitive() check the index themselves.
  const OvFoundation::OvMethod* getPrimitive = block.guardedAdaptedMethod(
      "getPrimitive", +[](const OvGeometry& geometry, unsigned index) { return geometry.getPrimitive(index); },
      &isPrimitiveIndex);
  const OvFoundation::OvMethod* editPrimitive = block.guardedAdaptedMethod(
      "editPrimitive", +[](OvGeometry& geometry, unsigned index) { return geometry.editPrimitive(index); },
      &isPrimitiveIndex);
  const OvFoundation::OvMethod* insertPrimitive = block.method("insertPrimitive", &OvGeometry::insertPrimitive);
  const OvFoundation::OvMethod* removePrimitive = block.method(
      "removePrimitive", static_cast<OvPrimitive* (OvGeometry::*)(unsigned, bool)>(&OvGeometry::removePrimitive));
  block.method("removeAllPrimitives", &OvGeometry::removeAllPrimitives);
  block.method("setPrimitiveVisible",
               static_cast<void (OvGeometry::*)(unsigned, bool)>(&OvGeometry::setPrimitiveVisible));
  block.method("isPrimitiveVisible",
               static_cast<bool (OvGeometry::*)(unsigned) const>(&OvGeometry::isPrimitiveVisible));
  block.method("getBound", &OvGeometry::getBound);
  block.method("isBoundValid", &OvGeometry::isBoundValid);
  block.method("getNbTriangles", &OvGeometry::getNbTriangles);
  block.method("getSize", &OvGeometry::getSize);
  block.method("swap", &OvGeometry::swap);
  // Groups the accessors registered above as one container, which is why their method pointers
  // were kept.
  block.container("Primitives", getPrimitive, setPrimitive, editPrimitive, getNbPrimitives, insertPrimitive,
                  removePrimitive);
  staticInitialize();
  // A geometry's bound signal is open to editors (access 2); the buffers' keep access 1.
  block.signal("boundInvalidSignal", &OvGeometry::mBoundInvalidSignal, OvFoundation::eAccessReadWrite);
}

void OvGeometry::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
}

void OvGeometry::finalizeClass()
{
  if (!leaveClassState())
    return;
  // The pool index is reset before the type is finalized, the reverse of the order in which they
  // were set up.
  staticFinalize();
  finalizeType();
}
