#pragma once

#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"

#include <algorithm>
#include <vector>

namespace OvGraphics {
class OvGraphicsCommand;

// What pipe passes and pipe views share: giving a pipe back to the manager, and their lists
// of commands pushed before and after their own.
namespace Detail {

inline void releasePipe(OvGraphicsPipe* pipe)
{
  if (pipe != nullptr && OvGraphicsPipeManager::get() != nullptr)
    OvGraphicsPipeManager::get()->destroyGraphicsPipe(*pipe);
}

// Before index; a negative index, or one at or past the end, appends.
inline void insertCommand(std::vector<OvGraphicsCommand*>& list, OvGraphicsCommand* command, int index)
{
  if (index < 0 || static_cast<size_t>(index) >= list.size())
    list.push_back(command);
  else
    list.insert(list.begin() + index, command);
}

// The removed command, null past the end.
inline OvGraphicsCommand* removeCommand(std::vector<OvGraphicsCommand*>& list, unsigned index)
{
  if (index >= list.size())
    return nullptr;
  OvGraphicsCommand* command = list[index];
  list.erase(list.begin() + index);
  return command;
}

// False when the list does not hold it; its first place otherwise.
inline bool removeCommand(std::vector<OvGraphicsCommand*>& list, OvGraphicsCommand* command)
{
  const auto found = std::find(list.begin(), list.end(), command);
  if (found == list.end())
    return false;
  list.erase(found);
  return true;
}

} // namespace Detail
} // namespace OvGraphics
