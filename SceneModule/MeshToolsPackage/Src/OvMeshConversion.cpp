/*
 * Converts meshes to primitives and primitives back to meshes. Both createPrimitive functions go
 * to convert(), which chooses the attributes and calls build() once for an interleaved buffer or
 * once per attribute for separate buffers. In the other direction createMesh() reads the indices
 * and polygon ranges, then sends the attributes of each accepted vertex buffer through
 * readAttribute(), which turns their components into floats. A primitive has one index list for
 * all its attributes, so the mesh read back gets the same indices for points, normals, texture
 * coordinates and colours. Positions are required on the way back; the other attributes are
 * optional.
 */
#include "MeshToolsPackage/OvMeshConversion.h"

#include "ObjectPackage/OvException.h"
#include "ResourcePackage/OvAttributeFormat.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "ResourcePackage/Src/OvIndexValue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace OvGraphics {

using OvFoundation::OvBaseType;
using OvFoundation::OvColor;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;

namespace {

typedef OvGraphics::OvMesh_<float> Mesh;

// Means that build() chooses the index type. It has to be tested before the type comparison there,
// because as a plain number it is greater than the chosen type and would force 32-bit indices.
const unsigned int cAutomaticIndexType = 0xFFFFFFFFu;
// The largest user space an S attribute of UInt8 components can name.
const unsigned int cMaxUserSpace = 255;

// Asks a one-component attribute for its size, so the byte sizes come from the same class that
// describes the vertex layout.
unsigned sizeOfBaseType(OvBaseType type)
{
  return OvAttributeFormat(OvAttributeFormat::ePosition, type, 1, false).getElementSize();
}

void destroy(OvGraphicsObject* object)
{
  if (object != nullptr)
    object->destroy(true);
}

// The index bytes of the mesh's tessellated indices in the given type; false for a type of
// another size than 1, 2, 4 or 8 bytes.
std::vector<unsigned char> indexBytes(const std::vector<uint32_t>& indices, unsigned size)
{
  std::vector<unsigned char> bytes(indices.size() * size);
  for (size_t i = 0; i < indices.size(); ++i) {
    // Widened to 64 bits so that the last branch has eight bytes to copy. That branch takes
    // whatever size is not 1, 2 or 4, so the caller must let only 1, 2, 4 and 8 through.
    const uint64_t value = indices[i];
    unsigned char* out = bytes.data() + i * size;
    if (size == 1) {
      out[0] = uint8_t(value);
    } else if (size == 2) {
      const uint16_t v = uint16_t(value);
      // memcpy puts no alignment demand on the byte buffer and writes the value in the machine's
      // own byte order.
      std::memcpy(out, &v, 2);
    } else if (size == 4) {
      const uint32_t v = uint32_t(value);
      std::memcpy(out, &v, 4);
    } else {
      std::memcpy(out, &value, 8);
    }
  }
  return bytes;
}

// False when the positions' build stops on a set without range type: the primitive keeps what
// it had.
template <class T>
bool build(const OvGraphics::OvMesh_<T>& mesh, unsigned int mask, OvPrimitive& primitive, unsigned int indexType)
{
  typedef OvGraphics::OvMesh_<T> M;
  // The component count of the user space attribute is stored in a uint8_t further down, where 256
  // would turn into 0. Only this attribute is dropped; the others in the mask are still built.
  if ((mask & M::eContainsUserSpaces) != 0 && mesh.getUserSpace() > cMaxUserSpace) {
    OvFoundation::OvException::create("OvGraphics::createPrimitive : User space of more than 255 bytes not supported, "
                                      "it is left out.");
    mask &= ~unsigned(M::eContainsUserSpaces);
  }
  std::vector<unsigned char> bytes;
  mesh.computeVertices(bytes, mask);
  // No vertex bytes means nothing to add. The result is true, so convert() goes on with the next
  // attribute.
  if (bytes.empty())
    return true;
  // The format describes the packed bytes of computeVertices(), so the order of these tests is
  // part of the layout. With points, normals and texture coordinates chosen, a vertex takes 12 +
  // 12 + 8 = 32 bytes.
  std::vector<OvAttributeFormat> attributes;
  if ((mask & M::eContainsPoints) != 0)
    attributes.emplace_back(OvAttributeFormat::ePosition, OvFoundation::Float, 3, false);
  if ((mask & M::eContainsNormals) != 0)
    attributes.emplace_back(OvAttributeFormat::eNormal, OvFoundation::Float, 3, false);
  if ((mask & M::eContainsTextureCoordinates) != 0)
    attributes.emplace_back(OvAttributeFormat::eTextureCoord0, OvFoundation::Float, 2, false);
  if ((mask & M::eContainsColors) != 0)
    attributes.emplace_back(OvAttributeFormat::eColor, OvFoundation::Float, 4, false);
  if ((mask & M::eContainsUserSpaces) != 0 && mesh.getUserSpace() > 0)
    attributes.emplace_back(OvAttributeFormat::eSpare, OvFoundation::UInt8, uint8_t(mesh.getUserSpace()), false);
  OvVertexFormat* format = OvVertexFormat::create(attributes);
  if (format == nullptr)
    return true;
  OvVertexBuffer* vertices = OvVertexBuffer::create(format, 0, true);
  if (vertices == nullptr)
    return true;
  vertices->addVertices(bytes.data(), mesh.getNbVertices());
  // Without positions the buffer just joins those the primitive has. Indices and polygons belong
  // to the build that carries the positions, which is why convert() runs that one first.
  if ((mask & M::eContainsPoints) == 0) {
    primitive.insertVertexBuffer(vertices, 0xFFFFFFFFu);
    return true;
  }
  const unsigned int n = mesh.getNbVertices();
  // The narrowest type for the vertex count: 255 vertices give UInt8, 256 give UInt16 and 65536
  // give UInt32. The greatest index is one less than the count, so it fits.
  unsigned int type = n <= 255 ? OvFoundation::UInt8 : (n <= 65535 ? OvFoundation::UInt16 : OvFoundation::UInt32);
  // The caller can raise the type but not lower it. The comparison is between the numeric values
  // of OvBaseType, so it depends on the order of that enumeration.
  if (indexType != cAutomaticIndexType && indexType > type)
    type = indexType;
  // Index buffers hold at most 32-bit indices: a wider type asked for gives those.
  if (type > OvFoundation::UInt32)
    type = OvFoundation::UInt32;
  OvIndexBuffer* indices = OvIndexBuffer::create(OvBaseType(type), 0, true);
  if (indices == nullptr) {
    destroy(vertices);
    return true;
  }
  const unsigned size = indices->getIndexSize();
  const std::vector<uint32_t>& source = mesh.getTesselatedIndices();
  // Keeps indexBytes() to the sizes it handles. A mesh without indices leaves the index buffer
  // empty.
  if (!source.empty() && (size == 1 || size == 2 || size == 4 || size == 8)) {
    const std::vector<unsigned char> packed = indexBytes(source, size);
    indices->addIndices(packed.data(), uint32_t(source.size()));
  }
  OvPolygonBuffer* polygons = OvPolygonBuffer::create();
  // The ranges are laid end to end and the start stored in the set is not used: sets of 6 and 4
  // indices give ranges starting at 0 and 6.
  uint32_t start = 0;
  for (const typename M::OvPolygonSet& set : mesh.getTesselatedPolygons()) {
    // This test stands before the first change to the primitive. Destroying the three new objects
    // is therefore enough to leave its former content in place.
    if (set.mType > M::eQuadStrip) {
      destroy(vertices);
      destroy(indices);
      destroy(polygons);
      return false;
    }
    const uint32_t count = set.getNbIndices();
    // The cast carries the number over unchanged, so both enumerations must give the same value to
    // each type up to eQuadStrip.
    polygons->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::OvPolygonType(set.mType), start, count),
                                      0xFFFFFFFFu);
    start += count;
  }
  // A refill: the vertex buffers of the former content name vertices that are gone. The new
  // positions take the first place, the other attributes of this conversion follow them.
  for (unsigned i = primitive.getNbVertexBuffers(); i-- > 1;)
    primitive.removeVertexBuffer(i, true);
  primitive.setVertexBuffer(vertices);
  primitive.setIndexBuffer(indices);
  primitive.setPolygonBuffer(polygons);
  return true;
}

