/*
 * Keeps a table of named entries, each with a value and an accumulated time in microseconds,
 * behind one shared instance. staticInitialize() creates that instance with its default entries
 * and output folder, and staticFinalize() deletes it. In between, startEntry() and stopEntry()
 * bracket a stretch of work on one running timer, and the intervals add up per entry. If reporting
 * is enabled, the destructor writes the table as tab-separated text.
 */
#include "SystemPackage/OvTimeProfiler.h"

#include "SystemPackage/OvResource.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvType.h"

#include <charconv>
#include <cstdio>
#include <system_error>

namespace OvFoundation {

OvTimeProfiler* OvTimeProfiler::msSingleton = nullptr;

namespace {

const unsigned cDefaultNbEntries = 16;
const char* const cReportFileName = "time_log.txt";

// Six decimals in the C locale, whatever locale the host program has set.
void appendFixed(std::string& text, double value)
{
  // The longest double in this form takes a sign, 309 digits, the point and 6 decimals, 317
  // characters, so 400 suffice. to_chars writes no terminating zero, hence the append up to
  // result.ptr.
  char buffer[400];
  const std::to_chars_result result =
      std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 6);
  text.append(buffer, result.ptr);
}

} // namespace

OvTimeProfiler::OvProfileEntry::OvProfileEntry()
  : value(0.0)
  , totalTime(OvTimer::cUnset)
  , startTime(OvTimer::cUnset)
{
}

OvTimeProfiler::OvTimeProfiler()
  : mIsReportEnabled(false)
{
  mTimer.start();
}

OvTimeProfiler::~OvTimeProfiler()
{
  if (mIsReportEnabled)
    writeReport();
}

OvTimeProfiler& OvTimeProfiler::get()
{
  // Call only between staticInitialize() and staticFinalize(): the pointer is null outside them
  // and is not checked here.
  return *msSingleton;
}

OvTimeProfiler* OvTimeProfiler::cast(OvObject* object)
{
  return dynamic_cast<OvTimeProfiler*>(object);
}

OV_CLASS_TYPE_DEFINITION(OvTimeProfiler, "OvTimeProfiler", OvObject, 0) {}

void OvTimeProfiler::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  staticInitialize();
}

void OvTimeProfiler::finalizeClass()
{
  if (!leaveClassState())
    return;
  staticFinalize();
  finalizeType();
}

void OvTimeProfiler::staticInitialize()
{
  if (msSingleton)
    return;
  msSingleton = new OvTimeProfiler();
  msSingleton->setNumberOfProfileEntry(cDefaultNbEntries);
  msSingleton->mOutputFile = OvResource::getCurrentDirectory();
}

void OvTimeProfiler::staticFinalize()
{
  delete msSingleton;
  msSingleton = nullptr;
}

void OvTimeProfiler::setNumberOfProfileEntry(unsigned count)
{
  // Clearing first resets every entry; resize() alone would keep the names and times of those that
  // remain. Pointers from getEntry() do not survive this call.
  mEntries.clear();
  mEntries.resize(count);
}

const OvTimeProfiler::OvProfileEntry* OvTimeProfiler::getEntry(unsigned index) const
{
  return index < mEntries.size() ? &mEntries[index] : nullptr;
}

void OvTimeProfiler::setEntryName(unsigned index, const std::string& name)
{
  if (index < mEntries.size())
    mEntries[index].name = name;
}

void OvTimeProfiler::setEntryValue(unsigned index, double value)
{
  if (index < mEntries.size())
    mEntries[index].value = value;
}

void OvTimeProfiler::increaseEntryValue(unsigned index, double amount)
{
  if (index < mEntries.size())
    mEntries[index].value += amount;
}

void OvTimeProfiler::startEntry(unsigned index)
{
  if (index < mEntries.size())
    mEntries[index].startTime = mTimer.getCurrentUS();
}

void OvTimeProfiler::stopEntry(unsigned index)
{
  if (index >= mEntries.size())
    return;
  OvProfileEntry& entry = mEntries[index];
  if (entry.startTime == OvTimer::cUnset)
    return;
  const uint64_t interval = mTimer.getCurrentUS() - entry.startTime;
  // cUnset marks an entry not yet measured, so its first interval is added to 0 instead. Intervals
  // of 300 and 500 give a total of 800 and, from a value of 0, a value of 2, which writeReport()
  // turns into a mean of 400.
  entry.totalTime = (entry.totalTime == OvTimer::cUnset ? 0 : entry.totalTime) + interval;
  entry.value += 1.0;
}

void OvTimeProfiler::setOutputFile(const OvURL& folder)
{
  mOutputFile = folder;
}

void OvTimeProfiler::writeReport() const
{
  OvURL file(mOutputFile);
  file.appendPath(cReportFileName);
  const std::string path = file.getLocalPath();
  if (path.empty())
    return;
  // Mode "w" replaces an earlier report; if the file cannot be opened, the report is silently
  // dropped.
  FILE* stream = std::fopen(path.c_str(), "w");
  if (!stream)
    return;

  std::string text("Name\tValue\tTotalTime\tMeanTime\n");
  for (std::size_t index = 0; index < mEntries.size(); ++index) {
    const OvProfileEntry& entry = mEntries[index];
    const bool measured = entry.totalTime != OvTimer::cUnset;
    const double total = measured ? double(entry.totalTime) : 0.0;
    const double mean = measured ? total / entry.value : 0.0;
    if (entry.name.empty())
      text += "Entry" + std::to_string(index);
    else
      text += entry.name;
    text += '\t';
    appendFixed(text, entry.value);
    text += '\t';
    appendFixed(text, total);
    text += '\t';
    appendFixed(text, mean);
    text += '\n';
  }
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fclose(stream);
}

} // namespace OvFoundation
