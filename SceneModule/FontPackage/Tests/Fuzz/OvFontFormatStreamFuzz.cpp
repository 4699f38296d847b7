#include "FontPackage/OvFontFormat.h"
#include "FontPackage/OvFontManager.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "SystemPackage/OvModuleManager.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Reads the input as an object file holding font formats, their styles and "fontrenderdata"
// fields: the first byte chooses the text or the binary form and whether the manager keeps
// render data, the rest is the file. Every object read is ended afterwards.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  static bool initialized = false;
  if (!initialized) {
    Ov::initialize();
    initialized = true;
  }
  if (size == 0)
    return 0;
  const uint8_t mode = data[0];
  std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data + 1), size - 1), std::ios_base::in);
  OvGraphics::OvFontManager::get().setSerializeRenderData((mode & 2) != 0);
  std::vector<OvFoundation::OvObject*> objects;
  if ((mode & 1) == 0) {
    OvFoundation::OvK3TextStream stream(&buffer);
    stream.load("KOA_File_1.0", objects, nullptr);
  } else {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    stream.load("KOB_File_1.0", objects, nullptr);
  }
  // Equal formats read as one shared instance, which may stand more than once in the list.
  const std::set<OvFoundation::OvObject*> distinct(objects.begin(), objects.end());
  // Registered formats are the registry's; the unreferenced ones read here are ended as the
  // class finalisation would end them.
  for (OvFoundation::OvObject* object : distinct) {
    if (OvGraphics::OvFontFormat* format = dynamic_cast<OvGraphics::OvFontFormat*>(object))
      format->destroy(true);
    else if (object != nullptr)
      object->destroy();
  }
  return 0;
}
