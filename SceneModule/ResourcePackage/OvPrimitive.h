#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvDeviceUsageObject.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvSignal0.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace OvFoundation {
template <class T> class OvRay;
}

namespace OvGraphics {

class OvAttributeArray;
class OvBQOTree;
class OvIndexBuffer;
class OvIntersected;
struct OvIntersectionContext;
class OvPolygonBuffer;
class OvVertexBuffer;
class OvVertexFormat;

// The unit of drawable geometry: vertex buffers (buffer 0 carries the positions), one index
// buffer, one polygon buffer that cuts the indices into typed ranges, the vertex format that
// results from the vertex buffers, and the fixed-function drawing settings. It keeps a lazily
// evaluated box of its vertex positions, which a change of buffer 0, of the index buffer or
// of the polygon buffer invalidates; every invalidation is announced by its own
// bound-invalid signal. It holds one reference on each buffer and on its format.
// The box is computed from the positions that the ranges reach: ranges passing the end of
// the index buffer and indices passing the end of the vertices are reported and skipped.
class OV_SCENE_API OvPrimitive : public OvDeviceDataObject
{
public:
  enum OvPolygonMode : int32_t
  {
    ePoint = 0,
    eLine = 1,
    eFill = 2,
    eDefault = 3,
    eNbPolygonModes = 4
  };
  enum OvCullMode : int32_t
  {
    eCullFront = 0,
    eCullBack = 1,
    eDisabled = 2,
    eNbCullModes = 3
  };
  enum OvFaceMode : int32_t
  {
    eCounterclockwise = 0,
    eClockwise = 1,
    eNbFaceModes = 2
  };
  enum OvShadeMode : int32_t
  {
    eFlat = 0,
    eGouraud = 1,
    eNbShadeModes = 2
  };
  enum OvLineDrawingMode : int32_t
  {
    eNoPen = 0,
    eSolidLine = 1,
    eDashLine = 2,
    eDotLine = 3,
    eDashDotLine = 4,
    eDashDotDotLine = 5,
    eCustomDashLine = 6,
    eNbLineDrawingModes = 7
  };

  // Walks the triangles of every triangle-producing range of the polygon buffer ("Triangles"
  // to "QuadStrip"), giving each as three vertex indices read through the index array (any
  // integer type, converted as the array converts). Point and line ranges, and ranges that
  // yield no triangle, are skipped. A range passing the end of the indices is walked only as
  // far as the indices go. Vertex indices come out as stored; they are not checked against
  // the vertices. A plain value: it holds no reference, and the primitive's buffers must
  // outlive it and stay unchanged while it walks.
  class OV_SCENE_API OvTriangleIterator
  {
  public:
    explicit OvTriangleIterator(const OvPrimitive& primitive);

    bool isValid() const;
    // The outputs stay unchanged for a range of another type.
    void getCurrent(uint32_t& a, uint32_t& b, uint32_t& c) const;
    void next();
    // The same as n calls of next.
    OvTriangleIterator& operator+=(uint32_t n);
    uint32_t getCurrentRange() const { return mRangeIndex; }
    // Triangles left in the current range, the current one included.
    uint32_t getRemaining() const { return mRemaining; }
    uint32_t getPosition() const { return mPosition; }

  private:
    void nextValidPolygonIndexRange();
    void validatePolygonIndexRange();
    // Triangles of range i, counting only the indices the index array holds.
    uint32_t getNbTriangles(unsigned i) const;
    uint32_t index(uint32_t position) const;

    const OvPolygonBuffer* mPolygonBuffer = nullptr;
    const OvAttributeArray* mIndexArray = nullptr;
    uint32_t mRangeIndex = 0;
    uint32_t mPosition = 0;
    uint32_t mStep = 0xFFFFFFFFu;
    uint32_t mRemaining = 0;
  };

  // Walks primitives made of plain triangle lists with unsigned indices (8, 16, 32 or 64 bits;
  // of 64-bit indices the low 32 bits) by reading the index memory directly. Any non-empty
  // range of another type, or another index type, leaves it invalid from the start. Empty
  // ranges are skipped; a range passing the end of the indices is walked only as far as
  // whole triangles of stored indices go. Same lifetime rules as OvTriangleIterator.
  class OV_SCENE_API OvFastUIntTriangleIterator
  {
  public:
    explicit OvFastUIntTriangleIterator(const OvPrimitive& primitive);

