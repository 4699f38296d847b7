#pragma once

#include "GraphicsPackage/OvGraphicsDeviceSection.h"
#include "ObjectPackage/OvGuardedObject.h"

#include <bitset>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace OvGraphics {

class OvGraphicsObject;
class OvIndexBuffer;
class OvPrimitive;
class OvVertexBuffer;
class OvVertexFormat;

// The device section that draws primitives: it binds the vertex buffers, the index buffer and
// the vertex format of the current primitive, enables exactly the vertex arrays that the
// primitive and the active program read, sends buffer data to device buffer objects only when
// it changed, draws every polygon index range and keeps the fixed-function state of primitives
// (polygon mode, shading, culling, winding, point and line size, stipple) behind a cache. It
// owns the device objects of vertex and index buffers (buffer objects) and of primitives
// (display lists). initialize chooses the API path (the "profile") from the driver's
// extensions and the process-wide profile switches. Used on the thread of the device's context.
//
// Ranges are drawn only as far as the index buffer reaches, and an indexed primitive whose
// indices pass the end of a bound vertex buffer is refused with a report: the driver never
// reads past the data it was given.
class OV_SCENE_API OvPrimitiveSection : public OvGraphicsDeviceSection
{
public:
  enum OvAPIProfile : int32_t
  {
    eVBO = 0,
    eVAR = 1,
    eVAO = 2,
    eDL = 3,
    eDirect = 4,
    eNbAPIProfiles = 5
  };

  static const uint32_t cNbAttributeTypes = 31;
  typedef std::bitset<cNbAttributeTypes> OvAttributeSet;

  // OpenGL enumerants by base type, polygon type, cull mode, front face, shade mode and static bit.
  static const uint32_t msBaseTypeTable[15];
  static const uint32_t msPolygonTypeTable[9];
  static const uint32_t msCullModeTable[2];
  static const uint32_t msFrontFaceTable[2];
  static const uint32_t msShadeModeTable[2];
  static const uint32_t msBufferUsageTable[2];
  // Generic vertex-attribute index by attribute type; all ones for none.
  static const uint32_t msUserAttributeMappingTable[cNbAttributeTypes];
  // Stipple patterns of the line-drawing modes "NoLine" to "DashDotDot".
  static const uint16_t msLineStipplePatternTable[6];

  static OvAttributeSet msUserAttributesMask;

  OvPrimitiveSection();
  ~OvPrimitiveSection() override;

  void initialize() override;
  void finalize() override;
  void removeState() override;
  void synchronizeState() override;
  void registerTypeManager() override;

  // An invalid primitive (or null) leaves nothing current; the same primitive unchanged
  // since it was set does nothing.
  void setPrimitive(const OvPrimitive* primitive);
  const OvPrimitive* getPrimitive() const { return mCurrent.primitive; }
  // Called by the device before each draw: binds what changed since the last application.
  void applyPrimitive();
  void drawPrimitive();
  // Nothing for a count of 0. Display lists are not used for instancing.
  void drawPrimitiveInstanced(uint32_t count);

  bool isAttributeActivated(uint32_t attributeType) const
  {
    return attributeType < cNbAttributeTypes && mAttributeActivations.test(attributeType);
  }

  // "Default" stands for "Fill" until told; the cached polygon mode is forgotten.
  void setDefaultPolygonMode(int32_t mode);
  int32_t getDefaultPolygonMode() const;
  // Only sizes above 0 are kept.
  void setDefaultPointSize(float size)
  {
    if (size > 0.0f)
      mDefaultPointSize = size;
  }
  float getDefaultPointSize() const { return mDefaultPointSize; }
  void setLineAntialiasingEnabled(bool enabled);
  bool isLineAntialiasingEnabled() const { return mLineAntialiasing; }

