#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "ObjectPackage/OvThreadReportCount.h"
#include "ObjectPackage/OvQuietReports.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvGoneReaderChild.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <iostream>
#include <list>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace OvFoundation;

namespace {

class OvExceptionTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvType::initializeClass();
    OvException::initializeClass();
    OvError::initializeClass();
  }

  void TearDown() override
  {
    OvError::finalizeClass();
    OvException::finalizeClass();
    OvType::finalizeClass();
  }
};

// A handler that writes into a string, so tests read what it accepted.
struct OvCapturingHandler
{
  OvCapturingHandler()
    : handler(OvExceptionHandler::create())
  {
    handler->setOutputStream(&buffer);
  }
  ~OvCapturingHandler() { handler->destroy(); }

  std::string text() const { return buffer.str(); }

  std::stringbuf buffer;
  OvExceptionHandler* handler;
};

template <typename Report> std::string captureStderrOf(Report report)
{
  ::testing::internal::CaptureStderr();
  report();
  return ::testing::internal::GetCapturedStderr();
}

} // namespace

TEST_F(OvExceptionTest, DefaultHandlerWritesTimestampedExceptionLine)
{
  const std::string line = captureStderrOf([] { OvException::create("OvThing::run() : broken"); });
  EXPECT_TRUE(std::regex_match(
      line, std::regex(R"(\d{4}-\d{2}-\d{2}\.\d{2}:\d{2}:\d{2} Exception : OvThing::run\(\) : broken\n)")))
      << line;
  EXPECT_EQ(0u, OvException::getDefaultExceptionHandler()->getNbExceptionStored());

  OvException::setTimestampVisible(false);
  EXPECT_EQ("Exception : L\n", captureStderrOf([] { OvException::create("L"); }));
  OvException::setTimestampVisible(true);
}

TEST_F(OvExceptionTest, DefaultHandlerWritesErrorLinePerLevel)
{
  struct Case
  {
    OvError::OvLevel level;
    bool numbered;
    std::string expected;
  };
  const Case cases[] = {
      {OvError::eWarning, false, "Error (warning) : L\n"},
      {OvError::eNormal, false, "Error (normal) : L\n"},
      {OvError::eFatal, false, "Error (fatal) : L\n"},
      {static_cast<OvError::OvLevel>(7), false, "Error (unknown) : L\n"},
      {static_cast<OvError::OvLevel>(-1), false, "Error (unknown) : L\n"},
      {OvError::eFatal, true, "Error (fatal)[#] : L\n"},
  };
  // Errors carry no timestamp whatever the flag says.
  ASSERT_TRUE(OvException::getTimestampVisible());
  for (const Case& c : cases) {
    OvException::setNumberVisible(c.numbered);
    const std::string line = captureStderrOf([&c] { OvError::create("L", c.level); });
    std::string expected = c.expected;
    const std::size_t mark = expected.find('#');
    if (mark != std::string::npos) {
      const std::size_t open = line.find('[');
      ASSERT_NE(std::string::npos, open) << line;
      expected.replace(mark, 1, line.substr(open + 1, line.find(']') - open - 1));
    }
    EXPECT_EQ(expected, line) << "level " << static_cast<int>(c.level);
  }
  OvException::setNumberVisible(false);
}

TEST_F(OvExceptionTest, ConsecutiveReportsShowConsecutiveIdentifiers)
{
  OvCapturingHandler capture;
  capture.handler->setMaxNbExceptionsStored(2);
  OvException::registerHandler(capture.handler, OvException::getType());
  OvException::setNumberVisible(true);
  OvException::setTimestampVisible(false);
  OvException::create("a");
  OvError::create("b", OvError::eWarning);
  OvException::setNumberVisible(false);
  OvException::setTimestampVisible(true);

  ASSERT_EQ(2u, capture.handler->getNbExceptionStored());
  const unsigned first = capture.handler->getException(1)->getId();
  EXPECT_EQ(first + 1, capture.handler->getException(0)->getId());
  EXPECT_EQ("Exception [" + std::to_string(first) + "] : a\nError (warning)[" + std::to_string(first + 1) + "] : b\n",
            capture.text());
}