    bool isValid() const;
    bool isRangeValid() const;
    void getCurrent(uint32_t& a, uint32_t& b, uint32_t& c) const;
    void next();
    uint32_t getCurrentRange() const { return mRangeIndex; }
    uint32_t getPosition() const { return mPosition; }

  private:
    // From mRangeIndex on, the first range with a triangle: its start, cursor and count.
    void enterRange();

    const OvPolygonBuffer* mPolygonBuffer = nullptr;
    const unsigned char* mCursor = nullptr;
    const unsigned char* mData = nullptr;
    uint32_t mNbIndices = 0;
    uint32_t mRangeIndex = 0;
    uint32_t mPosition = 0;
    uint32_t mRemaining = 0;
    uint8_t mIndexSize = 0;
  };

  static OvPrimitive* create();
  static OvPrimitive* cast(OvFoundation::OvObject* object);

  // At least one vertex buffer, buffer 0 set, an index buffer and a polygon buffer with
  // polygons.
  bool isValid() const;
  // Bytes of buffer 0's vertices and of the indices.
  uint32_t getSize() const;

  unsigned getNbVertexBuffers() const { return static_cast<unsigned>(mVertexBuffers.size()); }
  // Null out of range.
  const OvVertexBuffer* getVertexBuffer(unsigned i) const
  {
    return i < mVertexBuffers.size() ? mVertexBuffers[i].get() : nullptr;
  }
  // Where the pointers to the vertex buffers lie (null without any): for a draw loop that asks
  // for them ahead of use.
  const void* getVertexBufferEntries() const { return mVertexBuffers.empty() ? nullptr : mVertexBuffers.data(); }
  OvVertexBuffer* editVertexBuffer(unsigned i);
  // Before position, or appended past the end.
  void insertVertexBuffer(OvVertexBuffer* buffer, unsigned position);
  // Buffer 0 replaced (or the first one inserted); null removes and destroys every buffer.
  OvVertexBuffer* setVertexBuffer(OvVertexBuffer* buffer);
  OvVertexBuffer* setVertexBuffer(OvVertexBuffer* buffer, unsigned i);
  // The removed buffer (its reference given up), or null when destroyed or out of range.
  OvVertexBuffer* removeVertexBuffer(unsigned i, bool destroy);

  const OvIndexBuffer* getIndexBuffer() const { return mIndexBuffer.get(); }
  OvIndexBuffer* editIndexBuffer();
  void setIndexBuffer(OvIndexBuffer* buffer);
  const OvPolygonBuffer* getPolygonBuffer() const { return mPolygonBuffer.get(); }
  OvPolygonBuffer* editPolygonBuffer();
  void setPolygonBuffer(OvPolygonBuffer* buffer);
  // Read at the next connection or disconnection.
  void setConnectToBuffersSignal(bool connect) { setFlag(cConnectToBuffersSignal, connect); }
  bool isConnectToBuffersSignal() const { return hasFlag(cConnectToBuffersSignal); }

  // Built from the vertex buffers when automatic evaluation is on and it is stale.
  const OvVertexFormat* getVertexFormat() const;
  // Vertex buffer 0's array of the format's position attribute; null without one.
  const OvAttributeArray* getPositionArray() const;
  // Vertex buffer 0's first array of attribute type Normal; null without one.
  const OvAttributeArray* getNormalArray() const;
  void setVertexFormat(OvVertexFormat* format);
  void setAutoVertexFormatEvaluationEnabled(bool enabled);
  bool isAutoVertexFormatEvaluationEnabled() const { return hasFlag(cAutoVertexFormatEvaluation); }

  const OvFoundation::OvVec3<double>& getMinVertexPosition() const;
  const OvFoundation::OvVec3<double>& getMaxVertexPosition() const;
  void setMinMaxVertexPosition(const OvFoundation::OvVec3<float>& min, const OvFoundation::OvVec3<float>& max);
  // Clears the box and emits the bound-invalid signal.
  virtual void invalidateBound();
  bool isMinMaxVertexPositionValid() const { return hasFlag(cMinMaxValid); }
  // Counts the times any primitive's valid box went stale (it only grows, from 1): while it
  // is unchanged, every box found valid before is still valid.
  static uint64_t getMinMaxStaleCount() { return msMinMaxStaleCount.load(std::memory_order_relaxed); }
  void setAutoMinMaxVertexPositionEnabled(bool enabled) { setFlag(cAutoMinMax, enabled); }
  bool isAutoMinMaxVertexPositionEnabled() const { return hasFlag(cAutoMinMax); }

