#pragma once

#include "OvFoundationExport.h"
#include "SystemPackage/OvArchiveINode.h"

namespace OvFoundation {

// A folder of an archive; a browser's root is one, named by the local separator.
class OV_FOUNDATION_API OvArchiveFolderNode : public OvArchiveINode
{
public:
  OvArchiveFolderNode(const std::string& name, const std::string& folderPath, const OvArchiveINode* parent,
                      const PrivateData* data = nullptr);
  ~OvArchiveFolderNode() override;
};

} // namespace OvFoundation
