#pragma once

#include "ViewPackage/OvGraphicsCommand.h"
#include "ViewPackage/OvGraphicsCommandPipeline.h"
#include "ViewPackage/OvSorter.h"

#include <string>
#include <vector>

namespace OvGraphics {
namespace Testing {

// A command that only counts its renderings; its name tells it apart in logs.
class OvCountingCommand : public OvGraphicsCommand
{
public:
  explicit OvCountingCommand(const std::string& label, const std::string& sortPath = "Retained")
    : mLabel(label)
  {
    setSortPath(OvSortPath::getSortPath(sortPath));
  }
  void render(OvGraphicsDevice&) const override { ++mNbRenders; }

  const std::string& label() const { return mLabel; }
  mutable unsigned mNbRenders = 0;

private:
  std::string mLabel;
};

// A consumer that logs what reaches it: the label of each counting command pushed, "flush",
// "remove:<label>" and "clear".
class OvCommandLog : public OvGraphicsCommandConsumer
{
public:
  void push(const OvGraphicsCommand* command) override { mLog.push_back(labelOf(command)); }
  void flush() override { mLog.push_back("flush"); }
  void remove(const OvGraphicsCommand* command) override { mLog.push_back("remove:" + labelOf(command)); }
  void clear() override { mLog.push_back("clear"); }

  std::vector<std::string> take()
  {
    std::vector<std::string> log;
    log.swap(mLog);
    return log;
  }

private:
  static std::string labelOf(const OvGraphicsCommand* command)
  {
    const OvCountingCommand* counting = dynamic_cast<const OvCountingCommand*>(command);
    return counting != nullptr ? counting->label() : std::string("?");
  }

  std::vector<std::string> mLog;
};

} // namespace Testing
} // namespace OvGraphics
