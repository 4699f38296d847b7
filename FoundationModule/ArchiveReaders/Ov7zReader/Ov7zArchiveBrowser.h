#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "SystemPackage/OvArchiveBrowserInterface.h"

#include <memory>
#include <string>

namespace OvFoundation {

class OvURL;

// An archive of any kind the 7z program reads (7z, and zip, tar and others), listed once when
// the browser is made; each stream runs the program again to extract that one entry. Local
// files only: the program needs a file name.
class Ov7zArchiveBrowser : public OvArchiveBrowserInterface
{
public:
  // `program`: the 7z program's path; empty when there is none, which makes no valid browser.
  Ov7zArchiveBrowser(const OvURL& archive, const std::string& program);

  bool isValid() const override;
  // The entry's bytes in a buffer of the foundation's own, so that it may outlive this reader's
  // library; null when the program fails or gives other than the entry's listed size.
  std::streambuf* openStream(const OvArchiveFileNode* file) override;

  OV_CLASS_REGISTRATION(Ov7zArchiveBrowser)

protected:
  ~Ov7zArchiveBrowser() override;

private:
  void list();

  struct Record;
  std::unique_ptr<Record> mRecord;
};

} // namespace OvFoundation