// Fills the given primitive, or a new one when it is null, and returns it even if no attribute was
// built. Culling and face mode are set in both cases, so a reused primitive loses its former
// settings.
template <class T>
OvPrimitive* convert(const OvGraphics::OvMesh_<T>& mesh, const OvVertexFormat* format, OvPrimitive* primitive,
                     unsigned int indexType, bool interleaved)
{
  typedef OvGraphics::OvMesh_<T> M;
  if (primitive == nullptr)
    primitive = OvPrimitive::create();
  primitive->setCullMode(OvPrimitive::eDisabled);
  primitive->setFaceMode(OvPrimitive::eCounterclockwise);
  // Mesh bits in build order with the attribute type each one names.
  static const struct
  {
    unsigned int bit;
    OvAttributeFormat::OvAttributeType type;
  } bits[5] = {{M::eContainsPoints, OvAttributeFormat::ePosition},
               {M::eContainsNormals, OvAttributeFormat::eNormal},
               {M::eContainsTextureCoordinates, OvAttributeFormat::eTextureCoord0},
               {M::eContainsColors, OvAttributeFormat::eColor},
               {M::eContainsUserSpaces, OvAttributeFormat::eSpare}};
  unsigned int chosen = 0;
  for (const auto& entry : bits) {
    // A null format asks for all five attributes. Otherwise bit number entry.type of the
    // activations must be set. The mesh must contain the attribute as well, so asking for colours
    // that it lacks adds nothing.
    const bool wanted = format == nullptr || (format->getAttributeActivations() & (1u << entry.type)) != 0;
    if (wanted && mesh.contains(entry.bit))
      chosen |= entry.bit;
  }
  if (interleaved) {
    if (chosen != 0)
      build(mesh, chosen, *primitive, indexType);
  } else {
    // The positions come first: when they cannot be built, no other attribute is added to
    // the former content.
    for (const auto& entry : bits)
      if ((chosen & entry.bit) != 0 && !build(mesh, entry.bit, *primitive, indexType))
        break;
  }
  return primitive;
}