  OvPolygonMode getPolygonMode() const { return mPolygonMode; }
  void setPolygonMode(OvPolygonMode mode);
  OvCullMode getCullMode() const { return mCullMode; }
  void setCullMode(OvCullMode mode);
  OvFaceMode getFaceMode() const { return mFaceMode; }
  void setFaceMode(OvFaceMode mode);
  OvShadeMode getShadeMode() const { return mShadeMode; }
  void setShadeMode(OvShadeMode mode);
  float getPointSize() const { return mPointSize; }
  // A negative size counts as 0.
  void setPointSize(float size);
  OvLineDrawingMode getLineDrawingMode() const { return mLineDrawingMode; }
  void setLineDrawingMode(OvLineDrawingMode mode);
  int32_t getStippleFactor() const { return mStippleFactor; }
  void setStippleFactor(int32_t factor);

  // Run lengths dash, gap, dash, ... from the most significant bit of the stipple word.
  const std::vector<uint16_t>& getLineDrawingCustomDashPattern() const { return mDashPattern; }
  uint16_t getLineDrawingCustomDashPatternAsInteger() const { return mDashPatternAsInteger; }
  void setLineDrawingCustomDashPattern(const std::vector<uint16_t>& pattern);
  void setLineDrawingCustomDashPatternAsInteger(uint16_t pattern);
  unsigned getNbDashElements() const { return static_cast<unsigned>(mDashPattern.size()); }
  // 0 out of range.
  uint16_t getDashElement(unsigned i) const;
  void setDashElement(uint16_t value, unsigned i);
  void insertDashElement(uint16_t value, unsigned i);
  void removeDashElement(unsigned i, bool flag = false);
  static uint16_t computeLineDrawingCustomDashPattern(const std::vector<uint16_t>& pattern);
  static std::vector<uint16_t> computeLineDrawingCustomDashPatternVector(uint16_t pattern);

  // Appends one hit per accepted triangle (under nearestOnly one hit, the nearest, reused
  // while nearer ones come) and returns the number of triangles accepted. The up-to-date
  // tree answers when one is attached; one left behind by an edit is built again once the
  // walks on unchanged data add up to a build (OvBQOTree::refresh). A primitive whose
  // first range holds points answers the vertex nearest to the ray (vertices behind the
  // origin are not candidates). Indices past the end of the vertices are skipped. The hits
  // belong to the caller.
  unsigned rayIntersect(const OvFoundation::OvRay<double>& ray, std::vector<OvIntersected*>& hits,
                        const OvIntersectionContext& context) const;

  // The tree that answers ray queries while it is up to date. The primitive holds one
  // reference on it (taken here, the previous tree's given up) and gives it up at its end.
  void setRayIntersectAccelerator(OvBQOTree* tree);
  const OvBQOTree* getRayIntersectAccelerator() const { return mRayIntersectAccelerator.getPointer(); }

  OvFoundation::OvSignal0& editBoundInvalidSignal() const { return mBoundInvalidSignal; }

  // Releases the buffers and the format.
  void finalize(bool flag) override;
  void destroy(bool flag) override { OvGraphicsObject::destroy(flag); }
  using OvGraphicsObject::destroy;
  void getSubGraphicsObjects(std::vector<const OvGraphicsObject*>& objects, bool recursive) const override;

  // How far the polygon ranges reach into the vertices (one past the largest index read),
  // kept by the drawing code with the versions of the primitive, its index buffer and its
  // polygon buffer it was found for. A copy starts unknown.
  struct OvIndexReach
  {
    OvIndexReach() {}
    OvIndexReach(const OvIndexReach&) {}
    OvIndexReach& operator=(const OvIndexReach&) { return *this; }