TEST_F(OvExceptionTest, HandlerKeepsTheLastReports)
{
  OvCapturingHandler capture;
  capture.handler->setMaxNbExceptionsStored(3);
  OvException::registerHandler(capture.handler, OvException::getType());
  for (int i = 1; i <= 5; ++i)
    OvException::create("report " + std::to_string(i));

  ASSERT_EQ(3u, capture.handler->getNbExceptionStored());
  EXPECT_EQ("report 5", capture.handler->getException(0)->getLabel());
  EXPECT_EQ("report 4", capture.handler->getException(1)->getLabel());
  EXPECT_EQ("report 3", capture.handler->getException(2)->getLabel());
  EXPECT_EQ(nullptr, capture.handler->getException(3));

  capture.handler->releaseException(1);
  ASSERT_EQ(2u, capture.handler->getNbExceptionStored());
  EXPECT_EQ("report 3", capture.handler->getException(1)->getLabel());
  capture.handler->releaseException(7);
  EXPECT_EQ(2u, capture.handler->getNbExceptionStored());

  capture.handler->setMaxNbExceptionsStored(1);
  ASSERT_EQ(1u, capture.handler->getNbExceptionStored());
  EXPECT_EQ("report 5", capture.handler->getException(0)->getLabel());

  capture.handler->clear();
  EXPECT_EQ(0u, capture.handler->getNbExceptionStored());
}

TEST_F(OvExceptionTest, ReportsFromManyThreadsAreEachWrittenAndKeptWhole)
{
  const int cThreads = 8, cReports = 500;
  OvCapturingHandler capture;
  capture.handler->setMaxNbExceptionsStored(cThreads * cReports);
  OvException::registerHandler(capture.handler, OvException::getType());
  std::vector<std::thread> threads;
  for (int t = 0; t < cThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < cReports; ++i)
        OvException::create("thread " + std::to_string(t) + " report " + std::to_string(i));
    });
  for (std::thread& thread : threads)
    thread.join();

  EXPECT_EQ(unsigned(cThreads * cReports), capture.handler->getNbExceptionStored());
  // Every report's line is in the text, none torn by another's.
  const std::string text = capture.text();
  for (int t = 0; t < cThreads; ++t)
    for (int i = 0; i < cReports; i += 97)
      EXPECT_NE(std::string::npos, text.find("thread " + std::to_string(t) + " report " + std::to_string(i) + "\n"))
          << t << " " << i;
}

// Inside a quiet scope a thread's reports are counted and reach nobody: no handler of their type,
// not the default handler, not standard error. Scopes nest, and another thread's reports made
// meanwhile go on as ever.
TEST_F(OvExceptionTest, AQuietScopeCountsTheThreadsReportsAndDeliversNone)
{
  const unsigned long long before = getThreadReportCount();
  // No handler of the type: the default handler, which writes to standard error, is not asked.
  EXPECT_EQ("", captureStderrOf([] {
              const OvQuietReports quiet;
              OvException::create("tried");
            }));
  EXPECT_NE("", captureStderrOf([] { OvException::create("told on standard error"); }));
  EXPECT_EQ(before + 2, getThreadReportCount());

  OvCapturingHandler capture;
  capture.handler->setMaxNbExceptionsStored(10);
  OvException::registerHandler(capture.handler, OvException::getType());
  {
    const OvQuietReports quiet;
    OvException::create("tried");
    OvError::create("tried as an error", OvError::eNormal);
    {
      const OvQuietReports inner;
      OvException::create("tried inside");
    }
    OvException::create("tried after the inner scope");
    std::thread other([] { OvException::create("another thread's"); });
    other.join();
  }
  EXPECT_EQ(before + 6, getThreadReportCount());
  ASSERT_EQ(1u, capture.handler->getNbExceptionStored());
  EXPECT_EQ("another thread's", capture.handler->getException(0)->getLabel());

  OvException::create("told");
  EXPECT_EQ(before + 7, getThreadReportCount());
  ASSERT_EQ(2u, capture.handler->getNbExceptionStored());
  EXPECT_EQ("told", capture.handler->getException(0)->getLabel());
}