// Reads one index of the given type as 32 bits. Integer types go through
// IndexValue::readInteger(); Float and Double are handled here, and a type that neither part
// handles reads as 0.
uint32_t readIndex(const unsigned char* at, OvBaseType type)
{
  uint32_t index = 0;
  if (IndexValue::readInteger(at, type, index))
    return index;
  if (type != OvFoundation::Float && type != OvFoundation::Double)
    return 0;
  double v;
  if (type == OvFoundation::Float) {
    float f;
    std::memcpy(&f, at, 4);
    v = f;
  } else {
    std::memcpy(&v, at, 8);
  }
  // Negative and NaN values name no vertex: they read as 0, as do values past 32 bits.
  if (!(v >= 0.0) || v >= 4294967296.0)
    return 0;
  // Drops the fraction, so 2.9 names vertex 2. The range test above has to come first, since
  // converting a double outside the range of uint32_t is undefined in C++.
  return uint32_t(v);
}

// Returns the plain number without scaling it to 0..1; colours are scaled by readAttribute().
// Values are copied with memcpy because a component may stand at an unaligned address. Large
// integers lose their lowest digits in a float: 16777217 becomes 16777216.
float readComponent(const unsigned char* at, OvBaseType type)
{
  switch (type) {
  case OvFoundation::Int:
  case OvFoundation::Int32: {
    int32_t v;
    std::memcpy(&v, at, 4);
    return float(v);
  }
  case OvFoundation::UInt:
  case OvFoundation::UInt32: {
    uint32_t v;
    std::memcpy(&v, at, 4);
    return float(v);
  }
  case OvFoundation::Char:
  case OvFoundation::Int8:
    // The cast to int8_t restores the sign: the byte 0xFF gives -1 here and 255 in the unsigned
    // case below.
    return float(int8_t(at[0]));
  case OvFoundation::Byte:
  case OvFoundation::Boolean:
  case OvFoundation::UInt8:
    return float(at[0]);
  case OvFoundation::Int16: {
    int16_t v;
    std::memcpy(&v, at, 2);
    return float(v);
  }
  case OvFoundation::UInt16: {
    uint16_t v;
    std::memcpy(&v, at, 2);
    return float(v);
  }
  case OvFoundation::Int64: {
    int64_t v;
    std::memcpy(&v, at, 8);
    return float(v);
  }
  case OvFoundation::UInt64: {
    uint64_t v;
    std::memcpy(&v, at, 8);
    return float(v);
  }
  case OvFoundation::Float: {
    float v;
    std::memcpy(&v, at, 4);
    return v;
  }
  case OvFoundation::Double: {
    double v;
    std::memcpy(&v, at, 8);
    return float(v);
  }
  }
  return 0.0f;
}

