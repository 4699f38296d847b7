#pragma once

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvRecordBuffer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OvGraphics {

class OvVertexFormat;

// The vertices of a primitive as one interleaved block laid out by a shared vertex format,
// viewed through one attribute array per attribute. It grows and shrinks like a vector of
// vertices. A data change (version + 1, data-modified flag) asks the device to refresh its
// copy; a usage change (version + 1, usage-modified bit) asks it to re-create it.
// Positions, counts and byte sizes are checked: out-of-range requests are reported through the
// error handlers and change nothing. A format of vertex size 0 holds no vertices.
class OV_SCENE_API OvVertexBuffer : public OvRecordBuffer
{
public:
  // The all-ones count of setDataBuffer: keep the count.
  static constexpr uint32_t cKeepCount = 0xFFFFFFFFu;

  // Null with a report for a null format. The buffer holds a reference on the format.
  static OvVertexBuffer* create(OvVertexFormat* format, uint32_t nbVertices, bool isStatic);
  static OvVertexBuffer* create(OvVertexFormat* format, const std::string& semantic, uint32_t nbVertices,
                                bool isStatic);
  static OvVertexBuffer* cast(OvFoundation::OvObject* object);

  const OvVertexFormat* getVertexFormat() const { return mVertexFormat.get(); }
  // Empty without a format.
  std::string getVertexFormatName() const;
  // Bytes of one vertex; 0 without a format.
  uint32_t getVertexSize() const;
  unsigned getNbAttributes() const { return static_cast<unsigned>(mAttributeArrays.size()); }
  // Null past the end.
  const OvAttributeArray* getAttributeArray(unsigned i) const;
  OvAttributeArray* editAttributeArray(unsigned i);
  std::vector<OvAttributeArray*>& editAttributeArrays();
  const std::vector<OvAttributeArray*>& getAttributeArrays() const { return mAttributeArrays; }
  const OvAttributeArray* getAttributeArrayByType(OvAttributeFormat::OvAttributeType type,
                                                  unsigned* offset = nullptr) const;
  const OvAttributeArray* getAttributeArrayBySemantic(int32_t semantic) const;
  OvAttributeArray* editAttributeArrayBySemantic(int32_t semantic);

  // Null past the count.
  const unsigned char* getVertex(uint32_t i) const;
  uint32_t getNbVertices() const { return mNbRecords; }
  uint32_t getCapacity() const;

  // Whole vertices copied into place. Positions past the count, null bytes and backward
  // ranges (here and in the insertions and removals below) are the caller's mistake:
  // asserted, and refused with a report (false, nothing changed) in a build without
  // assertions.
  bool setVertex(uint32_t i, const void* bytes);
  bool setVertices(uint32_t first, const void* bytes, uint32_t count);
  // Appending one vertex doubles the capacity when full; the other additions grow it to the
  // exact new count. False with a report for a size the buffer cannot hold.
  bool addVertex(const void* bytes);
  bool addVertices(const void* bytes, uint32_t count);
  bool insertVertex(uint32_t index, const void* bytes);
  bool insertVertices(uint32_t index, const void* bytes, uint32_t count);
  bool removeVertex(uint32_t index);
  // The inclusive range first..last.
  bool removeVertices(uint32_t first, uint32_t last);
  // New vertices are undefined. forceCapacity makes the capacity exactly count.
  bool setNbVertices(uint32_t count, bool forceCapacity);
  // Room for count vertices without changing the count (never shrinks).
  bool reserve(uint32_t count);
  // With cKeepCount, a buffer smaller than the current one is refused with a report.
  bool setDataBuffer(const OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer>& buffer, uint32_t count);
  // Drops the application copy once the device holds the data; count and format stay.
  void freeApplicationData();

  const unsigned char* getDeviceVertices() const { return mDeviceVertices; }
  void setDeviceVertices(const unsigned char* vertices) { mDeviceVertices = vertices; }
  uint32_t getVertexAttributeDivisor() const { return mVertexAttributeDivisor; }
  void setVertexAttributeDivisor(uint32_t divisor) { mVertexAttributeDivisor = divisor; }

  OvMemoryPolicy getMemoryPolicy() const override { return mDeviceUsage.getMemoryPolicy(); }
  void setMemoryPolicy(OvMemoryPolicy policy) override { changeUsageMemoryPolicy(mDeviceUsage, policy); }

  // Words separated by single spaces, one semantic name per attribute array in order.
  void setVertexAttributeSemantic(const std::string& semantic);
  // Each array's semantic name followed by one space.
  std::string getVertexAttributeSemanticAsString() const;

  // Releases the format (and destroys it with destroy true).
  void finalize(bool destroy) override;
  void destroy(bool flag) override { OvGraphicsObject::destroy(flag); }
  using OvGraphicsObject::destroy;

  OV_CLASS_REGISTRATION_WITH_BASE_FALLBACK(OvVertexBuffer, OvGraphicsObject)
  OV_CLASS_SIGNALS(OvVertexBuffer)

  ~OvVertexBuffer() override;

protected:
  OvVertexBuffer();
  static OvVertexBuffer* create();

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  virtual void initialize();
  void createAttributeArrays();
  void destroyAttributeArrays();
  void updateAttributeArrays();
  // False with a report when n vertices do not fit in 32-bit bytes or cannot be allocated.
  bool setCapacity(uint32_t n) override;
  void compress() { setCapacity(mNbRecords); }
  // Checks that count vertices can be held; reports under the operation's name.
  bool checkSize(uint64_t count, const char* operation) const override;
  uint32_t getRecordSize() const override { return getVertexSize(); }
  void updateRecordArrays() override { updateAttributeArrays(); }
  void reportFailure(const char* operation, const std::string& explanation) const override;

private:
  void setFormat(OvVertexFormat* format);

  std::vector<OvAttributeArray*> mAttributeArrays;
  OvGraphicsObjectPointer<OvVertexFormat> mVertexFormat;
  const unsigned char* mDeviceVertices = nullptr;
  uint32_t mVertexAttributeDivisor = 0;
};

} // namespace OvGraphics