  uint32_t getNbDrawnTriangles() const { return mNbDrawnTriangles; }
  // Bytes of device buffers bound for drawing (a running count).
  uint32_t getPrimitiveMemoryBound() const { return mPrimitiveMemoryBound; }
  void increasePrimitiveMemoryBound(uint32_t bytes) { mPrimitiveMemoryBound += bytes; }
  void decreasePrimitiveMemoryBound(uint32_t bytes) { mPrimitiveMemoryBound -= bytes; }
  // Bytes held in the device buffers the section created.
  uint32_t getPrimitiveMemoryUsed() const { return mPrimitiveMemoryUsed; }
  void increasePrimitiveMemoryUsed(uint32_t bytes) { mPrimitiveMemoryUsed += bytes; }
  void decreasePrimitiveMemoryUsed(uint32_t bytes) { mPrimitiveMemoryUsed -= bytes; }
  OvAPIProfile getAPIProfile() const { return mAPIProfile; }

  // Read by the next initialize. A profile of 5 or more is reported and changes nothing.
  static void setAPIProfileEnabled(uint32_t profile, bool enabled);
  static bool isAPIProfileEnabled(uint32_t profile);
  static uint32_t getInitialAPIMemoryAmount() { return msInitialAPIMemoryAmount; }
  static void setInitialAPIMemoryAmount(uint32_t amount) { msInitialAPIMemoryAmount = amount; }

  // Device-object and removal callbacks of the device-object and graphics-object managers.
  static void createPrimitiveDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  static void destroyPrimitiveDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  static void createVertexBufferDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  static void destroyVertexBufferDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  static void createIndexBufferDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  static void destroyIndexBufferDeviceObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  static void removePrimitiveObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  static void removeVertexBufferObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  static void removeVertexFormatObject(const OvGraphicsObject& object, OvGraphicsDevice* device);
  static void removeIndexBufferObject(const OvGraphicsObject& object, OvGraphicsDevice* device);

  // Small static buffers the device manages are kept as ranges of buffer objects shared with
  // other such buffers: their device object is then a handle of the range, not a buffer name.
  static bool isBufferRange(uint32_t deviceObject);
  // The buffer-object name and byte offset the device object's data lies at (the name itself
  // and 0 for a buffer with an object of its own).
  static uint32_t getBufferName(uint32_t deviceObject);
  static uintptr_t getBufferOffset(uint32_t deviceObject);
  // Shared buffer objects in use, for all targets.
  static uint32_t getNbSharedBufferPages();

protected:
  void setVertexFormat(const OvVertexFormat* format);
  void setMultiVertexBuffers(const OvPrimitive& primitive);
  void setIndexBuffer(const OvIndexBuffer* indexBuffer);
  void setPrimitiveBuffers(const OvPrimitive& primitive);
  void setPrimitiveFields(const OvPrimitive& primitive);
  void setPolygonBuffer() {}
  void enableVertexAttribute(uint32_t attributeType, bool enable);
  void disableUnusedAttribute();
  // The buffer-object name holding the buffer's data, created or refreshed as its flags ask;
  // 0 when the buffer is drawn from application memory.
  uint32_t getAPIVertexBufferARB(const OvVertexBuffer& vertexBuffer);
  uint32_t getAPIIndexBufferARB(const OvIndexBuffer& indexBuffer);
  void setProgramGenericAttributePointerARB(const OvVertexBuffer& vertexBuffer, bool isBufferObject);

  bool internalDrawElementsARB(const OvPrimitive& primitive);
  bool internalDrawElementsGL11(const OvPrimitive& primitive);
  bool internalDrawElementsGL12(const OvPrimitive& primitive);
  void internalDrawPrimitive(const OvPrimitive& primitive);
  void internalDrawPrimitiveInstanced(const OvPrimitive& primitive, uint32_t count);
  void internalSetPrimitive(const OvPrimitive& primitive);
  void internalSetPrimitiveDL(const OvPrimitive& primitive);
  void internalSetVertexBufferARB(const OvVertexBuffer& vertexBuffer);
  void internalSetVertexBufferGL11(const OvVertexBuffer& vertexBuffer);
  void internalSetIndexBufferARB(const OvIndexBuffer& indexBuffer);
  void internalSetAPIVertexFormat(const OvVertexFormat*) {}

private:
  typedef bool (OvPrimitiveSection::*OvDrawElementsSlot)(const OvPrimitive&);
  typedef void (OvPrimitiveSection::*OvDrawPrimitiveSlot)(const OvPrimitive&);
  typedef void (OvPrimitiveSection::*OvSetPrimitiveSlot)(const OvPrimitive&);
  typedef void (OvPrimitiveSection::*OvSetVertexBufferSlot)(const OvVertexBuffer&);
  typedef void (OvPrimitiveSection::*OvSetIndexBufferSlot)(const OvIndexBuffer&);
  typedef void (OvPrimitiveSection::*OvSetAPIVertexFormatSlot)(const OvVertexFormat*);

