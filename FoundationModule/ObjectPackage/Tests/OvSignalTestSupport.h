#pragma once

#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvSignal.h"

#include <functional>
#include <string>
#include <vector>

namespace OvSignalTestSupport {

// A receiver that writes its name to a shared log when called and may then run an action,
// which lets a test act from inside an emission.
class Receiver : public OvFoundation::OvHasSlots
{
public:
  Receiver(const std::string& name, std::vector<std::string>& log)
    : mName(name)
    , mLog(log)
  {
  }
  ~Receiver() override {}

  void onSignal()
  {
    mLog.push_back(mName);
    ++mNbCalls;
    // Run a copy: the action may replace or clear itself.
    if (mAction) {
      const std::function<void(Receiver&)> action = mAction;
      action(*this);
    }
  }
  void onOther() { mLog.push_back(mName + "'"); }
  void onValue(int value) { mLog.push_back(mName + ":" + std::to_string(value)); }

  // Ends the receiver from inside its own slot.
  void onSignalThenDie()
  {
    mLog.push_back(mName + "+");
    delete this;
  }

  bool isLinkedTo(const OvFoundation::OvSignal* signal) const
  {
    return getSenderList().contains(const_cast<OvFoundation::OvSignal*>(signal));
  }

  std::string mName;
  std::vector<std::string>& mLog;
  std::function<void(Receiver&)> mAction;
  int mNbCalls = 0;
};

} // namespace OvSignalTestSupport
