#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ResourcePackage/OvIndexBuffer.h"

#include <cstdint>

namespace OvGraphics {

// An index buffer holding the sequence start, start + step, start + 2 step, ... (32-bit
// indices). Only the step (as its "spare", step - 1) and the start are stored; the indices
// are regenerated up to the maximum index that its primitive needs. It never gets a device
// object of its own. A stored buffer may name a file holding it: only file and resource URLs
// are followed.
class OV_SCENE_API OvSequentialIndexBuffer : public OvIndexBuffer
{
public:
  static OvSequentialIndexBuffer* create(uint16_t spare, uint16_t start);
  static OvSequentialIndexBuffer* cast(OvFoundation::OvObject* object);

  uint16_t getSpare() const { return static_cast<uint16_t>(mStep - 1u); }
  uint16_t getStart() const { return mStart; }
  // 0 when empty, else the last index.
  uint32_t getMaximumIndex() const;
  // Extends the sequence so that its last position is the maximum (1 counts as 2); never
  // shrinks it. False with a report when the indices would not fit.
  bool setMaximumIndex(uint32_t maximum);

  // The stream-creation operation of the type.
  static OvFoundation::OvObject* createObject(OvFoundation::OvStream& stream, const OvFoundation::OvType* type);

  OV_CLASS_REGISTRATION_WITH_BASE_FALLBACK(OvSequentialIndexBuffer, OvIndexBuffer)

  ~OvSequentialIndexBuffer() override;

protected:
  OvSequentialIndexBuffer();
  static OvSequentialIndexBuffer* create();

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;
  void initialize() override;

private:
  // Kept 32-bit so that a spare of 65535 gives the step 65536.
  uint32_t mStep = 1;
  uint16_t mStart = 0;
};

} // namespace OvGraphics
