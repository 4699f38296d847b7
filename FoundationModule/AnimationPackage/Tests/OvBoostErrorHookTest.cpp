// The hook is what code compiled without Boost exceptions calls in place of a throw.
#define BOOST_NO_EXCEPTIONS
#include <boost/throw_exception.hpp>

#include "AnimationPackage/OvBoostErrorHook.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"

#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace OvFoundation {
namespace {

class OvBoostErrorHookTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mHandler = OvExceptionHandler::create();
    mHandler->setOutputStream(&mText);
    mHandler->setMaxNbExceptionsStored(8);
    OvException::setDefaultExceptionHandler(mHandler);
  }
  void TearDown() override { OvException::setDefaultExceptionHandler(nullptr); }

  std::stringbuf mText;
  OvExceptionHandler* mHandler = nullptr;
};

TEST_F(OvBoostErrorHookTest, theReportCarriesTheTextOfTheException)
{
  const std::bad_alloc allocation;
  const std::runtime_error runtime("regular expression too complex");
  const std::out_of_range range("");
  const std::vector<const std::exception*> cases = {&allocation, &runtime, &range};
  for (const std::exception* exception : cases) {
    SCOPED_TRACE(exception->what());
    mHandler->clear();
    reportBoostException(*exception);
    ASSERT_EQ(mHandler->getNbExceptionStored(), 1u);
    EXPECT_EQ(mHandler->getException(0)->getLabel(), exception->what());
  }
}

// Boost's callers go on as if the failed operation had succeeded should the hook return:
// the hook reports, then ends the process.
TEST(OvBoostErrorHookDeathTest, theHookReportsAndNeverReturns)
{
  EXPECT_DEATH(
      {
        OvException::setDefaultExceptionHandler(OvExceptionHandler::create());
        boost::throw_exception(std::runtime_error("disk full"));
      },
      "Exception.*: disk full");
  EXPECT_DEATH(
      {
        OvException::setDefaultExceptionHandler(OvExceptionHandler::create());
        BOOST_THROW_EXCEPTION(std::length_error("string too long"));
      },
      "Exception.*: string too long");
}

} // namespace
} // namespace OvFoundation