  // The current primitive with the versions it and its buffers had when it was set.
  struct OvPrimitiveRecord
  {
    const OvPrimitive* primitive = nullptr;
    uint32_t version = 0;
    std::vector<uint32_t> vertexBufferVersions;
    uint32_t polygonBufferVersion = 0xFFFFFFFFu;
    uint32_t indexBufferVersion = 0xFFFFFFFFu;

    void fill(const OvPrimitive& from);
    bool hasChanged() const;
    void clear() { *this = OvPrimitiveRecord(); }
  };

  // The last primitive refused, reported once per version.
  struct OvIndexCheck
  {
    const OvPrimitive* refused = nullptr;
    uint32_t refusedVersion = 0;
  };

  struct OvBoundVertexBuffer
  {
    const OvVertexBuffer* buffer;
    uint32_t version;
    uint32_t deviceObject;
    uintptr_t offset; // where the array pointers start in the bound buffer object
    // The shared page the pointers were set in (cNoPage for a buffer object of its own), with
    // the count of deleted buffer objects then: the page holds its name while none was deleted.
    uint32_t page;
    uint64_t deletions;
  };
  static constexpr uint32_t cNoPage = 0xFFFFFFFFu;

  // Float copies of the attribute arrays of a vertex buffer whose components are 64-bit
  // integers, which OpenGL cannot read: as they were made from the buffer's data, by array
  // index, unnormalised [0] and normalised [1] (made when first asked for).
  struct OvWideCopy
  {
    uint32_t version = 0;
    const unsigned char* data = nullptr;
    uint32_t nbVertices = 0;
    std::vector<std::vector<float>> arrays[2];
    // Edge flags of wider types, as the bytes OpenGL reads them from, by array index.
    std::vector<std::vector<unsigned char>> flags;
  };

  // The 32-bit copy of an index buffer of 64-bit indices, which OpenGL cannot draw: as it
  // was made from the buffer's data.
  struct OvNarrowIndices
  {
    uint32_t version = 0;
    const unsigned char* data = nullptr;
    uint32_t nbIndices = 0;
    std::vector<uint32_t> values;
  };

  OvPrimitiveSection(const OvPrimitiveSection&) = delete;
  OvPrimitiveSection& operator=(const OvPrimitiveSection&) = delete;

  void resetAttributeActivations();
  void forgetBindings();
  // Binds the element buffer unless this device's context holds it bound already.
  void bindElementBuffer(uint32_t name);
  // True when binding the primitive's vertex buffers again would set the arrays as they are.
  bool keepsVertexBufferBindings(const OvPrimitive& primitive) const;
  // True, with the base vertex set, when the primitive's one vertex buffer lies in the buffer
  // object bound last, laid out as the bound one: its draws reach it from the pointers set.
  bool reachesFromBoundVertices(const OvPrimitive& primitive);
  void resetCaches();
  void selectClientTextureUnit(uint32_t unit);
  // Points the fixed-function array of one attribute at data (a pointer or a buffer offset).
  void bindFixedAttribute(const OvVertexBuffer& vertexBuffer, uint32_t attributeType, uint32_t components,
                          uint32_t glType, uint32_t stride, const unsigned char* pointer);
  // The float copy of attribute array index of the buffer, normalised as OpenGL would the
  // integers, made again when the buffer changed; null when the array has no 64-bit integer
  // components or no data.
  const float* getWideCopy(const OvVertexBuffer& vertexBuffer, unsigned index, bool normalised);
  // The edge flags of attribute array index as bytes, 1 where the value is not 0, made again
  // when the buffer changed; null when the array has no data.
  const unsigned char* getFlagCopy(const OvVertexBuffer& vertexBuffer, unsigned index);
  // The copies of the buffer, emptied when it changed since they were made.
  OvWideCopy& editCopies(const OvVertexBuffer& vertexBuffer);
  // The indices of a buffer of 64-bit indices as 32-bit ones (the range check has made sure
  // the ones drawn fit), made again when the buffer changed.
  const uint32_t* getNarrowIndices(const OvIndexBuffer& indexBuffer);
  // False, with a report, when the current index buffer reaches past a bound vertex buffer;
  // sequential tells whether that index buffer is a sequence.
  bool checkIndexRange(const OvPrimitive& primitive, bool sequential);
  // Reports a primitive that is not drawn, once per version of it.
  void refuse(const OvPrimitive& primitive, const char* message);
  // Issues one draw per polygon index range; instances 0 is a plain draw.
  bool drawRanges(const OvPrimitive& primitive, bool fromBufferObject, uint32_t instances);
  void makeCurrent(const OvPrimitive& primitive);

