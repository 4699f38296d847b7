#pragma once

#include "OvFoundationExport.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace OvFoundation {

class OvObject;

// Learns of every object ended on this thread while it lives: a reader that hands objects to
// its caller keeps one, so that an object it read and that something else ended meanwhile is
// never handed on. Watches nest: an object ended under an inner watch is seen by the outer
// ones too. Each end is kept with the mark the watch had then, so that a later object made at
// the same address is not taken for the ended one.
class OV_FOUNDATION_API OvObjectEndWatch
{
public:
  OvObjectEndWatch();
  ~OvObjectEndWatch();
  OvObjectEndWatch(const OvObjectEndWatch&) = delete;
  OvObjectEndWatch& operator=(const OvObjectEndWatch&) = delete;

  void setMark(std::size_t mark) { mMark = mark; }
  // The objects ended since the watch began, each with the mark of the moment, in order.
  const std::vector<std::pair<const OvObject*, std::size_t>>& getEnded() const { return mEnded; }
  // Whether the object ended since the watch began. Only the address is compared: the object
  // itself may be gone.
  bool hasEnded(const OvObject* object) const
  {
    for (const std::pair<const OvObject*, std::size_t>& ended : mEnded)
      if (ended.first == object)
        return true;
    return false;
  }

  // Called by the object root as an object ends.
  static void noteEnded(const OvObject* object);

  // Marks, for its lifetime, an object whose destructor runs code of others (the announcement
  // of its end): what that code points at the object would outlive it.
  class OV_FOUNDATION_API Ending
  {
  public:
    explicit Ending(const OvObject* object);
    ~Ending();
    Ending(const Ending&) = delete;
    Ending& operator=(const Ending&) = delete;

  private:
    friend class OvObjectEndWatch;
    const OvObject* mObject;
    Ending* mOuter;
  };
  // True while the object's destructor announces its end on this thread.
  static bool isEnding(const OvObject* object);

private:
  OvObjectEndWatch* mOuter;
  std::size_t mMark = 0;
  std::vector<std::pair<const OvObject*, std::size_t>> mEnded;
};

} // namespace OvFoundation