// The value that stands for 1 in a colour of the type; 1 for floating-point types.
double colorScale(OvBaseType type)
{
  switch (type) {
  case OvFoundation::Byte:
  case OvFoundation::UInt8:
    return 255.0;
  case OvFoundation::Char:
  case OvFoundation::Int8:
    return 127.0;
  case OvFoundation::Int16:
    return 32767.0;
  case OvFoundation::UInt16:
    return 65535.0;
  case OvFoundation::Int:
  case OvFoundation::Int32:
    return 2147483647.0;
  case OvFoundation::UInt:
  case OvFoundation::UInt32:
    return 4294967295.0;
  case OvFoundation::Int64:
    return 9223372036854775807.0;
  case OvFoundation::UInt64:
    return 18446744073709551615.0;
  default:
    return 1.0;
  }
}

// Boolean is excluded together with the floating-point types, so a colour component stored as 1
// stays 1 without scaling.
bool isIntegerType(OvBaseType type)
{
  return type != OvFoundation::Float && type != OvFoundation::Double && type != OvFoundation::Boolean;
}

// False when the positions cannot be read. Another attribute that cannot be read is left out
// of the mesh, its bit clear: an attribute named without values would be read past its end.
bool readAttribute(const OvVertexBuffer& vertices, const OvAttributeFormat& attribute, unsigned offset, Mesh& mesh)
{
  const unsigned count = attribute.getNbValues();
  const OvBaseType type = attribute.getBaseType();
  const unsigned componentSize = sizeOfBaseType(type);
  const uint32_t n = vertices.getNbVertices();
  // The address is the start of the vertex plus the attribute's offset plus the components before
  // this one. For float normals behind float positions, y stands at 12 + 4 = 16 bytes.
  auto component = [&](uint32_t v, unsigned c) {
    return readComponent(vertices.getVertex(v) + offset + c * componentSize, type);
  };
  const char* const rejected = "OvGraphics::createMesh : Error in algorithm, this format should have been rejected";
  switch (attribute.getAttributeType()) {
  case OvAttributeFormat::ePosition: {
    std::vector<OvVec3<float>> points;
    // Positions with two components lie in the plane z = 0. Another count than 2 or 3 makes
    // createMesh() give up the whole mesh.
    if (count == 2 || count == 3) {
      points.reserve(n);
      for (uint32_t v = 0; v < n; ++v)
        points.emplace_back(component(v, 0), component(v, 1), count == 3 ? component(v, 2) : 0.0f);
    } else {
      OvFoundation::OvException::create(rejected);
      return false;
    }
    mesh.setPoints(points);
    mesh.containsPoints(true);
    break;
  }
  case OvAttributeFormat::eNormal: {
    std::vector<OvVec3<float>> normals;
    if (count == 3) {
      normals.reserve(n);
      for (uint32_t v = 0; v < n; ++v)
        normals.emplace_back(component(v, 0), component(v, 1), component(v, 2));
    } else {
      // The break leaves the normals bit clear, so normals in a later vertex buffer can still fill
      // it. Colours and texture coordinates below behave alike.
      OvFoundation::OvException::create(rejected);
      break;
    }
    mesh.setNormals(normals);
    mesh.containsNormals(true);
    break;
  }
  case OvAttributeFormat::eColor: {
    std::vector<OvColor> colors;
    if (count == 3 || count == 4) {
      // Integer components scale to 0..1 by their type's maximum.
      const float scale = isIntegerType(type) ? float(1.0 / colorScale(type)) : 1.0f;
      colors.reserve(n);
      for (uint32_t v = 0; v < n; ++v)
        colors.emplace_back(component(v, 0) * scale, component(v, 1) * scale, component(v, 2) * scale,
                            count == 4 ? component(v, 3) * scale : 1.0f);
    } else {
      OvFoundation::OvException::create(rejected);
      break;
    }
    mesh.setColors(colors);
    mesh.containsColors(true);
    break;
  }
  case OvAttributeFormat::eTextureCoord0: {
    std::vector<OvVec2<float>> coordinates;
    if (count == 2) {
      coordinates.reserve(n);
      for (uint32_t v = 0; v < n; ++v)
        coordinates.emplace_back(component(v, 0), component(v, 1));
    } else {
      OvFoundation::OvException::create(rejected);
      break;
    }
    mesh.setTextureCoordinates(coordinates);
    mesh.containsTextureCoordinates(true);
    break;
  }
  default:
    // An unsupported attribute is reported and passed over. The result stays true, so createMesh()
    // moves on to the next one.
    OvFoundation::OvException::create("OvGraphics::createMesh : Skipping attribute array not supported.");
    break;
  }
  return true;
}

