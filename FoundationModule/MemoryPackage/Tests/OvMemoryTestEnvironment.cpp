// The test program works in a temporary folder of its own, so that a leak report written to
// the default "memoryLeaks.txt" never lands in the source tree. A death test's child, which
// runs the environment again and ends without tearing it down, works in its parent's folder.
#include "OvMemoryTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace OvFoundation {
namespace {

class OvMemoryTestEnvironment : public testing::Environment
{
public:
  void SetUp() override
  {
    const char* parents = std::getenv(cFolderVariable);
    if (parents != nullptr && MemoryTest::isDeathTestChild()) {
      mWorking = std::make_unique<MemoryTest::OvWorkingFolder>(parents);
      return;
    }
    mFolder = std::make_unique<MemoryTest::OvTemporaryFolder>();
    ::setenv(cFolderVariable, mFolder->getPath().c_str(), 1);
    mWorking = std::make_unique<MemoryTest::OvWorkingFolder>(mFolder->getPath());
  }
  void TearDown() override
  {
    OvAllocationRegistry::finalizeClass();
    mWorking.reset();
    mFolder.reset();
  }

private:
  static constexpr const char* cFolderVariable = "OV_MEMORY_TEST_FOLDER";
  std::unique_ptr<MemoryTest::OvTemporaryFolder> mFolder;
  std::unique_ptr<MemoryTest::OvWorkingFolder> mWorking;
};

const testing::Environment* const sEnvironment = testing::AddGlobalTestEnvironment(new OvMemoryTestEnvironment);

} // namespace
} // namespace OvFoundation