TEST_F(OvExceptionTest, DeliveryReachesHandlersOfTheTypeAndItsParents)
{
  OvCapturingHandler onException;
  OvCapturingHandler onError;
  onException.handler->setMaxNbExceptionsStored(10);
  onError.handler->setMaxNbExceptionsStored(10);
  OvException::registerHandler(onException.handler, OvException::getType());
  OvException::registerHandler(onError.handler, OvError::getType());

  ::testing::internal::CaptureStderr();
  OvError::create("an error", OvError::eNormal);
  OvException::create("an exception");
  EXPECT_EQ("", ::testing::internal::GetCapturedStderr()) << "the default handler must not be asked";

  ASSERT_EQ(2u, onException.handler->getNbExceptionStored());
  ASSERT_EQ(1u, onError.handler->getNbExceptionStored());
  OvException* viaParent = onException.handler->getException(1);
  OvException* direct = onError.handler->getException(0);
  EXPECT_EQ("an error", viaParent->getLabel());
  EXPECT_TRUE(viaParent->isA(OvError::getType()));
  EXPECT_TRUE(viaParent->isA("OvException"));
  EXPECT_NE(viaParent, direct) << "each accepting handler owns its own copy";
  EXPECT_EQ(viaParent->getId(), direct->getId());
  EXPECT_EQ("an exception", onException.handler->getException(0)->getLabel());
  EXPECT_FALSE(onException.handler->getException(0)->isA(OvError::getType()));
}

TEST_F(OvExceptionTest, RefusedReportsFallBackToTheDefaultHandler)
{
  // A stream over a null buffer is never good, so this handler refuses everything.
  OvExceptionHandler* refusing = OvExceptionHandler::create();
  refusing->setOutputStream(nullptr);
  refusing->setMaxNbExceptionsStored(5);
  OvException::registerHandler(refusing, OvError::getType());
  OvException::setTimestampVisible(false);

  EXPECT_EQ("Exception : x\n", captureStderrOf([] { OvException::create("x"); }));
  EXPECT_EQ("Error (fatal) : y\n", captureStderrOf([] { OvError::create("y", OvError::eFatal); }));
  EXPECT_EQ(0u, refusing->getNbExceptionStored());

  // Without a default handler unaccepted reports vanish.
  OvException::setDefaultExceptionHandler(nullptr);
  EXPECT_EQ("", captureStderrOf([] { OvError::create("z", OvError::eFatal); }));
  OvException::setTimestampVisible(true);
  refusing->destroy();
}

TEST_F(OvExceptionTest, RegistrationIsOnePerPairAndListsDerivedTypes)
{
  OvExceptionHandler* a = OvExceptionHandler::create();
  OvExceptionHandler* b = OvExceptionHandler::create();
  OvException::registerHandler(a, OvError::getType());
  OvException::registerHandler(a, OvError::getType());
  OvException::registerHandler(b, OvException::getType());

  std::list<OvExceptionHandler*> handlers{nullptr};
  OvException::getRegisteredHandlers(handlers, OvError::getType());
  EXPECT_EQ((std::list<OvExceptionHandler*>{nullptr, a}), handlers);

  handlers.clear();
  OvException::getRegisteredHandlers(handlers, OvException::getType());
  EXPECT_EQ(2u, handlers.size());

  OvException::unregisterHandler(a, OvError::getType());
  handlers.clear();
  OvException::getRegisteredHandlers(handlers, OvError::getType());
  EXPECT_TRUE(handlers.empty());

  // A destroyed handler leaves the registry.
  b->destroy();
  handlers.clear();
  OvException::getRegisteredHandlers(handlers, OvException::getType());
  EXPECT_TRUE(handlers.empty());
  a->destroy();
}

