#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvFoundationExport.h"
#include "ObjectPackage/OvObject.h"
#include "SystemPackage/OvTimer.h"
#include "ObjectPackage/OvURL.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OvFoundation {

class OvType;

// A list of named profiling entries, each counting measured intervals and accumulating
// their time in microseconds. When the report is enabled, the profiler writes
// "time_log.txt" (tab-separated: name, value, total and mean time) into its output
// folder as it is destroyed at the foundation's shut-down; by default it writes nothing.
class OV_FOUNDATION_API OvTimeProfiler : public OvObject
{
public:
  struct OV_FOUNDATION_API OvProfileEntry
  {
    OvProfileEntry();

    // Printed as "Entry" and the index when empty.
    std::string name;
    // The count of measured intervals, or any value the caller sets.
    double value;
    // Microseconds; all bits set while nothing was measured.
    uint64_t totalTime;
    // Counter reading of the last start, microseconds; all bits set before the first.
    uint64_t startTime;
  };

  // Valid between initializeClass() and finalizeClass().
  static OvTimeProfiler& get();
  static OvTimeProfiler* cast(OvObject* object);

  // Makes the singleton with 16 entries and the current directory as output folder.
  static void staticInitialize();
  // Destroys the singleton, which writes the report when it is enabled.
  static void staticFinalize();

  // Replaces all entries with `count` new ones.
  void setNumberOfProfileEntry(unsigned count);
  unsigned getNumberOfProfileEntry() const { return unsigned(mEntries.size()); }
  const OvProfileEntry* getEntry(unsigned index) const;

  // Indices at or past the number of entries are ignored.
  void setEntryName(unsigned index, const std::string& name);
  void setEntryValue(unsigned index, double value);
  void increaseEntryValue(unsigned index, double amount);
  void startEntry(unsigned index);
  // Adds the time since the entry's start and counts one interval; nothing for an entry
  // that was never started.
  void stopEntry(unsigned index);

  // The folder that receives "time_log.txt".
  void setOutputFile(const OvURL& folder);
  const OvURL& getOutputFile() const { return mOutputFile; }

  void setReportEnabled(bool enabled) { mIsReportEnabled = enabled; }
  bool isReportEnabled() const { return mIsReportEnabled; }

  static OvTimeProfiler* msSingleton;

  OV_CLASS_REGISTRATION(OvTimeProfiler)

protected:
  OvTimeProfiler();
  ~OvTimeProfiler() override;

private:
  OvTimeProfiler(const OvTimeProfiler&) = delete;
  OvTimeProfiler& operator=(const OvTimeProfiler&) = delete;

  void writeReport() const;

  std::vector<OvProfileEntry> mEntries;
  OvURL mOutputFile;
  OvTimer mTimer;
  bool mIsReportEnabled;
};

} // namespace OvFoundation
