/*
 * Measures named stretches of a program and keeps the results as a tree of counters under a root
 * that is never reported. Starting a regular counter pushes it on the main stack, whose top
 * decides the parent of counters created next; each group name has a stack of its own, so a group
 * may end independently of that nesting. A counter is created on first use, found again by name
 * and id, and lives until the counters are cleared or the instance is deleted. Walks and the log
 * file share one traversal queue.
 */
#include "SystemPackage/OvPerformanceCounters.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "SystemPackage/OvCounterStack.h"
#include "SystemPackage/OvGroupCounter.h"
#include "SystemPackage/OvRegularCounter.h"
#include "SystemPackage/OvTimer.h"

#include "ObjectPackage/OvStringFunctions.h"
#include "ObjectPackage/OvType.h"

#include <charconv>
#include <cstdio>
#include <system_error>

namespace OvFoundation {

OvPerformanceCounters* OvPerformanceCounters::msInstance = nullptr;

namespace {

const char* const cMainStackName = "MainCounterStack";
const char* const cRootName = "Counters root node";

// The type tag makes the static_cast valid; a regular counter gives null, which callers use as the
// test for a group.
OvGroupCounter* asGroup(OvCounter* counter)
{
  return counter->getCounterType() == eGroupCounter ? static_cast<OvGroupCounter*>(counter) : nullptr;
}

// What printf's "%f" gives, but in the C locale whatever locale the host program set.
void appendFixed(std::string& text, double value)
{
  // The largest double has 309 digits before the point; with sign, point and six decimals that is
  // 317 characters, so the conversion always fits.
  char buffer[400];
  const std::to_chars_result result =
      std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 6);
  text.append(buffer, result.ptr);
}

void appendUnsigned(std::string& text, uint32_t value)
{
  char buffer[16];
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  text.append(buffer, result.ptr);
}

void appendIndent(std::string& text, int32_t depth, const char* step)
{
  for (int32_t level = 0; level < depth; ++level)
    text += step;
}

} // namespace

OvPerformanceCounters::OvPerformanceCounters()
  : mEnabled(true)
  , mRoot(new OvRegularCounter(cRootName, 0, false))
  , mMainStack(new OvCounterStack(cMainStackName))
  , mTraversalMode(eNoTraversal)
  , mTimer(std::make_unique<OvTimer>())
{
  // Children take their parent's depth plus one, so the counters directly below the root get depth
  // 0 and are logged without indentation.
  mRoot->mDepth = -1;
  mMainStack->mCounters.push_back(mRoot);
  mStacks.push_back(mMainStack);
  mTimer->start();
}

OvPerformanceCounters::~OvPerformanceCounters()
{
  deleteCountersAndStacks();
  delete mRoot;
}

OvPerformanceCounters& OvPerformanceCounters::get()
{
  if (!msInstance)
    msInstance = new OvPerformanceCounters();
  return *msInstance;
}

OvPerformanceCounters* OvPerformanceCounters::create()
{
  return new OvPerformanceCounters();
}

void OvPerformanceCounters::finalizeSingleton()
{
  // Pointers and references obtained from get() are invalid afterwards; clearing msInstance lets
  // the next get() build a new instance without counters.
  delete msInstance;
  msInstance = nullptr;
}

OvPerformanceCounters* OvPerformanceCounters::cast(OvObject* object)
{
  return dynamic_cast<OvPerformanceCounters*>(object);
}

OV_CLASS_TYPE_DEFINITION(OvPerformanceCounters, "OvPerformanceCounters", OvObject, 0) {}

void OvPerformanceCounters::initializeClass()
{
  if (!enterClassState())
    return;
  // The singleton is made by the first counter operation, not here.
  initializeType();
}

void OvPerformanceCounters::finalizeClass()
{
  if (!leaveClassState())
    return;
  finalizeSingleton();
  finalizeType();
  // The counters' type is made on demand, under this class's parent; it must not outlive
  // the root type it points to.
  OvCounter::finalizeClass();
}

double OvPerformanceCounters::getTime() const
{
  // Microseconds to milliseconds: 2500 becomes 2.5.
  return double(mTimer->getCurrentUS()) / 1000.0;
}

// ---------------------------------------------------------------------------------------
// Measuring