    uint32_t version = 0;
    uint32_t indexVersion = 0;
    uint32_t polygonVersion = 0;
    // UINT64_MAX until found.
    uint64_t vertices = UINT64_MAX;
    // Whether the display list last made from the primitive draws: a list made from a draw
    // that was refused holds none.
    bool listDraws = false;
  };
  OvIndexReach& editIndexReach() const { return mIndexReach; }

  OV_CLASS_REGISTRATION_WITH_BASE_FALLBACK(OvPrimitive, OvGraphicsObject)
  OV_CLASS_SIGNALS(OvPrimitive)

  ~OvPrimitive() override;

protected:
  OvPrimitive();

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  void invalidateMinMaxVertexPosition() const
  {
    if (!hasFlag(cMinMaxValid))
      return;
    setFlag(cMinMaxValid, false);
    msMinMaxStaleCount.fetch_add(1, std::memory_order_relaxed);
  }
  void validateMinMaxVertexPosition() const { setFlag(cMinMaxValid, true); }
  void boundInvalidSignal() const { mBoundInvalidSignal(); }
  void buildVertexFormat() const;
  void evaluateMinMaxVertexPosition() const;

private:
  static constexpr uint8_t cMinMaxValid = 0x01;
  static constexpr uint8_t cAutoMinMax = 0x02;
  static constexpr uint8_t cAutoVertexFormatEvaluation = 0x04;
  static constexpr uint8_t cVertexFormatBuilt = 0x08;
  static constexpr uint8_t cConnectToBuffersSignal = 0x10;

  bool hasFlag(uint8_t flag) const { return (mFlags & flag) != 0; }
  void setFlag(uint8_t flag, bool on) const { mFlags = static_cast<uint8_t>(on ? (mFlags | flag) : (mFlags & ~flag)); }
  void usageChange() const;
  void plainChange() const { incrementVersion(); }
  void connectTo(OvFoundation::OvSignal0& signal);
  void disconnectFrom(OvFoundation::OvSignal0& signal);
  void connectCheck(OvFoundation::OvSignal0& signal);
  void disconnectCheck(OvFoundation::OvSignal0& signal);
  bool isIndexBufferSequential() const;
  void checkPolygonBufferChanges();
  void releaseVertexBuffers();

  std::vector<OvGraphicsObjectPointer<OvVertexBuffer>> mVertexBuffers;
  mutable OvGraphicsObjectPointer<OvVertexFormat> mVertexFormat;
  OvGraphicsObjectPointer<OvIndexBuffer> mIndexBuffer;
  OvGraphicsObjectPointer<OvPolygonBuffer> mPolygonBuffer;
  mutable OvIndexReach mIndexReach;
  OvFoundation::OvRCPointer<OvBQOTree> mRayIntersectAccelerator;
  OvPolygonMode mPolygonMode = eDefault;
  OvCullMode mCullMode = eDisabled;
  OvFaceMode mFaceMode = eCounterclockwise;
  OvShadeMode mShadeMode = eGouraud;
  float mPointSize = 0.0f;
  OvLineDrawingMode mLineDrawingMode = eSolidLine;
  int32_t mStippleFactor = 1;
  std::vector<uint16_t> mDashPattern;
  uint16_t mDashPatternAsInteger = 0xFFFF;
  mutable OvFoundation::OvVec3<double> mMinVertexPosition;
  mutable OvFoundation::OvVec3<double> mMaxVertexPosition;
  mutable uint8_t mFlags = cAutoMinMax | cAutoVertexFormatEvaluation | cConnectToBuffersSignal;
  // Set while the primitive reads a stream: sequences are then extended only as far as the
  // vertices read.
  bool mReading = false;
  mutable OvFoundation::OvSignal0 mBoundInvalidSignal;

  static std::atomic<uint64_t> msMinMaxStaleCount;
};

OV_SCENE_API extern const char* gPolygonModeNames[OvPrimitive::eNbPolygonModes];
OV_SCENE_API extern const char* gCullModeNames[OvPrimitive::eNbCullModes];
OV_SCENE_API extern const char* gFaceModeNames[OvPrimitive::eNbFaceModes];
OV_SCENE_API extern const char* gShadeModeNames[OvPrimitive::eNbShadeModes];
OV_SCENE_API extern const char* gLineDrawingModeNames[OvPrimitive::eNbLineDrawingModes];

} // namespace OvGraphics
