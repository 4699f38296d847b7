#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvFoundationExport.h"
#include "ObjectPackage/OvObject.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace OvFoundation {

class OvCounter;
class OvStream;
class OvTimer;
class OvType;
struct OvCounterStack;

enum OvCounterTraversalMode : int32_t
{
  eDepthFirst = 0,
  eBreadthFirst = 1,
  // No walk is under way.
  eNoTraversal = 2
};

// The registry of named performance counters. Code calls start(name) before a piece of
// work and stop() after it; counters nest in the order they are started, under an
// invisible root. Counters are found again by type, id and name, so measuring the same
// code repeatedly adds no counters. The registry walks its tree depth first or breadth
// first and writes text, HTML, XML and log-file reports; times are milliseconds.
//
// The registry takes no lock: it belongs to one thread.
class OV_FOUNDATION_API OvPerformanceCounters : public OvObject
{
public:
  // The singleton, made on first use.
  static OvPerformanceCounters& get();
  // A separate registry, owned by the caller.
  static OvPerformanceCounters* create();
  static OvPerformanceCounters* cast(OvObject* object);

  ~OvPerformanceCounters() override;

  void start(std::string name, int32_t id, bool sectionsOnly);
  // Closes the innermost open regular counter; the root is never closed.
  void stop();
  void startGroup(std::string name, int32_t id, std::string comment);
  // Closes the innermost open counter of the group, whether counting is on or not.
  void stopGroup(std::string name);
  // On the innermost open sections-only counter of that name; nothing when none is open.
  void startSection(std::string name);
  void stopSection(std::string name);

  // Null when the tree is empty or the mode is unknown, and at the end of the walk.
  OvCounter* getFirstCounter(OvCounterTraversalMode mode);
  OvCounter* getNextCounter();

  // Statistics back to 0; the tree stays.
  void resetCounters();
  // Deletes every counter, open ones included, and ends any walk.
  void clearCounters();

  void setPerformanceCountersState(bool enabled) { mEnabled = enabled; }
  bool getPerformanceCountersState() const { return mEnabled; }

  // Now, in milliseconds.
  double getTime() const;

  void print(OvStream& stream);
  // The text report on the standard output.
  void print();
  void printHTML(OvStream& stream);
  void printXML(OvStream& stream, const std::string& title);
  // Appends a block to the file; nothing when it cannot be opened.
  void writeLogFile(std::string fileName, std::string comment);

  static OvPerformanceCounters* msInstance;
  OV_CLASS_REGISTRATION(OvPerformanceCounters)

protected:
  OvPerformanceCounters();

  bool mEnabled;
  // Never measured, never reported.
  OvCounter* mRoot;
  // Every counter but the root, in creation order.
  std::vector<OvCounter*> mCounters;
  // The main stack first, then the group stacks in creation order.
  std::vector<OvCounterStack*> mStacks;
  // The open regular counters above the root.
  OvCounterStack* mMainStack;
  // Counters still to visit in the running walk.
  std::deque<OvCounter*> mTraversal;
  OvCounterTraversalMode mTraversalMode;
  std::unique_ptr<OvTimer> mTimer;

private:
  OvPerformanceCounters(const OvPerformanceCounters&) = delete;
  OvPerformanceCounters& operator=(const OvPerformanceCounters&) = delete;

  static void finalizeSingleton();

  // The last stack of that group name; never the main stack.
  OvCounterStack* findGroupStack(const std::string& name) const;
  void deleteCountersAndStacks();
  void printWalk(OvStream& stream, OvCounterTraversalMode mode);
};

} // namespace OvFoundation
