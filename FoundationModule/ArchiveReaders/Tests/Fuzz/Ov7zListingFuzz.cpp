// Reads arbitrary bytes as the listing the 7z program prints for an archive ("7z l -slt -ba"):
// the program the reader runs is a script that prints the input, whatever it is asked, so
// that the reader builds its tree from the input; the tree is then walked. Only a crash, a
// hang or a sanitizer report is a failure, plus the law of the tree: every node it holds is
// reached by its own path from the root.
//
// Seeds: listings the 7z program printed for archives of several layouts (files, folders,
// empty files, names with spaces and dots), as the reader's tests make them, and one written
// by hand with what a damaged or foreign listing holds (absolute, climbing and backslashed
// paths, sizes out of range, empty fields, a record cut short).

#include "OvArchiveFuzzSupport.h"

#include "ArchiveReaders/Ov7zReader/Ov7zArchiveBrowser.h"

#include "ObjectPackage/OvRCPointer.h"
#include "SystemPackage/OvArchiveFolderNode.h"
#include "SystemPackage/OvArchiveINode.h"
#include "ObjectPackage/OvURL.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>

using namespace OvFoundation;
using namespace OvArchiveFuzz;

namespace {

const int cMaxDepth = 64;

void walk(const OvArchiveINode& root, const OvArchiveINode& node, const std::string& path, int depth)
{
  if (depth > cMaxDepth)
    return;
  std::map<std::string, OvArchiveINode*> children;
  node.getChildren(children);
  for (const auto& child : children) {
    const std::string childPath = path + "/" + child.first;
    require(root.getNode(childPath) == child.second);
    if (child.second->getType() == OvArchiveINode::eFolder)
      walk(root, *child.second, childPath, depth + 1);
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  startWithScratchFolder("ov-7z-listing-fuzz", {"listing.txt", "program", "input.7z"});
  Ov7zArchiveBrowser::initializeType();
  {
    std::ofstream program(scratchFile("program"), std::ios::binary);
    program << "#!/bin/sh\nexec cat '" << scratchFile("listing.txt") << "'\n";
  }
  chmod(scratchFile("program").c_str(), 0700);
  // The reader lists only a regular file that holds something.
  std::ofstream(scratchFile("input.7z"), std::ios::binary) << '7';
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  writeScratchFile("listing.txt", data, size);
  OvURL archive;
  archive.fromLocalPath(scratchFile("input.7z"));
  OvRCPointer<OvArchiveBrowserInterface> browser(new Ov7zArchiveBrowser(archive, scratchFile("program")));
  if (browser->isValid())
    walk(browser->getRootNode(), browser->getRootNode(), std::string(), 0);
  return 0;
}