namespace {

// A handler that notes every offer (its name and the copy offered) and keeps what it takes.
class OvNotingHandler : public OvExceptionHandler
{
public:
  typedef std::vector<std::pair<std::string, const OvException*>> OvOffers;

  static OvNotingHandler* create(const std::string& name, bool accepting, OvOffers& offers)
  {
    return new OvNotingHandler(name, accepting, offers);
  }

  bool accept(OvException* report) override
  {
    mOffers.emplace_back(mName, report);
    if (!mAccepting)
      return false;
    mKept.push_back(report);
    return true;
  }

  std::vector<OvException*> mKept;

protected:
  OvNotingHandler(const std::string& name, bool accepting, OvOffers& offers)
    : mName(name)
    , mAccepting(accepting)
    , mOffers(offers)
  {
  }
  ~OvNotingHandler() override
  {
    for (OvException* report : mKept)
      destroyException(report);
  }

private:
  std::string mName;
  bool mAccepting;
  OvOffers& mOffers;
};

} // namespace

TEST_F(OvExceptionTest, HandlersAreAskedInRegistrationOrderOncePerTypeOfTheChain)
{
  OvNotingHandler::OvOffers offers;
  OvNotingHandler* refusing = OvNotingHandler::create("refusing", false, offers);
  OvNotingHandler* taking = OvNotingHandler::create("taking", true, offers);
  OvNotingHandler* twice = OvNotingHandler::create("twice", true, offers);
  OvException::registerHandler(twice, OvException::getType());
  OvException::registerHandler(refusing, OvError::getType());
  OvException::registerHandler(taking, OvError::getType());
  OvException::registerHandler(twice, OvError::getType());

  const std::string written = captureStderrOf([] { OvError::create("e", OvError::eFatal); });
  EXPECT_EQ("", written) << "the default handler must not be asked";

  // The error's own type first, in registration order, then its parent's.
  ASSERT_EQ(4u, offers.size());
  const std::vector<std::string> askers = {offers[0].first, offers[1].first, offers[2].first, offers[3].first};
  EXPECT_EQ((std::vector<std::string>{"refusing", "taking", "twice", "twice"}), askers);
  EXPECT_EQ(offers[0].second, offers[1].second) << "a refused copy is offered to the next handler";
  EXPECT_NE(offers[1].second, offers[2].second) << "an accepted copy is the taker's";
  EXPECT_NE(offers[2].second, offers[3].second);
  ASSERT_EQ(2u, twice->mKept.size()) << "registered for two types of the chain, asked for each";
  EXPECT_EQ(taking->mKept[0]->getId(), twice->mKept[1]->getId());

  // The stream form is the message and a line end.
  OvException::setTimestampVisible(false);
  std::ostringstream stream;
  stream << *twice->mKept[0];
  EXPECT_EQ("Error (fatal) : e\n", stream.str());
  OvException::setTimestampVisible(true);

  // Unregistering without a type takes the handler out of every type.
  OvException::unregisterHandler(twice);
  std::list<OvExceptionHandler*> handlers;
  OvException::getRegisteredHandlers(handlers, OvException::getType());
  EXPECT_EQ((std::list<OvExceptionHandler*>{refusing, taking}), handlers);
  offers.clear();
  captureStderrOf([] { OvException::create("plain"); });
  EXPECT_TRUE(offers.empty()) << "handlers of the derived type are not asked for a plain report";

  refusing->destroy();
  taking->destroy();
  twice->destroy();
}

TEST_F(OvExceptionTest, ReinstallingTheCurrentDefaultHandlerKeepsIt)
{
  OvExceptionHandler* current = OvException::getDefaultExceptionHandler();
  OvException::setDefaultExceptionHandler(current);
  ASSERT_EQ(current, OvException::getDefaultExceptionHandler());
  OvException::setTimestampVisible(false);
  EXPECT_EQ("Exception : still here\n", captureStderrOf([] { OvException::create("still here"); }));
  OvException::setTimestampVisible(true);
}

