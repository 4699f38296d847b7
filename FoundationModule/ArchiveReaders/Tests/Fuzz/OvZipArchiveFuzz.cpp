// Reads arbitrary bytes as a zip archive file through the zip reader, walks the tree it lists
// and reads every file of the first few hundred through the browser's streams.
// Only a crash, a hang or a sanitizer report is a failure, plus the law of the reader: a
// stream it hands back holds exactly the size its entry lists.
//
// Seeds: archives written with libzip, as the reader's tests write theirs (stored and
// deflated entries, folders, nested and empty files, an empty archive), and archives of other
// writers: streamed entries with data descriptors, zip64 records, bzip2 and LZMA entries, an
// archive comment, extra fields, a symbolic link, accented, repeated and dotted names, and an
// entry whose headers declare gigabytes for a few kilobytes.

#include "OvArchiveFuzzSupport.h"

#include "ArchiveReaders/OvZipReader/OvZipArchiveBrowser.h"

#include "ObjectPackage/OvRCPointer.h"
#include "SystemPackage/OvArchiveFileNode.h"
#include "SystemPackage/OvArchiveFolderNode.h"
#include "SystemPackage/OvResource.h"
#include "ObjectPackage/OvURL.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

using namespace OvFoundation;
using namespace OvArchiveFuzz;

namespace {

const unsigned cMaxFiles = 300;
const int cMaxDepth = 32;

// Reads the files below `node`, at most `budget` of them.
void walk(OvArchiveBrowserInterface& browser, const OvArchiveINode& node, const std::string& path, int depth,
          unsigned& budget)
{
  if (depth > cMaxDepth)
    return;
  std::map<std::string, OvArchiveINode*> children;
  node.getChildren(children);
  for (const auto& child : children) {
    if (budget == 0)
      return;
    const std::string childPath = path + "/" + child.first;
    if (child.second->getType() == OvArchiveINode::eFolder) {
      walk(browser, *child.second, childPath, depth + 1, budget);
      continue;
    }
    --budget;
    std::streambuf* stream = browser.getStreamOnFile(childPath);
    if (stream == nullptr)
      continue;
    uint64_t size = 0;
    char block[4096];
    for (std::streamsize got; (got = stream->sgetn(block, sizeof(block))) > 0;)
      size += static_cast<uint64_t>(got);
    const OvArchiveINode::PrivateData* data = child.second->getPrivateData();
    require(data == nullptr || size == data->getSize());
    delete stream;
  }
}

void browse(const OvURL& url)
{
  OvRCPointer<OvArchiveBrowserInterface> browser(new OvZipArchiveBrowser(url));
  if (!browser->isValid())
    return;
  unsigned budget = cMaxFiles;
  walk(*browser, browser->getRootNode(), std::string(), 0, budget);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  startWithScratchFolder("ov-zip-fuzz", {"input.zip"});
  OvZipArchiveBrowser::initializeType();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  writeScratchFile("input.zip", data, size);
  OvURL local;
  local.fromLocalPath(scratchFile("input.zip"));
  browse(local);
  return 0;
}
