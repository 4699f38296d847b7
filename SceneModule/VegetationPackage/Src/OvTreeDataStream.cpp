#include "VegetationPackage/OvTreeData.h"

#include "FieldPackage/OvFieldStreamForm.h"
#include "StreamPackage/OvK3Stream.h"
#include "StreamPackage/OvK4Stream.h"
#include "StreamPackage/OvStream.h"
#include "ObjectPackage/OvError.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace OvScene {

namespace {

using OvFoundation::OvStream;

template <class T> void writeField(OvStream& stream, const char* name, const T& value)
{
  stream.beginField(name);
  stream << value;
  stream.endField();
}

template <class T> void readField(OvStream& stream, const char* name, T& value)
{
  if (!stream.readField(name))
    return;
  stream >> value;
  stream.endField();
}

void writeObjectField(OvStream& stream, const char* name, const OvFoundation::OvObject* object)
{
  stream.beginField(name);
  stream.writeObject(object);
  stream.endField();
}

// True when the stream made the object it just handed out for this field (rather than
// finding one it had read before, which belongs to its first holder).
bool isLastObjectNew(const OvStream& stream)
{
  if (const OvFoundation::OvK3Stream* k3 = dynamic_cast<const OvFoundation::OvK3Stream*>(&stream))
    return k3->isLastObjectNew();
  if (const OvFoundation::OvK4Stream* k4 = dynamic_cast<const OvFoundation::OvK4Stream*>(&stream))
    return k4->isLastObjectNew();
  return false;
}

// Whether an array that readArray opened holds a first element: the K4 streams open empty
// arrays too, and answer the question before each element; the K3 streams open only arrays
// that have one.
bool hasFirstElement(OvStream& stream)
{
  if (dynamic_cast<const OvFoundation::OvK4Stream*>(&stream) != nullptr)
    return stream.readElementSeparator();
  return true;
}

// Reads the elements of an array that readArray opened, each through `readOne`, while the
// stream says another follows. An element that moves the stream on by nothing (no field of
// the record there, which the text streams would offer again and again) ends the array and
// is taken back through `dropLast`; so is one the file ends in (the stream reported its end),
// whose fields past the end would otherwise be invented from defaults.
template <class ReadOne, class DropLast> void readElements(OvStream& stream, ReadOne readOne, DropLast dropLast)
{
  if (!hasFirstElement(stream))
    return;
  bool more = true;
  while (more && stream.isGood()) {
    std::streampos before;
    const bool positioned = stream.getPosition(before);
    readOne();
    std::streampos after;
    if (!stream.isGood() || (positioned && stream.getPosition(after) && after == before)) {
      dropLast();
      return;
    }
    more = stream.readElementSeparator();
  }
}

// An object field into a counted pointer: the object the stream makes or finds, or null. An
// object of another class is refused (the pointer keeps null) and, when the stream made it
// for this field, ended.
template <class T>
void readObjectField(OvStream& stream, const char* name, OvGraphics::OvGraphicsObjectPointer<T>& pointer)
{
  if (!stream.readField(name))
    return;
  OvFoundation::OvObject* object = stream.createObject(&T::getType());
  T* typed = dynamic_cast<T*>(object);
  if (typed == nullptr && object != nullptr && isLastObjectNew(stream)) {
    if (OvFoundation::OvK3Stream* k3 = dynamic_cast<OvFoundation::OvK3Stream*>(&stream))
      k3->forgetObject(object);
    object->destroy();
  }
  pointer.reset(typed);
  stream.endField();
}

template <class T>
void writeCountedArray(OvStream& stream, const char* countName, const char* arrayName, const std::vector<T>& values)
{
  writeField(stream, countName, uint32_t(values.size()));
  stream.beginField(arrayName);
  stream.beginArray();
  for (const T& value : values) {
    stream << value;
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
}

// The count (0 when its field is missing), then the elements while the array has any: the
// sequence, emptied first in any case, keeps at most the count of them. Elements past the
// count are read and dropped, so that the stream stays on the fields that follow.
template <class T>
void readCountedArray(OvStream& stream, const char* countName, const char* arrayName, std::vector<T>& values)
{
  uint32_t count = 0;
  readField(stream, countName, count);
  values.clear();
  if (!stream.readField(arrayName))
    return;
  if (stream.readArray()) {
    size_t read = 0;
    readElements(
        stream,
        [&]() {
          T value{};
          stream >> value;
          if (++read <= count)
            values.push_back(value);
        },
        [&]() {
          if (read-- <= count)
            values.pop_back();
        });
    stream.endArray();
  }
  stream.endField();
}

void writeLevels(OvStream& stream, const char* name, const OvTreeData::LODContainer& levels)
{
  stream.beginField(name);
  stream.beginArray();
  for (const OvTreeData::DrawDataLevel& level : levels) {
    stream.beginArray();
    for (const OvTreeData::ST_DrawData& drawData : level) {
      stream << drawData;
      stream.writeElementSeparator();
    }
    stream.endArray();
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
}

// Empties the levels, then reads them; a level stored as an empty array is not kept.
void readLevels(OvStream& stream, const char* name, OvTreeData::LODContainer& levels)
{
  levels.clear();
  if (!stream.readField(name))
    return;
  if (stream.readArray()) {
    bool kept = false;
    readElements(
        stream,
        [&]() {
          OvTreeData::DrawDataLevel level;
          if (stream.readArray()) {
            readElements(
                stream,
                [&]() {
                  level.emplace_back();
                  stream >> level.back();
                },
                [&]() { level.pop_back(); });
            stream.endArray();
          }
          kept = !level.empty();
          if (kept)
            levels.push_back(std::move(level));
        },
        [&]() {
          if (kept)
            levels.pop_back();
        });
    stream.endArray();
  }
  stream.endField();
}

bool allFinite(const std::vector<float>& values)
{
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// Whether every number of a billboard record that reaches the quads' vertices is finite.
bool isFiniteRecord(const OvTreeData::ST_VBillboardsData& record)
{
  return std::isfinite(record.mWidth) && std::isfinite(record.mTopCoord) && std::isfinite(record.mBottomCoord) &&
         allFinite(record.mTexCoords);
}

bool isFiniteRecord(const OvTreeData::ST_HBillboardsData& record)
{
  for (const OvFoundation::OvVec3<float>& c : record.mCoords)
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z))
      return false;
  for (const OvFoundation::OvVec2<float>& t : record.mTexCoords)
    if (!std::isfinite(t.x) || !std::isfinite(t.y))
      return false;
  return allFinite(record.mTexCoordsShader);
}

// Reads a billboard record over a copy of the one held (a missing field keeps its value) and
// takes it unless a number of it is not finite: such a record would draw its quad nowhere; it
// is reported and the one held stays.
template <class Record> void readBillboards(OvStream& stream, const char* name, const char* what, Record& held)
{
  if (!stream.readField(name))
    return;
  Record record = held;
  stream >> record;
  stream.endField();
  if (isFiniteRecord(record)) {
    held = record;
    return;
  }
  OvFoundation::OvError::create(std::string("OvTreeData::read => The ") + what +
                                    " hold a number that is not finite; the tree data keeps the ones it had",
                                OvFoundation::OvError::eWarning);
}

} // namespace

OvStream& operator<<(OvStream& stream, const OvTreeData::ST_Material& record)
{
  writeField(stream, "MaterialLightScalar", record.mLightScalar);
  writeField(stream, "MaterialAlphaScalar", record.mAlphaScalar);
  writeField(stream, "MaterialAmbientContrast", record.mAmbientContrast);
  writeField(stream, "MaterialTransmissionShadow", record.mTransmissionShadow);
  writeField(stream, "MaterialTransmissionViewDependence", record.mTransmissionViewDependence);
  writeObjectField(stream, "MaterialShader", record.getShader());
  return stream;
}

OvStream& operator>>(OvStream& stream, OvTreeData::ST_Material& record)
{
  readField(stream, "MaterialLightScalar", record.mLightScalar);
  readField(stream, "MaterialAlphaScalar", record.mAlphaScalar);
  readField(stream, "MaterialAmbientContrast", record.mAmbientContrast);
  readField(stream, "MaterialTransmissionShadow", record.mTransmissionShadow);
  readField(stream, "MaterialTransmissionViewDependence", record.mTransmissionViewDependence);
  readObjectField(stream, "MaterialShader", record.mShader);
  return stream;
}

OvStream& operator<<(OvStream& stream, const OvTreeData::ST_DrawData& record)
{
  writeField(stream, "DrawDataMaterialId", record.mMaterialIndex);
  writeObjectField(stream, "DrawDataPrimitive", record.getPrimitive());
  return stream;
}

OvStream& operator>>(OvStream& stream, OvTreeData::ST_DrawData& record)
{
  readField(stream, "DrawDataMaterialId", record.mMaterialIndex);
  readObjectField(stream, "DrawDataPrimitive", record.mPrimitive);
  return stream;
}

OvStream& operator<<(OvStream& stream, const OvTreeData::ST_VBillboardsData& record)
{
  writeField(stream, "VBillboadDataHasVBillboard", record.mHasVBillboards);
  writeField(stream, "VBillboadDataMaterialId", record.mMaterialIndex);
  writeField(stream, "VBillboadDataNbBillboards", record.mNbBillboards);
  writeField(stream, "VBillboadDataWidth", record.mWidth);
  writeField(stream, "VBillboadDataTopCoord", record.mTopCoord);
  writeField(stream, "VBillboadDataBottomCoord", record.mBottomCoord);
  writeCountedArray(stream, "VBillboadDataTexCoordsCount", "VBillboadDataTexCoords", record.mTexCoords);
  writeObjectField(stream, "VBillboadDataPrimitive", record.mPrimitive.getPointer());
  return stream;
}

OvStream& operator>>(OvStream& stream, OvTreeData::ST_VBillboardsData& record)
{
  readField(stream, "VBillboadDataHasVBillboard", record.mHasVBillboards);
  readField(stream, "VBillboadDataMaterialId", record.mMaterialIndex);
  readField(stream, "VBillboadDataNbBillboards", record.mNbBillboards);
  readField(stream, "VBillboadDataWidth", record.mWidth);
  readField(stream, "VBillboadDataTopCoord", record.mTopCoord);
  readField(stream, "VBillboadDataBottomCoord", record.mBottomCoord);
  readCountedArray(stream, "VBillboadDataTexCoordsCount", "VBillboadDataTexCoords", record.mTexCoords);
  readObjectField(stream, "VBillboadDataPrimitive", record.mPrimitive);
  return stream;
}

OvStream& operator<<(OvStream& stream, const OvTreeData::ST_HBillboardsData& record)
{
  writeField(stream, "HBillboadDataHasHBillboard", record.mHasHBillboard);
  writeField(stream, "HBillboadDataMaterialId", record.mMaterialIndex);
  writeCountedArray(stream, "HBillboadDataCoordsCount", "HBillboadDataCoords", record.mCoords);
  writeCountedArray(stream, "HBillboadDataTexCoordsCount", "HBillboadDataTexCoords", record.mTexCoords);
  writeCountedArray(stream, "HBillboadDataTexCoordsShaderCount", "HBillboadDataTexCoordsShader",
                    record.mTexCoordsShader);
  writeObjectField(stream, "HVBillboadDataPrimitive", record.mPrimitive.getPointer());
  return stream;
}

OvStream& operator>>(OvStream& stream, OvTreeData::ST_HBillboardsData& record)
{
  readField(stream, "HBillboadDataHasHBillboard", record.mHasHBillboard);
  readField(stream, "HBillboadDataMaterialId", record.mMaterialIndex);
  readCountedArray(stream, "HBillboadDataCoordsCount", "HBillboadDataCoords", record.mCoords);
  readCountedArray(stream, "HBillboadDataTexCoordsCount", "HBillboadDataTexCoords", record.mTexCoords);
  readCountedArray(stream, "HBillboadDataTexCoordsShaderCount", "HBillboadDataTexCoordsShader",
                   record.mTexCoordsShader);
  readObjectField(stream, "HVBillboadDataPrimitive", record.mPrimitive);
  return stream;
}

OvStream& OvTreeData::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvObject::write(stream);
  writeField(stream, "URL", mURL);
  stream.beginField("Bound");
  stream << mBound.getCenter();
  stream.writeSeparator();
  stream << mBound.getSize();
  stream.endField();
  writeField(stream, "3DStart", mLOD3DStart);
  writeField(stream, "3DEnd", mLOD3DEnd);
  writeField(stream, "BillboardStart", mLODBillboardStart);
  writeField(stream, "BillboardEnd", mLODBillboardEnd);
  writeField(stream, "HideDistance", mLODHide);
  stream.beginField("Materials");
  stream.beginArray();
  for (const ST_Material& material : mMaterials) {
    stream << material;
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  writeLevels(stream, "cBranchLODs", mBranchLODs);
  writeLevels(stream, "cFrondLODs", mFrondLODs);
  // The leaf-mesh levels follow under the same name as the fronds'.
  writeLevels(stream, "cFrondLODs", mLeafMeshLODs);
  stream.beginField("VBillboardsData");
  stream << mVBillboards;
  stream.endField();
  stream.beginField("HBillboardsData");
  stream << mHBillboard;
  stream.endField();
  return stream;
}

OvStream& OvTreeData::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvObject::read(stream);
  readField(stream, "URL", mURL);
  if (stream.readField("Bound")) {
    OvFoundation::OvVec3<double> center;
    OvFoundation::OvVec3<double> size;
    stream >> center;
    stream.readSeparator();
    stream >> size;
    stream.endField();
    // A bound that is not finite would reach every culling test and the bounds of the nodes
    // above a tree: it is reported and the bound held stays.
    const bool finite = std::isfinite(center.x) && std::isfinite(center.y) && std::isfinite(center.z) &&
                        std::isfinite(size.x) && std::isfinite(size.y) && std::isfinite(size.z);
    if (finite) {
      mBound.setCenter(center);
      mBound.setSize(size);
    } else {
      OvFoundation::OvError::create(
          "OvTreeData::read => The bound holds a number that is not finite; the tree data keeps the one it had",
          OvFoundation::OvError::eWarning);
    }
  }
  // Through the setters, which refuse (and report) a distance that is not a finite number and
  // keep the one held.
  double distance = mLOD3DStart;
  readField(stream, "3DStart", distance);
  setLOD3DStartDistance(distance);
  distance = mLOD3DEnd;
  readField(stream, "3DEnd", distance);
  setLOD3DEndDistance(distance);
  distance = mLODBillboardStart;
  readField(stream, "BillboardStart", distance);
  setLODBillBoardStartDistance(distance);
  distance = mLODBillboardEnd;
  readField(stream, "BillboardEnd", distance);
  setLODBillBoardEndDistance(distance);
  distance = mLODHide;
  readField(stream, "HideDistance", distance);
  setLODHideDistance(distance);
  mMaterials.clear();
  if (stream.readField("Materials")) {
    if (stream.readArray()) {
      readElements(
          stream,
          [&]() {
            mMaterials.emplace_back();
            stream >> mMaterials.back();
          },
          [&]() { mMaterials.pop_back(); });
      stream.endArray();
    }
    stream.endField();
  }
  readLevels(stream, "cBranchLODs", mBranchLODs);
  readLevels(stream, "cFrondLODs", mFrondLODs);
  readLevels(stream, "cFrondLODs", mLeafMeshLODs);
  readBillboards(stream, "VBillboardsData", "vertical billboards", mVBillboards);
  readBillboards(stream, "HBillboardsData", "horizontal billboards", mHBillboard);
  return stream;
}

} // namespace OvScene
