#pragma once

#include "OvFoundationExport.h"
#include "SystemPackage/OvArchiveINode.h"

namespace OvFoundation {

// A file of an archive; its private data, when the reader gave one, knows the file's size.
class OV_FOUNDATION_API OvArchiveFileNode : public OvArchiveINode
{
public:
  OvArchiveFileNode(const std::string& name, const std::string& folderPath, const OvArchiveINode* parent,
                    const PrivateData* data);
  ~OvArchiveFileNode() override;
};

} // namespace OvFoundation