// The mesh bit that an attribute type read back fills; 0 for the types a mesh does not hold.
unsigned meshBitOf(OvAttributeFormat::OvAttributeType type)
{
  switch (type) {
  case OvAttributeFormat::ePosition:
    return Mesh::eContainsPoints;
  case OvAttributeFormat::eNormal:
    return Mesh::eContainsNormals;
  case OvAttributeFormat::eColor:
    return Mesh::eContainsColors;
  case OvAttributeFormat::eTextureCoord0:
    return Mesh::eContainsTextureCoordinates;
  default:
    // With 0 the caller's test for an attribute already read does not apply, and readAttribute()
    // gets to report the unsupported type.
    return 0;
  }
}

// Both convertPolygons() functions use this check, so a type number past eQuadStrip ends up as
// points in either direction instead of passing through as an invalid enumerator.
OvPolygonIndexRange::OvPolygonType toRangeType(uint32_t type)
{
  if (type <= OvPolygonIndexRange::eQuadStrip)
    return OvPolygonIndexRange::OvPolygonType(type);
  OvFoundation::OvException::create("OvGraphics::convertPolygons : Unknown type from polygon, assuming points.");
  return OvPolygonIndexRange::ePoints;
}

} // namespace

OvPrimitive* createPrimitive(const OvGraphics::OvMesh_<float>& mesh, const OvVertexFormat* format,
                             OvPrimitive* primitive, unsigned int indexType, bool interleaved)
{
  return convert(mesh, format, primitive, indexType, interleaved);
}

OvPrimitive* createPrimitived(const OvGraphics::OvMesh_<double>& mesh, const OvVertexFormat* format,
                              OvPrimitive* primitive, unsigned int indexType, bool interleaved)
{
  return convert(mesh, format, primitive, indexType, interleaved);
}

