#pragma once

#include <memory>

#include "ObjectPackage/OvClassRegistration.h"
#include "SystemPackage/OvArchiveBrowserInterface.h"

namespace OvFoundation {

class OvURL;

// A zip archive opened once for the browser's life: a local file is read in place, a
// resource of any other scheme is read whole into memory first. Entries are read whole on
// demand; one archive handle serves every thread, one thread at a time.
class OvZipArchiveBrowser : public OvArchiveBrowserInterface
{
public:
  explicit OvZipArchiveBrowser(const OvURL& archive);

  bool isValid() const override;
  // The entry's bytes in a buffer of the foundation's own, so that it may outlive this reader's
  // library; null on a read or checksum error.
  std::streambuf* openStream(const OvArchiveFileNode* file) override;

  OV_CLASS_REGISTRATION(OvZipArchiveBrowser)

protected:
  ~OvZipArchiveBrowser() override;

private:
  void open(const OvURL& archive);
  void fillTree();

  struct Record;
  std::unique_ptr<Record> mRecord;
};

} // namespace OvFoundation
