#include "SystemPackage/OvArchiveINode.h"

#include "SystemPackage/OvArchiveFileNode.h"
#include "SystemPackage/OvArchiveFolderNode.h"
#include "ObjectPackage/OvURL.h"

#include <iostream>
#include <vector>

namespace OvFoundation {

struct OvArchiveINode::Record
{
  OvArchiveINode* node;
  const OvArchiveINode* parent;
  OvArchiveINodeType_e type;
  std::string name;
  std::string folderPath;
  std::unique_ptr<const PrivateData> data;
  // Ended before the data, in name order.
  std::map<std::string, std::unique_ptr<OvArchiveINode>> children;
};

namespace {

// The components of a path inside an archive; false when ".." climbs above the top.
// Both separators cut: the local form of a drive or network path ("C:/x", "//server/x") holds
// backslashes, and archives written on Windows store them, so a name never carries one.
bool splitComponents(const std::string& path, std::vector<std::string>& components)
{
  std::string local = path;
  OvURL::toLocalFormat(local);
  components.clear();
  std::string::size_type start = 0;
  while (start <= local.size()) {
    std::string::size_type end = local.find_first_of("/\\", start);
    if (end == std::string::npos)
      end = local.size();
    const std::string part = local.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == OvURL::msDot)
      continue;
    if (part == OvURL::msDotDot) {
      if (components.empty()) {
        // The tree's own line on the standard error stream; nothing else is reported.
        std::cerr << "Unable to go outside of the archive." << std::endl;
        return false;
      }
      components.pop_back();
      continue;
    }
    components.push_back(part);
  }
  // The local form writes a drive "C|" as "C:" only at the very start of a path, so "C|x" and
  // "/C|x" would name two entries, and a name "C|x" taken out of "//C|x" could not be found
  // again by the path "/C|x" made from it: the first component is a drive however it is reached.
  if (!components.empty() && components.front().size() >= 2 && components.front()[1] == '|') {
    const char first = components.front()[0];
    if ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))
      components.front()[1] = ':';
  }
  return true;
}

void printNode(const OvArchiveINode& node, unsigned depth)
{
  std::cout << (node.getType() == OvArchiveINode::eFolder ? '+' : '|') << std::string(depth, '-') << node.getFileName()
            << '\n';
  std::map<std::string, OvArchiveINode*> children;
  node.getChildren(children);
  for (const auto& child : children)
    printNode(*child.second, depth + 1);
}

} // namespace

OvArchiveINode::PrivateData::~PrivateData() = default;

OvArchiveINode::OvArchiveINode(const std::string& name, const std::string& folderPath, OvArchiveINodeType_e type,
                               const OvArchiveINode* parent, const PrivateData* data)
  : mRecord(new Record{this, parent, type, name, folderPath, std::unique_ptr<const PrivateData>(data), {}})
{
}

OvArchiveINode::~OvArchiveINode() = default;

bool OvArchiveINode::addChild(const std::string& path, const PrivateData* data)
{
  // Taken over on every path: a refused or already listed entry ends it here.
  std::unique_ptr<const PrivateData> ownedData(data);
  std::vector<std::string> components;
  if (!splitComponents(path, components))
    return false;
  if (components.empty())
    return true;
  OvArchiveINode* current = this;
  std::string folderPath;
  for (std::size_t i = 0; i + 1 < components.size(); ++i) {
    const std::string& name = components[i];
    auto found = current->mRecord->children.find(name);
    OvArchiveINode* next = nullptr;
    if (found != current->mRecord->children.end()) {
      next = found->second.get();
    } else {
      std::unique_ptr<OvArchiveINode> folder(new OvArchiveFolderNode(name, folderPath, current));
      next = folder.get();
      current->mRecord->children[name] = std::move(folder);
    }
    folderPath += OvURL::msPathSeparator + name;
    current = next;
  }
  // Archives store a folder, an empty one above all, as an entry whose name ends in a separator.
  std::string local = path;
  OvURL::toLocalFormat(local);
  const bool isFolder = !local.empty() && (local.back() == '/' || local.back() == '\\');
  const std::string& name = components.back();
  if (current->mRecord->children.find(name) != current->mRecord->children.end())
    return true;
  if (isFolder)
    current->mRecord->children[name].reset(new OvArchiveFolderNode(name, folderPath, current, ownedData.release()));
  else
    current->mRecord->children[name].reset(new OvArchiveFileNode(name, folderPath, current, ownedData.release()));
  return true;
}

const OvArchiveINode* OvArchiveINode::getNode(const std::string& path) const
{
  if (path.empty() || path == OvURL::msPathSeparator)
    return this;
  std::vector<std::string> components;
  if (!splitComponents(path, components))
    return nullptr;
  const OvArchiveINode* current = this;
  for (const std::string& name : components) {
    auto found = current->mRecord->children.find(name);
    if (found == current->mRecord->children.end())
      return nullptr;
    current = found->second.get();
  }
  return current;
}

void OvArchiveINode::getChildren(std::map<std::string, OvArchiveINode*>& out) const
{
  out.clear();
  for (const auto& child : mRecord->children)
    out.emplace_hint(out.end(), child.first, child.second.get());
}

const std::string& OvArchiveINode::getFileName() const
{
  return mRecord->name;
}

std::string OvArchiveINode::getFullFileName() const
{
  if (mRecord->folderPath.empty())
    return mRecord->name;
  return mRecord->folderPath + OvURL::msPathSeparator + mRecord->name;
}

const OvArchiveINode* OvArchiveINode::getParentNode() const
{
  return mRecord->parent;
}

const OvArchiveINode::PrivateData* OvArchiveINode::getPrivateData() const
{
  return mRecord->data.get();
}

OvArchiveINode::OvArchiveINodeType_e OvArchiveINode::getType() const
{
  return mRecord->type;
}

void OvArchiveINode::print() const
{
  printNode(*this, 0);
  std::cout.flush();
}

} // namespace OvFoundation