void OvPerformanceCounters::start(std::string name, int32_t id, bool sectionsOnly)
{
  if (!mEnabled)
    return;
  OvCounter* counter = nullptr;
  // Name and id together identify a regular counter. One found here keeps the parent and the
  // sections-only setting of its first start, so sectionsOnly matters only on creation, and a
  // later start from elsewhere is still reported under the first parent.
  for (auto it = mCounters.rbegin(); it != mCounters.rend() && !counter; ++it) {
    if ((*it)->getCounterType() == eRegularCounter && (*it)->mId == id && (*it)->mName == name)
      counter = *it;
  }
  if (!counter) {
    // A sections-only counter measures only its sections, so what starts inside it belongs
    // to the nearest enclosing counter that measures whole runs.
    OvCounter* parent = mMainStack->mCounters.empty() ? mRoot : mMainStack->mCounters.back();
    // With A (depth 0) measuring whole runs and sections-only S (depth 1) open inside it, a new
    // counter B skips S and becomes a child of A at depth 1. The climb ends at the root at the
    // latest.
    while (parent->mSectionsOnly && parent->mParent)
      parent = parent->mParent;
    counter = new OvRegularCounter(name, id, sectionsOnly);
    counter->mParent = parent;
    counter->mDepth = parent->mDepth + 1;
    parent->mChildren.push_back(counter);
    mCounters.push_back(counter);
  }
  // Pushed even when the counter is already on the stack, so each start needs its own stop.
  mMainStack->mCounters.push_back(counter);
  counter->start();
}

void OvPerformanceCounters::stop()
{
  // The root stays at the bottom, so an unbalanced stop() leaves later starts a parent.
  if (!mEnabled || mMainStack->mCounters.size() < 2)
    return;
  // No name is given: the counter started last is the one closed, so starts and stops must nest.
  OvCounter* counter = mMainStack->mCounters.back();
  counter->stop();
  mMainStack->mCounters.pop_back();
}

OvCounterStack* OvPerformanceCounters::findGroupStack(const std::string& name) const
{
  // The main stack carries a name too, but a group of that name gets a stack of its own:
  // regular counters are opened and closed by start() and stop() only.
  for (auto it = mStacks.rbegin(); it != mStacks.rend(); ++it) {
    if (*it != mMainStack && (*it)->mName == name)
      return *it;
  }
  return nullptr;
}

void OvPerformanceCounters::startGroup(std::string name, int32_t id, std::string comment)
{
  if (!mEnabled)
    return;
  OvGroupCounter* counter = nullptr;
  for (auto it = mCounters.rbegin(); it != mCounters.rend() && !counter; ++it) {
    OvGroupCounter* group = asGroup(*it);
    if (group && group->mId == id && group->mName == name)
      counter = group;
  }
  if (!counter) {
    // The stack is chosen by name alone, so groups with the same name but different ids share it.
    OvCounterStack* stack = findGroupStack(name);
    OvGroupCounter* top = nullptr;
    if (!stack) {
      stack = new OvCounterStack(name);
      mStacks.push_back(stack);
    } else if (!stack->mCounters.empty()) {
      top = asGroup(stack->mCounters.back());
      // The open counter now only sums what its inner occurrences measure.
      if (top)
        top->mTimed = false;
    }
    OvCounter* parent = mMainStack->mCounters.empty() ? mRoot : mMainStack->mCounters.back();
    counter = new OvGroupCounter(name, id, stack, comment);
    counter->mParent = parent;
    counter->mDepth = parent->mDepth + 1;
    // An inner occurrence under the same parent is already reported through the outer one.
    if (!top || top->mParent != parent)
      parent->mChildren.push_back(counter);
    // Entered here even when left out of the parent's children: if ("io", 1) is open and ("io", 2)
    // starts under the same parent, walks don't reach the second, but reset and deletion still do.
    mCounters.push_back(counter);
  }
  if (counter->mStack)
    counter->mStack->mCounters.push_back(counter);
  counter->start();
}

void OvPerformanceCounters::stopGroup(std::string name)
{
  // mEnabled is not tested here, so a group opened before measuring was disabled can still be
  // closed. The occurrence closed is the last one opened under that name, whatever its id.
  OvCounterStack* stack = findGroupStack(name);
  if (!stack || stack->mCounters.empty())
    return;
  OvGroupCounter* counter = asGroup(stack->mCounters.back());
  if (counter)
    counter->stop();
  stack->mCounters.pop_back();
}

void OvPerformanceCounters::startSection(std::string name)
{
  if (!mEnabled)
    return;
  // Searches from the innermost open counter outwards and compares no id; without a matching
  // sections-only counter on the stack the call does nothing.
  for (auto it = mMainStack->mCounters.rbegin(); it != mMainStack->mCounters.rend(); ++it) {
    if ((*it)->mSectionsOnly && (*it)->mName == name) {
      (*it)->startSection();
      return;
    }
  }
}