TEST_F(OvExceptionTest, ReportsMadeWhileNoHandlerExistsStillReachStandardError)
{
  OvError::finalizeClass();
  OvException::finalizeClass();
  // With the class stopped no handler exists, not even the default one: the report is written
  // as the default handler writes it, under the same flags.
  const std::string plain = captureStderrOf([] { OvException::create("made after the stop"); });
  EXPECT_TRUE(
      std::regex_match(plain, std::regex(R"(\d{4}-\d{2}-\d{2}\.\d{2}:\d{2}:\d{2} Exception : made after the stop\n)")))
      << plain;
  OvException::setTimestampVisible(false);
  EXPECT_EQ("Exception : a\nError (fatal) : b\n", captureStderrOf([] {
              OvException::create("a");
              OvError::create("b", OvError::eFatal);
            }));
  OvException::setTimestampVisible(true);

  // Started again, the handlers take the reports once more.
  OvException::initializeClass();
  OvError::initializeClass();
  OvCapturingHandler capture;
  OvException::registerHandler(capture.handler, OvException::getType());
  EXPECT_EQ("", captureStderrOf([] { OvError::create("c", OvError::eWarning); }));
  EXPECT_EQ("Error (warning) : c\n", capture.text());
}

// The standard error stream is often a pipe (to a test runner, or to the program that started
// this one): a report to a reader that has gone is lost, and the process goes on with the
// stream usable for later reports (SIGPIPE at its default would end it). Each case runs in a
// child whose standard error is a pipe with its reading end closed first.
TEST_F(OvExceptionTest, AReportToAGoneReaderLeavesTheProcessRunning)
{
  struct Case
  {
    const char* what;
    void (*report)();
  };
  const Case cases[] = {
      {"the default handler", [] { OvException::create("lost"); }},
      {"an error through the default handler", [] { OvError::create("lost", OvError::eWarning); }},
      {"no handler at all",
       [] {
         OvError::finalizeClass();
         OvException::finalizeClass();
         OvException::create("lost");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Testing::expectChildOutlivesGoneReader(2, [&c] {
      c.report();
      c.report();
      // The signal mask is as it was, and the stream still takes text.
      sigset_t mask;
      ::sigprocmask(SIG_SETMASK, nullptr, &mask);
      if (sigismember(&mask, SIGPIPE) == 1)
        return 2;
      return std::cerr.good() ? 0 : 3;
    });
  }
}

namespace {

// A handler that takes reports as every handler does and, after taking its first one, runs
// an action (once): handlers that leave, or end other handlers, while a report is delivered.
class OvActingHandler : public OvExceptionHandler
{
public:
  static OvActingHandler* make(std::vector<std::string>& journal, const std::string& name)
  {
    return new OvActingHandler(journal, name);
  }
  bool accept(OvException* report) override
  {
    mJournal.push_back(mName + " " + report->getLabel());
    const bool taken = OvExceptionHandler::accept(report);
    if (mAction) {
      const std::function<void()> action = mAction;
      mAction = nullptr;
      action();
    }
    return taken;
  }

  std::function<void()> mAction;

private:
  OvActingHandler(std::vector<std::string>& journal, const std::string& name)
    : mJournal(journal)
    , mName(name)
  {
    setOutputStream(&mBuffer);
    setMaxNbExceptionsStored(10);
  }

  std::vector<std::string>& mJournal;
  std::string mName;
  std::stringbuf mBuffer;
};

} // namespace

// A handler may unregister or destroy itself or another handler from inside its accept: the
// delivery goes on with the handlers still registered, and offers nothing to one that left.
TEST_F(OvExceptionTest, HandlersThatLeaveDuringADeliveryLetItGoOn)
{
  enum Action
  {
    eUnregistersItself,
    eUnregistersItselfForTheType,
    eDestroysItself,
    eDestroysTheNext,
    eUnregistersTheNext,
  };
  struct Case
  {
    Action action;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {eUnregistersItself, {"A one", "B one", "C one", "B two", "C two"}},
      {eUnregistersItselfForTheType, {"A one", "B one", "C one", "B two", "C two"}},
      {eDestroysItself, {"A one", "B one", "C one", "B two", "C two"}},
      {eDestroysTheNext, {"A one", "C one", "A two", "C two"}},
      {eUnregistersTheNext, {"A one", "C one", "A two", "C two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    std::vector<std::string> journal;
    OvActingHandler* a = OvActingHandler::make(journal, "A");
    OvActingHandler* b = OvActingHandler::make(journal, "B");
    OvActingHandler* c3 = OvActingHandler::make(journal, "C");
    bool aAlive = true, bAlive = true;
    for (OvActingHandler* handler : {a, b, c3})
      OvException::registerHandler(handler, OvException::getType());
    switch (c.action) {
    case eUnregistersItself:
      a->mAction = [a] { OvException::unregisterHandler(a); };
      break;
    case eUnregistersItselfForTheType:
      a->mAction = [a] { OvException::unregisterHandler(a, OvException::getType()); };
      break;
    case eDestroysItself:
      a->mAction = [a, &aAlive] {
        aAlive = false;
        a->destroy();
      };
      break;
    case eDestroysTheNext:
      a->mAction = [b, &bAlive] {
        bAlive = false;
        b->destroy();
      };
      break;
    case eUnregistersTheNext:
      a->mAction = [b] { OvException::unregisterHandler(b); };
      break;
    }
    OvException::create("one");
    OvException::create("two");
    EXPECT_EQ(c.expected, journal);
    for (OvActingHandler* handler : {a, b, c3})
      if ((handler != a || aAlive) && (handler != b || bAlive))
        handler->destroy();
  }
}

namespace {

// A report that counts its live copies, so a test sees every copy either kept or destroyed.
class OvCountedReport : public OvException
{
public:
  static void create(const std::string& label) { deliverException(new OvCountedReport(label)); }
  OvException* clone() const override { return new OvCountedReport(*this); }

  static int msLive;

protected:
  ~OvCountedReport() override { --msLive; }

private:
  explicit OvCountedReport(const std::string& label)
    : OvException(label)
  {
    ++msLive;
  }
  OvCountedReport(const OvCountedReport& other)
    : OvException(other)
  {
    ++msLive;
  }
};

int OvCountedReport::msLive = 0;

// A handler that runs an action on each report it is offered, before it takes it or after.
class OvNestingHandler : public OvExceptionHandler
{
public:
  static OvNestingHandler* make() { return new OvNestingHandler(); }
  bool accept(OvException* report) override
  {
    mJournal.push_back(report->getLabel());
    if (mBefore)
      mBefore(*report);
    const bool taken = OvExceptionHandler::accept(report);
    if (mAfter)
      mAfter(*report);
    return taken;
  }

  std::function<void(const OvException&)> mBefore;
  std::function<void(const OvException&)> mAfter;
  std::vector<std::string> mJournal;
  std::stringbuf mBuffer;

private:
  OvNestingHandler()
  {
    setOutputStream(&mBuffer);
    setMaxNbExceptionsStored(10);
  }
};

} // namespace

// A handler may report, or throw, while it handles a report. A report made inside a handler
// is delivered in full before the outer delivery goes on; a throw leaves the reporter, and
// every copy the throwing handler did not take is destroyed on the way out.
TEST_F(OvExceptionTest, HandlersThatReportOrThrowWhileHandlingLoseNoCopy)
{
  struct Case
  {
    const char* what;
    std::function<void(OvNestingHandler&)> arm;
    bool throws;
    std::vector<std::string> journal;
    unsigned stored;
  };
  const auto reportsInner = [](const OvException& report) {
    if (report.getLabel() == "outer")
      OvCountedReport::create("inner");
  };
  const auto throwsOnOuter = [](const OvException& report) {
    if (report.getLabel() == "outer")
      throw std::runtime_error("handler failed");
  };
  const std::vector<Case> cases = {
      {"reports before taking", [&](OvNestingHandler& h) { h.mBefore = reportsInner; }, false, {"outer", "inner"}, 2},
      {"reports after taking", [&](OvNestingHandler& h) { h.mAfter = reportsInner; }, false, {"outer", "inner"}, 2},
      {"throws before taking", [&](OvNestingHandler& h) { h.mBefore = throwsOnOuter; }, true, {"outer"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OvCountedReport::msLive = 0;
    OvNestingHandler* handler = OvNestingHandler::make();
    OvException::registerHandler(handler, OvException::getType());
    c.arm(*handler);
    bool thrown = false;
    try {
      OvCountedReport::create("outer");
    } catch (const std::runtime_error&) {
      thrown = true;
    }
    EXPECT_EQ(c.throws, thrown);
    EXPECT_EQ(c.journal, handler->mJournal);
    EXPECT_EQ(c.stored, handler->getNbExceptionStored());
    // Only the copies in the handler's store are alive.
    EXPECT_EQ(int(c.stored), OvCountedReport::msLive);
    handler->destroy();
    EXPECT_EQ(0, OvCountedReport::msLive);
  }
}

namespace {

// A stream buffer that takes a number of characters and then fails every write.
class OvShortBuffer : public std::streambuf
{
public:
  explicit OvShortBuffer(std::size_t room)
    : mRoom(room)
  {
  }
  std::string mText;

protected:
  int_type overflow(int_type c) override
  {
    if (traits_type::eq_int_type(c, traits_type::eof()))
      return traits_type::not_eof(c);
    if (mText.size() >= mRoom)
      return traits_type::eof();
    mText.push_back(traits_type::to_char_type(c));
    return c;
  }

private:
  std::size_t mRoom;
};

} // namespace

// A handler whose stream fails while it writes a report has not handled it: it keeps nothing,
// and the report goes on to the default handler, as every later one does.
TEST_F(OvExceptionTest, AReportWhoseWriteFailsGoesOnToTheDefaultHandler)
{
  for (const std::size_t room : {std::size_t(0), std::size_t(5)}) {
    SCOPED_TRACE(room);
    OvShortBuffer shortBuffer(room);
    OvExceptionHandler* failing = OvExceptionHandler::create();
    failing->setOutputStream(&shortBuffer);
    failing->setMaxNbExceptionsStored(10);
    OvException::registerHandler(failing, OvException::getType());
    std::stringbuf fallback;
    OvExceptionHandler* last = OvExceptionHandler::create();
    last->setOutputStream(&fallback);
    OvException::setDefaultExceptionHandler(last);

    OvError::create("first", OvError::eWarning);
    OvError::create("second", OvError::eWarning);

    EXPECT_EQ(0u, failing->getNbExceptionStored());
    EXPECT_EQ("Error (warning) : first\nError (warning) : second\n", fallback.str());
    failing->destroy();
  }
}

// A label may hold any byte, zero and line ends included: every handler writes it whole, and
// the stored report keeps it as given.
TEST_F(OvExceptionTest, LabelsKeepEveryByteOnEveryPath)
{
  std::string label;
  for (int byte = 0; byte < 256; ++byte)
    label.push_back(char(byte));
  const std::string line = "Error (fatal) : " + label + "\n";

  OvCapturingHandler capturing;
  capturing.handler->setMaxNbExceptionsStored(1);
  OvException::registerHandler(capturing.handler, OvError::getType());
  EXPECT_EQ("", captureStderrOf([&] { OvError::create(label, OvError::eFatal); }));
  EXPECT_EQ(line, capturing.text());
  ASSERT_EQ(1u, capturing.handler->getNbExceptionStored());
  EXPECT_EQ(label, capturing.handler->getException(0)->getLabel());
  OvException::unregisterHandler(capturing.handler);

  EXPECT_EQ(line, captureStderrOf([&] { OvError::create(label, OvError::eFatal); }));
  OvError::finalizeClass();
  OvException::finalizeClass();
  EXPECT_EQ(line, captureStderrOf([&] { OvError::create(label, OvError::eFatal); }));
  OvException::initializeClass();
  OvError::initializeClass();
}
