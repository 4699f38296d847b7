// The test program works in a temporary folder of its own, so that a leak report written to
// the default "memoryLeaks.txt" never lands in the source tree.
#include "OvMemoryTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace OvFoundation {
namespace {

class OvMemoryTestEnvironment : public testing::Environment
{
public:
  void SetUp() override
  {
    mFolder = std::make_unique<MemoryTest::OvTemporaryFolder>();
    mWorking = std::make_unique<MemoryTest::OvWorkingFolder>(mFolder->getPath());
  }
  void TearDown() override
  {
    OvAllocationRegistry::finalizeClass();
    mWorking.reset();
    mFolder.reset();
  }

private:
  std::unique_ptr<MemoryTest::OvTemporaryFolder> mFolder;
  std::unique_ptr<MemoryTest::OvWorkingFolder> mWorking;
};

const testing::Environment* const sEnvironment = testing::AddGlobalTestEnvironment(new OvMemoryTestEnvironment);

} // namespace
} // namespace OvFoundation