  OvPrimitiveRecord mCurrent;
  OvIndexCheck mCheck;
  std::vector<OvBoundVertexBuffer> mBoundVertexBuffers;
  std::vector<OvBoundVertexBuffer> mSpareBoundVertexBuffers;
  std::unordered_map<const OvVertexBuffer*, OvWideCopy> mWideCopies;
  std::unordered_map<const OvIndexBuffer*, OvNarrowIndices> mNarrowIndices;
  // The arrays the bound vertex buffers asked for, and whether any of them fed texture units
  // (which read the texture section's state when they are bound).
  OvAttributeSet mBoundAttributeRequests;
  bool mBoundTextureCoordinates = false;
  // Added to every index drawn: the bound arrays point at another range of the same buffer.
  int32_t mBaseVertex = 0;
  bool mDrawsFromBaseVertex = false;
  const OvIndexBuffer* mCurrentIndexBuffer;
  uint32_t mCurrentIndexBufferVersion;
  // The element buffer this device's context holds bound (cUnknownElementBuffer when not
  // known), with the count of deleted buffer objects at its bind: a name deleted since may name
  // another buffer now.
  static constexpr uint32_t cUnknownElementBuffer = 0xFFFFFFFFu;
  uint32_t mBoundElementBuffer = cUnknownElementBuffer;
  uint64_t mBoundElementDeletions = 0;
  const OvVertexFormat* mCurrentVertexFormat;

  uint8_t mPolygonMode;
  uint8_t mShadeMode;
  uint8_t mCullMode;
  uint8_t mFaceMode;
  float mSize;
  uint8_t mLineDrawingMode;
  uint16_t mStipplePattern;
  int32_t mStippleFactor;
  uint32_t mClientTextureUnit;

  OvAttributeSet mAttributeActivations;
  bool mPrimitiveChanged;
  bool mProgramChanged;
  bool mProgramActivation;
  OvFoundation::OvGuardedObject mMetaProgram;
  OvAttributeSet mAttributeRequests;

  OvDrawElementsSlot mDrawElements;
  OvDrawPrimitiveSlot mDrawPrimitive;
  OvSetPrimitiveSlot mSetPrimitive;
  OvSetVertexBufferSlot mSetVertexBuffer;
  OvSetIndexBufferSlot mSetIndexBuffer;
  OvSetAPIVertexFormatSlot mSetAPIVertexFormat;

  bool mLineAntialiasing;
  float mDefaultPointSize;
  uint32_t mPolygonModeTable[4];
  uint32_t mNbDrawnTriangles;
  uint32_t mPrimitiveMemoryBound;
  uint32_t mPrimitiveMemoryUsed;
  OvAPIProfile mAPIProfile;

  static std::bitset<eNbAPIProfiles> msAPIProfileActivations;
  static uint32_t msInitialAPIMemoryAmount;
};

OV_SCENE_API extern const char* gPrimitiveAPIProfileNames[OvPrimitiveSection::eNbAPIProfiles];

} // namespace OvGraphics
