#include "ObjectPackage/OvOrderHistory.h"

#include <iterator>

namespace OvFoundation {

OvOrderHistory& OvOrderHistory::edit()
{
  static OvOrderHistory instance;
  return instance;
}

OvOrderHistory::OvOrderHistory() {}

OvOrderHistory::~OvOrderHistory()
{
  destroyAllHistories();
}

OvContextHistory& OvOrderHistory::operator[](const void* key)
{
  OvContextHistory*& history = mHistories[key];
  if (history == nullptr)
    history = new OvContextHistory();
  return *history;
}

const OvContextHistory& OvOrderHistory::getHistory(unsigned index) const
{
  auto place = mHistories.begin();
  std::advance(place, index);
  return *place->second;
}

OvContextHistory& OvOrderHistory::editHistory(unsigned index)
{
  auto place = mHistories.begin();
  std::advance(place, index);
  return *place->second;
}

void OvOrderHistory::erase(const void* key)
{
  auto place = mHistories.find(key);
  if (place == mHistories.end())
    return;
  delete place->second;
  mHistories.erase(place);
}

void OvOrderHistory::destroyAllHistories()
{
  for (auto& entry : mHistories)
    delete entry.second;
  mHistories.clear();
}

void OvOrderHistory::setMaximumUndoCount(unsigned count)
{
  OvOrderHistory& instance = edit();
  instance.OvContextHistory::setMaximumUndoCount(count);
  for (auto& entry : instance.mHistories)
    entry.second->setMaximumUndoCount(count);
}

} // namespace OvFoundation
