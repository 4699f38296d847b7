#pragma once

#include "OvFoundationExport.h"

#include <cstddef>
#include <vector>

namespace OvFoundation {

// A library's start and stop as one ordered list of steps. start() runs the rows' start
// functions from the first row to the last; stop() runs the stop functions of the rows that
// started, by stop phase (lowest first) and, within a phase, from the last row to the first.
// Every row is phase 0 unless it says otherwise, so a table whose stop undoes its start in
// reverse writes no phase at all; a row that must stop before the reverse order reaches it
// takes a negative phase, one that must stop after a positive one.
//
// The table remembers which rows started and stops only those, each once. start() while
// started and stop() while stopped do nothing; after a stop the table can start again. Both
// are for one thread at a time (the start-up's). The table is marked started before its first
// row runs, so a row whose start starts its own table again does nothing; a start function
// that throws leaves the rows before it started (stop() undoes them) and the rest not.
class OV_FOUNDATION_API OvStartupTable
{
public:
  typedef void (*OvStepFunction)();

  // One row: a name for reports and observers (a static string), the function run at start,
  // the one run at stop (either may be null: a step with nothing to start, such as a class
  // started on demand by its users, or nothing to undo, such as a registered field type), and
  // the stop phase.
  struct OvStep
  {
    const char* name;
    OvStepFunction start;
    OvStepFunction stop;
    int stopPhase = 0;
  };

  // Told of each row as a walk reaches it, before its function runs: at start every row
  // (starting true), at stop every row that started (false), also where the function is null.
  typedef void (*OvStepObserver)(const OvStartupTable& table, const OvStep& step, bool starting);

  // The rows are not copied: `steps` must outlive the table (a static array).
  OvStartupTable(const char* name, const OvStep* steps, std::size_t count);
  template <std::size_t N>
  OvStartupTable(const char* name, const OvStep (&steps)[N])
    : OvStartupTable(name, steps, N)
  {
  }
  // A table without steps: it records only whether its library started.
  explicit OvStartupTable(const char* name);

  void start();
  void stop();

  // True from start() to stop().
  bool isStarted() const { return mIsStarted; }
  const char* getName() const { return mName; }
  std::size_t getNbSteps() const { return mCount; }
  // i below getNbSteps().
  const OvStep& getStep(std::size_t i) const { return mSteps[i]; }
  // Whether row i started and has not stopped yet.
  bool isStepStarted(std::size_t i) const { return mStepStarted[i]; }
  // The row indices in the order stop() walks them.
  const std::vector<std::size_t>& getStopOrder() const { return mStopOrder; }

  // This table's observer; null tells nothing.
  void setStepObserver(OvStepObserver observer) { mObserver = observer; }
  // An observer of every table, told after the table's own; null tells nothing.
  static void setGlobalStepObserver(OvStepObserver observer);

private:
  OvStartupTable(const OvStartupTable&) = delete;
  OvStartupTable& operator=(const OvStartupTable&) = delete;

  void notify(const OvStep& step, bool starting) const;

  const char* mName;
  const OvStep* mSteps;
  std::size_t mCount;
  std::vector<std::size_t> mStopOrder;
  std::vector<bool> mStepStarted;
  OvStepObserver mObserver = nullptr;
  bool mIsStarted = false;
};

} // namespace OvFoundation

// A row of a class started by its static initializeClass() and stopped by finalizeClass(),
// named after the class as written: { OV_CLASS_STEP(OvState) } or, with a stop phase,
// { OV_CLASS_STEP(OvState), -1 }.
#define OV_CLASS_STEP(Class) #Class, &Class::initializeClass, &Class::finalizeClass