void OvPerformanceCounters::stopSection(std::string name)
{
  if (!mEnabled)
    return;
  // The same search as in startSection, so the section has to be stopped while its counter is
  // still open on the main stack.
  for (auto it = mMainStack->mCounters.rbegin(); it != mMainStack->mCounters.rend(); ++it) {
    if ((*it)->mSectionsOnly && (*it)->mName == name) {
      (*it)->stopSection();
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Walking and clearing

OvCounter* OvPerformanceCounters::getFirstCounter(OvCounterTraversalMode mode)
{
  mTraversal.clear();
  if (mRoot->mChildren.empty() || (mode != eDepthFirst && mode != eBreadthFirst)) {
    mTraversalMode = eNoTraversal;
    return nullptr;
  }
  // Loading the root's children rather than the root keeps the root out of every walk.
  mTraversal.assign(mRoot->mChildren.begin(), mRoot->mChildren.end());
  mTraversalMode = mode;
  return getNextCounter();
}

OvCounter* OvPerformanceCounters::getNextCounter()
{
  while (!mTraversal.empty()) {
    OvCounter* counter = mTraversal.front();
    mTraversal.pop_front();
    if (OvGroupCounter* group = asGroup(counter)) {
      // A timed counter nested in its own group is accounted for by the outer one.
      if (group->mTimed && group->mStack && group->mStack->mCounters.size() >= 2)
        continue;
      // Groups are returned without queuing children: parents come from the main stack, which
      // holds no groups, so a group never has any.
      return counter;
    }
    // Where the children enter the queue sets the order. For A with child A1, followed by B,
    // adding at the back gives A, B, A1 and adding at the front gives A, A1, B.
    if (mTraversalMode == eBreadthFirst)
      mTraversal.insert(mTraversal.end(), counter->mChildren.begin(), counter->mChildren.end());
    else
      mTraversal.insert(mTraversal.begin(), counter->mChildren.begin(), counter->mChildren.end());
    return counter;
  }
  mTraversalMode = eNoTraversal;
  return nullptr;
}

void OvPerformanceCounters::resetCounters()
{
  for (OvCounter* counter : mCounters)
    counter->reset();
}

void OvPerformanceCounters::deleteCountersAndStacks()
{
  // The root outlives this call when clearCounters makes it, so its child list must not keep
  // pointers to deleted counters.
  mRoot->mChildren.clear();
  for (OvCounterStack* stack : mStacks)
    delete stack;
  mStacks.clear();
  // The main stack is itself in mStacks and was deleted by the loop. Until clearCounters makes
  // another, no counter may be started or stopped.
  mMainStack = nullptr;
  for (OvCounter* counter : mCounters)
    delete counter;
  mCounters.clear();
  // A running walk would hand out deleted counters.
  mTraversal.clear();
  mTraversalMode = eNoTraversal;
}

void OvPerformanceCounters::clearCounters()
{
  // Counters still open are dropped with their stacks; a late stop() for one of them then finds
  // only the root and does nothing.
  deleteCountersAndStacks();
  mMainStack = new OvCounterStack(cMainStackName);
  mMainStack->mCounters.push_back(mRoot);
  mStacks.push_back(mMainStack);
}

void OvPerformanceCounters::writeLogFile(std::string fileName, std::string comment)
{
  FILE* file = std::fopen(fileName.c_str(), "a+b");
  if (!file)
    return;
  std::string text("\nPerformance counters:\n---------------------\ncomment: ");
  text += comment;
  text += '\n';
  // Uses the instance's single traversal state, so a walk the caller has in progress ends here.
  for (OvCounter* counter = getFirstCounter(eDepthFirst); counter; counter = getNextCounter()) {
    appendIndent(text, counter->mDepth, "  ");
    if (const OvGroupCounter* group = asGroup(counter))
      text += "+- Group '" + group->mName + "' (" + group->mComment + "):\tcalled ";
    else
      text += "+- '" + counter->mName + "':\tcalled ";
    appendUnsigned(text, counter->getCallCount());
    text += " time(s),\tlast=";
    appendFixed(text, counter->getLastMeasure());
    text += ",\ttotal=";
    appendFixed(text, counter->getTotalTime());
    text += ",\tmean=";
    appendFixed(text, counter->getMeanTime());
    text += ",\tmax=";
    appendFixed(text, counter->getPeak());
    text += '\n';
  }
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

} // namespace OvFoundation
