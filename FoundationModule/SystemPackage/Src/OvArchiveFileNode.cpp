#include "SystemPackage/OvArchiveFileNode.h"

namespace OvFoundation {

OvArchiveFileNode::OvArchiveFileNode(const std::string& name, const std::string& folderPath,
                                     const OvArchiveINode* parent, const PrivateData* data)
  : OvArchiveINode(name, folderPath, eFile, parent, data)
{
}

OvArchiveFileNode::~OvArchiveFileNode() = default;

} // namespace OvFoundation
