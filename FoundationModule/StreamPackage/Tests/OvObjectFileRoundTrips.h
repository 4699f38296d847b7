#pragma once
// The round trip of the object-file tests: objects written in every object-file format and
// read back, what each format gave checked and then ended.
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "OvObjectFileFormats.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace OvFoundation {
namespace Testing {

// Writes `roots` in every format of allObjectFileFormats and reads them back, the files in
// `folder`. For each format (named in the trace) `check` sees what the load gave, given as
// `check(read)` or `check(format, read)`; then no report may be left in `reports`, what the
// load gave is ended (each object once) and `ended`, when given, is called. A save or load
// that fails is a failure, and that format is not checked.
template <class Check>
void forEveryObjectFileFormat(const std::vector<const OvObject*>& roots, const std::string& folder,
                              OvReportCollector& reports, Check check,
                              const std::function<void()>& ended = std::function<void()>())
{
  for (const OvObjectFileFormat& format : allObjectFileFormats()) {
    SCOPED_TRACE(format.mName);
    std::vector<OvObject*> read;
    std::string failure;
    const bool written = roundTrip(format, roots, folder, read, failure);
    EXPECT_TRUE(written) << failure;
    if (written) {
      if constexpr (std::is_invocable_v<Check&, std::vector<OvObject*>&>)
        check(read);
      else
        check(format, read);
    }
    EXPECT_EQ(reports.take(), std::vector<std::string>{});
    destroyRoots(read);
    if (ended)
      ended();
  }
}

} // namespace Testing
} // namespace OvFoundation
