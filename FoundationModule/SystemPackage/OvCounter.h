#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvFoundationExport.h"
#include "ObjectPackage/OvObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OvFoundation {

class OvType;

enum OvCounterType : int32_t
{
  eRegularCounter = 0,
  eGroupCounter = 1,
  eBaseCounter = 2
};

// One named performance counter: it measures wall time in milliseconds and keeps the
// number of measures, the last, total, mean and largest one. Counters form the tree of
// the performance-counter registry, which creates, links and deletes them; the fields are
// open so that reports and viewers can read the tree, but only the registry writes the
// links. A copy shares the children pointers of its source.
class OV_FOUNDATION_API OvCounter : public OvObject
{
public:
  OvCounter();
  OvCounter(const std::string& name, int32_t id, bool sectionsOnly);
  OvCounter(const OvCounter& other) = default;
  OvCounter& operator=(const OvCounter& other) = default;
  ~OvCounter() override;

  // The type is made on first use: the library start-up does not register it.
  static OvCounter* cast(OvObject* object);

  virtual OvCounterType getCounterType() const;

  // A sections-only counter measures the sum of its sections instead of the whole run.
  void start();
  // Measures of 0 ms or less are dropped.
  void stop();
  void startSection();
  void stopSection();
  // Statistics and start time; the sum of the running sections stays.
  void reset();

  unsigned getCallCount() const { return mCallCount; }
  double getTotalTime() const { return mTotalTime; }
  double getLastMeasure() const { return mLastMeasure; }
  double getPeak() const { return mPeak; }
  // 0 before the first measure.
  double getMeanTime() const;

  OV_CLASS_REGISTRATION_ON_DEMAND(OvCounter)

  std::string mName;
  // With the name, identifies the counter.
  int32_t mId;
  // In creation order; not owned.
  std::vector<OvCounter*> mChildren;
  OvCounter* mParent;
  // -1 for the root, 0 for its children.
  int32_t mDepth;
  bool mSectionsOnly;
  // All times in milliseconds.
  double mTotalTime;
  uint32_t mCallCount;
  double mPeak;
  // Start of the running measure, or of the running section.
  double mStartTime;
  double mLastMeasure;
  // Sum of the sections of the running measure.
  double mSectionTime;

protected:
  // The registry's clock; reading it makes the registry singleton when there is none.
  static double now();
};

} // namespace OvFoundation
