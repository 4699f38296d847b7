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
  OvContextHistory* history = place->second;
  mHistories.erase(place);
  endHistory(history);
}

void OvOrderHistory::destroyAllHistories()
{
  // Taken out first: an order ending with its history may use the instance.
  std::map<const void*, OvContextHistory*> histories;
  histories.swap(mHistories);
  for (auto& entry : histories)
    endHistory(entry.second);
}

void OvOrderHistory::endHistory(OvContextHistory* history)
{
  if (history->mRun != nullptr)
    history->mEndAfterRun = true;
  else
    delete history;
}

void OvOrderHistory::setMaximumUndoCount(unsigned count)
{
  OvOrderHistory& instance = edit();
  instance.OvContextHistory::setMaximumUndoCount(count);
  for (auto& entry : instance.mHistories)
    entry.second->setMaximumUndoCount(count);
}

} // namespace OvFoundation
