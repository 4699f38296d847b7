#pragma once

// Order-free comparison of the record lists the element classes read from their arrays; not
// part of the library's interface.

#include <QList>

#include <vector>

namespace Talvessa {

// True when both lists have the same length and every record of the first has an equal record
// in the second, whatever the order. Each record of the second answers for one record of the
// first only: a list that repeats a record is not taken for its copy after one of the repeats
// was changed.
template <typename Record, typename Equal>
bool sameRecordsInAnyOrder(const QList<Record>& records, const QList<Record>& otherRecords, Equal equal)
{
  if (records.size() != otherRecords.size())
    return false;
  std::vector<bool> taken(size_t(otherRecords.size()), false);
  for (const Record& record : records) {
    bool found = false;
    for (int position = 0; position < otherRecords.size(); ++position) {
      if (!taken[size_t(position)] && equal(record, otherRecords.at(position))) {
        taken[size_t(position)] = true;
        found = true;
        break;
      }
    }
    if (!found)
      return false;
  }
  return true;
}

} // namespace Talvessa
