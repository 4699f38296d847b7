#include "SceneTypesPackage/Tests/Fuzz/OvK3FuzzInput.h"
#include "ScenePassPackage/OvDeformationKey.h"

#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

// Reads the input as the "keyFrames" array of a shape deformation controller, one deformation
// key record after another into the same key, as the controller reads them: the first byte
// chooses the form (even: K3 text, odd: K3 binary), the rest is the field.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  OvFuzzing::startEngine();
  if (size == 0)
    return 0;
  std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data + 1), size - 1), std::ios_base::in);
  std::unique_ptr<OvFoundation::OvStream> stream;
  if ((data[0] & 1) == 0)
    stream = std::make_unique<OvFoundation::OvK3TextStream>(&buffer);
  else
    stream = std::make_unique<OvFoundation::OvK3BinaryStream>(&buffer);
  if (!stream->readField("keyFrames"))
    return 0;
  if (stream->readArray()) {
    OvFoundation::OvMultiLinearKey<OvFoundation::OvVec3<float>, float> key;
    while (OvScene::readDeformationKey(*stream, key) && stream->readElementSeparator()) {
    }
    stream->endArray();
  }
  stream->endField();
  return 0;
}
