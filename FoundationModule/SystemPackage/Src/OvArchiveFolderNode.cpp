#include "SystemPackage/OvArchiveFolderNode.h"

namespace OvFoundation {

OvArchiveFolderNode::OvArchiveFolderNode(const std::string& name, const std::string& folderPath,
                                         const OvArchiveINode* parent, const PrivateData* data)
  : OvArchiveINode(name, folderPath, eFolder, parent, data)
{
}

OvArchiveFolderNode::~OvArchiveFolderNode() = default;

} // namespace OvFoundation