// Returns a mesh allocated with new, which passes to the caller, or null when the primitive lacks
// a first vertex buffer, an index buffer or a polygon buffer, or when its content cannot be read.
OvGraphics::OvMesh_<float>* createMesh(const OvPrimitive* primitive)
{
  if (primitive == nullptr || primitive->getVertexBuffer(0) == nullptr || primitive->getIndexBuffer() == nullptr ||
      primitive->getPolygonBuffer() == nullptr)
    return nullptr;
  const OvIndexBuffer& indexBuffer = *primitive->getIndexBuffer();
  const OvBaseType indexType = indexBuffer.getIndexFormat().getBaseType();
  std::vector<uint32_t> indices(indexBuffer.getNbIndices());
  for (uint32_t i = 0; i < indexBuffer.getNbIndices(); ++i)
    indices[i] = readIndex(indexBuffer.getIndice(i), indexType);
  // A mesh whose corners name points it does not hold cannot be flattened or drawn.
  const uint32_t nbVertices = primitive->getVertexBuffer(0)->getNbVertices();
  // With 4 vertices, index 3 is the last one accepted. The test runs before the mesh is allocated,
  // so this return has nothing to delete.
  if (std::any_of(indices.begin(), indices.end(), [nbVertices](uint32_t index) { return index >= nbVertices; })) {
    OvFoundation::OvException::create("OvGraphics::createMesh : An index names a vertex the primitive does not hold.");
    return nullptr;
  }
  Mesh* mesh = new Mesh;
  const OvPolygonBuffer& polygons = *primitive->getPolygonBuffer();
  std::vector<Mesh::OvPolygonSet> sets(polygons.getNbPolygonIndexRanges());
  for (unsigned i = 0; i < polygons.getNbPolygonIndexRanges(); ++i)
    convertPolygons(polygons.getPolygonIndexRange(i), sets[i]);
  mesh->setPolygons(sets);

  mesh->setPointsIndices(indices);

  // Every vertex buffer: positions, normals, colours and texture coordinates may stand in
  // buffers of their own, which hold as many vertices as the first.
  for (unsigned b = 0; b < primitive->getNbVertexBuffers(); ++b) {
    const OvVertexBuffer* vertices = primitive->getVertexBuffer(b);
    const OvVertexFormat* format = vertices != nullptr ? vertices->getVertexFormat() : nullptr;
    if (format == nullptr)
      continue;
    // The indices were checked against the first buffer's count only, and they serve all
    // attributes. Data from a shorter buffer would be indexed past its end.
    if (vertices->getNbVertices() != nbVertices) {
      OvFoundation::OvException::create("OvGraphics::createMesh : Skipping a vertex buffer whose vertex count differs "
                                        "from the first one's.");
      continue;
    }
    // The byte offset of the current attribute within a vertex, which starts again at 0 for each
    // buffer.
    unsigned offset = 0;
    for (unsigned i = 0; i < format->getNbAttributes(); ++i) {
      const OvAttributeFormat& attribute = format->getAttribute(i);
      const unsigned bit = meshBitOf(attribute.getAttributeType());
      // The first array read for an attribute wins. A second one, in the same buffer or a later
      // one, is reported and not read.
      if (bit != 0 && mesh->contains(bit)) {
        OvFoundation::OvException::create("OvGraphics::createMesh : Skipping an attribute array read from an earlier "
                                          "vertex buffer.");
      } else if (!readAttribute(*vertices, attribute, offset, *mesh)) {
        delete mesh;
        return nullptr;
      }
      // The offset grows for skipped attributes too, since their bytes still lie in the vertex.
      // After a float position and a float normal the next attribute starts at 24.
      offset += attribute.getElementSize();
    }
  }
  if (!mesh->contains(Mesh::eContainsPoints)) {
    OvFoundation::OvException::create("OvGraphics::createMesh : The primitive has no positions.");
    delete mesh;
    return nullptr;
  }
  // Index lists are set only for attributes that were read, so the mesh has no indices into an
  // empty array.
  if (mesh->contains(Mesh::eContainsNormals))
    mesh->setNormalsIndices(indices);
  if (mesh->contains(Mesh::eContainsTextureCoordinates))
    mesh->setTextureCoordinatesIndices(indices);
  if (mesh->contains(Mesh::eContainsColors))
    mesh->setColorsIndices(indices);
  return mesh;
}

// The start index is taken from the set as it stands, unlike in build(), which counts the starts
// itself.
void convertPolygons(const OvGraphics::OvMesh_<float>::OvPolygonSet& set, OvPolygonIndexRange& range)
{
  range.setPolygonType(toRangeType(set.mType));
  range.setNbIndices(set.getNbIndices());
  range.setStartIndex(set.mStartIndex);
}

void convertPolygons(const OvPolygonIndexRange& range, OvGraphics::OvMesh_<float>::OvPolygonSet& set)
{
  // The type differs from the range's own only when toRangeType() replaced it. In that case a
  // range of 12 indices counts as 12 points, as its polygon count belongs to the former type.
  const OvPolygonIndexRange::OvPolygonType type = toRangeType(range.getPolygonType());
  set.mType = Mesh::OvPolygonType(type);
  set.mStartIndex = range.getStartIndex();
  // A range taken as points counts its indices as points.
  set.mNumber = type == range.getPolygonType() ? range.getNbPolygons() : range.getNbIndices();
}

} // namespace OvGraphics
