/*
 * Animates the vertices of a geometry from key frames. An update evaluates one evaluator for
 * positions and one for normals at the given time, then writes the results straight into the first
 * vertex buffer of the geometry's first primitive. The geometry is reached through the target's
 * attribute, which is dropped when its type is not a geometry. The controller owns both
 * evaluators, can stretch their keys onto another time range, and stores them in a stream as two
 * fields that must be read in the order they were written.
 */
#include "ScenePassPackage/OvShapeDeformationController.h"

#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexAttributeSemanticManager.h"
#include "ResourcePackage/OvVertexBuffer.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

#include <algorithm>
#include <cmath>

namespace OvScene {

namespace {
const char* const cDeformationPositionField = "positionEvaluator";
const char* const cDeformationNormalField = "normalEvaluator";
const char* const cDeformationKeysField = "keyFrames";

// Each key is its time followed by an array of vectors, and an element separator follows each
// element, the last included. A null evaluator still writes its field with an empty array, so the
// layout stays the same and the reader finds the next field where it expects it.
void writeDeformationKeys(OvFoundation::OvStream& stream, const char* field,
                          const OvShapeDeformationController::OvEvaluator* evaluator)
{
  stream.beginField(field);
  stream.beginField(cDeformationKeysField);
  stream.beginArray();
  if (evaluator != nullptr)
    for (const OvShapeDeformationController::OvKey& key : evaluator->getKeyFrames()) {
      stream << key.mTime;
      stream.writeSeparator();
      stream.beginArray();
      for (const OvFoundation::OvVec3<float>& value : key.mValues) {
        stream.writeBeginVectorType();
        stream << value.x;
        stream.writeSeparator();
        stream << value.y;
        stream.writeSeparator();
        stream << value.z;
        stream.writeEndVectorType();
        stream.writeElementSeparator();
      }
      stream.endArray();
      stream.writeElementSeparator();
    }
  stream.endArray();
  stream.endField();
  stream.endField();
}

// A bad element is reported by the stream and not consumed: a loop over an array must see the
// position move, or it would read the same bad element again and again.
bool hasAdvanced(const OvFoundation::OvStream& stream, const std::streampos& before)
{
  // An unreadable position counts as no progress, which ends the caller's loop instead of risking
  // an endless one.
  std::streampos after;
  return stream.getPosition(after) && after != before;
}

// The key frames of the field; an evaluator only when at least one key was read whole.
OvShapeDeformationController::OvEvaluator* readDeformationKeys(OvFoundation::OvStream& stream, const char* field)
{
  // A missing field gives null, which read takes as a reason to keep the evaluator it has.
  if (!stream.readField(field))
    return nullptr;
  std::vector<OvShapeDeformationController::OvKey> keys;
  if (stream.readField(cDeformationKeysField)) {
    if (stream.readArray()) {
      do {
        std::streampos keyStart;
        const bool keyPlaced = stream.getPosition(keyStart);
        OvShapeDeformationController::OvKey key;
        stream >> key.mTime;
        stream.readSeparator();
        // Checked before the key's values are read, so a bad time never produces a key.
        if (!stream.isGood() || !keyPlaced || !hasAdvanced(stream, keyStart))
          break;
        if (stream.readArray()) {
          do {
            std::streampos valueStart;
            const bool valuePlaced = stream.getPosition(valueStart);
            OvFoundation::OvVec3<float> value;
            stream.readBeginVectorType();
            stream >> value.x;
            stream.readSeparator();
            stream >> value.y;
            stream.readSeparator();
            stream >> value.z;
            stream.readEndVectorType();
            // A vector is stored only once its three components and its end have been read, so a
            // partly read one is dropped.
            if (!stream.isGood() || !valuePlaced || !hasAdvanced(stream, valueStart))
              break;
            key.mValues.push_back(value);
          } while (stream.readElementSeparator());
          stream.endArray();
        }
        // A stream that fails inside a key drops that key and ends the loop, but the keys before
        // it are kept: a failure in the third key gives an evaluator with two.
        if (!stream.isGood())
          break;
        keys.push_back(key);
      } while (stream.readElementSeparator());
      stream.endArray();
    }
    stream.endField();
  }
  stream.endField();
  if (keys.empty())
    return nullptr;
  // The caller takes ownership of the new evaluator.
  OvShapeDeformationController::OvEvaluator* evaluator = new OvShapeDeformationController::OvEvaluator;
  evaluator->setKeyFrames(keys);
  return evaluator;
}

// A count of 0 accepts any number of components. Positions ask for exactly 3 floats, while normals
// take any float format, since their writer adapts to the component count.
bool isDeformableArray(const OvGraphics::OvAttributeArray& array, unsigned count)
{
  return array.getAttributeFormat().getBaseType() == OvFoundation::Float &&
         (count == 0 || array.getAttributeFormat().getNbValues() == count);
}
} // namespace

OvShapeDeformationController::OvShapeDeformationController() = default;

// While the base constructor runs, a virtual call cannot reach this class's updateController,
// hence the explicit call in the body.
OvShapeDeformationController::OvShapeDeformationController(OvFoundation::OvObject* target, const std::string& attribute)
  : OvController(target, attribute)
{
  // The base resolved with its own rule; the geometry check is this class's.
  updateController();
}

OvShapeDeformationController::~OvShapeDeformationController()
{
  delete mPositionEvaluator;
  delete mNormalEvaluator;
}

// Takes ownership of both evaluators, and null is allowed for either. Passing the current one
// again keeps it alive, because it is deleted only when the pointer changes. The two must be
// distinct objects, as each is deleted on its own.
void OvShapeDeformationController::setEvaluators(OvEvaluator* positionEvaluator, OvEvaluator* normalEvaluator)
{
  if (positionEvaluator != mPositionEvaluator)
    delete mPositionEvaluator;
  if (normalEvaluator != mNormalEvaluator)
    delete mNormalEvaluator;
  mPositionEvaluator = positionEvaluator;
  mNormalEvaluator = normalEvaluator;
}

void OvShapeDeformationController::updateController()
{
  // The base has to resolve the attribute first, since the check below judges its result.
  OvController::updateController();
  const OvFoundation::OvAttributeInterface* attribute = getAttribute();
  if (attribute == nullptr)
    return;
  const OvFoundation::OvType* valueType = attribute->getValueOvType();
  // Types derived from the geometry type pass as well. Once the attribute is cleared, update does
  // nothing.
  if (valueType == nullptr || !valueType->isA(OvGraphics::OvGeometry::getType()))
    setAttribute(nullptr);
}

// The positions alone define the range, even if the normals' keys reach further; without them it
// is the placeholder from -1 to 1.
OvFoundation::OvVec2<float> OvShapeDeformationController::getTimeRange() const
{
  if (mPositionEvaluator == nullptr)
    return OvFoundation::OvVec2<float>(-1.0f, 1.0f);
  return OvFoundation::OvVec2<float>(mPositionEvaluator->getMinTime(), mPositionEvaluator->getMaxTime());
}

bool OvShapeDeformationController::setTimeRange(const OvFoundation::OvVec2<float>& range)
{
  if (mPositionEvaluator == nullptr || mPositionEvaluator->getNbKeyFrames() < 2)
    return false;
  // Written so that a component that is not a number fails. An end without a finite value
  // has no place for the last key.
  if (!(range.x >= 0.0f && range.y > 0.0f && range.y > range.x) || !std::isfinite(range.y))
    return false;
  const OvFoundation::OvVec2<float> current = getTimeRange();
  const float length = current.y - current.x;
  // Keys sharing one time have no length that a scale could map onto the range.
  if (!(length > 0.0f))
    return false;
  // Each key's distance from the first is scaled, so that the keys span the range asked for
  // wherever they started.
  const float scale = (range.y - range.x) / length;
  // A scale that overflows would turn the first key into no number and the others into
  // infinities; one that underflows to 0 would put every key at one time for good.
  if (!(scale > 0.0f) || !std::isfinite(scale))
    return false;
  // Both evaluators are mapped with the positions' start and scale, so that normals stay in step
  // with positions. With position keys at 2, 4 and 6 and a range of 0 to 1, the scale is 0.25 and
  // the keys move to 0, 0.5 and 1; a normal key at 8 would land at 1.5, outside the range.
  for (OvEvaluator* evaluator : {mPositionEvaluator, mNormalEvaluator}) {
    if (evaluator == nullptr)
      continue;
    for (OvKey& key : evaluator->editKeyFrames())
      key.mTime = (key.mTime - current.x) * scale + range.x;
  }
  return true;
}

void OvShapeDeformationController::update(float time)
{
  // Both evaluators are needed: with positions alone, the shape is not moved at all.
  if (mPositionEvaluator == nullptr || mNormalEvaluator == nullptr || getAttribute() == nullptr)
    return;
  updateGeometry(mPositionEvaluator->evaluate(time), mNormalEvaluator->evaluate(time));
}

void OvShapeDeformationController::updateGeometry(const std::vector<OvFoundation::OvVec3<float>>& positions,
                                                  const std::vector<OvFoundation::OvVec3<float>>& normals)
{
  const OvFoundation::OvAttributeInterface* attribute = getAttribute();
  OvFoundation::OvObject* target = editRealTarget();
  if (attribute == nullptr || target == nullptr)
    return;
  OvFoundation::OvField value;
  // The field gives access to the geometry object itself, which is then changed in place; nothing
  // is assigned back to the attribute.
  if (!attribute->editValue(target, value, 0))
    return;
  OvGraphics::OvGeometry* geometry = dynamic_cast<OvGraphics::OvGeometry*>(value.toOvObject());
  if (geometry == nullptr)
    return;
  // The vertices are about to move, so a bound computed from the old positions would no longer fit
  // the shape.
  geometry->invalidateBound();
  OvGraphics::OvPrimitive* primitive = geometry->getNbPrimitives() > 0 ? geometry->editPrimitive(0) : nullptr;
  OvGraphics::OvVertexBuffer* buffer =
      primitive != nullptr && primitive->getNbVertexBuffers() > 0 ? primitive->editVertexBuffer(0) : nullptr;
  if (buffer == nullptr)
    return;
  const uint32_t nbVertices = buffer->getNbVertices();
  // Remembers whether the lock was taken here: a buffer that someone else had already locked must
  // stay locked when this method ends.
  const bool opened =
      !buffer->isLocked() && buffer->lock(OvGraphics::OvRecordBuffer::OvLockContext(OvGraphics::eWrite));
  OvGraphics::OvVertexAttributeSemanticManager* semantics = OvGraphics::OvVertexAttributeSemanticManager::get();
  // Without a semantic manager, 0 stands for positions and 1 for normals.
  const int32_t positionSemantic = semantics != nullptr ? semantics->addOrRetrieveSemantic("Position") : 0;
  const int32_t normalSemantic = semantics != nullptr ? semantics->addOrRetrieveSemantic("Normal") : 1;
  for (OvGraphics::OvAttributeArray* array : buffer->editAttributeArrays()) {
    if (array == nullptr)
      continue;
    if (array->getSemantic() == positionSemantic) {
      // An unsupported format ends the loop over the arrays, so later ones are not updated, while
      // those already handled keep their new values.
      if (!isDeformableArray(*array, 3)) {
        OvFoundation::OvException::create("OvShapeDeformationDecorator::updateShape() : unsupported VertexFormat in "
                                          "position attribute of the deformable shape.");
        break;
      }
      // The smallest count wins, so neither the evaluated data nor the array is overrun: 100
      // positions for 80 vertices write 80, and 50 positions leave the last 30 vertices as they
      // were.
      const std::size_t n = std::min<std::size_t>({positions.size(), nbVertices, array->getNbElements()});
      for (std::size_t i = 0; i < n; ++i) {
        OvGraphics::OvAttributeArray::OvIterator it = array->getIterator(unsigned(i));
        it.setFloat(positions[i].x, 0);
        it.setFloat(positions[i].y, 1);
        it.setFloat(positions[i].z, 2);
      }
    } else if (array->getSemantic() == normalSemantic) {
      if (!isDeformableArray(*array, 0)) {
        OvFoundation::OvException::create("OvShapeDeformationDecorator::updateShape() : unsupported VertexFormat in "
                                          "normal attribute of the deformable shape.");
        break;
      }
      // A normal array with 2 components receives x and y only; one with 4 keeps its fourth
      // component unchanged.
      const unsigned components = std::min(3u, unsigned(array->getAttributeFormat().getNbValues()));
      // The number of positions limits the normals too, so vertices that get no new position get
      // no new normal either: 50 positions and 80 normals write 50 normals.
      const std::size_t n =
          std::min<std::size_t>({positions.size(), normals.size(), nbVertices, array->getNbElements()});
      for (std::size_t i = 0; i < n; ++i) {
        // Normalised in a copy, because the evaluated normals are passed as const and need not
        // have unit length.
        OvFoundation::OvVec3<float> normal = normals[i];
        normal.normalize();
        OvGraphics::OvAttributeArray::OvIterator it = array->getIterator(unsigned(i));
        const float values[3] = {normal.x, normal.y, normal.z};
        for (unsigned k = 0; k < components; ++k)
          it.setFloat(values[k], k);
      }
    }
  }
  // Closed on every path, a stopped update included: a buffer left locked refuses the next.
  if (opened)
    buffer->unlock();
}

// The order is version, base, positions, normals; read follows the same sequence, so a change to
// one needs the same change in the other.
OvFoundation::OvStream& OvShapeDeformationController::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvController::write(stream);
  writeDeformationKeys(stream, cDeformationPositionField, mPositionEvaluator);
  writeDeformationKeys(stream, cDeformationNormalField, mNormalEvaluator);
  return stream;
}

OvFoundation::OvStream& OvShapeDeformationController::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvController::read(stream);
  // The old evaluator is deleted only once a new one has been built, so a missing or empty field
  // leaves the current keys in use.
  if (OvEvaluator* positions = readDeformationKeys(stream, cDeformationPositionField)) {
    delete mPositionEvaluator;
    mPositionEvaluator = positions;
  }
  if (OvEvaluator* normals = readDeformationKeys(stream, cDeformationNormalField)) {
    delete mNormalEvaluator;
    mNormalEvaluator = normals;
  }
  // Resolves the attribute again now that the base has been read, so that one whose type is not a
  // geometry is dropped before the first update.
  updateController();
  return stream;
}

OV_CLASS_DEFINITION(OvShapeDeformationController, "OvShapeDeformationController", OvController, 0)
{
  block.setFactory();
  // The target and the name of its controlled attribute, as the controller base takes them.
  block.constructor<OvFoundation::OvObject*, const std::string&>();
  block.constructor<>();
}

} // namespace OvScene
