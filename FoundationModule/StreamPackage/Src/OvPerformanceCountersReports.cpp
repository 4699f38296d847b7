// The printed reports of the performance counters: plain text, HTML and XML written on an
// object stream (the plain text on the standard output by default).

#include "SystemPackage/OvPerformanceCounters.h"

#include "ObjectPackage/OvStringFunctions.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvStream.h"
#include "SystemPackage/OvCounter.h"
#include "SystemPackage/OvGroupCounter.h"

#include <iostream>
#include <ostream>
#include <string>

namespace OvFoundation {

namespace {

// Writes "\n" and flushes.
const OvStream::OvManipulator cLineEnd = std::endl<char, std::char_traits<char>>;

OvGroupCounter* asGroupCounter(OvCounter* counter)
{
  return counter->getCounterType() == eGroupCounter ? static_cast<OvGroupCounter*>(counter) : nullptr;
}

void appendDepthIndent(std::string& text, int32_t depth, const char* step)
{
  for (int32_t level = 0; level < depth; ++level)
    text += step;
}

// Call count, last, total, mean, peak: the order of every report.
void writeValueCells(OvStream& stream, const OvCounter& counter)
{
  const char* const open = "<td align=\"center\">";
  const char* const close = "</td>";
  stream << open << counter.getCallCount() << close;
  stream << open << counter.getLastMeasure() << close;
  stream << open << counter.getTotalTime() << close;
  stream << open << counter.getMeanTime() << close;
  stream << open << counter.getPeak() << close;
}

template <class T> void writeElement(OvStream& stream, const char* tag, T value)
{
  stream << "<" << tag << ">" << value << "</" << tag << ">" << cLineEnd;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Reports

void OvPerformanceCounters::printWalk(OvStream& stream, OvCounterTraversalMode mode)
{
  for (OvCounter* counter = getFirstCounter(mode); counter; counter = getNextCounter()) {
    std::string indent;
    appendDepthIndent(indent, counter->mDepth, "  ");
    stream << indent;
    if (const OvGroupCounter* group = asGroupCounter(counter)) {
      stream << "+- Group '" << group->mName << "' (" << group->mComment << "):"
             << "\tcalled " << counter->getCallCount() << " time(s),";
    } else {
      stream << "+- Counter '" << counter->mName << "' "
             << "called " << counter->getCallCount() << " time(s):";
    }
    stream << "\tlast=" << counter->getLastMeasure() << ",\ttotal=" << counter->getTotalTime()
           << ",\tmean=" << counter->getMeanTime() << ",\tmax=" << counter->getPeak() << cLineEnd;
  }
}

void OvPerformanceCounters::print(OvStream& stream)
{
  stream << cLineEnd << cLineEnd << "Depth first:" << cLineEnd << "------------" << cLineEnd;
  printWalk(stream, eDepthFirst);
  stream << cLineEnd << "Breadth first:" << cLineEnd << "--------------" << cLineEnd;
  printWalk(stream, eBreadthFirst);
  stream << cLineEnd << cLineEnd;
}

void OvPerformanceCounters::print()
{
  OvK3TextStream stream(std::cout.rdbuf());
  print(stream);
}

void OvPerformanceCounters::printHTML(OvStream& stream)
{
  stream << "<html><body>" << cLineEnd << "<h1>Depth first</h1>" << cLineEnd;
  stream << "<tr bgcolor=\"white\">" << cLineEnd;
  for (const char* heading : {"Counter", "Called", "Last", "Total", "Mean", "Max"})
    stream << "<td align=\"center\">" << heading << "</td>";
  stream << "</tr>" << cLineEnd;
  bool odd = true;
  for (OvCounter* counter = getFirstCounter(eDepthFirst); counter; counter = getNextCounter()) {
    stream << "<tr bgcolor=\"" << (odd ? "#DDF194" : "#FFFFFF") << "\">" << cLineEnd;
    odd = !odd;
    std::string label;
    appendDepthIndent(label, counter->mDepth, "&nbsp;&nbsp;");
    // Names and comments come from instrumented code and must not become markup.
    if (const OvGroupCounter* group = asGroupCounter(counter))
      label += "+- Group '" + toHtmlEscaped(group->mName) + "' (" + toHtmlEscaped(group->mComment) + ")";
    else
      label += "+- Counter '" + toHtmlEscaped(counter->mName) + "' ";
    stream << "<td>" << label << "</td>";
    writeValueCells(stream, *counter);
    stream << "</tr>" << cLineEnd;
  }
  stream << "</body></html>" << cLineEnd << cLineEnd;
}

void OvPerformanceCounters::printXML(OvStream& stream, const std::string& title)
{
  // toHtmlEscaped covers all five XML special characters, so attribute values stay quoted
  // whatever the title, names and comments hold.
  stream << "<PerformanceCounter title=\"" << toHtmlEscaped(title) << "\">" << cLineEnd;
  for (OvCounter* counter = getFirstCounter(eDepthFirst); counter; counter = getNextCounter()) {
    const OvGroupCounter* group = asGroupCounter(counter);
    if (group) {
      stream << "<GroupCounter name=\"" << toHtmlEscaped(group->mName) << "\" comment=\""
             << toHtmlEscaped(group->mComment) << "\" depth=\"" << int(counter->mDepth) << "\">" << cLineEnd;
    } else {
      stream << "<Counter name=\"" << toHtmlEscaped(counter->mName) << "\" depth=\"" << int(counter->mDepth) << "\">"
             << cLineEnd;
    }
    writeElement(stream, "Called", counter->getCallCount());
    writeElement(stream, "Last", counter->getLastMeasure());
    writeElement(stream, "Total", counter->getTotalTime());
    writeElement(stream, "Mean", counter->getMeanTime());
    writeElement(stream, "Peak", counter->getPeak());
    stream << (group ? "</GroupCounter>" : "</Counter>") << cLineEnd;
  }
  stream << "</PerformanceCounter>" << cLineEnd << cLineEnd;
}

} // namespace OvFoundation
