#include "LuaPackage/Src/OvQtLuaHolder.h"

#include <QTreeWidget>

#include <algorithm>
#include <unordered_map>
#include <vector>

using namespace OvApplication;
using OvQtLua::OvQtTreeItemTrack;

namespace {

// The tracks of the items scripts hold records of, by item.
std::unordered_map<const QTreeWidgetItem*, std::weak_ptr<OvQtTreeItemTrack>>& treeItemTracks()
{
  static std::unordered_map<const QTreeWidgetItem*, std::weak_ptr<OvQtTreeItemTrack>> tracks;
  return tracks;
}

// The trees the items scripts reached were in.
std::vector<QPointer<QTreeWidget>>& treesOfScriptItems()
{
  static std::vector<QPointer<QTreeWidget>> trees;
  return trees;
}

void noteTreeOfScriptItem(QTreeWidget* tree)
{
  if (tree == nullptr)
    return;
  std::vector<QPointer<QTreeWidget>>& trees = treesOfScriptItems();
  trees.erase(std::remove_if(trees.begin(), trees.end(), [](const QPointer<QTreeWidget>& at) { return at.isNull(); }),
              trees.end());
  if (std::find(trees.begin(), trees.end(), tree) == trees.end())
    trees.emplace_back(tree);
}

// True when `item` is `root` or below it. Reads only items reached from `root`, never `item`.
bool treeItemIsUnder(const QTreeWidgetItem* root, const QTreeWidgetItem* item)
{
  std::vector<const QTreeWidgetItem*> pending(1, root);
  while (!pending.empty()) {
    const QTreeWidgetItem* at = pending.back();
    pending.pop_back();
    if (at == item)
      return true;
    for (int i = 0, count = at->childCount(); i < count; ++i)
      pending.push_back(at->child(i));
  }
  return false;
}

bool treeItemIsDetached(const QTreeWidgetItem* item)
{
  return item->treeWidget() == nullptr && item->parent() == nullptr;
}

// The item the track holds is the top of items only scripts hold: a live script's item or a
// taken item of Qt's, with neither a tree nor a parent item.
bool treeItemIsScriptRoot(const OvQtTreeItemTrack& track)
{
  if (track.mAlive != nullptr)
    return *track.mAlive && treeItemIsDetached(track.mItem);
  return track.mTaken;
}

// An item of Qt's exists while it is found in a tree scripts reached or below an item only
// scripts hold.
bool qtTreeItemIsFound(const QTreeWidgetItem* item)
{
  for (const QPointer<QTreeWidget>& tree : treesOfScriptItems())
    if (!tree.isNull() && treeItemIsUnder(tree->invisibleRootItem(), item))
      return true;
  for (const auto& entry : treeItemTracks()) {
    const std::shared_ptr<OvQtTreeItemTrack> root = entry.second.lock();
    if (root != nullptr && root->mItem != item && treeItemIsScriptRoot(*root) && treeItemIsUnder(root->mItem, item))
      return true;
  }
  return false;
}

} // namespace

std::shared_ptr<OvQtTreeItemTrack> OvQtLua::trackTreeItem(QTreeWidgetItem* item)
{
  // The item is alive here: it was just made or reached.
  auto* scriptItem = dynamic_cast<OvQtLuaTreeItem*>(item);
  noteTreeOfScriptItem(item->treeWidget());
  std::weak_ptr<OvQtTreeItemTrack>& entry = treeItemTracks()[item];
  std::shared_ptr<OvQtTreeItemTrack> track = entry.lock();
  // A track left by an item that was at this address before is not this item's.
  const bool earlier =
      track != nullptr && (scriptItem != nullptr ? track->mAlive != scriptItem->mAlive : track->mAlive != nullptr);
  if (track == nullptr || earlier) {
    track = std::make_shared<OvQtTreeItemTrack>();
    track->mItem = item;
    if (scriptItem != nullptr)
      track->mAlive = scriptItem->mAlive;
    entry = track;
  }
  return track;
}

bool OvQtLua::treeItemExists(const OvQtTreeItemTrack& track)
{
  if (track.mAlive != nullptr)
    return *track.mAlive;
  return track.mTaken || qtTreeItemIsFound(track.mItem);
}

void OvQtLua::endTreeItemRecord(OvQtTreeItemTrack& track)
{
  if (--track.mRecords > 0)
    return;
  auto entry = treeItemTracks().find(track.mItem);
  if (entry != treeItemTracks().end() && entry->second.lock().get() == &track)
    treeItemTracks().erase(entry);
  // Nothing else holds it: its descendants end with it, and their records then find them no more.
  if (treeItemIsScriptRoot(track)) {
    track.mTaken = false;
    delete track.mItem;
  }
}

void OvQtLua::treeItemTakenOut(QTreeWidgetItem* child)
{
  auto entry = treeItemTracks().find(child);
  const std::shared_ptr<OvQtTreeItemTrack> track =
      entry != treeItemTracks().end() ? entry->second.lock() : std::shared_ptr<OvQtTreeItemTrack>();
  if (track != nullptr && track->mAlive == nullptr && treeItemIsDetached(child))
    track->mTaken = true;
}

void OvQtLua::treeItemPutIn(QTreeWidgetItem* child)
{
  noteTreeOfScriptItem(child->treeWidget());
  auto entry = treeItemTracks().find(child);
  const std::shared_ptr<OvQtTreeItemTrack> track =
      entry != treeItemTracks().end() ? entry->second.lock() : std::shared_ptr<OvQtTreeItemTrack>();
  if (track != nullptr && !treeItemIsDetached(child))
    track->mTaken = false;
}
