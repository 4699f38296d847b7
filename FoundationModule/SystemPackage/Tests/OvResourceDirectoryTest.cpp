#include "OvResourceTestFixture.h"

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace OvFoundation;
using OvFoundation::Testing::OvResourceFixture;

namespace {

namespace fs = std::filesystem;

class OvResourceDirectoryTest : public OvResourceFixture
{
protected:
  // The folder of the test as the resources report directories: a local URL ending in '/'.
  OvURL folderURL(const std::string& relative = std::string()) const
  {
    OvURL directory(path(relative), OvURL::eLocalPath);
    directory.appendPathSeparator();
    return directory;
  }
};

// Lets threads wait for each other at fixed points, so that their stacks are alive together.
class OvRendezvous
{
public:
  explicit OvRendezvous(unsigned count)
    : mCount(count)
  {
  }

  void arriveAndWait()
  {
    std::unique_lock<std::mutex> lock(mMutex);
    const unsigned generation = mGeneration;
    if (++mArrived == mCount) {
      mArrived = 0;
      ++mGeneration;
      mCondition.notify_all();
      return;
    }
    mCondition.wait(lock, [&] { return generation != mGeneration; });
  }

private:
  std::mutex mMutex;
  std::condition_variable mCondition;
  const unsigned mCount;
  unsigned mArrived = 0;
  unsigned mGeneration = 0;
};

TEST_F(OvResourceDirectoryTest, CurrentDirectoryStackRestoresSavedDirectories)
{
  fs::create_directories(path("sub/inner"));
  EXPECT_EQ(folderURL(), OvResource::getCurrentDirectory());

  OvResource::pushCurrentDirectory(url("sub/"));
  EXPECT_EQ(folderURL("sub"), OvResource::getCurrentDirectory());
  // A relative URL names a file in the current folder; its own folder becomes current.
  OvResource::pushCurrentDirectory(OvURL("inner/file.koa"));
  EXPECT_EQ(folderURL("sub/inner"), OvResource::getCurrentDirectory());
  EXPECT_EQ(folderURL("sub/inner"), OvURL(fs::current_path().string(), OvURL::eLocalPath).appendPathSeparator());
  OvResource::pushCurrentDirectory();
  EXPECT_EQ(folderURL("sub/inner"), OvResource::getCurrentDirectory());

  OvResource::popCurrentDirectory();
  EXPECT_EQ(folderURL("sub/inner"), OvResource::getCurrentDirectory());
  OvResource::popCurrentDirectory();
  EXPECT_EQ(folderURL("sub"), OvResource::getCurrentDirectory());
  OvResource::popCurrentDirectory();
  EXPECT_EQ(folderURL(), OvResource::getCurrentDirectory());
  EXPECT_TRUE(takeReports().empty());

  OvResource::popCurrentDirectory();
  EXPECT_EQ(std::vector<std::string>{"Stack underflow in the directory stack"}, takeReports());
  EXPECT_EQ(folderURL(), OvResource::getCurrentDirectory());

  EXPECT_TRUE(OvResource::setCurrentDirectory(OvURL()));
  EXPECT_FALSE(OvResource::setCurrentDirectory(url("missing")));
  EXPECT_EQ(folderURL(), OvResource::getCurrentDirectory());
}

TEST_F(OvResourceDirectoryTest, ThreadStackResolvesRelativeURLsAgainstItsTop)
{
  // An identifier no thread of this process has.
  const uint32_t id = 0xFFFFFF01u;
  EXPECT_EQ(OvResource::getCurrentDirectory(), OvResource::getThreadDirectory(id));

  OvResource::pushThreadDirectory(id, OvURL("a/"));
  EXPECT_EQ(folderURL("a"), OvResource::getThreadDirectory(id));
  OvResource::pushThreadDirectory(id, OvURL("b/../c/"));
  EXPECT_EQ(folderURL("a/c"), OvResource::getThreadDirectory(id));
  const OvURL web("http://example.com/models/");
  OvResource::pushThreadDirectory(id, web);
  EXPECT_EQ(web, OvResource::getThreadDirectory(id));
  OvResource::pushThreadDirectory(id);
  EXPECT_EQ(folderURL(), OvResource::getThreadDirectory(id));

  for (int i = 0; i < 4; ++i)
    OvResource::popThreadDirectory(id);
  EXPECT_TRUE(takeReports().empty());
  OvResource::popThreadDirectory(id);
  EXPECT_EQ(std::vector<std::string>{"Stack underflow in the thread directory stack"}, takeReports());
  EXPECT_EQ(OvResource::getCurrentDirectory(), OvResource::getThreadDirectory(id));

  // The start-up pushed the current directory for the thread that ran it.
  EXPECT_EQ(folderURL(), OvResource::getThreadDirectory());
}

TEST_F(OvResourceDirectoryTest, EachThreadResolvesAgainstItsOwnStack)
{
  const unsigned cThreads = 4;
  OvRendezvous rendezvous(cThreads);
  std::vector<OvURL> fresh(cThreads), resolved(cThreads), deeper(cThreads), after(cThreads);
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < cThreads; ++i) {
    threads.emplace_back([&, i] {
      fresh[i] = OvResource::getThreadDirectory();
      OvResource::pushThreadDirectory(url("t" + std::to_string(i) + "/"));
      rendezvous.arriveAndWait();
      resolved[i] = OvURL("x.koa").getAbsoluteURL(OvResource::getThreadDirectory());
      OvResource::pushThreadDirectory(OvURL("deeper/"));
      rendezvous.arriveAndWait();
      deeper[i] = OvResource::getThreadDirectory();
      OvResource::popThreadDirectory();
      OvResource::popThreadDirectory();
      rendezvous.arriveAndWait();
      OvResource::popThreadDirectory();
      after[i] = OvResource::getThreadDirectory();
    });
  }
  for (std::thread& thread : threads)
    thread.join();

  for (unsigned i = 0; i < cThreads; ++i) {
    const std::string own = "t" + std::to_string(i);
    EXPECT_EQ(folderURL(), fresh[i]) << i;
    EXPECT_EQ(OvURL(path(own + "/x.koa"), OvURL::eLocalPath), resolved[i]) << i;
    EXPECT_EQ(folderURL(own + "/deeper"), deeper[i]) << i;
    EXPECT_EQ(folderURL(), after[i]) << i;
  }
  EXPECT_EQ(std::vector<std::string>(cThreads, "Stack underflow in the thread directory stack"), takeReports());
  EXPECT_EQ(folderURL(), OvResource::getThreadDirectory());
}

} // namespace
