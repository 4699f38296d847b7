// Reads arbitrary bytes as a zipped object file ("koz") through the IO manager: the zip reader
// opens the archive, the codec finds the object file of the archive's base name inside it and
// loads it through the object codecs. Every object the load hands back is ended (one that
// ends with another first is not ended again). Only a crash, a hang or a sanitizer report is a
// failure.
//
// An input that opens with "PK" is the archive. Any other is the object file inside: its first
// byte chooses the file's extension (k3a, k3b, k3t, koa or kob), the rest is the file, which is
// stored in an archive of one entry here; the archive's checksums would otherwise keep almost
// every change of the file inside from reaching its reader.
//
// Seeds: archives written with libzip around object files that the IO manager wrote, in the
// text and binary forms, and around a file of another base name; and those object files alone.

#include "OvArchiveFuzzSupport.h"

#include "ArchiveReaders/OvZipReader/OvZipReaderPlugin.h"

#include "ObjectPackage/OvHasSlots.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSlot.h"
#include "StreamPackage/OvIOManager.h"
#include "SystemPackage/OvArchiveBrowserManager.h"
#include "ObjectPackage/OvURL.h"

#include <zip.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace OvFoundation;
using namespace OvArchiveFuzz;

namespace {

// The zip reader, linked in and started by hand instead of loaded from the plug-in folder.
class OvLinkedZipReader : public OvZipReaderPlugin
{
public:
  using OvZipReaderPlugin::initialize;
};

// The roots of a load; one that ends while another ends leaves the list.
class OvRoots : public OvHasSlots
{
public:
  typedef OvSlot4<OvRoots, const OvObject*, OvObjectModificationType, const std::string&, unsigned> OvDestroyedSlot;

  explicit OvRoots(const std::vector<OvObject*>& objects)
  {
    for (OvObject* object : objects) {
      if (object == nullptr || std::find(mObjects.begin(), mObjects.end(), object) != mObjects.end())
        continue;
      mObjects.push_back(object);
      object->editModifiedSignal().connect(OvDestroyedSlot(this, &OvRoots::objectModified));
    }
  }

  void destroyAll()
  {
    while (!mObjects.empty()) {
      OvObject* object = mObjects.front();
      object->destroy();
      if (!mObjects.empty() && mObjects.front() == object)
        mObjects.erase(mObjects.begin());
    }
  }

private:
  void objectModified(const OvObject* object, OvObjectModificationType type, const std::string&, unsigned)
  {
    if (type == eObjectDestroyed)
      mObjects.erase(std::remove(mObjects.begin(), mObjects.end(), object), mObjects.end());
  }

  std::vector<OvObject*> mObjects;
};

// Replaces the scratch file `name` by an archive that stores the object file `entry`.
void writeArchiveOf(const std::string& name, const std::string& entry, const uint8_t* data, std::size_t size)
{
  int error = 0;
  zip_t* archive = zip_open(scratchFile(name).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  require(archive != nullptr);
  zip_source_t* source = zip_source_buffer(archive, data, size, 0);
  require(source != nullptr);
  const zip_int64_t index = zip_file_add(archive, entry.c_str(), source, ZIP_FL_OVERWRITE);
  if (index < 0)
    zip_source_free(source);
  require(index >= 0 && zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0) == 0);
  require(zip_close(archive) == 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  startWithScratchFolder("ov-koz-fuzz", {"input.koz"});
  // Never ended: the archive browser manager knows it as long as the process runs.
  OvLinkedZipReader* reader = new OvLinkedZipReader();
  reader->initialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  if (size >= 2 && data[0] == 'P' && data[1] == 'K') {
    writeScratchFile("input.koz", data, size);
  } else if (size > 0) {
    static const char* const extensions[5] = {"k3a", "k3b", "k3t", "koa", "kob"};
    writeArchiveOf("input.koz", std::string("input.") + extensions[data[0] % 5], data + 1, size - 1);
  } else {
    return 0;
  }
  OvURL url;
  url.fromLocalPath(scratchFile("input.koz"));
  std::vector<OvObject*> objects;
  OvIOManager::get().loadObjects(url, objects, OvLoadAttribute::null());
  OvRoots(objects).destroyAll();
  // The next input is another archive at the same name: the cached browser must not answer.
  OvArchiveBrowserManager::get().releaseBrowser(url);
  return 0;
}
