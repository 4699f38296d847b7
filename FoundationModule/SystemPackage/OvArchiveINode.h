#pragma once

#include "OvFoundationExport.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace OvFoundation {

// One entry of an archive as a browser presents it: a folder or a file, with its own name
// (no separator) and the path of its containing folder below the node that built it. A
// folder owns its children, kept in byte order of their names; a file may carry the reader's
// own record, which it owns too.
class OV_FOUNDATION_API OvArchiveINode
{
public:
  enum OvArchiveINodeType_e : int32_t
  {
    eFolder = 0,
    eFile = 1
  };

  // What a reader keeps of an entry; derive from it.
  class OV_FOUNDATION_API PrivateData
  {
  public:
    virtual ~PrivateData();
    // The entry's size in bytes.
    virtual uint64_t getSize() const = 0;
  };

  virtual ~OvArchiveINode();

  // Adds the file at `path` (components cut at the local separator; "." passed over, ".."
  // climbing back), making the folders on the way; a path that ends in the separator adds a
  // folder instead. The node takes `data` in every case: a new entry keeps it; it is deleted
  // when an entry of that name exists already (which is left as it is) or when the path
  // climbs above this node, which gives false and writes the line "Unable to go outside of the
  // archive." to the standard error stream.
  bool addChild(const std::string& path, const PrivateData* data);
  // This node for "" or the separator alone; null for a missing entry or a path that
  // climbs above this node (which writes the same line as addChild).
  const OvArchiveINode* getNode(const std::string& path) const;
  // Replaces `out` with this node's children, which stay owned by this node.
  void getChildren(std::map<std::string, OvArchiveINode*>& out) const;

  const std::string& getFileName() const;
  // The containing folder's path and the name, joined by the local separator.
  std::string getFullFileName() const;
  const OvArchiveINode* getParentNode() const;
  const PrivateData* getPrivateData() const;
  // Folder and file kinds are told apart by the type.
  OvArchiveINodeType_e getType() const;
  // The subtree on the standard output stream, one line per node, depth first: "+" for a
  // folder, "|" for a file, a "-" per level below this node, then the name.
  void print() const;

protected:
  OvArchiveINode(const std::string& name, const std::string& folderPath, OvArchiveINodeType_e type,
                 const OvArchiveINode* parent, const PrivateData* data);

private:
  OvArchiveINode(const OvArchiveINode&) = delete;
  OvArchiveINode& operator=(const OvArchiveINode&) = delete;

  struct Record;
  std::unique_ptr<Record> mRecord;
};

} // namespace OvFoundation
